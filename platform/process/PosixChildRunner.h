#pragma once
#include <sys/types.h>

#include "platform/ChildRunner.h"

namespace zintor {

// The machine's child processes: posix_spawn, one pipe for the output, and a pidfd that polls
// readable when the program ends (without one, where the system has none, the runner asks to be
// looked at again each second while the program runs).
class PosixChildRunner : public ChildRunner {
 public:
  PosixChildRunner() = default;
  // A program still running is left to run; only the descriptors are closed.
  ~PosixChildRunner() override;
  PosixChildRunner(const PosixChildRunner&) = delete;
  PosixChildRunner& operator=(const PosixChildRunner&) = delete;

  std::optional<std::string> Start(const std::string& program,
                                   const std::vector<std::string>& settings) override;
  bool Running() const override { return pid_ > 0; }
  std::array<int, 2> PollFds() const override { return {output_, pidfd_}; }
  WaitLimit LookAgainWithin() const override;
  std::string TakeOutput() override;
  std::optional<ChildEnd> TakeEnd() override;
  void Signal(int signal) override;

 private:
  void CloseOutput();

  pid_t pid_ = -1;
  int output_ = -1;  // the pipe's reading end, non-blocking; -1 once it has ended
  int pidfd_ = -1;
  std::string last_;  // read after the end, for the next TakeOutput
};

}  // namespace zintor
