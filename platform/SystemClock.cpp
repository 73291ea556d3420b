#include "platform/SystemClock.h"

#include <cerrno>
#include <ctime>

namespace zintor {

DateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return DateTime{tm.tm_year + 1900,
                  tm.tm_mon + 1,
                  tm.tm_mday,
                  tm.tm_hour,
                  tm.tm_min,
                  tm.tm_sec,
                  static_cast<int>(ts.tv_nsec / 10000000)};
}

double SystemClock::SecondsSinceMidnight() {
  const DateTime t = Now();
  return (t.hour * 60 + t.minute) * 60 + t.second + t.hundredths / 100.0;
}

std::int64_t SystemClock::MonotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SystemClock::SleepUntil(std::int64_t micros) {
  // A deadline already reached is no wait. The kernel would still put the caller to sleep until
  // the timer fires, giving the processor away: a pause of 0 s before dialling took up to
  // milliseconds on a busy machine.
  if (MonotonicMicros() >= micros) return;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(micros / 1000000);
  ts.tv_nsec = static_cast<long>(micros % 1000000) * 1000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace zintor
