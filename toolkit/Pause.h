#pragma once
#include "toolkit/Console.h"

namespace zintor {

// Waits `seconds` (measured on the monotonic clock, so midnight does not disturb it); a negative
// time returns at once. Reads no keys and cannot be interrupted; the screen is shown first.
void Pause(Console& con, double seconds);

}  // namespace zintor
