// The notify programs in examples/, run as zintor runs them, with stand-ins for sendmail and curl
// that write down what they were given.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "dispatcher/NotifyEnvironment.h"
#include "platform/process/PosixChildRunner.h"
#include "tests/fakes/TempFolder.h"
#include "tests/unit/APage.h"
#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

// One notify script from examples/, run through PosixChildRunner with the page environment.
struct ExampleCase {
  const char* name;
  const char* script;    // in examples/
  const char* tool;      // the command it runs, stood in for
  std::string expected;  // what the stand-in was given: its arguments, a line each, then its input
};

class NotifyExamples : public testing::TestWithParam<ExampleCase> {};

TEST_P(NotifyExamples, CallerStaysTextInOneArgument) {
  fake::TempFolder folder(true);
  const std::string tool = (folder / GetParam().tool).string();
  // The tool script prints each argument on its own line into given, then appends its standard
  // input, which is the layout the expected text follows.
  folder.Write(GetParam().tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" >given; cat >>given\n");
  ::chmod(tool.c_str(), 0755);

  // The caller's name carries quotes, command substitutions, backquotes and a CR LF. In kCaller
  // the number has lost its blank and those two bytes show as question marks, so the scripts must
  // pass the name on as data.
  const PageEvent page =
      APage(ACaller(Caller::Number::kGiven, "555 1234", "\"$(touch pwned)`touch pwned`\r\n@x"),
            "/dev/modem");
  std::vector<std::string> settings = PageEnvironment(page);
  // The temp folder comes first in PATH, so the scripts run the recording tool written there
  // rather than a system one.
  settings.push_back("PATH=" + folder.str() + ":/usr/bin:/bin");

  PosixChildRunner runner;
  ASSERT_EQ(
      runner.Start(std::string(ZINTOR_SOURCE_DIR) + "/examples/" + GetParam().script, settings),
      std::nullopt);
  std::optional<ChildEnd> end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for the child to end, for at most ten seconds, waking on either output pipe or every 100
  // ms and discarding any output taken.
  while (!(end = runner.TakeEnd()) && std::chrono::steady_clock::now() < deadline) {
    pollfd fds[2] = {{runner.PollFds()[0], POLLIN, 0}, {runner.PollFds()[1], POLLIN, 0}};
    (void)runner.TakeOutput();
    ::poll(fds, 2, 100);
  }
  // The child must end as ChildEnd{false, 0}; otherwise the output not yet taken is printed with
  // the failure.
  EXPECT_EQ(end, (ChildEnd{false, 0})) << runner.TakeOutput();
  EXPECT_EQ(folder.Read("given"), GetParam().expected);
  // No pwned file means no shell ran either substitution in the caller text.
  EXPECT_FALSE(folder.Exists("pwned"));
}

// The caller as the scripts should show it, with the cleaning shown in NotifyTextTest applied.
const std::string kCaller = "5551234 \"$(touch pwned)`touch pwned`??@x";

INSTANTIATE_TEST_SUITE_P(
    , NotifyExamples,
    testing::Values(
        ExampleCase{"Mail", "notify-mail.sh", "sendmail",
                    "-i\n--\npager@example.org\n"
                    "To: pager@example.org\n"
                    "Subject: Zintor page NO CARRIER from " +
                        kCaller +
                        "\n\nPaged at 2026-12-13T10:06:58+01:00 after 2 rings on /dev/modem: NO "
                        "CARRIER.\n"},
        ExampleCase{"Push", "notify-push.sh", "curl",
                    "-fsS\n-m\n20\n--data-raw\nZintor page (NO CARRIER) at "
                    "2026-12-13T10:06:58+01:00 after 2 rings from " +
                        kCaller + "\nhttps://push.example.org/zintor-pages\n"}),
    fake::CaseName{});

}  // namespace
}  // namespace zintor
