// The real child-process runner with tiny scripts: what the program is given, what it writes, how
// it ends, and how it is ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "dispatcher/NotifyEnvironment.h"
#include "platform/process/PosixChildRunner.h"
#include "platform/process/ProgramCheck.h"
#include "platform/time/PollTimeout.h"
#include "tests/fakes/TempFolder.h"
#include "tests/unit/APage.h"
#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Outcome {
  std::string output;
  std::optional<ChildEnd> end;  // none: still running at the deadline, or stopped early
};

// Waits as the dispatcher does, in poll() on the runner's descriptors, gathering the output until
// the program ends, `enough` says so, or `timeout` passes.
Outcome Watch(PosixChildRunner& runner, std::chrono::milliseconds timeout = 10s,
              const std::function<bool(const std::string&)>& enough = {}) {
  Outcome o;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    o.output += runner.TakeOutput();
    if (const auto end = runner.TakeEnd()) {
      o.output += runner.TakeOutput();
      o.end = end;
      return o;
    }
    if ((enough && enough(o.output)) || Clock::now() >= deadline) return o;
    pollfd fds[2];
    nfds_t count = 0;
    for (const int fd : runner.PollFds()) {
      if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
    }
    WaitLimit limit =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (const auto again = runner.LookAgainWithin()) limit = std::min(*limit, *again);
    ::poll(fds, count, PollTimeout(limit));
  }
}

struct PosixChildRunnerTest : testing::Test {
  fake::TempFolder folder{true};  // the current folder too
  PosixChildRunner runner;

  // A test that stopped half-way leaves no program running.
  ~PosixChildRunnerTest() override {
    runner.Signal(SIGKILL);
    Watch(runner);
  }

  // A shell script of `body` in the folder, executable.
  std::string Script(const std::string& name, const std::string& body) {
    folder.Write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod((folder / name).c_str(), 0755);
    return (folder / name).string();
  }
  Outcome Run(const std::string& body, const std::vector<std::string>& settings = {}) {
    const auto failure = runner.Start(Script("program", body), settings);
    EXPECT_EQ(failure, std::nullopt);
    return Watch(runner);
  }
};

TEST_F(PosixChildRunnerTest, CallerNameOnlyAsSanitisedText) {
  PageEvent page;
  page.rings = 2;
  // Run in the folder: a name that the shell took for a command would leave a file there.
  page.caller =
      ACaller(Caller::Number::kGiven, "5551234;$(id)", "\"$(touch pwned)`touch pwned`\x1b\n'");
  ::setenv("ZINTOR_RINGS", "99", 1);  // the page's own value wins over one inherited
  ::setenv("ZINTOR_INHERITED", "kept", 1);
  const int stray = ::open("/dev/null", O_RDONLY);  // no close-on-exec: still never passed on
  const Outcome o =
      Run("printf '%s|' \"$#\" \"$ZINTOR_CALLER_NAME\" \"$ZINTOR_CALLER_NUMBER\" "
          "\"$ZINTOR_RINGS\" \"$ZINTOR_INHERITED\"\n"
          "if read -r line; then echo \"stdin:$line\"; else echo 'stdin empty'; fi\n"
          "test -e /proc/$$/fd/" +
              std::to_string(stray) +
              " && echo leaked\n"
              "exit 0",
          PageEnvironment(page));
  ::close(stray);
  ::unsetenv("ZINTOR_RINGS");
  ::unsetenv("ZINTOR_INHERITED");
  const std::string name =
      "\"$(touch pwned)`touch pwned`?"
      "?'";
  EXPECT_EQ(o.output, "0|" + name + "|5551234|2|kept|stdin empty\n");
  EXPECT_EQ(o.end, (ChildEnd{false, 0}));
  EXPECT_FALSE(folder.Exists("pwned"));
}

struct EndCase {
  const char* name;
  std::string body;
  std::string output;
  ChildEnd end;
};

class ChildEnds : public PosixChildRunnerTest, public testing::WithParamInterface<EndCase> {};

