/*
 * Starts a program on a fresh pseudo-terminal, or with noTerminal on /dev/null input and a pipe,
 * and feeds every byte it writes into output_ and the VtScreen, so tests can type keys, resize,
 * send signals and wait on what appears. The constructor calls Start, which picks the terminal or
 * pipe route; Spawn then forks and execs, leaving master_ non-blocking and pidfd_ watching the
 * child. All waiting goes through PollOnce, which polls both descriptors at once, reading with
 * ReadMaster and reaping with Reap. The flags masterClosed_ and exited_ therefore record what can
 * still arrive. The destructor kills the child's process group and reaps it before closing the
 * descriptors.
 */
#include "tests/e2e/PtySession.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tests/e2e/TempFolder.h"

namespace zintor::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The message takes errno's text, so this must be called straight after the failing call, before
// anything else can change errno.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A small clean environment: a few of ours (the sanitizers' settings among them, so a sanitized
// build reports where CI looks), the terminal's type, and the launch's own variables (which win
// over ours).
std::vector<std::string> ChildEnvironment(const Launch& launch) {
  // A map sorts the names and lets a later assignment replace an earlier one, so each name appears
  // once and launch.env beats TERM and NO_COLOR, which beat inherited values.
  std::map<std::string, std::string> vars;
  for (const char* name : {"PATH", "HOME", "USER", "LANG", "LC_ALL", "TMPDIR", "ASAN_OPTIONS",
                           "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    // A variable unset in the test's own environment is left out, not passed empty.
    if (const char* value = getenv(name)) vars[name] = value;
  }
  // An empty term leaves TERM out of the child's environment altogether.
  if (!launch.term.empty()) vars["TERM"] = launch.term;
  if (launch.noColor) vars["NO_COLOR"] = "1";
  for (const auto& [name, value] : launch.env) vars[name] = value;
  std::vector<std::string> env;
  for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
  return env;
}

// The pointers point into texts' own buffers, so texts must outlive the result and must not grow;
// the trailing null ends the list as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// Rounds the time left up to whole milliseconds, so 0.3 ms left polls for 1 ms instead of spinning
// at 0, and a passed deadline gives 0, never a negative that poll would take as waiting forever.
int PollTimeout(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

std::string Binary(std::string_view name) {
  // ZINTOR_PROGRAMS names another build's folder: the same tests then run that build's programs
  // (CI runs them on the sanitized ones).
  const char* programs = getenv("ZINTOR_PROGRAMS");
  // Unset and empty both fall back to the compiled-in folder; with ZINTOR_PROGRAMS=/x,
  // Binary("zintor") gives "/x/zintor".
  std::string folder = programs != nullptr && *programs != '\0' ? programs : ZINTOR_BUILD_DIR;
  return (folder += '/') += name;
}

// The earlier text is fed before the child starts, so the program's output draws over it; with
// answers set, the emulator's replies to queries go back to the program through Send, and the sink
// keeps this pointer.
PtySession::PtySession(const Launch& launch) : screen_(launch.rows, launch.cols) {
  screen_.Feed(launch.shownBefore);
  if (launch.answers) screen_.SetReplySink([this](std::string_view reply) { Send(reply); });
  Start(launch);
}

PtySession::~PtySession() {
  // Only a child that has not been reaped is killed; the blocking Reap then waits for it so no
  // zombie is left behind.
  if (!exited_ && pid_ > 0) {
    kill(-pid_, SIGKILL);  // the program's process group: it and whatever it started
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (pidfd_ >= 0) close(pidfd_);
  if (master_ >= 0) close(master_);
}

void PtySession::Start(const Launch& launch) {
  if (launch.noTerminal) {
    StartWithoutTerminal(launch);
    return;
  }
  // O_NOCTTY keeps the master from becoming the test's own controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("grantpt/unlockpt");
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname_r");
  // The test opens the slave itself so that size and modes are set before the child exists and the
  // program sees them from its first instruction.
  const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) Fail("open slave");
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(launch.rows);
  ws.ws_col = static_cast<unsigned short>(launch.cols);
  ioctl(slave, TIOCSWINSZ, &ws);
  termios modes{};
  if (tcgetattr(slave, &modes) == 0) {
    modes.c_iflag |= IUTF8;  // as a UTF-8 terminal is set up
    tcsetattr(slave, TCSANOW, &modes);
  }
  // The slave is both input and output; the parent's copy is closed afterwards, so once the child
  // and everything it started close theirs, reading the master fails and masterClosed_ is set.
  Spawn(launch, slave, slave);
  close(slave);
}

void PtySession::StartWithoutTerminal(const Launch& launch) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) Fail("pipe2");
  // The pipe's read end stands in for the master, so ReadMaster, PollOnce and WaitForExit work
  // unchanged; closing out[1] here lets end of file arrive when the child's side closes.
  master_ = out[0];
  const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (input < 0) Fail("open /dev/null");
  Spawn(launch, input, out[1]);
  close(input);
  close(out[1]);
}

