// zintor on a terminal that speaks the kitty keyboard protocol (played by the test, since the
// terminal emulator under the tests does not answer the query): the protocol is taken up after
// the answer, keys typed as its press and release events work, a lone Alt or Ctrl press does
// nothing at the menu, and the protocol is given back at the end.
#include <sys/wait.h>

#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

constexpr std::string_view kAskProtocol = "\x1b[?u";
constexpr std::string_view kPushProtocol = "\x1b[>27u";
constexpr std::string_view kPopProtocol = "\x1b[<u";

// A key as the protocol reports it with the flags zintor asks for: the press, with the text it
// types, then the release. `mods` is the protocol's modifier field (1: none, 2: Shift).
std::string Typed(char key, char text, int mods = 1) {
  const std::string code = std::to_string(static_cast<int>(key));
  const std::string m = std::to_string(mods);
  return "\x1b[" + code + ";" + m + ";" + std::to_string(static_cast<int>(text)) + "u\x1b[" + code +
         ";" + m + ":3u";
}

TEST(KittyKeyboard, KeysComeAsEventsAndTheProtocolEndsAtExit) {
  TempFolder folder;
  folder.Write("pager.dat",
               SettingsFile({"COM1", "9600", "555,,,", "2463", "Pager.log", " 5 ", "ATZ"}));
  PtySession s(ZintorIn(folder));
  ASSERT_TRUE(
      s.WaitFor([&](const VtScreen&) { return s.output().find(kAskProtocol) != std::string::npos; },
                "the keyboard protocol query"));
  s.Send("\x1b[?0u");
  ASSERT_TRUE(WaitForMenu(s));
  ASSERT_TRUE(s.WaitFor(
      [&](const VtScreen&) { return s.output().find(kPushProtocol) != std::string::npos; },
      "the protocol taken up"));

  // Lone Alt and Ctrl presses, and Alt held with Ctrl: the menu shows nothing of them.
  const Snapshot menu = Take(s.screen());
  s.Send("\x1b[57443u\x1b[57443;3:3u");                              // left Alt down and up
  s.Send("\x1b[57442u\x1b[57442;5:3u");                              // left Ctrl down and up
  s.Send("\x1b[57449u\x1b[57442;3u\x1b[57449;7:3u\x1b[57442;5:3u");  // right Alt, Ctrl

  // C (press with its text, then release) opens the editor; typed text lands in the field.
  s.Send(Typed('c', 'c'));
  ASSERT_TRUE(s.WaitForTextAt(18, 56, "ESC OR F10 TO SAVE"));
  EXPECT_TRUE(Unchanged(menu, s.screen(), {{18, 56, 18, 73}}));
  s.Send(Typed('c', 'C', 2) + Typed('o', 'O', 2) + Typed('m', 'M', 2) + Typed('2', '2'));
  ASSERT_TRUE(s.WaitForTextAt(4, 61, "COM2"));
  // Esc has a code of its own under the protocol: it ends the editing at once.
  s.Send("\x1b[27u\x1b[27;1:3u");
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "Save New Config?(Y/N)"));
  s.Send(Typed('y', 'y'));
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kIdleStatus));
  EXPECT_EQ(folder.Read("pager.dat"),
            SettingsFile({"COM2", "9600", "555,,,", "2463", "Pager.log", " 5", "ATZ"}));

  // Q quits; the protocol is popped before the terminal is given back.
  const std::size_t before = s.output().size();
  s.Send(Typed('q', 'q'));
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
  EXPECT_NE(s.output().find(kPopProtocol, before), std::string::npos);
}

}  // namespace
}  // namespace zintor::e2e
