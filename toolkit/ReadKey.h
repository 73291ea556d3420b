#pragma once
#include "platform/KeyCode.h"
#include "toolkit/Console.h"

namespace zintor {

// Reads at most one key and returns at once: its code, 0 for none, or 256/257 when a lone Alt or
// Ctrl press has been released since the last poll.
KeyCode ReadKey(Console& con);

// Waits for one key, reading the keyboard directly (it never sees 0, 256 or 257).
KeyCode WaitKey(Console& con);

}  // namespace zintor
