// The harness itself, on small shell programs: what the screen shows, keys, exit status, the
// terminal modes a program leaves behind, and that nothing is left running.
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include "tests/e2e/PtySession.h"

namespace zintor::e2e {
namespace {

// Runs the script with /bin/sh -c under the default Launch: 25 by 80, xterm-256color, answering
// queries.
Launch Shell(const std::string& script) {
  Launch launch;
  launch.program = "/bin/sh";
  launch.args = {"-c", script};
  return launch;
}

// Counts the test process's own open descriptors; the iterator's own descriptor is listed in every
// call, so two counts compare fairly.
int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

// The printf clears the screen, writes A at row 3 column 5 in SGR 33;44, B in bright 91;47, a
// shade character in default colours, then moves the cursor to 10,20 and hides it.
TEST(PtySession, ReadsTextColoursAndCursorFromTheProgram) {
  PtySession s(Shell(
      R"(printf '\033[2J\033[3;5H\033[33;44mA\033[91;47mB\033[0m\342\226\221\033[10;20H\033[?25l'; exit 3)"));
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(WIFEXITED(s.waitStatus()));
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 3);
  const VtScreen& v = s.screen();
  EXPECT_EQ(v.Text(3, 5, 3), "AB\u2591") << s.Dump();
  EXPECT_EQ(v.Cell(3, 5).fg, 3);
  EXPECT_EQ(v.Cell(3, 5).bg, 4);
  EXPECT_EQ(v.Cell(3, 6).fg, 9);
  EXPECT_EQ(v.Cell(3, 6).bg, 7);
  EXPECT_EQ(v.Cell(3, 7).fg, kDefaultColour);
  EXPECT_EQ(v.Cell(3, 7).bg, kDefaultColour);
  EXPECT_EQ(v.CursorRow(), 10);
  EXPECT_EQ(v.CursorCol(), 20);
  EXPECT_FALSE(v.CursorVisible());
}

TEST(PtySession, SendsKeysAndWaitsForTheAnswer) {
  PtySession s(Shell("read line; echo \"got <$line>\"; read again"));
  s.Send("hello\r");
  ASSERT_TRUE(s.WaitForText(2, "got <hello>"));
  // The slave is in cooked, echoing mode, so the typed line shows on row 1 before the shell's
  // reply on row 2.
  EXPECT_TRUE(s.screen().RowContains(1, "hello"));  // the terminal's own echo
  s.Send("\r");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
}

TEST(PtySession, ReportsTheModesTheProgramLeftTheTerminalIn) {
  {
    PtySession s(Shell("stty raw -echo"));
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.Modes().c_lflag & (ICANON | ECHO), 0u);
  }
  {
    PtySession s(Shell("true"));
    ASSERT_TRUE(s.WaitForExit());
    EXPECT_EQ(s.Modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  }
}

TEST(PtySession, AFailedWaitExplainsItselfWithTheScreen) {
  PtySession s(Shell("printf 'something else'; exec sleep 30"));
  const auto result = s.WaitForText(1, "never there", milliseconds(200));
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("something else"), std::string::npos);
}

// Drain only reads what is waiting; leaving the scope runs the destructor, which must kill the
// sleeping shell, reap it and close both descriptors.
TEST(PtySession, KillsAndReapsWhatRunsAndClosesDescriptors) {
  const int before = OpenDescriptors();
  pid_t pid;
  {
    PtySession s(Shell("exec sleep 30"));
    pid = s.pid();
    s.Drain();
  }
  errno = 0;
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);  // gone and reaped, not a zombie
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(PtySession, ShowsEarlierTerminalTextUntilOverwritten) {
  Launch launch = Shell("printf 'XY'");
  launch.shownBefore = "earlier\r\n";
  PtySession s(launch);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.screen().Text(1, 1, 7), "earlier");
  EXPECT_EQ(s.screen().Text(2, 1, 2), "XY");
}

// Raw mode lets dd take a single byte, "x", leaving "yz" in the terminal's input queue after the
// shell exits.
TEST(PtySession, ShowsWhatTheProgramLeftUnreadInTheTerminal) {
  PtySession s(Shell("stty raw -echo; printf ready; dd bs=1 count=1 of=/dev/null 2>/dev/null"));
  ASSERT_TRUE(s.WaitForText(1, "ready"));
  s.Send("xyz");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.UnreadInput(), "yz");
}

TEST(PtySession, TellsTheProgramTheTerminalSize) {
  PtySession s(Shell("stty size; read x"));
  ASSERT_TRUE(s.WaitForText(1, "25 80"));
  // The shell is blocked in read, so the resize has to reach the emulator and the kernel before
  // the Enter key lets it end.
  s.Resize(30, 100);
  s.Send("\r");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(s.screen().cols(), 100);
}

}  // namespace
}  // namespace zintor::e2e
