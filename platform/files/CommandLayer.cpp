#include "platform/files/CommandLayer.h"

#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/process/FatalError.h"
#include "platform/process/WriteAll.h"
#include "platform/terminal/PosixTerminal.h"
#include "platform/text/Cp437.h"

extern char** environ;

namespace zintor {
namespace {

// The installer's number for a program that cannot be started (no memory, no process slot).
constexpr int kCannotStart = 7;

constexpr std::string_view kBlanks = " \t";

// `text` without the blanks in front; sets `word` to its first word and gives back the rest.
std::string_view SplitWord(std::string_view text, std::string_view& word) {
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  const std::size_t end = std::min(text.find_first_of(kBlanks), text.size());
  word = text.substr(0, end);
  text.remove_prefix(end);
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  return text;
}

// Hands the terminal to a command for as long as it runs.
class TerminalHandover {
 public:
  explicit TerminalHandover(PosixTerminal* terminal) : terminal_(terminal) {
    if (terminal_) terminal_->Suspend();
  }
  ~TerminalHandover() {
    if (terminal_) terminal_->Resume();
  }
  TerminalHandover(const TerminalHandover&) = delete;
  TerminalHandover& operator=(const TerminalHandover&) = delete;

 private:
  PosixTerminal* terminal_;
};

// Keys that interrupt or quit reach the command, not the installer, while the command runs.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~InterruptsIgnored() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

// Errors that mean there is no program of that name to start.
bool NoSuchProgram(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case ENOEXEC:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return true;
    default:
      return false;
  }
}

}  // namespace

void FdCommandOutput::Line(std::string_view text) {
  std::string line(text);
  line += '\n';
  WriteAll(fd_, line);  // a message that cannot be shown is not worth stopping for
}

bool CommandLayer::Run(const std::string& commandLine) {
  TerminalHandover handover(terminal_);
  return Carry(Cp437ToUtf8(commandLine));
}

void CommandLayer::Say(const std::string& line) {
  TerminalHandover handover(terminal_);
  out_.Line(Cp437ToUtf8(line));
}

bool CommandLayer::Carry(const std::string& commandLine) {
  std::string_view command;
  const std::string_view rest = SplitWord(commandLine, command);
  if (command.empty()) return true;
  if (command.size() == 4 && ::strncasecmp(command.data(), "copy", 4) == 0) {
    std::string_view pattern;
    std::string_view destination = SplitWord(rest, pattern);
    destination = destination.substr(0, destination.find_last_not_of(kBlanks) + 1);
    if (pattern == "*.*") return CopyAllFiles(out_, std::string(destination));
    out_.Line("File not found");
    out_.Line("0 file(s) copied");
    return false;
  }
  return StartProgram(std::string(command), std::string(rest));
}

bool CommandLayer::StartProgram(const std::string& program, const std::string& argument) {
  std::string name = program;
  std::string arg = argument;
  char* argv[] = {name.data(), arg.empty() ? nullptr : arg.data(), nullptr};

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  InterruptsIgnored interrupts;
  pid_t pid = 0;
  const int error = ::posix_spawnp(&pid, name.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0) {
    if (NoSuchProgram(error)) {
      out_.Line("Bad command or file name");
      return false;
    }
    throw FatalError("Out of memory", kCannotStart, program);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zintor
