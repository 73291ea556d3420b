#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/VtScreen.h"

// Checks of what a terminal shows, in the programs' own terms: PC palette colours and code page
// 437 characters. Each returns an AssertionResult that names every cell that differs and carries
// the whole screen.
namespace zintor::e2e {

// The terminal palette index that shows PC colour `pc`: the PC numbers blue 1 and red 4 (and
// cyan 3 and brown 6) the other way round from the terminal's.
constexpr int Ansi(int pc) {
  return (pc & 0b1010) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// The frame and shade characters as UTF-8.
namespace glyph {
inline constexpr std::string_view kShade = "\u2591";        // 176
inline constexpr std::string_view kJointRight = "\u2561";   // 181
inline constexpr std::string_view kJointLeft = "\u255E";    // 198
inline constexpr std::string_view kTopLeft = "\u2554";      // 201
inline constexpr std::string_view kHorizontal = "\u2550";   // 205
inline constexpr std::string_view kTopRight = "\u2557";     // 187
inline constexpr std::string_view kVertical = "\u2551";     // 186
inline constexpr std::string_view kBottomLeft = "\u255A";   // 200
inline constexpr std::string_view kBottomRight = "\u255D";  // 188
}  // namespace glyph

// `text` repeated n times.
std::string Repeat(std::string_view text, int n);

// The cells from (row, col) on show `text` (UTF-8, one character per cell) in fg on bg.
testing::AssertionResult CellsAre(const VtScreen& v, int row, int col, std::string_view text,
                                  int fgPc, int bgPc);
// Cells col1..col2 of row are in fg on bg, whatever their characters.
testing::AssertionResult ColoursAre(const VtScreen& v, int row, int col1, int col2, int fgPc,
                                    int bgPc);
// A framed window's frame, all in fg on bg, with `title` (UTF-8) written over the top line from
// titleCol (the interior is checked apart).
testing::AssertionResult FrameIs(const VtScreen& v, int top, int left, int bottom, int right,
                                 int fgPc, int bgPc, std::string_view title = {}, int titleCol = 0);
// The drop shadow of the window (top, left, bottom, right): the two columns right of it and the
// row below it, in attribute fg on bg, characters untouched (`under` is what lies beneath).
testing::AssertionResult ShadowIs(const VtScreen& v, int top, int left, int bottom, int right,
                                  std::string_view under, int fgPc, int bgPc);

// A copy of every cell, to see later that a screen did not change.
struct Snapshot {
  std::vector<VtCell> cells;
  int rows = 0;
  int cols = 0;
};
Snapshot Take(const VtScreen& v);
// The cells that differ between the snapshot and the screen now, cells inside `skip` (rows
// r1..r2, columns c1..c2) excepted.
struct Area {
  int r1, c1, r2, c2;
};
testing::AssertionResult Unchanged(const Snapshot& before, const VtScreen& now,
                                   std::vector<Area> skip = {});

}  // namespace zintor::e2e
