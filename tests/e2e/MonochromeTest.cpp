// zintor where colours are refused (NO_COLOR) or unknown (TERM dumb, vt100 or unset): the menu
// is drawn as on a monochrome adapter, with attributes but no colour and no shadows, and the
// line editor's cursor still tells overwrite from insert.
#include <sys/wait.h>

#include <sstream>

#include "tests/e2e/Keys.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

struct Colourless {
  const char* name;
  bool noColor;
  const char* term;  // "" leaves TERM unset
};

void PrintTo(const Colourless& c, std::ostream* out) {
  *out << c.name;
}

// Cells from (row, col1) to (row, col2) are shown bold or not and reversed or not, in the
// terminal's own colours.
testing::AssertionResult Looks(const VtScreen& v, int row, int col1, int col2, bool bold,
                               bool reverse) {
  std::ostringstream wrong;
  for (int c = col1; c <= col2; ++c) {
    const VtCell cell = v.Cell(row, c);
    if (cell.bold != bold || cell.reverse != reverse) {
      wrong << " (" << row << "," << c << ") bold " << cell.bold << " reverse " << cell.reverse;
    }
  }
  if (wrong.str().empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "wanted bold " << bold << " reverse " << reverse << ":" << wrong.str() << "\n"
         << v.Dump();
}

class NoColours : public testing::TestWithParam<Colourless> {};

TEST_P(NoColours, MenuHasAttributesButNoColourNorShadow) {
  const Colourless& c = GetParam();
  TempFolder folder;
  folder.Write("pager.dat",
               SettingsFile({"COM1", "9600", "555,,,", "2463", "Pager.log", " 5 ", "ATZ"}));
  Launch launch = ZintorIn(folder);
  launch.noColor = c.noColor;
  launch.term = c.term;
  PtySession s(launch);
  ASSERT_TRUE(WaitForMenu(s));
  const VtScreen& v = s.screen();

  int coloured = 0;
  for (int r = 1; r <= 25; ++r) {
    for (int col = 1; col <= 80; ++col) {
      const VtCell cell = v.Cell(r, col);
      coloured += cell.fg != kDefaultColour || cell.bg != kDefaultColour;
    }
  }
  EXPECT_EQ(coloured, 0) << "cells with a colour\n" << s.Dump();

  // The backdrop (8 on 7): bold and reversed. Where the shadows would fall it stays so.
  EXPECT_TRUE(Looks(v, 1, 1, 80, true, true));
  for (int r = 3; r <= 5; ++r) EXPECT_TRUE(Looks(v, r, 46, 47, true, true));  // status window
  EXPECT_TRUE(Looks(v, 5, 4, 47, true, true));
  for (int r = 8; r <= 10; ++r) EXPECT_TRUE(Looks(v, r, 17, 18, true, true));  // rings window
  EXPECT_TRUE(Looks(v, 10, 4, 18, true, true));
  for (int r = 17; r <= 21; ++r) EXPECT_TRUE(Looks(v, r, 46, 47, true, true));  // menu window
  EXPECT_TRUE(Looks(v, 21, 4, 47, true, true));
  for (int r = 3; r <= 20; ++r) EXPECT_TRUE(Looks(v, r, 79, 80, true, true));  // settings panel
  EXPECT_TRUE(Looks(v, 20, 54, 80, true, true));

  // Yellow on blue: bold; light grey on blue: plain; yellow on light grey: bold and reversed.
  EXPECT_TRUE(Looks(v, 16, 2, 45, true, false));   // the menu's frame
  EXPECT_TRUE(Looks(v, 17, 4, 4, true, false));    // its hot letter W
  EXPECT_TRUE(Looks(v, 17, 5, 17, false, false));  // "ait for Calls"
  EXPECT_TRUE(Looks(v, 4, 53, 60, true, false));   // the label "Port"
  EXPECT_TRUE(Looks(v, 4, 61, 77, true, true));    // its value

  // The line editor: an underline cursor to overwrite, a block to insert.
  s.Send("c");
  ASSERT_TRUE(s.WaitFor([](const VtScreen& w) { return w.CursorVisible(); }, "the editor"));
  EXPECT_EQ(v.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  s.Send(keys::kIns);
  ASSERT_TRUE(
      s.WaitFor([](const VtScreen& w) { return w.CursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; },
                "a block cursor for insert"));
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "Save New Config?(Y/N)"));
  EXPECT_TRUE(Looks(v, 3, 4, 24, true, false));
  s.Send("n");
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kIdleStatus));
  s.Send("q");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
}

INSTANTIATE_TEST_SUITE_P(, NoColours,
                         testing::Values(Colourless{"NoColor", true, "xterm-256color"},
                                         Colourless{"Dumb", false, "dumb"},
                                         Colourless{"Vt100", false, "vt100"},
                                         Colourless{"Unset", false, ""}),
                         [](const testing::TestParamInfo<Colourless>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace zintor::e2e