TEST_P(ChildEnds, OutputAndEndAsLeft) {
  const Outcome o = Run(GetParam().body);
  EXPECT_EQ(o.output, GetParam().output);
  EXPECT_EQ(o.end, GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    , ChildEnds,
    testing::Values(
        EndCase{"Failing", "echo out; echo oops >&2; exit 3", "out\noops\n", {false, 3}},
        // A megabyte: the pipe is kept drained, so the program never blocks writing.
        EndCase{"Chatty",
                "head -c 1000000 /dev/zero | tr '\\0' x; echo",
                std::string(1000000, 'x') + "\n",
                {false, 0}},
        EndCase{"Crashing", "echo going; kill -SEGV $$", "going\n", {true, SIGSEGV}},
        // What it leaves behind holds the pipe open: the end is seen all the same.
        EndCase{"LeavesAChildBehind", "echo bye; sleep 20 & exit 4", "bye\n", {false, 4}}),
    fake::CaseName{});

// Whether process `pid` is gone (or only waits to be reaped).
bool Gone(pid_t pid) {
  const std::string stat = fake::FileBytes("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z");
}

TEST_F(PosixChildRunnerTest, SigtermEndsAHungProgramAndItsChild) {
  ASSERT_EQ(runner.Start(Script("hung", "sleep 1000 & echo $!; wait"), {}), std::nullopt);
  Outcome o = Watch(runner, 10s, [](const std::string& out) { return out.ends_with("\n"); });
  ASSERT_FALSE(o.end) << o.output;
  const pid_t sleeper = std::stoi(o.output);
  runner.Signal(SIGTERM);
  o = Watch(runner);
  EXPECT_EQ(o.end, (ChildEnd{true, SIGTERM}));
  const auto deadline = Clock::now() + 10s;
  while (!Gone(sleeper) && Clock::now() < deadline) {
    ::poll(nullptr, 0, 10);
  }
  EXPECT_TRUE(Gone(sleeper)) << "the program's own child " << sleeper << " still runs";
}

TEST_F(PosixChildRunnerTest, SigkillEndsOneThatIgnoresSigterm) {
  ASSERT_EQ(runner.Start(Script("stubborn",
                                "trap 'echo term' TERM; echo ready\n"
                                "while :; do sleep 1; done"),
                         {}),
            std::nullopt);
  Outcome o = Watch(runner, 10s, [](const std::string& out) { return out == "ready\n"; });
  ASSERT_EQ(o.output, "ready\n");
  runner.Signal(SIGTERM);
  // The shell reports the sleep that SIGTERM ended, then runs its trap.
  o = Watch(runner, 10s, [](const std::string& out) { return out.ends_with("term\n"); });
  ASSERT_TRUE(o.output.ends_with("term\n")) << o.output;
  ASSERT_FALSE(o.end);
  runner.Signal(SIGKILL);
  EXPECT_EQ(Watch(runner).end, (ChildEnd{true, SIGKILL}));
  EXPECT_FALSE(runner.Running());
}

TEST_F(PosixChildRunnerTest, AProgramThatCannotStartSaysWhy) {
  EXPECT_EQ(runner.Start((folder / "missing").string(), {}), "No such file or directory");
  EXPECT_FALSE(runner.Running());
  EXPECT_EQ(runner.PollFds(), (std::array<int, 2>{-1, -1}));
}

TEST_F(PosixChildRunnerTest, ProgramProblemsAtStart) {
  const std::string ok = Script("ok", "exit 0");
  folder.Write("plain", "#!/bin/sh\n");
  ::chmod((folder / "plain").c_str(), 0644);
  EXPECT_EQ(ProgramProblem(ok), "");
  EXPECT_EQ(ProgramProblem((folder / "missing").string()), "No such file or directory");
  EXPECT_EQ(ProgramProblem(folder.str()), "not a regular file");
  EXPECT_EQ(ProgramProblem((folder / "plain").string()), "Permission denied");
}

}  // namespace
}  // namespace zintor
