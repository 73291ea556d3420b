/*
 * Sends the watchdog its alive signal whenever that is due, then idles no longer than until the
 * next due time.
 */
#include "dispatcher/ServiceWatch.h"

namespace zintor {

void IdleInRingWait(Dispatcher& d, WaitLimit limit) {
  if (const WaitLimit every = d.service.AliveEvery()) {
    const MonotonicTime now = d.con.clock.MonotonicNow();
    if (now >= d.AliveDue) {
      d.service.Alive();
      d.AliveDue = now + *every;
    }
    const auto untilDue = d.AliveDue - now;
    // A wait with no limit takes the time left until due.
    if (!limit || untilDue < *limit) limit = untilDue;
  }
  Idle(d.con, &d.serial, limit);
}

}  // namespace zintor
