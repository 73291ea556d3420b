#pragma once
#include <string>

#include "toolkit/Console.h"

namespace zintor {

// The exit status of a program that ended in the fatal report; every normal end is 0.
inline constexpr int kFatalExitStatus = 1;

// Writes `text` on a new line at the cursor, without clearing the screen; on an interactive
// console then "Hit any key to return to system" and waits for one fresh key.
void ShowFatalReport(Console& con, const std::string& text);

}  // namespace zintor