void PtySession::Spawn(const Launch& launch, int input, int output) {
  const bool terminal = !launch.noTerminal;

  // Everything the child needs is built before fork: after it only system calls.
  std::vector<std::string> argTexts{launch.program};
  argTexts.insert(argTexts.end(), launch.args.begin(), launch.args.end());
  std::vector<std::string> envTexts = ChildEnvironment(launch);
  std::vector<char*> argv = Pointers(argTexts);
  std::vector<char*> envp = Pointers(envTexts);
  // The folder pointer and runAs are copied out before fork, so the child only touches memory that
  // already exists.
  const char* folder = launch.folder.empty() ? nullptr : launch.folder.c_str();
  const int runAs = launch.runAs;

  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    sigset_t none;
    sigemptyset(&none);
    // The child inherits the test's signal mask and dispositions; clearing them lets the program
    // take signals as it would when run from a shell.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) signal(sig, SIG_DFL);
    // setsid makes a new session and process group whose id is the child's pid, which is what
    // kill(-pid_) in the destructor aims at; TIOCSCTTY then makes the slave the controlling
    // terminal. Exit status 126 marks a setup failure and 127 a failed execve.
    if (setsid() < 0 || (terminal && ioctl(output, TIOCSCTTY, 0) != 0)) _exit(126);
    if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) _exit(126);
    // Drops every inherited descriptor above 2, so the program holds only its standard three.
    close_range(3, ~0U, 0);
    if (runAs >= 0) {
      const auto id = static_cast<uid_t>(runAs);
      // Supplementary groups and the group id are changed before the user id, because after
      // setresuid the process can no longer change them.
      if (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0) {
        _exit(126);
      }
    }
    if (folder != nullptr && chdir(folder) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The pidfd becomes readable when the child ends, so poll can wait for exit and output together
  // without SIGCHLD.
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd_ < 0) Fail("pidfd_open");
  // Non-blocking lets ReadMaster stop at EAGAIN once drained and lets Send see a full buffer
  // instead of hanging.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

// Reads until nothing is waiting, appending each chunk to output_ and the screen in arrival order;
// EAGAIN means drained for now, while zero or any other error marks the master closed for good.
void PtySession::ReadMaster() {
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      const std::string_view chunk(buf, static_cast<std::size_t>(n));
      output_.append(chunk);
      screen_.Feed(chunk);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    masterClosed_ = true;  // EIO (no slave left) or end of file
    return;
  }
}

// Records the wait status once; with block false, a child still running leaves exited_ false, and
// EINTR retries the call.
void PtySession::Reap(bool block) {
  if (exited_ || pid_ <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) {
    exited_ = true;
    waitStatus_ = status;
  }
}

// Returns true after any poll, a timeout included, so callers recheck their condition; it returns
// false only when the master is closed and the child is reaped, since nothing can change after
// that.
bool PtySession::PollOnce(milliseconds timeout) {
  pollfd fds[2];
  nfds_t n = 0;
  if (!masterClosed_) fds[n++] = {master_, POLLIN, 0};
  if (!exited_) fds[n++] = {pidfd_, POLLIN, 0};
  if (n == 0) return false;
  const int r = poll(fds, n, static_cast<int>(timeout.count()));
  // A timeout or an interrupted poll is not an end: the caller looks at its condition and its
  // deadline again.
  if (r <= 0) return true;
  for (nfds_t i = 0; i < n; ++i) {
    if (fds[i].revents == 0) continue;
    if (fds[i].fd == master_) ReadMaster();
    // A readable pidfd means the child has already ended, so this blocking reap returns at once.
    if (fds[i].fd == pidfd_) Reap(true);
  }
  return true;
}

