#pragma once
#include <poll.h>

#include <array>
#include <optional>

#include "platform/MonotonicTime.h"

namespace zintor {

class SerialLine;

// Something a wait looks after besides keys and the serial line, so that it needs no thread of its
// own (a program run in the background): descriptors that end the wait, a time by which it ends,
// and the work to do once it has ended.
class WaitCompanion {
 public:
  virtual ~WaitCompanion() = default;
  // Descriptors that end the wait when readable; -1 for none.
  virtual std::array<int, 2> WatchFds() = 0;
  // The time by which the wait ends; none while there is nothing to look after.
  virtual std::optional<MonotonicTime> WakeBy() = 0;
  // Called after each wait, whatever ended it.
  virtual void Tend() = 0;
};

// Blocks a polling loop that found nothing to do, instead of spinning.
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Returns when a key may be waiting, when bytes may be waiting on `serial` (if it is given and
  // open), or once `limit` has passed. May return early; callers poll again.
  virtual void WaitForInput(SerialLine* serial, WaitLimit limit) = 0;
  // Returns when bytes may be waiting on `serial`, or once `limit` has passed, for loops that read
  // no keys: keys typed meanwhile stay queued and do not end the wait. May return early. By
  // default it polls the line's descriptor alone.
  virtual void WaitForSerial(SerialLine& serial, WaitLimit limit);

  // Every wait from now on also looks after `companion`; nullptr: none.
  void Accompany(WaitCompanion* companion) { companion_ = companion; }

 protected:
  static constexpr int kCompanionFds = 2;
  // For the waits: the companion's descriptors added to `fds` (room for kCompanionFds more), and
  // `limit` cut to its time from `now`.
  nfds_t AddCompanionFds(pollfd* fds, nfds_t count) const;
  WaitLimit CompanionLimit(WaitLimit limit, MonotonicTime now) const;
  // After a wait: the companion's work.
  void TendCompanion() {
    if (companion_ != nullptr) companion_->Tend();
  }
  WaitCompanion* companion_ = nullptr;
};

}  // namespace zintor
