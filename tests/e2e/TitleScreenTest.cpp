// zintor started in a folder without a settings file: the title screen, then the fatal report.
#include <sys/wait.h>

#include "tests/e2e/Keys.h"
#include "tests/e2e/PtySession.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/TempFolder.h"

namespace zintor::e2e {
namespace {

// The exact line the fatal report shows when the folder holds no settings file.
constexpr std::string_view kReport = "File not found in LoadConfig (PAGER.DAT)";
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

// Runs the zintor binary in the folder; colours are turned off only on request, and the other
// Launch fields keep their defaults.
Launch Zintor(const TempFolder& folder, bool noColor = false) {
  Launch launch;
  launch.program = Binary("zintor");
  launch.folder = folder.str();
  launch.noColor = noColor;
  return launch;
}

TEST(TitleScreen, ShowsTheBackdropThenReportsMissingSettings) {
  TempFolder folder;
  PtySession s(Zintor(folder));
  ASSERT_TRUE(s.WaitFor([](const VtScreen& v) { return v.FindRow(kHitAnyKey) > 0; },
                        "the key prompt of the fatal report"));
  const VtScreen& v = s.screen();
  // Rows 1 to 22 must each be 80 shade glyphs in PC colour 8 on 7; the first bad row stops the
  // test.
  for (int row = 1; row <= 22; ++row) {
    ASSERT_TRUE(CellsAre(v, row, 1, Repeat(glyph::kShade, 80), 8, 7)) << "row " << row;
  }
  // 18 spaces, the 14-character title and 48 spaces make 80 cells, so the whole of row 23 is in 14
  // on 1.
  EXPECT_TRUE(
      CellsAre(v, 23, 1, std::string(18, ' ') + "Zintor Ver 1.1" + std::string(48, ' '), 14, 1));
  // The report starts on the line after the title's and keeps the title's colours.
  EXPECT_TRUE(CellsAre(v, 24, 1, kReport, 14, 1));
  // The report is 40 characters, so columns 41 to 80 are checked for colour alone, whatever
  // characters they show.
  EXPECT_TRUE(ColoursAre(v, 24, static_cast<int>(kReport.size()) + 1, 80, 14, 1));
  EXPECT_TRUE(CellsAre(v, 25, 1, kHitAnyKey, 14, 1));

  ASSERT_TRUE(s.PressUntilExit(keys::kF10));  // a key of several bytes, taken whole
  // Every byte of the F10 sequence must have been read, with none left over for later.
  EXPECT_EQ(s.UnreadInput(), "");
  EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s, kFatalStatus));
  EXPECT_TRUE(s.screen().CursorVisible());
}

TEST(TitleScreen, WithoutColoursShowsBoldAndReverse) {
  TempFolder folder;
  PtySession s(Zintor(folder, /*noColor=*/true));
  ASSERT_TRUE(s.WaitFor([](const VtScreen& v) { return v.FindRow(kHitAnyKey) > 0; },
                        "the key prompt of the fatal report"));
  const VtScreen& v = s.screen();
  // Without colours, one backdrop cell must show the shade in default colours, bold and reversed.
  const VtCell shade = v.Cell(10, 40);
  EXPECT_EQ(shade.text, glyph::kShade) << s.Dump();
  EXPECT_EQ(shade.fg, kDefaultColour);
  EXPECT_EQ(shade.bg, kDefaultColour);
  EXPECT_TRUE(shade.bold);
  EXPECT_TRUE(shade.reverse);
  // Column 19 of row 23 holds the title's first letter: bold but not reversed.
  const VtCell title = v.Cell(23, 19);
  EXPECT_EQ(title.text, "Z");
  EXPECT_EQ(title.fg, kDefaultColour);
  EXPECT_EQ(title.bg, kDefaultColour);
  EXPECT_TRUE(title.bold);
  EXPECT_FALSE(title.reverse);
  ASSERT_TRUE(s.PressUntilExit(keys::kEnter));
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), kFatalStatus);
}

}  // namespace
}  // namespace zintor::e2e
