#pragma once

// The places in the main menu's panels that the working mode writes over: the menu draws them,
// the status line and the ring counter write into them.
namespace zintor::layout {

inline constexpr int kStatusRow = 3;  // the status line: row 3, columns 4-44
inline constexpr int kStatusColumn = 4;
inline constexpr int kStatusWidth = 41;
inline constexpr int kRingCounterRow = 8;  // the ring counter: row 8 from column 6
inline constexpr int kRingCounterColumn = 6;

}  // namespace zintor::layout
