#pragma once
#include <string_view>

#include "dispatcher/Dispatcher.h"

namespace zintor {

// The two places of the main menu's panels that the working mode writes into: the status line
// (row 3, columns 4-44) and the ring counter (row 8 from column 6). What they receive is also
// reported as event lines, and the status line's texts to the service manager.

// Writes 41 blanks over the status line in the current colours; the cursor goes back to its start.
// A mere clearing is no event.
void ClearStatusLine(Console& con);
// Writes `text` from the start of the status line without clearing it first, cut to the line's
// 41 cells. The whole text, without the blanks at its ends, is an event.
void WriteStatusLine(Dispatcher& d, std::string_view text, bool lineEnd = false);
// Clears the status line, then writes `text` on it.
void ShowStatus(Dispatcher& d, std::string_view text, bool lineEnd = false);
// The same for a problem (a page that failed, a device or initialisation problem): its event is a
// warning.
void ShowProblem(Dispatcher& d, std::string_view text);
// Writes `count` at the ring counter as a whole number, in 14 on 1, and hides the cursor.
void ShowRingCount(Console& con, int count);
// Shows a ring just counted at the ring counter; the event reads "RINGS 1 of 2", followed by a
// blank and `caller` when that is not empty ("RINGS 2 of 2 from 5551234").
void ShowRingCounted(Dispatcher& d, int count, std::string_view caller = {});

}  // namespace zintor
