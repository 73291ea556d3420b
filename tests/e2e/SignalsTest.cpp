// zintor stopped from outside by a signal leaves the terminal as it found it.
#include <signal.h>
#include <string.h>

#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

// Each signal gets a fresh session on the same settings. Checking that ICANON is off once the menu
// is up shows the program really left cooked mode, so the checks after exit show the modes were
// put back, not just never changed. SIGSEGV sent from outside is held to the same rule as the
// polite signals.
TEST(Signals, EveryWayOutFromOutsideRestoresTheTerminal) {
  TempFolder folder;
  folder.Write("pager.dat",
               SettingsFile({"COM1", "9600", "555", "1234", "Pager.log", " 5 ", "ATZ"}));
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    PtySession s(ZintorIn(folder));
    ASSERT_TRUE(WaitForMenu(s));
    ASSERT_EQ(s.Modes().c_lflag & ICANON, 0u) << "raw mode while it runs";
    s.Signal(sig);
    ASSERT_TRUE(s.WaitForExit());
    // Cooked mode here means canonical input, echo and signal keys; all three bits must be set
    // again, and missing any one fails the check.
    const tcflag_t cooked = ICANON | ECHO | ISIG;
    EXPECT_EQ(s.Modes().c_lflag & cooked, cooked);
    EXPECT_TRUE(s.screen().CursorVisible());
  }
}

TEST(Signals, InstallerStoppedFromOutsideRestoresTerminal) {
  TempFolder folder;
  // The installer needs no settings file; it is stopped at its first question, which shows it has
  // started and taken the terminal over.
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    Launch launch;
    launch.program = Binary("zinsetup");
    launch.folder = folder.str();
    PtySession s(launch);
    ASSERT_TRUE(s.WaitForText(8, "What Com Port will you use (1 or 2)"));
    s.Signal(sig);
    ASSERT_TRUE(s.WaitForExit());
    const tcflag_t cooked = ICANON | ECHO | ISIG;
    EXPECT_EQ(s.Modes().c_lflag & cooked, cooked);
    EXPECT_TRUE(s.screen().CursorVisible());
  }
}

}  // namespace
}  // namespace zintor::e2e
