/*
 * Checks SystemClock::SleepUntil by counting this thread's voluntary context switches around each
 * call. A deadline already reached must return without sleeping, so the count stays the same. A
 * deadline ahead must block until the monotonic time reaches it, which raises the count.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>

#include "platform/time/SystemClock.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

// Times this thread gave up the processor of its own accord: every sleep counts one.
long VoluntarySwitches() {
  rusage use{};
  getrusage(RUSAGE_THREAD, &use);
  return use.ru_nvcsw;
}

TEST(SystemClock, DeadlineAlreadyReachedReturnsAtOnce) {
  SystemClock clock;
  for (const std::chrono::microseconds behind : {0us, 1us, 1'000'000us}) {
    const long before = VoluntarySwitches();
    // The offsets of 0, 1 us and a whole second cover a deadline that is exactly now and deadlines
    // already past.
    clock.SleepUntil(clock.MonotonicNow() - behind);
    EXPECT_EQ(VoluntarySwitches(), before) << behind.count() << " us behind";
  }
}

TEST(SystemClock, SleepsUntilADeadlineAhead) {
  SystemClock clock;
  const MonotonicTime deadline = clock.MonotonicNow() + 5ms;
  const long before = VoluntarySwitches();
  clock.SleepUntil(deadline);
  EXPECT_GE(clock.MonotonicNow(), deadline);
  EXPECT_GT(VoluntarySwitches(), before);
}

}  // namespace
}  // namespace zintor
