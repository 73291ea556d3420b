#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>

#include "platform/SystemClock.h"

namespace zintor {
namespace {

// Times this thread gave up the processor of its own accord: every sleep counts one.
long VoluntarySwitches() {
  rusage use{};
  getrusage(RUSAGE_THREAD, &use);
  return use.ru_nvcsw;
}

TEST(SystemClock, ADeadlineAlreadyReachedReturnsWithoutSleeping) {
  SystemClock clock;
  for (const std::int64_t behind : {0, 1, 1'000'000}) {
    const long before = VoluntarySwitches();
    clock.SleepUntil(clock.MonotonicMicros() - behind);
    EXPECT_EQ(VoluntarySwitches(), before) << behind << " us behind";
  }
}

TEST(SystemClock, SleepsUntilADeadlineAhead) {
  SystemClock clock;
  const std::int64_t deadline = clock.MonotonicMicros() + 5'000;
  const long before = VoluntarySwitches();
  clock.SleepUntil(deadline);
  EXPECT_GE(clock.MonotonicMicros(), deadline);
  EXPECT_GT(VoluntarySwitches(), before);
}

}  // namespace
}  // namespace zintor
