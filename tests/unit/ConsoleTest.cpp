/*
 * Tests console helpers on the fake harness screen. WholeNumber is checked for its sign position
 * and trailing blank. Print is checked for wrapping at column 80, where row 25 scrolls only when
 * one more character follows. SetColor is checked for setting the blink bit when the foreground
 * passes 15.
 */
#include <gtest/gtest.h>

#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"
#include "toolkit/Console.h"

namespace zintor {
namespace {

TEST(Console, WholeNumbersHaveASignPositionAndATrailingBlank) {
  EXPECT_EQ(WholeNumber(5), " 5 ");
  EXPECT_EQ(WholeNumber(-5), "-5 ");
  EXPECT_EQ(WholeNumber(0), " 0 ");
  EXPECT_EQ(WholeNumber(-32768), "-32768 ");
}

TEST(Console, TextWrapsAfterColumn80WithoutScrollingTheLastRow) {
  fake::Harness h;
  SetColor(h.con, 14, 1);
  Locate(h.con, 25, 1);
  Print(h.con, std::string(80, 'x'));
  EXPECT_EQ(h.con.screen.cursorRow, 25);
  EXPECT_EQ(CursorColumn(h.con), 80);
  EXPECT_EQ(h.con.screen.at(25, 80).attr, 0x1E);
  EXPECT_EQ(fake::RowText(h.con.screen, 24), std::string(80, ' '));
  // The 80 characters leave the cursor on row 25, column 80 without scrolling, so the x's move up
  // to row 24 only when "y" follows.
  Print(h.con, "y");  // only the next character scrolls
  EXPECT_EQ(fake::RowText(h.con.screen, 24), std::string(80, 'x'));
  EXPECT_EQ(h.con.screen.at(25, 1).ch, 'y');
}

TEST(Console, LineEndAfterAFullRowMovesOneRowDown) {
  fake::Harness h;
  Locate(h.con, 3, 1);
  Print(h.con, std::string(80, 'x'), true);
  EXPECT_EQ(h.con.screen.cursorRow, 4);
  EXPECT_EQ(CursorColumn(h.con), 1);
}

TEST(Console, BlinkingForegroundSetsTheBlinkBit) {
  fake::Harness h;
  SetColor(h.con, 30, 1);
  // 30 is 16 above 14, so the attribute is 0x1E, as at 311, with 0x80 added.
  EXPECT_EQ(CurrentAttribute(h.con), 0x9E);
}

}  // namespace
}  // namespace zintor
