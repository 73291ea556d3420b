/*
 * ReadKey polls once, and through two latches kept in the Console turns a released lone Alt or
 * Ctrl press into a key of its own. WaitKey loops flushing and idling until a key arrives.
 */
#include "toolkit/ReadKey.h"

namespace zintor {

KeyCode ReadKey(Console& con) {
  Flush(con);
  if (auto k = con.term.TakeKey()) {
    // A negative key code clears the Alt latch, so a later poll with Alt released does not report
    // a lone Alt.
    if (*k < 0) con.altLatch = false;
    return *k;
  }
  const std::uint8_t flags = con.term.ShiftFlags();
  if (flags & shift::kAlt) {
    con.altLatch = true;
  } else if (flags & shift::kCtrl) {
    con.ctrlLatch = true;
  } else if (con.altLatch) {
    con.altLatch = false;
    return key::kLoneAlt;
  } else if (con.ctrlLatch) {
    con.ctrlLatch = false;
    return key::kLoneCtrl;
  }
  return key::kNone;
}

KeyCode WaitKey(Console& con) {
  for (;;) {
    Flush(con);
    if (auto k = con.term.TakeKey()) return *k;
    Idle(con);
  }
}

}  // namespace zintor
