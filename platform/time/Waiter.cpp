#include "platform/time/Waiter.h"

#include <algorithm>

#include "platform/SerialLine.h"
#include "platform/time/PollTimeout.h"

namespace zintor {

void Waiter::WaitForSerial(SerialLine& serial, WaitLimit limit) {
  pollfd fds[1 + kCompanionFds];
  nfds_t count = 0;
  if (serial.PollFd() >= 0) fds[count++] = {serial.PollFd(), POLLIN, 0};
  count = AddCompanionFds(fds, count);
  // An interrupted wait simply ends early; the caller polls again. Without a clock of its own this
  // wait leaves the companion's time to the callers that have one.
  ::poll(fds, count, PollTimeout(limit));
  TendCompanion();
}

nfds_t Waiter::AddCompanionFds(pollfd* fds, nfds_t count) const {
  if (companion_ == nullptr) return count;
  for (const int fd : companion_->WatchFds()) {
    if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
  }
  return count;
}

WaitLimit Waiter::CompanionLimit(WaitLimit limit, MonotonicTime now) const {
  if (companion_ == nullptr) return limit;
  const auto wakeBy = companion_->WakeBy();
  if (!wakeBy) return limit;
  const auto left = std::max(*wakeBy - now, MonotonicClock::duration::zero());
  return limit ? std::min(*limit, left) : left;
}

}  // namespace zintor
