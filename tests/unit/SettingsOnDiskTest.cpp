// The settings file on the machine's real files, as zintor meets it there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "dispatcher/Dispatcher.h"
#include "dispatcher/SettingFields.h"
#include "platform/PosixFileSystem.h"
#include "tests/fakes/Failure.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/InChild.h"
#include "tests/fakes/TempFolder.h"

namespace zintor {
namespace {

// The settings file with `data` as its fourth line.
std::string SettingsWithData(const std::string& data) {
  return "COM1\r\n9600\r\n555\r\n" + data + "\r\nPager.log\r\n 5 \r\nATZ\r\n";
}

// zintor's settings in a fresh current folder on the real disk.
struct SettingsOnDisk : testing::Test {
  fake::TempFolder folder{true};
  fake::Harness h;
  PosixFileSystem files;
  Dispatcher d{h.con, h.world.serial, files};
};

TEST_F(SettingsOnDisk, WithTwoFilesOfOneNameInDifferentCaseAnEditIsSavedWhereItIsReadAgain) {
  folder.Write("PAGER.DAT", SettingsWithData("2463"));
  folder.Write("pager.dat", SettingsWithData("9999"));
  LoadConfig(d);
  EXPECT_EQ(d.config.Data, "2463");
  auto texts = SettingTexts(d.config);
  texts[3] = "5550000";
  SaveConfig(d, texts);
  LoadConfig(d);
  EXPECT_EQ(d.config.Data, "5550000");
  EXPECT_EQ(folder.Read("pager.dat"), SettingsWithData("9999"));
  EXPECT_EQ(folder.List(), "PAGER.DAT pager.dat");
}

TEST_F(SettingsOnDisk, ASettingsFileThatIsNotARegularFileEndsInTheReportAtOnce) {
  const struct {
    const char* kind;
    std::function<void()> make;  // puts it under the name pager.dat
    const char* report;
  } cases[] = {
      {"a FIFO", [] { mkfifo("pager.dat", 0666); }, "Bad file name in LoadConfig (PAGER.DAT)"},
      {"a link to /dev/zero", [] { symlink("/dev/zero", "pager.dat"); },
       "Bad file name in LoadConfig (PAGER.DAT)"},
      {"a folder", [] { mkdir("pager.dat", 0755); },
       "Path/File access error in LoadConfig (PAGER.DAT)"},
  };
  for (const auto& c : cases) {
    fake::TempFolder here{true};
    c.make();
    const int result =
        fake::InChild([&] { return fake::FailureOf([&] { LoadConfig(d); }) == c.report ? 0 : 1; },
                      {.deadline = std::chrono::seconds(5), .moreMemory = 256 << 20});
    EXPECT_EQ(result, 0) << c.kind;
  }
}

}  // namespace
}  // namespace zintor
