#pragma once
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ChildRunner.h"

namespace zintor::fake {

class World;

// Child processes on the virtual clock: each start follows the next script.
class Children : public ChildRunner {
 public:
  explicit Children(World& world) : world_(world) {}

  struct Script {
    std::vector<std::pair<double, std::string>> output;  // (seconds after the start, bytes)
    double runs = 0;                                     // seconds until it ends by itself
    int status = 0;                                      // its exit status then
    int signal = 0;                                      // not 0: it ends by this signal instead
    bool ignoresTerm = false;                            // SIGTERM does not end it
    std::string startFailure;  // not empty: it cannot be started, for this reason
  };
  // One per start, in order; a start beyond them runs a program that ends at once with status 0.
  std::deque<Script> scripts;

  struct Run {
    double at;  // virtual seconds
    std::string program;
    std::vector<std::string> settings;
    std::vector<std::pair<double, int>> signals;  // (virtual seconds, signal)
    std::optional<double> endedAt;
  };
  std::vector<Run> runs;  // every start, failed ones too

  // The next virtual time at which the running program writes or ends.
  std::optional<MonotonicTime> NextEvent() const;

  std::optional<std::string> Start(const std::string& program,
                                   const std::vector<std::string>& settings) override;
  bool Running() const override { return running_; }
  std::array<int, 2> PollFds() const override { return {-1, -1}; }
  std::string TakeOutput() override;
  std::optional<ChildEnd> TakeEnd() override;
  void Signal(int signal) override;

 private:
  World& world_;
  bool running_ = false;
  Script script_;
  MonotonicTime startedAt_{}, endAt_{};
  ChildEnd end_;
  std::size_t written_ = 0;  // output entries taken
};

}  // namespace zintor::fake
