// zintor on a terminal smaller than 80x25 draws the part of its screen that fits, works as usual,
// and a resize to 80x25 repaints the whole screen; a larger one is cleared whole.
#include <sys/wait.h>

#include "tests/e2e/Keys.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

struct Size {
  int rows, cols;
};

void PrintTo(const Size& s, std::ostream* out) {
  *out << s.rows << "x" << s.cols;
}

// The top-left rows x cols of a snapshot.
Snapshot Crop(const Snapshot& full, int rows, int cols) {
  Snapshot part;
  part.rows = rows;
  part.cols = cols;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      part.cells.push_back(full.cells[static_cast<std::size_t>(r * full.cols + c)]);
    }
  }
  return part;
}

class SmallTerminal : public testing::TestWithParam<Size> {};

TEST_P(SmallTerminal, ShowsWhatFitsAndRepaintsWhenFullSize) {
  TempFolder folder;
  folder.Write("pager.dat",
               SettingsFile({"COM1", "9600", "555,,,", "2463", "Pager.log", " 5 ", "ATZ"}));
  Snapshot full;
  {
    PtySession s(ZintorIn(folder));
    ASSERT_TRUE(WaitForMenu(s));
    full = Take(s.screen());
  }

  Launch launch = ZintorIn(folder);
  launch.rows = GetParam().rows;
  launch.cols = GetParam().cols;
  PtySession s(launch);
  ASSERT_TRUE(
      s.WaitFor([&](const VtScreen& v) { return Unchanged(Crop(full, v.rows(), v.cols()), v); },
                "the part of the menu screen that fits"));

  // The editor and its question work as on a full screen (the field may lie outside it).
  s.Send("c");
  s.Send(keys::kEsc);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "Save New Config?(Y/N)"));
  s.Send("n");
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kIdleStatus.substr(0, 21)));

  s.Resize(25, 80);
  ASSERT_TRUE(
      s.WaitFor([&](const VtScreen& v) { return Unchanged(full, v); }, "the whole menu screen"))
      << Unchanged(full, s.screen()).message();
  s.Send("q");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
}

INSTANTIATE_TEST_SUITE_P(, SmallTerminal, testing::Values(Size{20, 60}, Size{24, 80}, Size{25, 40}),
                         [](const testing::TestParamInfo<Size>& p) {
                           return std::to_string(p.param.rows) + "x" + std::to_string(p.param.cols);
                         });

TEST(TerminalSize, LargerTerminalIsClearedAndDrawnTopLeft) {
  TempFolder folder;  // no settings file: the title screen and the report
  Launch launch = ZintorIn(folder);
  launch.rows = 30;
  launch.cols = 100;
  for (int row = 1; row <= 30; ++row) launch.shownBefore += std::string(100, '#');
  PtySession s(launch);
  ASSERT_TRUE(s.WaitFor([](const VtScreen& v) { return v.FindRow("Hit any key") > 0; },
                        "the fatal report"));
  const VtScreen& v = s.screen();
  EXPECT_TRUE(CellsAre(v, 1, 1, Repeat(glyph::kShade, 80), 8, 7));
  EXPECT_TRUE(CellsAre(v, 23, 19, "Zintor Ver 1.1", 14, 1));
  for (int row = 1; row <= 30; ++row) {
    EXPECT_EQ(v.Text(row, 81, 20), std::string(20, ' ')) << "row " << row << "\n" << s.Dump();
  }
  for (int row = 26; row <= 30; ++row) {
    EXPECT_EQ(v.Row(row), std::string(100, ' ')) << "row " << row << "\n" << s.Dump();
  }
  ASSERT_TRUE(s.PressUntilExit(" "));
}

}  // namespace
}  // namespace zintor::e2e
