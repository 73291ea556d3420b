// The settings file on the machine's real files, as zintor meets it there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "dispatcher/Dispatcher.h"
#include "dispatcher/SettingFields.h"
#include "platform/files/PosixFileSystem.h"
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

// The most this process has had resident since the count was last started afresh, in KiB.
std::size_t PeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
  return 0;
}
void StartPeakAfresh() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// zintor's settings in a fresh current folder on the real disk.
struct SettingsOnDisk : testing::Test {
  fake::TempFolder folder{true};
  fake::Harness h;
  PosixFileSystem files;
  Dispatcher d{h.con, h.world.serial, files, h.world};
};

TEST_F(SettingsOnDisk, EditIsSavedWhereItIsReadAmongCaseVariants) {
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

TEST_F(SettingsOnDisk, AHugeSettingsFileIsReadInBoundedMemory) {
  // One line of 102 MiB: 2 MiB of letters, then 100 MiB of NUL bytes (a hole in the file, which
  // the reader passes over); then the other six lines.
  const int fd = open("pager.dat", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string letters(2 << 20, 'A');
  const std::string rest = "\r\n9600\r\n555\r\n2463\r\nPager.log\r\n 5 \r\nATZ\r\n";
  ASSERT_EQ(write(fd, letters.data(), letters.size()), static_cast<ssize_t>(letters.size()));
  ASSERT_GE(lseek(fd, 100 << 20, SEEK_CUR), 0);
  ASSERT_EQ(write(fd, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  close(fd);

  StartPeakAfresh();
  const std::size_t before = PeakKiB();
  LoadConfig(d);
  const std::size_t grown = PeakKiB() - before;
  RecordProperty("PeakGrowthKiB", std::to_string(grown));
  EXPECT_EQ(d.config.Port, std::string(17, 'A'));
  EXPECT_EQ(d.config.Baud, "9600");
  EXPECT_EQ(d.config.Init, "ATZ");
  EXPECT_LT(grown, 1024u) << "KiB more resident while reading a 102 MiB settings file";
}

TEST_F(SettingsOnDisk, NotARegularFileEndsInTheReportAtOnce) {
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
