/*
 * Draws framed windows into the console through Locate and Print. ExplodeWindow redraws a growing
 * frame from the centre with DrawBox, flushing after each stage so every one is shown. It then has
 * DrawShadow rewrite the attributes beside and below the frame.
 */
#include "toolkit/Windows.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zintor {

int HalfToEven(double value) {
  // nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 gives
  // 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(value));
}

void DrawBox(Console& con, int top, int left, int bottom, int right) {
  const int w = right - left - 1;
  const std::string horizontal(static_cast<std::size_t>(std::max(w, 0)), '\xCD');
  const std::string blanks(static_cast<std::size_t>(std::max(w, 0)), ' ');
  Locate(con, top, left);
  Print(con, "\xC9" + horizontal + "\xBB");
  for (int r = top + 1; r <= bottom - 1; ++r) {
    Locate(con, r, left);
    Print(con, "\xBA" + blanks + "\xBA");
  }
  Locate(con, bottom, left);
  Print(con, "\xC8" + horizontal + "\xBC");
}

void ExplodeWindow(Console& con, int top, int left, int bottom, int right) {
  // Example: top 5 and bottom 10 give 7.5, rounded to 8; top 5 and bottom 12 give 8.5, also
  // rounded to 8.
  const int centreRow = HalfToEven((bottom - top) / 2.0 + top);
  const int centreCol = HalfToEven((right - left) / 2.0 + left);
  int wTop = centreRow, wLeft = centreCol, wBottom = centreRow, wRight = centreCol;
  do {
    wLeft = std::max(wLeft - 1, left);
    wRight = std::min(wRight + 1, right);
    DrawBox(con, wTop, wLeft, wBottom, wRight);
    Flush(con);
  } while (!(wLeft == left && wRight == right));
  do {
    wTop = std::max(wTop - 1, top);
    wBottom = std::min(wBottom + 1, bottom);
    DrawBox(con, wTop, wLeft, wBottom, wRight);
    Flush(con);
  } while (!(wTop == top && wBottom == bottom));
  DrawShadow(con, top, left, bottom, right);
}

void DrawShadow(Console& con, int top, int left, int bottom, int right) {
  if (MonochromeDisplay(con)) return;
  const std::uint8_t sampled = ScreenAttr(con, bottom + 1, right + 1);
  // The shadow takes the sampled cell's low four bits minus 8, on background 0. Example: 0x1F
  // gives 15-8 = 7, while 0x17 gives -1, which falls back to 8.
  int s = (sampled & 15) - 8;
  if (s < 1) s = 8;
  const auto shadow = static_cast<std::uint8_t>(s);
  for (int r = top + 1; r <= bottom + 1; ++r) {
    PokeAttr(con, r, right + 1, shadow);
    PokeAttr(con, r, right + 2, shadow);
  }
  for (int c = left + 2; c <= right + 2; ++c) PokeAttr(con, bottom + 1, c, shadow);
}

}  // namespace zintor
