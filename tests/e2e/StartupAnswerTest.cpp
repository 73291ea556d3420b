// The terminal's answer to the start-up queries split on its way, as over a slow link: the
// program puts the pieces together again and takes none of them for keys. At the installer's
// first question a stray 1 would be taken as the port.
#include <chrono>
#include <string>

#include "tests/e2e/PtySession.h"
#include "tests/e2e/TempFolder.h"

namespace zintor::e2e {
namespace {

constexpr std::string_view kPortQuestion = "What Com Port will you use (1 or 2)";

TEST(StartupAnswer, SplitOnItsWayIsNoKeys) {
  // The answers of a terminal that knows the keyboard protocol: its flags, then its attributes.
  const struct {
    std::string first, second;
  } cases[] = {
      {"\x1b", "[?1u\x1b[?62;22c"},
      {"\x1b[", "?1u\x1b[?62;22c"},
      {"\x1b[?1u\x1b", "[?62;22c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.first));
    TempFolder folder;
    Launch launch;
    launch.program = Binary("zinsetup");
    launch.folder = folder.str();
    launch.answers = false;  // the test plays the terminal's answers
    PtySession s(launch);
    ASSERT_TRUE(s.WaitFor([&](const VtScreen&) { return s.output().starts_with("\x1b[?u\x1b[c"); },
                          "the queries"));
    ASSERT_TRUE(s.WaitForTextAt(8, 23, kPortQuestion));
    s.Send(c.first);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        s.WaitUntil([&] { return std::chrono::steady_clock::now() - sent >= milliseconds(100); },
                    "the link's delay"));
    s.Send(c.second);
    s.Send("2");
    ASSERT_TRUE(s.WaitForTextAt(8, 23, "Baud Rate for your Modem (300-9600)"));
    EXPECT_EQ(folder.Read("Pager.dat"), "COM2\r\n");
  }
}

}  // namespace
}  // namespace zintor::e2e
