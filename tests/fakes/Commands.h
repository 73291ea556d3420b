#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/CommandRunner.h"

namespace zintor::fake {

// A command processor that records the command lines it is handed and carries out none.
class Commands : public CommandRunner {
 public:
  void Run(const std::string& commandLine) override {
    lines.push_back(commandLine);
    if (onRun) onRun(commandLine);
  }

  std::vector<std::string> lines;
  // Called for each command line, to look at the world at that moment or to fail.
  std::function<void(const std::string&)> onRun;
};

}  // namespace zintor::fake
