#pragma once
#include <string_view>

#include "toolkit/Console.h"

namespace zintor {

// The two places of the main menu's panels that the working mode writes into: the status line
// (row 3, columns 4-44) and the ring counter (row 8 from column 6).

// Writes 41 blanks over the status line in the current colours; the cursor goes back to its start.
void ClearStatusLine(Console& con);
// Writes `text` from the start of the status line without clearing it first; a text longer than
// the line runs on past it.
void WriteStatusLine(Console& con, std::string_view text);
// Writes `count` at the ring counter as a whole number, in 14 on 1, and hides the cursor.
void ShowRingCount(Console& con, int count);

}  // namespace zintor
