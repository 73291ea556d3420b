#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/VtScreen.h"

namespace zintor::e2e {

using std::chrono::milliseconds;
using std::chrono::seconds;

// How to start a program on a new pseudo-terminal.
struct Launch {
  std::string program;  // path of the binary
  std::vector<std::string> args;
  std::string folder;  // working folder; empty keeps ours
  std::string term = "xterm-256color";
  bool noColor = false;                                  // NO_COLOR=1
  std::vector<std::pair<std::string, std::string>> env;  // further variables
  int rows = 25;
  int cols = 80;
  std::string shownBefore;  // what the terminal shows before the program starts
  bool answers = true;      // the terminal answers the program's queries; false: the test does
  int runAs = -1;  // a user and group id to run the program as (the test runs as root); -1: ours
  // No terminal at all: standard input from /dev/null, standard output and error into a pipe
  // whose bytes are the session's output (and reach the screen as they would a terminal).
  bool noTerminal = false;
};

// A program running on the slave side of a pseudo-terminal whose master side feeds a terminal
// emulator screen. Nothing here sleeps: every wait is poll() on the master and on the child's
// pidfd, up to a deadline. The destructor kills what is still running and reaps it.
class PtySession {
 public:
  explicit PtySession(const Launch& launch);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  const VtScreen& screen() const { return screen_; }
  // Every byte the program has written so far.
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }
  // The terminal's side that the program's output arrives on, to wait on.
  int master() const { return master_; }

  // Types bytes as a terminal sends them for keys (see Keys.h).
  void Send(std::string_view bytes);
  void Signal(int sig);
  // Changes the terminal's size; the kernel tells the program with SIGWINCH.
  void Resize(int rows, int cols);

  // Reads the program's output until the condition holds or the time is up. On failure the
  // result carries `what` and the whole screen.
  testing::AssertionResult WaitFor(const std::function<bool(const VtScreen&)>& condition,
                                   std::string_view what, milliseconds timeout = seconds(5));
  // The same for a condition outside the screen (a file, the program's open files): it is looked
  // at again whenever output arrives and at least every 10 ms.
  testing::AssertionResult WaitUntil(const std::function<bool()>& condition, std::string_view what,
                                     milliseconds timeout = seconds(5));
  testing::AssertionResult WaitForText(int row, std::string_view text,
                                       milliseconds timeout = seconds(5));
  testing::AssertionResult WaitForTextAt(int row, int col, std::string_view text,
                                         milliseconds timeout = seconds(5));
  // Reads whatever is already waiting, without blocking.
  void Drain();

  // Waits until the program has ended and its output has all been read.
  testing::AssertionResult WaitForExit(milliseconds timeout = seconds(5));
  // Presses a key, waits up to `every` for the program to end, and presses it again, as a user
  // does at a prompt that throws away the keys typed before it is ready for them.
  testing::AssertionResult PressUntilExit(std::string_view key,
                                          milliseconds every = milliseconds(200),
                                          milliseconds timeout = seconds(5));
  bool exited() const { return exited_; }
  // The wait status of the ended program (as waitpid gives it).
  int waitStatus() const { return waitStatus_; }
  // Whether the running program holds `path` open (by its file descriptors in /proc).
  bool HoldsOpen(const std::string& path) const;
  // The bytes typed that no program has read, once the program has ended (a key sequence read
  // only in part would leave its tail here, to land in the shell).
  std::string UnreadInput();
  // Processor time the running program has used so far, user and system, in seconds.
  double CpuSeconds() const;
  // The terminal's modes as the program left them (readable after it ended too).
  termios Modes() const;

  // The screen picture, for failure messages.
  std::string Dump() const { return screen_.Dump(); }

 private:
  void Start(const Launch& launch);
  void StartWithoutTerminal(const Launch& launch);
  // Starts the program with `input` as its standard input and `output` as its standard output
  // and error (and, on a terminal, as its controlling terminal).
  void Spawn(const Launch& launch, int input, int output);
  // Waits for the condition, looking at it again after each output and at least every
  // `recheck`.
  testing::AssertionResult Wait(const std::function<bool()>& condition, std::string_view what,
                                milliseconds timeout, milliseconds recheck);
  // One poll() of at most `timeout`; returns false when nothing can ever arrive any more.
  bool PollOnce(milliseconds timeout);
  void ReadMaster();
  void Reap(bool block);

  VtScreen screen_;
  std::string output_;
  int master_ = -1;
  int pidfd_ = -1;
  pid_t pid_ = -1;
  bool masterClosed_ = false;  // every slave side is closed: read gave EIO or end of file
  bool exited_ = false;
  int waitStatus_ = 0;
};

// The program ended by itself with exit status `status` and left the terminal in its own
// (cooked, echoing) modes.
testing::AssertionResult ExitedWithTheTerminalGivenBack(const PtySession& s, int status = 0);

// The exit status after a fatal report.
inline constexpr int kFatalStatus = 1;

// The path of a program of this build: Binary("zintor").
std::string Binary(std::string_view name);

}  // namespace zintor::e2e
