// The terminal's answer to the start-up queries split on its way, as over a slow link: the
// program puts the pieces together again and takes none of them for keys. At the installer's
// first question a stray 1 would be taken as the port.
#include <chrono>
#include <string>

#include "tests/e2e/PtySession.h"
#include "tests/e2e/TempFolder.h"

namespace zintor::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPortQuestion = "What Com Port will you use (1 or 2)";

TEST(StartupAnswer, SplitOnItsWayIsNoKeys) {
  // The answers of a terminal that knows the keyboard protocol (its flags, then its attributes),
  // or of one that answers the attributes alone, in two pieces some time apart.
  const struct {
    std::string first, second;
    milliseconds gap;
  } cases[] = {
      {"\x1b", "[?1u\x1b[?62;22c", 100ms}, {"\x1b[", "?1u\x1b[?62;22c", 100ms},
      {"\x1b[?1u\x1b", "[?62;22c", 100ms}, {"\x1b", "[?62;22c", 500ms},
      {"\x1b", "[?62;22c", 1000ms},        {"\x1b", "[?1u\x1b[?62;22c", 1000ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.first) + " then after " + std::to_string(c.gap.count()) +
                 " ms " + testing::PrintToString(c.second));
    TempFolder folder;
    Launch launch;
    launch.program = Binary("zinsetup");
    launch.folder = folder.str();
    launch.answers = false;  // the test plays the terminal's answers
    PtySession s(launch);
    ASSERT_TRUE(
        s.WaitFor([&](const VtScreen&) { return s.output().find("\x1b[c") != std::string::npos; },
                  "the queries"));
    ASSERT_TRUE(s.WaitForTextAt(8, 23, kPortQuestion));
    s.Send(c.first);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(s.WaitUntil([&] { return std::chrono::steady_clock::now() - sent >= c.gap; },
                            "the link's delay"));
    s.Send(c.second);
    s.Send("2");
    ASSERT_TRUE(s.WaitForTextAt(8, 23, "Baud Rate for your Modem (300-9600)"));
    s.Send("9600\r");
    ASSERT_TRUE(s.WaitFor(
        [](const VtScreen& v) {
          return v.Text(8, 1, 80).find("Pager Number") != std::string::npos;
        },
        "the pager number's question"));
    EXPECT_EQ(folder.Read("Pager.dat"), "COM2\r\n9600\r\n");
  }
}

}  // namespace
}  // namespace zintor::e2e
