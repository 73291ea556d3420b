// The settings file on the machine's real files, as zintor meets it there.
#include <gtest/gtest.h>

#include <string>

#include "dispatcher/Dispatcher.h"
#include "dispatcher/SettingFields.h"
#include "platform/PosixFileSystem.h"
#include "tests/fakes/Failure.h"
#include "tests/fakes/Harness.h"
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

}  // namespace
}  // namespace zintor
