#pragma once
#include <array>
#include <cstdint>

namespace zintor {

// One character cell of the text screen: a CP437 character and a PC attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80x25 colour text buffer and the cursor: what the terminal writer shows.
struct ScreenImage {
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  std::array<Cell, kRows * kCols> cells{};
  int cursorRow = 1;  // 1-based
  int cursorCol = 1;  // 1-based
  bool cursorVisible = false;
  int cursorStart = 6;  // scan lines of the cursor shape
  int cursorStop = 7;

  Cell& at(int row, int col) { return cells[(row - 1) * kCols + (col - 1)]; }
  const Cell& at(int row, int col) const { return cells[(row - 1) * kCols + (col - 1)]; }
};

}  // namespace zintor
