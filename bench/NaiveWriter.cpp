/*
 * Tallies the bytes a writer would send if it forwarded every screen write straight to the
 * terminal, in two totals: perWrite_ pays one cursor motion and colour per call, while perCell_
 * pays them again for every cell. Text, Clear and Cell mark the cells they touch in written_, and
 * Cursor ends the frame by clearing those marks.
 */
#include "bench/NaiveWriter.h"

#include <string>

#include "platform/text/Cp437.h"

namespace zintor::bench {
namespace {

std::size_t Digits(int n) {
  return std::to_string(n).size();
}

// ESC [ row ; col H
std::size_t MotionBytes(int row, int col) {
  // Example: row 12, col 5 gives 4 + 2 + 1 = 7 bytes, for ESC, '[', the row digits, ';', the
  // column digits and 'H'.
  return 4 + Digits(row) + Digits(col);
}

// ESC [ 0 ; fg ; bg m, and ; 5 for blink: every colour set afresh.
std::size_t ColourBytes(std::uint8_t attr) {
  return 10 + ((attr & 0x80) != 0 ? 2 : 0);
}

}  // namespace

std::size_t GlyphBytes(std::uint8_t ch) {
  std::string out;
  AppendUtf8(out, Cp437ToUnicode(ch));
  return out.size();
}

void NaiveWriter::Text(int row, int col, std::uint8_t attr, std::string_view text,
                       bool pendingWrap) {
  if (text.empty()) return;
  // Applies a wrap left pending by the previous character (or by the caller), moving to column 1
  // of the next row, or to column 1 of the last row when already there.
  const auto advance = [&] {
    if (pendingWrap) {
      pendingWrap = false;
      col = 1;
      if (row < ScreenImage::kRows) ++row;
    }
  };
  // Advancing before the run's motion is counted puts that motion where the first character really
  // lands.
  advance();
  perWrite_ += MotionBytes(row, col) + ColourBytes(attr);
  for (char c : text) {
    advance();
    const auto glyph = GlyphBytes(static_cast<std::uint8_t>(c));
    perWrite_ += glyph;
    perCell_ += MotionBytes(row, col) + ColourBytes(attr) + glyph;
    Mark(row, col);
    if (col < ScreenImage::kCols) {
      ++col;
    } else {
      pendingWrap = true;
    }
  }
}

void NaiveWriter::Clear(std::uint8_t attr) {
  const std::size_t bytes = ColourBytes(attr) + 4;  // ESC [ 2 J
  perWrite_ += bytes;
  perCell_ += bytes;
  written_.set();
}

void NaiveWriter::Cell(int row, int col, const zintor::Cell& cell) {
  const std::size_t bytes = MotionBytes(row, col) + ColourBytes(cell.attr) + GlyphBytes(cell.ch);
  perWrite_ += bytes;
  perCell_ += bytes;
  Mark(row, col);
}

void NaiveWriter::Cursor(const ScreenImage& image) {
  std::size_t bytes = MotionBytes(image.cursorRow, image.cursorCol) + 6;  // ESC [ ? 25 h/l
  if (image.cursorVisible) bytes += 5;                                    // ESC [ n SP q
  perWrite_ += bytes;
  perCell_ += bytes;
  written_.reset();
}

void NaiveWriter::Mark(int row, int col) {
  written_.set(static_cast<std::size_t>((row - 1) * ScreenImage::kCols + (col - 1)));
}

}  // namespace zintor::bench
