#pragma once
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ScreenImage.h"

namespace zintor::bench {

// The bytes of a CP437 character's glyph as UTF-8 on the terminal.
std::size_t GlyphBytes(std::uint8_t ch);

// The bytes a writer would send that passes every cell write on to the terminal as it happens,
// remembering nothing of what the terminal shows: each write placed with its own cursor motion
// and its own colour. Counted two ways: one motion and colour per write (a run of text), and one
// per cell.
class NaiveWriter {
 public:
  // `text` (CP437, one cell per byte) written from (row, col) in `attr`; a character after the
  // last column goes on at the start of the next row.
  void Text(int row, int col, std::uint8_t attr, std::string_view text, bool pendingWrap);
  // The whole screen cleared to blanks in `attr`.
  void Clear(std::uint8_t attr);
  // One cell written again with a new attribute.
  void Cell(int row, int col, const zintor::Cell& cell);
  // The cursor as a frame leaves it: its place, visibility and shape. Ends the frame.
  void Cursor(const ScreenImage& image);
  // Whether the cell at `index` (row-major, 0-based) was written since the last frame.
  bool Written(std::size_t index) const { return written_[index]; }

  std::uint64_t perWrite() const { return perWrite_; }
  std::uint64_t perCell() const { return perCell_; }

 private:
  void Mark(int row, int col);

  std::uint64_t perWrite_ = 0;
  std::uint64_t perCell_ = 0;
  std::bitset<ScreenImage::kRows * ScreenImage::kCols> written_;
};

}  // namespace zintor::bench
