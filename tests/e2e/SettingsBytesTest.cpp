// Control bytes in a setting reach the terminal as their PC glyphs, never as controls.
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

TEST(SettingsBytes, ControlBytesShowAsGlyphsAndAreNeverObeyed) {
  TempFolder folder;
  // Escape, "[2J" (clear the screen), bell, backspace, delete, and a C1 byte.
  folder.Write("pager.dat", SettingsFile({"COM1", "9600", "555", "\x1b[2J\x07\x08\x7f\x9b",
                                          "Pager.log", " 5 ", "AT\x1b]0;x\x07"}));
  PtySession s(ZintorIn(folder));
  ASSERT_TRUE(WaitForMenu(s));
  const VtScreen& v = s.screen();
  EXPECT_TRUE(
      CellsAre(v, 10, 61, "\u2190[2J\u2022\u25D8\u2302\u00A2" + std::string(9, ' '), 14, 7));
  EXPECT_TRUE(CellsAre(v, 16, 61, "AT\u2190]0;x\u2022" + std::string(9, ' '), 14, 7));
  EXPECT_EQ(v.Bells(), 0);
  EXPECT_TRUE(CellsAre(v, 1, 1, Repeat(glyph::kShade, 80), 8, 7)) << "the screen was not cleared";
  s.Send("q");
  ASSERT_TRUE(s.WaitForExit());
}

}  // namespace
}  // namespace zintor::e2e
