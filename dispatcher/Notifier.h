#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "dispatcher/NotifyEnvironment.h"
#include "dispatcher/NotifyOutput.h"
#include "platform/ChildRunner.h"
#include "platform/Clock.h"
#include "platform/EventLog.h"
#include "platform/time/Waiter.h"

namespace zintor {

// How long one run may take before it is ended, and how long it then has before it is killed.
inline constexpr std::chrono::seconds kNotifyRunLimit{30};
inline constexpr std::chrono::seconds kNotifyKillGrace{5};
// The most events that wait while a run goes on.
inline constexpr std::size_t kNotifyWaitingLimit = 8;
// What starts each line of the program's output among the event lines.
inline constexpr std::string_view kNotifyOutputMark = "notify: ";

// The --notify program: run after each page, one run at a time, never holding up the rings and
// pages. Its output and its end are looked after in the waits that the ring watcher (and every
// other loop) already blocks in, as their companion; what happens is told in event lines.
class Notifier : public WaitCompanion {
 public:
  // Joins `waiter`'s waits until destroyed.
  Notifier(std::string program, ChildRunner& runner, Clock& clock, EventLog& events,
           Waiter& waiter);
  ~Notifier() override;
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  // A page has been recorded: the program runs for it now, or after those waiting before it.
  void Page(const PageEvent& page);

  std::array<int, 2> WatchFds() override;
  std::optional<MonotonicTime> WakeBy() override;
  void Tend() override;

 private:
  enum class Stage { kRunning, kTerminated, kKilled };

  void StartNext();
  void Show(std::string_view output);
  void Ended(const ChildEnd& end);

  const std::string program_;
  ChildRunner& runner_;
  Clock& clock_;
  EventLog& events_;
  Waiter& waiter_;
  std::deque<std::vector<std::string>> waiting_;  // the environments of the events to come
  NotifyOutput output_;
  Stage stage_ = Stage::kRunning;
  MonotonicTime nextStep_;  // when the run is ended, or after that killed
};

}  // namespace zintor