// Reads pending output and reaps without blocking, for a test that needs the screen up to date
// before it looks.
void PtySession::Drain() {
  if (!masterClosed_) ReadMaster();
  Reap(false);
}

void PtySession::Send(std::string_view bytes) {
  // Loops over partial writes; it stops quietly once the master is closed or a write fails with
  // anything but EAGAIN or EINTR, so bytes can be dropped after the program ends.
  while (!bytes.empty() && !masterClosed_) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // The program is not reading: take its output meanwhile so that neither side blocks.
      pollfd fds[1] = {{master_, POLLIN | POLLOUT, 0}};
      // Waits at most 100 ms for room before trying the write again.
      poll(fds, 1, 100);
      if (fds[0].revents & POLLIN) ReadMaster();
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

void PtySession::Signal(int sig) {
  // After a reap the pid may belong to another process, so signals go out only while exited_ is
  // false.
  if (!exited_) kill(pid_, sig);
}

void PtySession::Resize(int rows, int cols) {
  // Output already written at the old size is drawn at the old size before the screen changes;
  // TIOCSWINSZ on the master makes the kernel raise SIGWINCH.
  Drain();
  screen_.Resize(rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

testing::AssertionResult PtySession::WaitFor(const std::function<bool(const VtScreen&)>& condition,
                                             std::string_view what, milliseconds timeout) {
  // Passing the timeout as the recheck means the screen condition is only rechecked when output
  // arrives, since only output can change the screen.
  return Wait([&] { return condition(screen_); }, what, timeout, timeout);
}

testing::AssertionResult PtySession::WaitUntil(const std::function<bool()>& condition,
                                               std::string_view what, milliseconds timeout) {
  // A file or /proc condition can change without output, so it is rechecked at least every 10 ms.
  return Wait(condition, what, timeout, milliseconds(10));
}

// If WaitFor's program exits at 1 s of a 5 s wait without the text, this fails at once, reporting
// the wait status; WaitUntil, whose recheck is shorter than its timeout, keeps sleeping until the
// deadline because its condition can still change.
testing::AssertionResult PtySession::Wait(const std::function<bool()>& condition,
                                          std::string_view what, milliseconds timeout,
                                          milliseconds recheck) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return testing::AssertionSuccess();
    const milliseconds left(PollTimeout(deadline));
    if (left <= milliseconds(0)) break;
    if (PollOnce(std::min(recheck, left))) continue;
    // Nothing more can come from the program.
    if (recheck >= timeout) {
      return testing::AssertionFailure()
             << "the program ended (status " << waitStatus_ << ") before: " << what << "\n"
             << Dump();
    }
    // poll with no descriptors serves as a sleep that needs no further headers.
    poll(nullptr, 0, static_cast<int>(std::min(recheck, left).count()));
  }
  return testing::AssertionFailure()
         << "timed out after " << timeout.count() << " ms waiting for: " << what << "\n"
         << Dump();
}

testing::AssertionResult PtySession::WaitForText(int row, std::string_view text,
                                                 milliseconds timeout) {
  return WaitFor([&](const VtScreen& s) { return s.RowContains(row, text); },
                 "row " + std::to_string(row) + " contains \"" + std::string(text) + "\"", timeout);
}

testing::AssertionResult PtySession::WaitForTextAt(int row, int col, std::string_view text,
                                                   milliseconds timeout) {
  return WaitFor([&](const VtScreen& s) { return s.ShowsAt(row, col, text); },
                 "\"" + std::string(text) + "\" at row " + std::to_string(row) + " column " +
                     std::to_string(col),
                 timeout);
}

// Success needs both the reap and the end of output, so the screen holds everything the program
// wrote; PollOnce returns false only when both already hold, so the break also means success.
testing::AssertionResult PtySession::WaitForExit(milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!(exited_ && masterClosed_)) {
    if (Clock::now() >= deadline) {
      return testing::AssertionFailure()
             << "the program did not end within " << timeout.count() << " ms\n"
             << Dump();
    }
    if (!PollOnce(milliseconds(PollTimeout(deadline)))) break;
  }
  return testing::AssertionSuccess();
}

