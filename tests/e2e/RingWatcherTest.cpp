// zintor /W /R2 on zinmodem: two rings, the page with its timing as the modem hears it, the log
// record, and the watcher counting again afterwards.
#include <sys/wait.h>

#include <ctime>

#include "tests/e2e/Keys.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The real programs keep real time, so this test takes as long as a page does: 10 s from the
// dial command to the escape and 2 s more to the hang-up. It cannot run on the virtual clock,
// which only the unit tests' fakes have (CallPagerTest checks the same times there at once);
// here the real pieces are shown to keep them, waiting without spinning.
TEST(RingWatcher, TwoRingsPageHangUpLogAndCountAgain) {
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat",
               SettingsFile({modem.device(), "9600", "555,,,", "2463", "Pager.log", " 0 ", "ATZ"}));
  PtySession s(ZintorIn(folder, {"/W", "/R2"}));

  // Started at once: the modem is initialised and the watcher waits.
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kWaitingText)) << modem.Errors();
  const VtScreen& v = s.screen();
  EXPECT_TRUE(CellsAre(v, 7, 3, std::string(glyph::kJointRight) + "RINGS > 2 ", 14, 1));
  EXPECT_TRUE(CellsAre(v, 8, 6, " 0 ", 14, 1));
  ASSERT_EQ(modem.Heard().size(), 1u);
  EXPECT_EQ(modem.Heard()[0].command, "ATZ");

  modem.Control("ring");
  ASSERT_TRUE(s.WaitForTextAt(8, 6, " 1 "));
  EXPECT_TRUE(CellsAre(v, 8, 6, " 1 ", 14, 1));
  EXPECT_EQ(v.Text(3, 4, static_cast<int>(kWaitingText.size())), kWaitingText);

  // The second ring starts the page.
  const std::time_t pageStarted = std::time(nullptr);
  const double secondRing = Now();
  modem.Control("ring");
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "CALLING ; 555,,,2463"));
  const double cpuBefore = s.CpuSeconds();
  EXPECT_EQ(v.Text(8, 6, 3), " 2 ");
  EXPECT_TRUE(CellsAre(v, 3, 4, "CALLING ; 555,,,2463" + std::string(21, ' '), 14, 1));
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "NO CARRIER", seconds(20)));
  EXPECT_LT(s.CpuSeconds() - cpuBefore, 0.5) << "the 12 s of the call are waited, not spun";
  ASSERT_TRUE(s.WaitForTextAt(8, 6, " 0 ", seconds(5)));
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kWaitingText));
  const std::time_t pageEnded = std::time(nullptr);

  // With a delay of 0 the modem heard the dial command at once, the escape 10 s later and the
  // hang-up 2 s after that.
  const auto heard = modem.Heard();
  ASSERT_EQ(heard.size(), 4u) << modem.Errors();
  EXPECT_EQ(heard[1].command, "ATDT555,,,2463");
  EXPECT_EQ(heard[2].command, "+++++");
  EXPECT_EQ(heard[3].command, "ATH");
  EXPECT_NEAR(heard[2].seconds - heard[1].seconds, 10.0, 0.5);
  EXPECT_NEAR(heard[3].seconds - heard[2].seconds, 2.0, 0.5);
  EXPECT_GT(heard[1].seconds, secondRing - 0.001);  // the log keeps milliseconds
  EXPECT_LT(heard[1].seconds - secondRing, 1.0);

  // The log holds one record, dated within the page.
  const std::string record = folder.Read("Pager.log");
  EXPECT_EQ(record.size(), 83u);
  const std::time_t logged = RecordTime(record);
  ASSERT_NE(logged, -1) << "not a record: " << record;
  EXPECT_GE(logged, pageStarted);
  EXPECT_LE(logged, pageEnded + 1);

  // The watcher counts again from 0.
  modem.Control("ring");
  ASSERT_TRUE(s.WaitForTextAt(8, 6, " 1 "));

  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kIdleStatus));
  s.Send("q");
  ASSERT_TRUE(s.WaitForTextAt(20, 1, kThankYou));
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
  EXPECT_EQ(modem.Heard().size(), 4u) << "nothing more was sent to the modem";
}

}  // namespace
}  // namespace zintor::e2e
