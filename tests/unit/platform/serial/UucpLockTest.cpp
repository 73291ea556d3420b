// The port's UUCP lock file: its name and contents, taking it beside lock files written by hand
// (a live holder, a gone one, garbage), and its removal on every way out, signals included.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/serial/FlockHolder.h"
#include "platform/serial/PosixSerialLine.h"
#include "platform/serial/UucpLock.h"
#include "platform/serial/UucpLockName.h"
#include "platform/time/SystemClock.h"
#include "tests/fakes/AsUnprivileged.h"
#include "tests/fakes/TempFolder.h"
#include "tests/unit/PtyPair.h"

namespace zintor {
namespace {

using fake::TempFolder;
using test::FatalFrom;
using test::PtyPair;

TEST(UucpLockName, IsTheResolvedPathBelowDevSlashesUnderscored) {
  const std::pair<const char*, const char*> cases[] = {
      {"/dev/ttyUSB0", "LCK..ttyUSB0"},
      {"/dev/ttyS0", "LCK..ttyS0"},
      {"/dev/pts/3", "LCK..pts_3"},
      {"/dev/serial/by-id/usb-x-if00", "LCK..serial_by-id_usb-x-if00"},
      {"/devices/tty1", "LCK..devices_tty1"},  // not below /dev/
      {"/tmp/modem", "LCK..tmp_modem"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(UucpLockName(path), name) << path;
}

TEST(UucpLockText, IsThePidInTenCharactersAndALineFeed) {
  EXPECT_EQ(UucpLockText(1234), "      1234\n");
  EXPECT_EQ(UucpLockText(1), "         1\n");
  EXPECT_EQ(UucpLockText(2147483647), "2147483647\n");
}

TEST(UucpLockPid, ReadsTheTextFormOnly) {
  const std::pair<std::string, long> cases[] = {
      {"      1234\n", 1234},
      {"1234", 1234},
      {"1234\n", 1234},
      {"   42  \r\n", 42},
      {"2147483647\n", 2147483647L},
      // no PID: nothing, letters, a number with more after it, 0, a sign, too big, binary
      {"", 0},
      {"\n", 0},
      {"abc\n", 0},
      {"12a\n", 0},
      {"12 34\n", 0},
      {"0\n", 0},
      {"-5\n", 0},
      {"2147483648\n", 0},
      {"99999999999\n", 0},
      {std::string("\xd2\x04\x00\x00", 4), 0},
  };
  for (const auto& [content, pid] : cases) {
    const auto got = UucpLockPid(content);
    EXPECT_EQ(got.value_or(0), pid) << testing::PrintToString(content);
  }
}

// A process number that no process has: a child that has ended and been reaped.
long GonePid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

class LockFolder : public testing::Test {
 protected:
  std::string File() const { return (folder / "LCK..ttyUSB0").string(); }

  TempFolder folder;
  UucpLock lock{{(folder / "missing").string(), folder.str()}};
};

TEST_F(LockFolder, TakesItWithOurPidReadableByAllThenRemovesIt) {
  const mode_t mask = umask(077);  // a service manager's UMask= does not hide the PID
  const auto got = lock.Take("/dev/ttyUSB0");
  umask(mask);
  EXPECT_EQ(got.state, UucpLock::State::Taken);
  EXPECT_EQ(got.file, File());
  EXPECT_EQ(folder.Read("LCK..ttyUSB0"), UucpLockText(getpid()));
  struct stat st {};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  lock.Release();
  EXPECT_FALSE(folder.Exists("LCK..ttyUSB0"));
  EXPECT_EQ(folder.List(), "") << "nothing left beside it";
}

TEST_F(LockFolder, AFileWrittenByHandDecidesByItsPid) {
  struct Case {
    const char* what;
    std::string content;
    UucpLock::State state;
    long holder;  // Held: the PID reported
  };
  const long live = getppid();
  const long gone = GonePid();
  const Case cases[] = {
      {"a live holder", UucpLockText(live), UucpLock::State::Held, live},
      {"a live holder, bare digits", std::to_string(live), UucpLock::State::Held, live},
      {"a gone holder", UucpLockText(gone), UucpLock::State::Taken, 0},
      {"our own PID from an earlier life", UucpLockText(getpid()), UucpLock::State::Taken, 0},
      {"garbage", "not a pid\n", UucpLock::State::Held, 0},
      {"an empty file, still being written", "", UucpLock::State::Held, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("LCK..ttyUSB0", c.content);
    const auto got = lock.Take("/dev/ttyUSB0");
    EXPECT_EQ(got.state, c.state);
    if (c.state == UucpLock::State::Held) {
      EXPECT_EQ(got.holder, c.holder);
      EXPECT_EQ(folder.Read("LCK..ttyUSB0"), c.content) << "another's file is left alone";
    } else {
      EXPECT_EQ(folder.Read("LCK..ttyUSB0"), UucpLockText(getpid()));
    }
    lock.Release();
    EXPECT_EQ(folder.Exists("LCK..ttyUSB0"), c.state == UucpLock::State::Held);
  }
}

TEST_F(LockFolder, ASecondLockOfThisProcessFindsThePortHeld) {
  ASSERT_EQ(lock.Take("/dev/ttyUSB0").state, UucpLock::State::Taken);
  UucpLock other({folder.str()});
  const auto got = other.Take("/dev/ttyUSB0");
  EXPECT_EQ(got.state, UucpLock::State::Held);
  EXPECT_EQ(got.holder, getpid());
  other.Release();
  EXPECT_TRUE(folder.Exists("LCK..ttyUSB0"));
  EXPECT_EQ(other.Take("/dev/ttyUSB1").state, UucpLock::State::Taken);  // another port
}

TEST_F(LockFolder, AFileTakenOverByAnotherIsNotRemovedOnRelease) {
  ASSERT_EQ(lock.Take("/dev/ttyUSB0").state, UucpLock::State::Taken);
  folder.Write("LCK..ttyUSB0", UucpLockText(getppid()));
  lock.Release();
  EXPECT_EQ(folder.Read("LCK..ttyUSB0"), UucpLockText(getppid()));
}

TEST(UucpLock, WithoutAWritableFolderGoesOnWithoutFile) {
  TempFolder folder;
  UucpLock none({(folder / "missing").string()});
  const auto got = none.Take("/dev/ttyUSB0");
  EXPECT_EQ(got.state, UucpLock::State::NoFolder);
  EXPECT_EQ(got.file, "");

  ASSERT_EQ(chmod(folder.str().c_str(), 0755), 0);
  const int state = fake::AsUnprivileged([&] {
    UucpLock readOnly({folder.str()});
    return static_cast<int>(readOnly.Take("/dev/ttyUSB0").state);
  });
  ASSERT_NE(state, -1) << "no unprivileged user";
  EXPECT_EQ(state, static_cast<int>(UucpLock::State::NoFolder));
  EXPECT_FALSE(folder.Exists("LCK..ttyUSB0"));
}

TEST(FlockHolder, IsReadFromTheSystemsListOfLocks) {
  const std::string locks =
      "1: POSIX  ADVISORY  WRITE 77 00:05:3 0 EOF\n"
      "2: FLOCK  ADVISORY  WRITE 1234 00:19:3 0 EOF\n"
      "2: -> FLOCK  ADVISORY  WRITE 999 00:19:3 0 EOF\n"
      "3: FLOCK  ADVISORY  WRITE 55 fd:01:3 0 EOF\n"
      "4: FLOCK  ADVISORY  READ 66 00:19:2a 0 EOF\n";
  EXPECT_EQ(FlockHolderIn(locks, 0x00, 0x19, 3).value_or(0), 1234);
  EXPECT_EQ(FlockHolderIn(locks, 0xfd, 0x01, 3).value_or(0), 55);
  EXPECT_EQ(FlockHolderIn(locks, 0x00, 0x05, 3).value_or(0), 0) << "a POSIX lock is no flock";
  EXPECT_EQ(FlockHolderIn(locks, 0x00, 0x19, 4).value_or(0), 0);
  EXPECT_EQ(FlockHolderIn("", 0, 0x19, 3).value_or(0), 0);
}

// ---- the serial line with its lock file ----

class LockedPort : public testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(pty.master, 0) << "no pseudo-terminal"; }

  std::string LockName() const {
    char resolved[PATH_MAX];
    return realpath(pty.path.c_str(), resolved) ? UucpLockName(resolved) : "";
  }
  void Open(PosixSerialLine& port) const { port.Open(pty.path, pty.path + ":2400,N,8,1"); }

  PtyPair pty;
  TempFolder folder;
  SystemClock clock;
  PosixSerialLine line{clock, {folder.str()}};
};

TEST_F(LockedPort, OpenTakesTheLockFileAndCloseRemovesIt) {
  Open(line);
  EXPECT_EQ(folder.Read(LockName()), UucpLockText(getpid()));
  PosixSerialLine other(clock, {folder.str()});
  const auto error = FatalFrom([&] { Open(other); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Device unavailable");
  EXPECT_EQ(error->object, pty.path + ": held by PID " + std::to_string(getpid()));
  EXPECT_TRUE(line.IsOpen());
  line.Close();
  EXPECT_FALSE(folder.Exists(LockName()));
  Open(other);
  EXPECT_TRUE(other.IsOpen());
}

TEST_F(LockedPort, PortLockedByALiveProgramIsUnavailable) {
  const long live = getppid();
  folder.Write(LockName(), UucpLockText(live));
  auto error = FatalFrom([&] { Open(line); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Device unavailable");
  EXPECT_EQ(error->object, pty.path + ": held by PID " + std::to_string(live));
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(folder.Read(LockName()), UucpLockText(live));

  folder.Write(LockName(), "garbage");
  error = FatalFrom([&] { Open(line); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->object, pty.path + ": held by " + (folder / LockName()).string());

  folder.Write(LockName(), UucpLockText(GonePid()));
  Open(line);
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(folder.Read(LockName()), UucpLockText(getpid()));
}

TEST_F(LockedPort, AnOpenThatFailsLeavesNoLockFile) {
  // The port held by a program that takes only a flock.
  const int other = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  const auto error = FatalFrom([&] { Open(line); });
  close(other);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Device unavailable");
  EXPECT_EQ(error->object, pty.path + ": held by PID " + std::to_string(getpid()));
  EXPECT_EQ(folder.List(), "");
}

// Reads exactly `size` bytes from `fd`, waiting up to 5 s for each piece.
bool ReadWithin(int fd, char* into, std::size_t size) {
  for (std::size_t got = 0; got < size;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) return false;
    const ssize_t n = read(fd, into + got, size - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// Several zintors started at one instant on one port, with a stale lock file there: exactly one
// gets the port, and the lock file names it, round after round.
TEST_F(LockedPort, RacersOverAStaleLockFileLeaveOneNamedHolder) {
  constexpr int kRounds = 250;
  constexpr int kRacers = 4;
  constexpr std::size_t kReport = 12;  // 'w' (won) or 'l' (lost), then the lock file text
  int badRounds = 0;
  for (int round = 0; round < kRounds && badRounds < 3; ++round) {
    folder.Write(LockName(), UucpLockText(GonePid()));
    int go[2], hold[2], report[2];
    ASSERT_EQ(pipe2(go, O_CLOEXEC) | pipe2(hold, O_CLOEXEC) | pipe2(report, O_CLOEXEC), 0);
    pid_t racers[kRacers];
    for (pid_t& racer : racers) {
      racer = fork();
      if (racer == 0) {
        close(go[1]);
        close(hold[1]);
        char byte;
        (void)!read(go[0], &byte, 1);  // all start when the parent closes its end
        SystemClock ownClock;
        PosixSerialLine racing(ownClock, {folder.str()});
        const bool won = !FatalFrom([&] { Open(racing); });
        const std::string said = (won ? "w" : "l") + UucpLockText(getpid());
        (void)!write(report[1], said.data(), said.size());
        if (won) (void)!read(hold[0], &byte, 1);  // held until the parent lets go
        racing.Close();
        _exit(0);
      }
    }
    close(go[0]);
    close(hold[0]);
    close(report[1]);
    close(go[1]);
    std::vector<std::string> winners;
    for (int i = 0; i < kRacers; ++i) {
      char said[kReport];
      ASSERT_TRUE(ReadWithin(report[0], said, kReport)) << "a racer did not report";
      if (said[0] == 'w') winners.emplace_back(said + 1, kReport - 1);
    }
    const std::string file = folder.Exists(LockName()) ? folder.Read(LockName()) : "(none)";
    close(hold[1]);
    close(report[0]);
    for (pid_t racer : racers) waitpid(racer, nullptr, 0);
    EXPECT_EQ(winners.size(), 1u) << "round " << round;
    if (winners.size() == 1) {
      EXPECT_EQ(file, winners[0]) << "round " << round;
    }
    if (winners.size() != 1 || file != winners[0]) ++badRounds;
    EXPECT_EQ(folder.List(), "") << "round " << round << ": the winner took its file along";
  }
}

// Waits up to 5 s for a byte on `fd`.
bool ByteArrives(int fd) {
  pollfd p{fd, POLLIN, 0};
  char byte;
  return poll(&p, 1, 5000) == 1 && read(fd, &byte, 1) == 1;
}

// A child process that holds the port: it runs `setUp`, opens the port with its lock file in
// `lockFolder`, writes a byte to `toParent`, then runs `rest` (which gets the line, `toParent`,
// and `fromParent`, closed by the parent's LetGo) and exits 0.
class PortHolder {
 public:
  using Rest = std::function<void(PosixSerialLine& line, int toParent, int fromParent)>;

  PortHolder(
      const std::string& port, const std::string& lockFolder, const Rest& rest,
      const std::function<void()>& setUp = [] {}) {
    int up[2], down[2];
    if (pipe2(up, O_CLOEXEC) != 0 || pipe2(down, O_CLOEXEC) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(up[0]);
      close(down[1]);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // A crash signal the test sends ends the child as it would end the program; a sanitizer's
      // own handler would report the crash and exit instead.
      for (int crash : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) std::signal(crash, SIG_DFL);
      setUp();
      SystemClock clock;
      PosixSerialLine held(clock, {lockFolder});
      if (FatalFrom([&] { held.Open(port, port + ":2400,N,8,1"); })) _exit(3);
      const char byte = 'r';
      if (write(up[1], &byte, 1) != 1) _exit(4);
      rest(held, up[1], down[0]);
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    fromChild = up[0];
    toChild = down[1];
  }
  ~PortHolder() {
    if (pid > 0 && !End()) ADD_FAILURE() << "the child did not end";
    for (int fd : {fromChild, toChild}) {
      if (fd >= 0) close(fd);
    }
  }
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;

  void LetGo() {
    if (toChild >= 0) close(toChild);
    toChild = -1;
  }
  // Waits up to 5 s for the child to end (then kills it); its wait status, or nullopt.
  std::optional<int> End() {
    LetGo();
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd end{pidfd, POLLIN, 0};
    const bool ended = pidfd >= 0 && poll(&end, 1, 5000) == 1;
    if (pidfd >= 0) close(pidfd);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return ended ? std::optional<int>(status) : std::nullopt;
  }

  pid_t pid = -1;
  int fromChild = -1;
  int toChild = -1;
};

// How a child holding the port ends.
struct Ending {
  const char* name;
  int signal;  // 0: exit() without closing the port
};

void PrintTo(const Ending& e, std::ostream* out) {
  *out << e.name;
}

class LockFileOnTheWayOut : public LockedPort, public testing::WithParamInterface<Ending> {};

TEST_P(LockFileOnTheWayOut, IsRemoved) {
  PortHolder child(pty.path, folder.str(), [](PosixSerialLine&, int, int fromParent) {
    char byte;
    while (read(fromParent, &byte, 1) < 0) {  // a signal, or the word to exit
    }
    std::exit(0);
  });
  ASSERT_TRUE(ByteArrives(child.fromChild)) << "the child did not open the port";
  EXPECT_EQ(folder.Read(LockName()), UucpLockText(child.pid));

  const int sig = GetParam().signal;
  if (sig != 0) kill(child.pid, sig);
  const auto status = child.End();
  ASSERT_TRUE(status);
  if (sig == 0) {
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
  }
  EXPECT_EQ(folder.List(), "");
}

INSTANTIATE_TEST_SUITE_P(, LockFileOnTheWayOut,
                         testing::Values(Ending{"SIGTERM", SIGTERM}, Ending{"SIGHUP", SIGHUP},
                                         Ending{"SIGINT", SIGINT}, Ending{"SIGQUIT", SIGQUIT},
                                         Ending{"SIGSEGV", SIGSEGV}, Ending{"exit", 0}),
                         [](const testing::TestParamInfo<Ending>& p) {
                           return std::string(p.param.name);
                         });

// A handler of the program's own that lets it go on after SIGHUP, and tells its main loop.
int gNoticeWrite = -1;
void NoteSignal(int) {
  const char byte = 's';
  (void)!write(gNoticeWrite, &byte, 1);
}

TEST_F(LockedPort, AProgramGoingOnAfterASignalKeepsItsLock) {
  int notice[2];
  ASSERT_EQ(pipe2(notice, O_CLOEXEC), 0);
  const auto ownHandler = [&] {
    gNoticeWrite = notice[1];
    struct sigaction own {};
    own.sa_handler = NoteSignal;
    sigemptyset(&own.sa_mask);
    sigaction(SIGHUP, &own, nullptr);
  };
  // Tells of each signal once every handler has returned; closes the port when let go.
  const auto tellSignals = [&](PosixSerialLine& held, int toParent, int fromParent) {
    for (;;) {
      pollfd p[2] = {{fromParent, POLLIN, 0}, {notice[0], POLLIN, 0}};
      if (poll(p, 2, -1) < 0) continue;
      char byte;
      if ((p[1].revents & POLLIN) != 0 && read(notice[0], &byte, 1) == 1) {
        (void)!write(toParent, &byte, 1);
      }
      if (p[0].revents != 0) break;
    }
    held.Close();
  };
  PortHolder child(pty.path, folder.str(), tellSignals, ownHandler);
  close(notice[0]);
  close(notice[1]);
  ASSERT_TRUE(ByteArrives(child.fromChild)) << "the child did not open the port";
  kill(child.pid, SIGHUP);
  ASSERT_TRUE(ByteArrives(child.fromChild)) << "the child did not go on";
  EXPECT_EQ(folder.Read(LockName()), UucpLockText(child.pid));
  const auto status = child.End();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(folder.List(), "") << "removed at the close";
}

}  // namespace
}  // namespace zintor
