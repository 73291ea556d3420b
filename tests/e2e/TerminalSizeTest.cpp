// zintor on a terminal smaller than its screen draws what fits, and repaints when it grows.
#include <sys/wait.h>

#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

std::string Joint(std::string_view title) {
  return std::string(glyph::kJointRight) + std::string(title) + std::string(glyph::kJointLeft);
}

TEST(TerminalSize, ASmallTerminalShowsTheClippedMenuAndAResizeRepaintsItWhole) {
  TempFolder folder;
  folder.Write("PAGER.DAT",
               SettingsFile({"COM1", "9600", "555,,,", "2463", "Pager.log", " 5 ", "ATZ"}));
  Launch launch = ZintorIn(folder);
  launch.rows = 20;
  launch.cols = 60;
  PtySession s(launch);
  ASSERT_TRUE(WaitForMenu(s));
  const VtScreen& v = s.screen();
  // Cut at the right edge and the bottom: nothing wraps onto the next row, nothing scrolls.
  EXPECT_TRUE(CellsAre(v, 1, 1, Repeat(glyph::kShade, 60), 8, 7));
  EXPECT_TRUE(CellsAre(v, 2, 52,
                       std::string(glyph::kTopLeft) + Repeat(glyph::kHorizontal, 2) +
                           std::string(glyph::kJointRight) + "PAGER",
                       14, 1));
  EXPECT_TRUE(CellsAre(v, 3, 1, glyph::kShade, 8, 7));
  EXPECT_TRUE(CellsAre(v, 4, 53, "Port    ", 14, 1));
  EXPECT_TRUE(
      CellsAre(v, 20, 2, std::string(glyph::kBottomLeft) + Repeat(glyph::kHorizontal, 5), 14, 1));

  // Grown to full size, the whole screen is drawn without a key being pressed.
  s.Resize(25, 80);
  ASSERT_TRUE(s.WaitForTextAt(23, 19, "Zintor Ver 1.1"));
  ASSERT_TRUE(s.WaitForTextAt(2, 55, Joint("PAGER.DAT")));
  EXPECT_TRUE(FrameIs(v, 2, 52, 19, 78, 14, 1, Joint("PAGER.DAT"), 55));
  EXPECT_TRUE(CellsAre(v, 16, 53, "INIT    ", 14, 1));
  EXPECT_TRUE(CellsAre(v, 16, 61, "ATZ" + std::string(14, ' '), 14, 7));
  EXPECT_TRUE(ShadowIs(v, 2, 52, 19, 78, glyph::kShade, 8, 0));
  EXPECT_TRUE(ShadowIs(v, 16, 2, 20, 45, glyph::kShade, 8, 0));
  EXPECT_TRUE(CellsAre(v, 22, 1, Repeat(glyph::kShade, 80), 8, 7));
  EXPECT_TRUE(ColoursAre(v, 24, 1, 80, 14, 1));

  s.Send("q");
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
}

TEST(TerminalSize, ALargerTerminalIsClearedWholeAndTheScreenDrawnAtItsTopLeft) {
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
