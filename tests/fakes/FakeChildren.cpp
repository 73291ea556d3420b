/*
 * Plays scripted child processes on the fake world's virtual clock. Start takes the next script,
 * TakeOutput and TakeEnd hand over what has come due by now, and Signal can bring the end forward;
 * NextEvent tells the waiter when the next write or end falls due.
 */
#include "tests/fakes/FakeChildren.h"

#include <csignal>

#include "tests/fakes/FakeWorld.h"

namespace zintor::fake {
namespace {

MonotonicClock::duration Seconds(double s) {
  // Going through World::At rounds the length to whole microseconds, the same as every virtual
  // time.
  return World::At(s) - World::At(0);
}

}  // namespace

std::optional<MonotonicTime> Children::NextEvent() const {
  if (!running_) return std::nullopt;
  MonotonicTime next = endAt_;
  if (written_ < script_.output.size()) {
    next = std::min(next, startedAt_ + Seconds(script_.output[written_].first));
  }
  return next;
}

std::optional<std::string> Children::Start(const std::string& program,
                                           const std::vector<std::string>& settings) {
  runs.push_back({world_.Seconds(), program, settings, {}, std::nullopt});
  script_ = Script{};
  if (!scripts.empty()) {
    script_ = std::move(scripts.front());
    scripts.pop_front();
  }
  // A failed start is still recorded and ended at once, and running_ stays false.
  if (!script_.startFailure.empty()) {
    runs.back().endedAt = world_.Seconds();
    return script_.startFailure;
  }
  running_ = true;
  startedAt_ = world_.MonotonicNow();
  endAt_ = startedAt_ + Seconds(script_.runs);
  // A non-zero signal takes precedence over the exit status.
  end_ = script_.signal != 0 ? ChildEnd{true, script_.signal} : ChildEnd{false, script_.status};
  written_ = 0;
  return std::nullopt;
}

std::string Children::TakeOutput() {
  std::string out;
  // Entries are taken in order up to the first one not yet due, so output must be listed by time;
  // output after the end is never handed over.
  while (written_ < script_.output.size() && startedAt_ + Seconds(script_.output[written_].first) <=
                                                 std::min(world_.MonotonicNow(), endAt_)) {
    out += script_.output[written_++].second;
  }
  return out;
}

std::optional<ChildEnd> Children::TakeEnd() {
  if (!running_ || world_.MonotonicNow() < endAt_) return std::nullopt;
  running_ = false;
  // The end is dated at the time it was due, not at the time it was taken.
  runs.back().endedAt = std::chrono::duration<double>(endAt_ - World::At(0)).count();
  return end_;
}

void Children::Signal(int signal) {
  if (!running_) return;
  runs.back().signals.push_back({world_.Seconds(), signal});
  // Every signal is recorded, but only these end the child; any other leaves it running.
  if (signal == SIGKILL || (signal == SIGTERM && !script_.ignoresTerm)) {
    endAt_ = std::min(endAt_, world_.MonotonicNow());
    end_ = ChildEnd{true, signal};
  }
}

}  // namespace zintor::fake
