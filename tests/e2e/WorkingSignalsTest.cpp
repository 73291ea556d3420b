// zintor ended from outside by each signal whose default action ends a process, while it waits
// for rings and in the middle of a page: it ends by that signal (so its status names it) with the
// terminal given back (modes, cursor, keyboard protocol), the port left to drop DTR on its close,
// its lock file removed and the port free for the next program, and the log holding only whole
// records.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tests/e2e/Keys.h"
#include "tests/e2e/LockFiles.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

constexpr std::string_view kAskProtocol = "\x1b[?u";
constexpr std::string_view kPushProtocol = "\x1b[>27u";
constexpr std::string_view kPopProtocol = "\x1b[<u";
constexpr std::string_view kShowCursor = "\x1b[?25h";
const std::string kTwoRecords =
    "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\nPager was called on 03-05-2024 14:05:09\r\n"
    "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\nPager was called on 03-05-2024 14:06:10\r\n";

struct SignalCase {
  int signal;
  bool duringPage;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << sigabbrev_np(c.signal) << (c.duringPage ? " during a page" : " during the ring wait");
}

// The port's control flags, as the device keeps them between opens.
tcflag_t PortFlags(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios t{};
  tcgetattr(fd, &t);
  close(fd);
  return t.c_cflag;
}

void ClearHangupOnClose(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios t{};
  tcgetattr(fd, &t);
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  tcsetattr(fd, TCSANOW, &t);
  close(fd);
}

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, GivesBackTheTerminalAndThePortAndLeavesWholeRecords) {
  const SignalCase& c = GetParam();
  TempFolder folder;
  ModemProcess modem(folder.path());
  folder.Write("pager.dat",
               SettingsFile({modem.device(), "9600", "555", "2463", "Pager.log", " 0 ", "ATZ"}));
  folder.Write("Pager.log", kTwoRecords);
  ClearHangupOnClose(modem.device());
  ASSERT_EQ(PortFlags(modem.device()) & HUPCL, 0u);

  // The test's terminal knows the keyboard protocol, so there is a protocol to give back too.
  PtySession s(ZintorIn(folder, {"/W"}));
  ASSERT_TRUE(
      s.WaitFor([&](const VtScreen&) { return s.output().find(kAskProtocol) != std::string::npos; },
                "the keyboard protocol query"));
  s.Send("\x1b[?0u");
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kWaitingText)) << modem.Errors();
  ASSERT_TRUE(s.WaitFor(
      [&](const VtScreen&) { return s.output().find(kPushProtocol) != std::string::npos; },
      "the protocol taken up"));
  if (c.duringPage) {
    s.Send(keys::kUp);
    ASSERT_TRUE(s.WaitForTextAt(3, 4, "CALLING ; 5552463"));
  }
  const std::size_t before = s.output().size();
  const auto lockFolder = MachineLockFolder();
  const auto lockFile = lockFolder ? PtsLockFile(*lockFolder, modem.device()) : "";
  if (lockFolder) {
    EXPECT_NE(ReadFile(lockFile), "") << lockFile;
  }

  s.Signal(c.signal);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(WIFSIGNALED(s.waitStatus()) && WTERMSIG(s.waitStatus()) == c.signal)
      << "status " << s.waitStatus();
  const tcflag_t cooked = ICANON | ECHO | ISIG;
  EXPECT_EQ(s.Modes().c_lflag & cooked, cooked);
  const std::string last = s.output().substr(before);
  EXPECT_NE(last.find(kPopProtocol), std::string::npos) << testing::PrintToString(last);
  EXPECT_NE(last.find(kShowCursor), std::string::npos) << testing::PrintToString(last);
  EXPECT_TRUE(s.screen().CursorVisible());

  EXPECT_EQ(folder.Read("Pager.log"), kTwoRecords);
  if (lockFolder) {
    EXPECT_FALSE(std::filesystem::exists(lockFile)) << "the lock file is removed";
  }
  // A real port's driver drops DTR and RTS at the last close, the one the kernel makes for a
  // program that a signal ended.
  EXPECT_NE(PortFlags(modem.device()) & HUPCL, 0u);

  // The port is free: another zintor takes it and initialises the modem. (A real modem hangs up
  // a call when DTR drops; the emulator has no DTR, so the line is hung up for it.)
  if (c.duringPage) modem.Control("hangup-line");
  PtySession next(ZintorIn(folder, {"/W"}));
  ASSERT_TRUE(next.WaitForTextAt(3, 4, kWaitingText)) << modem.Errors();
  EXPECT_EQ(modem.Heard().back().command, "ATZ");
  next.Send(keys::kAltQ);
  ASSERT_TRUE(next.WaitForTextAt(3, 4, kIdleStatus));
  next.Send("q");
  ASSERT_TRUE(next.WaitForExit());
  EXPECT_EQ(folder.Read("Pager.log"), kTwoRecords);
}

std::vector<SignalCase> EveryEndingSignalInBothPlaces() {
  std::vector<SignalCase> cases;
  for (bool duringPage : {false, true}) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                    SIGXCPU, SIGXFSZ, SIGPOLL}) {
      cases.push_back({sig, duringPage});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, testing::ValuesIn(EveryEndingSignalInBothPlaces()),
                         [](const testing::TestParamInfo<SignalCase>& p) {
                           return std::string(sigabbrev_np(p.param.signal)) +
                                  (p.param.duringPage ? "DuringAPage" : "DuringTheRingWait");
                         });

}  // namespace
}  // namespace zintor::e2e
