// A signal that ends the process gives back everything the process holds, whichever part took
// hold of its things first: the terminal's modes, then the lock file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/files/KeptFiles.h"
#include "platform/process/EndingSignals.h"
#include "platform/terminal/TerminalGuard.h"
#include "tests/fakes/TempFolder.h"

namespace zintor {
namespace {

// Each case pairs the ending signal with the order in which the child takes hold of the terminal
// and the lock file, so cleanup is checked whichever one was set up first.
struct EndingCase {
  int signal;
  bool terminalFirst;  // the terminal guard is set up before the lock file is kept
};

class EndingSignals : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingSignals, GiveBackTheTerminalAndRemoveTheLockFileWhicheverCameFirst) {
  const EndingCase& c = GetParam();
  fake::TempFolder folder;
  const std::string lockFile = (folder.path() / "LCK..ttyS9").string();
  int master = -1, slave = -1;
  // The child's guard works on the slave side, and the modes belong to the terminal rather than
  // the process, so the parent can still read them through its own slave descriptor after the
  // child is gone.
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int ready[2];
  // The child writes one byte once both things are held; the parent's blocking read keeps the
  // signal from being sent before then.
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    const auto keep = [&] {
      int handle = -1;
      if (CreateKeptFile(lockFile, "      1234\n", handle) != 0) _exit(3);
    };
    if (!c.terminalFirst) keep();
    TerminalGuard guard(slave, slave);
    if (c.terminalFirst) keep();
    const char byte = 'r';
    if (write(ready[1], &byte, 1) != 1) _exit(4);
    // The child never leaves on its own, so only the signal can end it and the cleanup has to run
    // on that path.
    for (;;) pause();
  }
  close(ready[1]);
  char byte;
  // This read gets 0 instead of 1 if the child exited early, because the parent has already closed
  // its own write end.
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child did not set up";
  close(ready[0]);
  termios raw{};
  tcgetattr(slave, &raw);
  EXPECT_EQ(raw.c_lflag & ICANON, 0u);
  ASSERT_TRUE(std::filesystem::exists(lockFile));

  kill(child, c.signal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The process must still die of the same signal, not merely exit after cleaning up.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
  termios given{};
  tcgetattr(slave, &given);
  EXPECT_NE(given.c_lflag & ICANON, 0u) << "the terminal's modes are given back";
  EXPECT_FALSE(std::filesystem::exists(lockFile)) << "the lock file is removed";
  close(master);
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Table, EndingSignals,
                         testing::Values(EndingCase{SIGTERM, true}, EndingCase{SIGTERM, false},
                                         EndingCase{SIGUSR1, true}, EndingCase{SIGUSR1, false},
                                         EndingCase{SIGSEGV, true}, EndingCase{SIGSEGV, false}),
                         [](const testing::TestParamInfo<EndingCase>& p) {
                           // For example, SIGTERM with the terminal first is named
                           // TERMTerminalFirst.
                           return std::string(sigabbrev_np(p.param.signal)) +
                                  (p.param.terminalFirst ? "TerminalFirst" : "LockFileFirst");
                         });

}  // namespace
}  // namespace zintor
