#pragma once
#include <chrono>
#include <optional>

namespace zintor {

// The monotonic clock's time line: microseconds from an unspecified start, unaffected by midnight
// and by changes to the clock. Like std::chrono::local_t it is only a tag, without a now() of its
// own: every reading comes from a Clock (the machine's, or a test's virtual one).
struct MonotonicClock {
  using duration = std::chrono::microseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<MonotonicClock>;
  static constexpr bool is_steady = true;
};

// A reading of the monotonic clock.
using MonotonicTime = MonotonicClock::time_point;

// How long a wait may last; none: until what it waits for comes.
using WaitLimit = std::optional<std::chrono::microseconds>;

}  // namespace zintor
