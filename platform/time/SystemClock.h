#pragma once
#include "platform/Clock.h"

namespace zintor {

// The machine's clocks: local time of day and CLOCK_MONOTONIC.
class SystemClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
  DateTime Now() override;
  MonotonicTime MonotonicNow() override;
  void SleepUntil(MonotonicTime until) override;
};

}  // namespace zintor
