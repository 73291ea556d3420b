/*
 * Checks the toolkit's drawing on a fake::Harness screen. DrawBox is checked for its border
 * characters and where it leaves the cursor, DrawShadow for which cells around a box it recolours,
 * and ExplodeWindow for growing a box out from its centre. ExplodeWindow presents one frame per
 * step, ends with the same cells as a plain DrawBox, and leaves the row under the box untouched on
 * a monochrome display.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"
#include "toolkit/Windows.h"

namespace zintor {
namespace {

TEST(DrawBox, OneRowAndTwoColumnBoxes) {
  fake::Harness h;
  DrawBox(h.con, 5, 10, 5, 20);
  // With top equal to bottom, the single row shows the bottom border: corners at columns 10 and 20
  // and nine '═' between them.
  EXPECT_EQ(fake::CellsText(h.con.screen, 5, 10, 20), "╚═════════╝");
  DrawBox(h.con, 7, 10, 9, 11);
  EXPECT_EQ(fake::ScreenText(h.con.screen, 7, 9), "         ╔╗\n         ║║\n         ╚╝");
  // Drawing leaves the cursor one column past the last box's right edge, 11 + 1.
  EXPECT_EQ(h.con.screen.cursorCol, 12);
}

struct ShadowCase {
  std::uint8_t sampled;
  std::uint8_t shadow;
};

class Shadow : public testing::TestWithParam<ShadowCase> {};

TEST_P(Shadow, TakesItsColourFromTheCellUnderItsCorner) {
  fake::Harness h;
  // Every cell has the same attribute, so whichever cell the shadow samples gives the case's
  // sampled colour.
  h.con.screen.cells.fill(Cell{'x', GetParam().sampled});
  DrawShadow(h.con, 2, 52, 19, 78);
  const auto& s = h.con.screen;
  // The right strip covers columns 79 and 80 from row 3, one below the top, to row 20, one below
  // the bottom.
  for (int r = 3; r <= 20; ++r) {
    EXPECT_EQ(s.at(r, 79).attr, GetParam().shadow);
    EXPECT_EQ(s.at(r, 80).attr, GetParam().shadow);
  }
  // The bottom strip starts at column 54, two past the left edge, so column 53 and row 2 of the
  // right strip keep the sampled colour.
  for (int c = 54; c <= 80; ++c) EXPECT_EQ(s.at(20, c).attr, GetParam().shadow);
  EXPECT_EQ(s.at(20, 53).attr, GetParam().sampled);
  EXPECT_EQ(s.at(2, 79).attr, GetParam().sampled);
  EXPECT_EQ(s.at(20, 60).ch, 'x');  // characters stay
}

INSTANTIATE_TEST_SUITE_P(, Shadow,
                         testing::Values(ShadowCase{0x1E, 0x06}, ShadowCase{0x17, 0x08},
                                         ShadowCase{0x0E, 0x06}, ShadowCase{0x78, 0x08},
                                         ShadowCase{0x0F, 0x07}, ShadowCase{0x09, 0x01},
                                         ShadowCase{0x00, 0x08}, ShadowCase{0x8C, 0x04}),
                         [](const testing::TestParamInfo<ShadowCase>& c) {
                           constexpr char kHex[] = "0123456789ABCDEF";
                           // The name is "Under" and the sampled byte's two hex digits, so 0x1E
                           // gives "Under1E".
                           return std::string("Under") + kHex[c.param.sampled >> 4] +
                                  kHex[c.param.sampled & 15];
                         });

TEST(NoShadow, OnAMonochromeDisplay) {
  fake::Harness h;
  h.world.monochrome = true;
  h.con.screen.cells.fill(Cell{'x', 0x1E});
  ExplodeWindow(h.con, 7, 2, 9, 16);
  // No cell of row 10, the row under the box, changes its attribute.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(h.con.screen.at(10, c).attr, 0x1E);
}

struct ExplodeCase {
  int top, left, bottom, right;
  int frames;  // widening plus heightening frames
};

class Explode : public testing::TestWithParam<ExplodeCase> {};

TEST_P(Explode, GrowsFromTheCentreOneFrameAtATime) {
  fake::Harness h;
  const auto& p = GetParam();
  ExplodeWindow(h.con, p.top, p.left, p.bottom, p.right);
  // h.world.presents counts the frames ExplodeWindow presents.
  EXPECT_EQ(h.world.presents, p.frames);  // each frame is shown
  // A second console over the same world gives a clean screen on which a plain DrawBox draws the
  // expected final picture.
  Console full{h.world, h.world, h.world};
  DrawBox(full, p.top, p.left, p.bottom, p.right);
  for (int r = p.top; r <= p.bottom; ++r)
    EXPECT_EQ(fake::CellsText(h.con.screen, r, p.left, p.right),
              fake::CellsText(full.screen, r, p.left, p.right));
}

INSTANTIATE_TEST_SUITE_P(
    , Explode,
    testing::Values(ExplodeCase{2, 52, 19, 78, 13 + 9}, ExplodeCase{16, 2, 20, 45, 22 + 2},
                    ExplodeCase{7, 2, 9, 16, 7 + 1}, ExplodeCase{4, 4, 22, 74, 35 + 9}),
    [](const testing::TestParamInfo<ExplodeCase>& c) {
      return "Row" + std::to_string(c.param.top) + "Col" + std::to_string(c.param.left);
    });

TEST(Exploding, ThePanelWidensOnItsCentreRowThenGrowsUpAndDown) {
  fake::Harness h;
  h.world.keepFrames = true;
  ExplodeWindow(h.con, 2, 52, 19, 78);
  // 13 widening frames are followed by 9 growing ones.
  ASSERT_EQ(h.world.frames.size(), 22u);
  // Frame 0 is the box at columns 64 to 66, around the centre column 65, with a blank cell on each
  // side.
  EXPECT_EQ(fake::CellsText(h.world.frames[0], 10, 63, 67), " ╚═╝ ");
  // Each frame widens one column per side, so frame 12 reaches the full 52 to 78.
  EXPECT_EQ(fake::CellsText(h.world.frames[12], 10, 51, 79), " ╚═════════════════════════╝ ");
  // From frame 13 the box grows one row each way from centre row 10: top 9 and bottom 11.
  EXPECT_EQ(fake::CellsText(h.world.frames[13], 9, 52, 52) +
                fake::CellsText(h.world.frames[13], 11, 52, 52),
            "╔╚");
  // By frame 20 the top has reached row 2 and the bottom row 18. Frame 21 brings the bottom to 19.
  EXPECT_EQ(fake::CellsText(h.world.frames[20], 2, 52, 52) +
                fake::CellsText(h.world.frames[20], 18, 52, 52),
            "╔╚");
}

}  // namespace
}  // namespace zintor
