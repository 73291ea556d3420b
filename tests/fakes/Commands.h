#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/CommandRunner.h"

namespace zintor::fake {

// A command processor that records the command lines it is handed and carries out none.
class Commands : public CommandRunner {
 public:
  bool Run(const std::string& commandLine) override {
    lines.push_back(commandLine);
    if (onRun) onRun(commandLine);
    return !failing.contains(commandLine);
  }
  void Say(const std::string& line) override { said.push_back(line); }

  std::vector<std::string> lines;
  std::vector<std::string> said;
  // Called for each command line, to look at the world at that moment or to fail.
  std::function<void(const std::string&)> onRun;
  // Command lines that report they did not do all they were asked.
  std::set<std::string> failing;
};

}  // namespace zintor::fake
