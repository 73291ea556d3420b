#pragma once
#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/MonotonicTime.h"

namespace zintor {

// The timeout poll() takes for `limit`: whole milliseconds rounded up, so that the wait never ends
// before its time; -1 for no limit, 0 for a limit already reached.
inline int PollTimeout(WaitLimit limit) {
  if (!limit) return -1;
  const auto millis = std::chrono::ceil<std::chrono::milliseconds>(*limit).count();
  return static_cast<int>(std::clamp<decltype(millis)>(millis, 0, INT_MAX));
}

}  // namespace zintor
