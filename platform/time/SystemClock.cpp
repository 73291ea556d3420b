#include "platform/time/SystemClock.h"

#include <cerrno>
#include <chrono>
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
                  static_cast<int>(ts.tv_nsec / 10000000),
                  static_cast<int>(tm.tm_gmtoff / 60)};
}

double SystemClock::SecondsSinceMidnight() {
  const DateTime t = Now();
  return (t.hour * 60 + t.minute) * 60 + t.second + t.hundredths / 100.0;
}

MonotonicTime SystemClock::MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return MonotonicTime(std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
}

void SystemClock::SleepUntil(MonotonicTime until) {
  // A deadline already reached is no wait. The kernel would still put the caller to sleep until
  // the timer fires, giving the processor away: a pause of 0 s before dialling took up to
  // milliseconds on a busy machine.
  if (MonotonicNow() >= until) return;
  const auto sinceStart = until.time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceStart);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds.count());
  ts.tv_nsec = static_cast<long>(std::chrono::nanoseconds(sinceStart - seconds).count());
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

}  // namespace zintor
