// zintor against a modem that refuses its initialisation, and one that vanishes while it waits.
#include <sys/wait.h>

#include "tests/e2e/Keys.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

// Points the port setting at the fake modem's device, with ATZ as the init command.
std::string SettingsFor(const ModemProcess& modem) {
  return SettingsFile({modem.device(), "2400", "555", "1234", "Pager.log", " 1 ", "ATZ"});
}

// --refuse ATZ makes the modem answer the init command with an error; the port must stay held
// until the menu closes it.
TEST(ModemFaults, RefusedInitRingsTheBellAndFreesThePort) {
  TempFolder folder;
  ModemProcess modem(folder.path(), {"--refuse", "ATZ"});
  folder.Write("pager.dat", SettingsFor(modem));
  PtySession s(ZintorIn(folder, {"/w"}));

  ASSERT_TRUE(s.WaitForTextAt(3, 4, "ATZ CASUED AN ERROR")) << modem.Errors();
  // The 19-character message plus 22 blanks fills 41 cells, so nothing from an earlier status line
  // is left behind.
  EXPECT_TRUE(CellsAre(s.screen(), 3, 4, "ATZ CASUED AN ERROR" + std::string(22, ' '), 14, 1));
  EXPECT_GE(s.screen().Bells(), 1);
  EXPECT_TRUE(s.HoldsOpen(modem.device())) << "the port stays open for the menu to close";
  modem.Control("accept ATZ");  // now, so that it has long been taken when W comes
  // The idle line shows that the error display has ended and the menu is back.
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kIdleStatus, seconds(8)));
  ASSERT_TRUE(
      s.WaitUntil([&] { return !s.HoldsOpen(modem.device()); }, "the menu closing the port"));

  // Back at the menu, the port was closed: a second W opens it again.
  s.Send("w");
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kWaitingText, seconds(5))) << modem.Errors();
  // The refused ATZ from /w and the accepted ATZ from the second W.
  EXPECT_EQ(modem.Heard().size(), 2u);
  // Alt-Q leaves the wait; the idle line confirms the menu is back before Q ends with status 0.
  s.Send(keys::kAltQ);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kIdleStatus));
  s.Send("Q");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
}

TEST(ModemFaults, EscLeavesAModemThatNeverAnswersInit) {
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat",
               SettingsFile({modem.device(), "2400", "555", "1234", "Pager.log", " 1 ", "ATQ1"}));
  PtySession s(ZintorIn(folder, {"/W"}));
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "Sending;ATQ1")) << modem.Errors();
  // Exactly one command heard means zintor is still waiting for its answer when Esc arrives.
  ASSERT_TRUE(s.WaitUntil([&] { return modem.Heard().size() == 1; },
                          "the modem hearing the quiet command"));
  EXPECT_TRUE(s.HoldsOpen(modem.device()));
  s.Send(keys::kAltQ);  // does nothing here
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitUntil([&] { return !s.HoldsOpen(modem.device()); }, "the port closed on Esc"));
  EXPECT_TRUE(s.screen().ShowsAt(3, 4, "Sending;ATQ1"));
  // The rings counter still reads 0; no ring came.
  EXPECT_TRUE(s.screen().ShowsAt(8, 6, " 0 "));
  s.Send("q");  // read by the menu once the 2 s pause is over
  ASSERT_TRUE(s.WaitForTextAt(20, 1, kThankYou));
  ASSERT_TRUE(s.WaitForExit());
  // Leaving by Esc and quitting sent nothing further to the modem.
  EXPECT_EQ(modem.Heard().size(), 1u);
}

TEST(ModemFaults, VanishedModemEndsInDeviceErrorAndRestores) {
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat", SettingsFor(modem));
  PtySession s(ZintorIn(folder, {"/W"}));
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kWaitingText)) << modem.Errors();

  // Once the device is gone, the error line must name the device path, on whatever row it appears.
  modem.Control("vanish");
  ASSERT_TRUE(s.WaitFor(
      [&](const VtScreen& v) {
        const int row = v.FindRow("Device I/O error");
        return row > 0 && v.RowContains(row, modem.device());
      },
      "\"Device I/O error\" naming the device"));
  ASSERT_TRUE(
      s.WaitFor([](const VtScreen& v) { return v.FindRow("Hit any key") > 0; }, "the key prompt"));
  ASSERT_TRUE(s.PressUntilExit(" "));
  // A device failure must end with kFatalStatus and the terminal restored.
  EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s, kFatalStatus));
}

}  // namespace
}  // namespace zintor::e2e
