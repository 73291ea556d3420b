#pragma once
#include <string>
#include <string_view>

#include "toolkit/Console.h"

namespace zintor {

// Writes a window's title into its top frame line from (`row`, `col`), between the two frame
// joints that open the line for it, in the current colours.
inline void PrintWindowTitle(Console& con, int row, int col, std::string_view title) {
  Locate(con, row, col);
  // Built by appending: "\xB5" + std::string(...) trips a false -Wrestrict in GCC 12 at -O3.
  std::string text = "\xB5";
  text.append(title).append("\xC6");
  Print(con, text);
}

}  // namespace zintor
