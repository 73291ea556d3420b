#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/MonotonicTime.h"

namespace zintor {

// How a program run in the background ended.
struct ChildEnd {
  bool signalled = false;  // ended by a signal, whose number `code` is; else it exited with `code`
  int code = 0;
  bool operator==(const ChildEnd&) const = default;
};

// Runs one program at a time in the background, without a shell, and gathers what it writes.
class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  // Starts `program` (an absolute path) with no arguments but its own name: its environment is
  // this process's with `settings` ("NAME=value") put over it, its standard input /dev/null, its
  // standard output and error one pipe; in a process group of its own. Gives back why it could not
  // be started (the system's words), or nothing. Not while one is running.
  virtual std::optional<std::string> Start(const std::string& program,
                                           const std::vector<std::string>& settings) = 0;
  virtual bool Running() const = 0;
  // What polls readable when output comes or the program ends; -1 for none.
  virtual std::array<int, 2> PollFds() const = 0;
  // How soon to look again when PollFds cannot tell that the program has ended; none: they can.
  virtual WaitLimit LookAgainWithin() const { return std::nullopt; }
  // The output that has come since the last take; never waits.
  virtual std::string TakeOutput() = 0;
  // How the program ended, once it has, after which it no longer runs; what it wrote last waits
  // for the next TakeOutput. Never waits.
  virtual std::optional<ChildEnd> TakeEnd() = 0;
  // Sends `signal` to the program and to whatever it started in its group.
  virtual void Signal(int signal) = 0;
};

}  // namespace zintor
