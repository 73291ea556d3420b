#pragma once
#include <string>
#include <string_view>

#include "toolkit/Console.h"

namespace zintor {

// Writes a window's title into its top frame line from (`row`, `col`), between the two frame
// joints that open the line for it, in the current colours.
inline void PrintWindowTitle(Console& con, int row, int col, std::string_view title) {
  Locate(con, row, col);
  Print(con, "\xB5" + std::string(title) + "\xC6");
}

}  // namespace zintor
