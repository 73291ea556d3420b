#include "toolkit/Pause.h"

#include <cmath>

namespace zintor {

void Pause(Console& con, double seconds) {
  Flush(con);
  if (!(seconds >= 0)) return;
  const auto start = con.clock.MonotonicMicros();
  con.clock.SleepUntil(start + static_cast<std::int64_t>(std::llround(seconds * 1e6)));
}

}  // namespace zintor
