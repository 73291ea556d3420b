/*
 * Flushes the screen, then sleeps on the console's clock until the monotonic time now plus the
 * given span.
 */
#include "toolkit/Pause.h"

namespace zintor {

void Pause(Console& con, std::chrono::microseconds time) {
  Flush(con);
  if (time < std::chrono::microseconds::zero()) return;
  con.clock.SleepUntil(con.clock.MonotonicNow() + time);
}

}  // namespace zintor
