#pragma once
#include "platform/Clock.h"

namespace zintor {

// The machine's clocks: local time of day and CLOCK_MONOTONIC.
class SystemClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
  DateTime Now() override;
  std::int64_t MonotonicMicros() override;
  void SleepUntil(std::int64_t micros) override;
};

}  // namespace zintor
