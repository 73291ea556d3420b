#pragma once
#include "platform/MonotonicTime.h"

namespace zintor {

// Local date and time of day, as the call log writes it.
struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int utcOffsetMinutes = 0;  // how far local time is ahead of UTC
};

// Time: the local time of day for the programs, a monotonic clock for waits.
class Clock {
 public:
  virtual ~Clock() = default;
  // Local time of day in seconds since midnight, with hundredths.
  virtual double SecondsSinceMidnight() = 0;
  // Local date and time now.
  virtual DateTime Now() = 0;
  // The monotonic clock now.
  virtual MonotonicTime MonotonicNow() = 0;
  // Sleeps until the monotonic clock reaches `until`.
  virtual void SleepUntil(MonotonicTime until) = 0;
};

}  // namespace zintor