// With the defaults of 200 ms and 5 s this presses the key up to about 25 times; the final
// zero-length wait gives the failure message and screen, or success if the exit came right at the
// deadline.
testing::AssertionResult PtySession::PressUntilExit(std::string_view key, milliseconds every,
                                                    milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    Send(key);
    if (WaitForExit(std::min(every, milliseconds(PollTimeout(deadline))))) {
      return testing::AssertionSuccess();
    }
  }
  return WaitForExit(milliseconds(0));
}

// Matches link targets in /proc exactly, so path must be in the absolute form the kernel reports;
// an unreadable fd folder, such as that of an ended process, gives false.
bool PtySession::HoldsOpen(const std::string& path) const {
  std::error_code error;
  const std::filesystem::path fds = "/proc/" + std::to_string(pid_) + "/fd";
  for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
    if (std::filesystem::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}

// Opens a second handle on the slave after the program is gone; without ICANON a read returns
// bytes that have no newline, and non-blocking stops the loop at EAGAIN once the queue is empty.
// The saved modes are put back so that Modes() still shows what the program left.
std::string PtySession::UnreadInput() {
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) return {};
  const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) return {};
  termios saved{};
  tcgetattr(slave, &saved);
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // a partial line is readable too
  tcsetattr(slave, TCSANOW, &raw);
  std::string unread;
  char buf[256];
  ssize_t n;
  while ((n = read(slave, buf, sizeof buf)) > 0) unread.append(buf, static_cast<std::size_t>(n));
  tcsetattr(slave, TCSANOW, &saved);
  close(slave);
  return unread;
}

double PtySession::CpuSeconds() const {
  // The field parsing starts after the last ')', because the command name in parentheses can
  // itself contain spaces and parentheses; without one the result is -1.
  const std::string stat = ReadFile("/proc/" + std::to_string(pid_) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));  // from field 3, the state
  std::string field;
  double ticks = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n >= 14) ticks += std::stod(field);  // utime and stime
  }
  // Fields 14 and 15 count clock ticks, so 250 ticks at 100 per second give 2.5 s.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

termios PtySession::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);  // on Linux the master reports the slave's modes
  return modes;
}

// Checks in order the exit status, the cooked and echoing modes, the last keypad-on sequence
// against the last keypad-off one, and the cursor shape, and returns at the first that fails.
testing::AssertionResult ExitedWithTheTerminalGivenBack(const PtySession& s, int status) {
  const int ended = s.waitStatus();
  if (!WIFEXITED(ended) || WEXITSTATUS(ended) != status) {
    return testing::AssertionFailure()
           << "ended with wait status " << ended << ", not exit status " << status << "\n"
           << s.Dump();
  }
  const tcflag_t cooked = ICANON | ECHO;
  if ((s.Modes().c_lflag & cooked) != cooked)
    return testing::AssertionFailure() << "the terminal was left in raw mode";
  // Keypad transmit off and xterm's meta mode given back, after the program last set them.
  const std::string& out = s.output();
  const auto on = out.rfind("\x1b[?1h\x1b=");
  const auto off = out.rfind("\x1b[?1l\x1b>\x1b[?1036r");
  // An off sequence must come after the last on; a program that never sent on passes.
  if (on != std::string::npos && (off == std::string::npos || off < on))
    return testing::AssertionFailure() << "the keypad and meta modes were not given back";
  // The emulator reports its cursor as a block, which the end gives back.
  if (s.screen().CursorShape() != VTERM_PROP_CURSORSHAPE_BLOCK)
    return testing::AssertionFailure() << "the cursor's shape was not given back\n" << s.Dump();
  return testing::AssertionSuccess();
}

}  // namespace zintor::e2e
