#pragma once
#include "platform/MonotonicTime.h"

namespace zintor {

class SerialLine;

// Blocks a polling loop that found nothing to do, instead of spinning.
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Returns when a key may be waiting, when bytes may be waiting on `serial` (if it is given and
  // open), or once `limit` has passed. May return early; callers poll again.
  virtual void WaitForInput(SerialLine* serial, WaitLimit limit) = 0;
  // Returns when bytes may be waiting on `serial`, or once `limit` has passed, for loops that read
  // no keys: keys typed meanwhile stay queued and do not end the wait. May return early. By
  // default it polls the line's descriptor alone.
  virtual void WaitForSerial(SerialLine& serial, WaitLimit limit);
};

}  // namespace zintor
