#pragma once
#include <string>

namespace zintor {

// Carries out one command line on the console and waits for it to end (the installer's copy).
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // True when the command did all it was asked: a copy that copied every file, a program that
  // ended with status 0.
  virtual bool Run(const std::string& commandLine) = 0;
  // Writes one line of CP437 text on the console where the commands write theirs, after them.
  virtual void Say(const std::string& line) = 0;
};

}  // namespace zintor
