#pragma once
#include <string>

namespace zintor {

// Carries out one command line on the console and waits for it to end (the installer's copy).
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual void Run(const std::string& commandLine) = 0;
};

}  // namespace zintor
