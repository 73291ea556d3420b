#pragma once
#include <chrono>

#include "toolkit/Console.h"

namespace zintor {

// Waits `time` (measured on the monotonic clock, so midnight does not disturb it); a negative time
// returns at once. Reads no keys and cannot be interrupted; the screen is shown first. A count of
// seconds, such as a setting's, is passed as std::chrono::seconds.
void Pause(Console& con, std::chrono::microseconds time);

}  // namespace zintor
