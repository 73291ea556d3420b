/*
 * Runs the notify program for each page through ChildRunner, one run at a time, and queues the
 * environments of later pages in waiting_. The Waiter calls WatchFds, WakeBy and Tend around its
 * waits. Tend passes the run's output to NotifyOutput, logs how the run ended and starts the next
 * one waiting. A run still going at kNotifyRunLimit gets SIGTERM, then SIGKILL kNotifyKillGrace
 * later; stage_ and nextStep_ hold which of these comes next.
 */
#include "dispatcher/Notifier.h"

#include <csignal>

namespace zintor {

Notifier::Notifier(std::string program, ChildRunner& runner, Clock& clock, EventLog& events,
                   Waiter& waiter)
    : program_(std::move(program)),
      runner_(runner),
      clock_(clock),
      events_(events),
      waiter_(waiter) {
  waiter_.Accompany(this);
}

Notifier::~Notifier() {
  waiter_.Accompany(nullptr);
}

void Notifier::Page(const PageEvent& page) {
  Tend();  // a run that has ended since the last wait makes room
  // A page that comes while a run goes on, or while others wait, queues behind them so that runs
  // keep the order of the pages. With 8 already waiting, the page's event is dropped.
  if (runner_.Running() || !waiting_.empty()) {
    if (waiting_.size() < kNotifyWaitingLimit) {
      waiting_.push_back(PageEnvironment(page));
    } else {
      events_.Line("Notify program busy, " + std::to_string(kNotifyWaitingLimit) +
                   " events waiting: this page's event dropped");
    }
    return;
  }
  waiting_.push_back(PageEnvironment(page));
  // Reached only when nothing runs and nothing waits, so StartNext takes this page at once.
  StartNext();
}

std::array<int, 2> Notifier::WatchFds() {
  if (!runner_.Running()) return {-1, -1};
  return runner_.PollFds();
}

std::optional<MonotonicTime> Notifier::WakeBy() {
  if (!runner_.Running()) return std::nullopt;
  MonotonicTime wake = nextStep_;
  // The runner may ask to be looked at sooner than the stage deadline, and the earlier of the two
  // is used.
  if (const auto again = runner_.LookAgainWithin()) {
    wake = std::min(wake, clock_.MonotonicNow() + *again);
  }
  return wake;
}

void Notifier::Tend() {
  if (!runner_.Running()) return;
  Show(runner_.TakeOutput());
  if (const auto end = runner_.TakeEnd()) {
    // Taken once more so that output read together with the end is shown before Ended logs the
    // unfinished last line.
    Show(runner_.TakeOutput());
    Ended(*end);
    StartNext();
    return;
  }
  const MonotonicTime now = clock_.MonotonicNow();
  // Nothing is due until the run limit or the kill grace has passed.
  if (now < nextStep_) return;
  if (stage_ == Stage::kRunning) {
    events_.Line("Notify program ran over " + std::to_string(kNotifyRunLimit.count()) +
                 " s: ending it (SIGTERM)");
    runner_.Signal(SIGTERM);
    stage_ = Stage::kTerminated;
    nextStep_ = now + kNotifyKillGrace;
  } else if (stage_ == Stage::kTerminated) {
    events_.Line("Notify program still running " + std::to_string(kNotifyKillGrace.count()) +
                 " s after SIGTERM: killing it (SIGKILL)");
    runner_.Signal(SIGKILL);
    stage_ = Stage::kKilled;
    // After SIGKILL no further step is timed, and the end is only waited for.
    nextStep_ = MonotonicTime::max();
  }
}

void Notifier::StartNext() {
  while (!waiting_.empty()) {
    // A program that cannot start is logged and the next environment tried, so one failed start
    // does not stall the queue.
    const std::vector<std::string> environment = std::move(waiting_.front());
    waiting_.pop_front();
    // Each run gets a fresh NotifyOutput, so its line count and dropped flag start over.
    output_ = NotifyOutput{};
    if (const auto why = runner_.Start(program_, environment)) {
      events_.Line("Notify program could not start: " + *why);
      continue;
    }
    stage_ = Stage::kRunning;
    nextStep_ = clock_.MonotonicNow() + kNotifyRunLimit;
    return;
  }
}

void Notifier::Show(std::string_view output) {
  for (const auto& line : output_.Feed(output)) events_.Line(std::string(kNotifyOutputMark) + line);
}

void Notifier::Ended(const ChildEnd& end) {
  for (const auto& line : output_.Finish()) events_.Line(std::string(kNotifyOutputMark) + line);
  if (output_.Dropped()) {
    events_.Line("Notify program wrote over " + std::to_string(kNotifyLineLimit) +
                 " lines: the rest was dropped");
  }
  if (stage_ != Stage::kRunning) return;  // told already why it ended
  if (end.signalled) {
    events_.Line("Notify program failed: ended by signal " + std::to_string(end.code));
  } else if (end.code != 0) {
    events_.Line("Notify program failed: exit status " + std::to_string(end.code));
  }
}

}  // namespace zintor
