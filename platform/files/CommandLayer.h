#pragma once
#include <string>
#include <string_view>

#include "platform/CommandRunner.h"

namespace zintor {

class PosixTerminal;

// The copy's answer to a destination that starts with a drive letter and a colon: there are no
// drives to copy to on this system.
inline constexpr std::string_view kNoDriveMessage = "Invalid drive specification";

// Where the command layer's messages go: the terminal, or a test's record.
class CommandOutput {
 public:
  virtual ~CommandOutput() = default;
  // One line of UTF-8 text.
  virtual void Line(std::string_view text) = 0;
};

// Writes each message as a line on a file descriptor (standard output unless told otherwise).
class FdCommandOutput : public CommandOutput {
 public:
  explicit FdCommandOutput(int fd = 1) : fd_(fd) {}
  void Line(std::string_view text) override;

 private:
  int fd_;
};

// The installer's command processor. No shell ever sees a command line: the first word is the
// command and the rest of the line its one argument.
// - "Copy <pattern> <destination>" is built in: the pattern "*.*" copies every regular file of
//   the current folder into the destination folder (see CopyAllFiles); any other pattern finds
//   no file. It succeeds when it copied every file.
// - Any other word names a program, found on PATH and started directly with the rest of the
//   line as its only argument (none when the rest is empty); "Bad command or file name" when
//   there is no such program. A program that cannot be started for any other reason is fatal.
//   It succeeds when the program ends with status 0.
// The command line is CP437 text, as typed. With a terminal, the terminal is handed to the
// command (cooked mode, cursor shown) and taken back afterwards.
class CommandLayer : public CommandRunner {
 public:
  explicit CommandLayer(CommandOutput& out, PosixTerminal* terminal = nullptr)
      : out_(out), terminal_(terminal) {}
  bool Run(const std::string& commandLine) override;
  void Say(const std::string& line) override;

 private:
  bool Carry(const std::string& commandLine);
  bool StartProgram(const std::string& program, const std::string& argument);

  CommandOutput& out_;
  PosixTerminal* terminal_;
};

// Copies every regular file of the current folder, whole and with its permission bits, into
// the folder `destination` (backslashes taken as folder separators; empty for the current
// folder), naming each file as it goes and then the count. Refuses a destination that starts
// with a drive letter and a colon, one that is not a folder, and a file copied onto itself.
// Nothing is created but the copies. True when every file was copied.
bool CopyAllFiles(CommandOutput& out, std::string destination);

}  // namespace zintor
