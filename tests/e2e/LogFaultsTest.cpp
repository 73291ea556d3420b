// zintor writing a page's record where it cannot: on a full disk and in a folder that does not
// exist. The page is made first; then the report names the failure, and the log keeps only whole
// records (a record cut short by the full disk is taken back).
#include <sys/wait.h>

#include <functional>

#include "tests/e2e/Keys.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/SmallDisk.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

std::string Records(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) {
    log +=
        "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\nPager was called on 03-05-2024 14:05:09\r\n";
  }
  return log;
}

// zintor in `folder` pages once with the Up arrow, on a modem of its own, and ends with `report`
// after the page; what the modem heard shows that the page was made. `ready` runs once the
// settings are written, before zintor starts.
void PageAndExpectReport(const TempFolder& folder, const std::string& logFile,
                         std::string_view report, const std::function<bool()>& ready) {
  TempFolder modemFolder;
  ModemProcess modem(modemFolder.path(), {"--result-delay", "0"});
  folder.Write("Pager.dat",
               SettingsFile({modem.device(), "9600", "555", "2463", logFile, " 0 ", "ATZ"}));
  ASSERT_TRUE(ready());
  PtySession s(ZintorIn(folder, {"/W"}));
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kWaitingText)) << modem.Errors();
  s.Send(keys::kUp);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "CALLING ; 5552463"));
  ASSERT_TRUE(EndsWithFatalReport(s, report, seconds(25)));
  EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s, kFatalStatus));

  std::vector<std::string> heard;
  for (const auto& h : modem.Heard()) heard.push_back(h.command);
  EXPECT_EQ(heard, (std::vector<std::string>{"ATZ", "ATDT5552463", "+++++", "ATH"}));
}

TEST(LogFaults, FullDiskEndsAfterThePageTakingBackTheCut) {
  SmallDisk disk(256);
  if (!disk.mounted()) GTEST_SKIP() << disk.error();
  const TempFolder& folder = disk.folder();
  // 49 records end 29 bytes short of a 4 KiB page: the next one starts in the room left there
  // and runs out of disk part of the way through.
  const std::string earlier = Records(49);
  folder.Write("Pager.log", earlier);
  PageAndExpectReport(folder, "Pager.log", "Disk full in LogCall (Pager.log)",
                      [&] { return disk.FillUp(); });
  const std::string log = folder.Read("Pager.log");
  EXPECT_TRUE(OnlyWholeRecords(log));
  EXPECT_EQ(log.size(), earlier.size());
  EXPECT_TRUE(log == earlier) << "the earlier records were changed";
}

TEST(LogFaults, AMissingFolderEndsWithPathNotFoundAfterThePage) {
  TempFolder folder;
  PageAndExpectReport(folder, "Calls/Pager.log", "Path not found in LogCall (Calls/Pager.log)",
                      [] { return true; });
  EXPECT_FALSE(folder.Exists("Calls"));
}

}  // namespace
}  // namespace zintor::e2e
