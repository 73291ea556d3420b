#include "platform/process/PosixChildRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

extern char** environ;

namespace zintor {
namespace {

// The name of a "NAME=value" entry, with its '='.
std::string_view NameOf(std::string_view entry) {
  const auto eq = entry.find('=');
  return entry.substr(0, eq == std::string_view::npos ? entry.size() : eq + 1);
}

// This process's environment less the names `settings` give, then `settings`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& settings) {
  std::vector<std::string> entries;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view name = NameOf(*e);
    bool replaced = false;
    for (const auto& s : settings) replaced = replaced || NameOf(s) == name;
    if (!replaced) entries.emplace_back(*e);
  }
  entries.insert(entries.end(), settings.begin(), settings.end());
  return entries;
}

int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// The child's start: its own process group, every signal at its default action and none blocked
// (whatever this process ignores or blocks), standard input /dev/null, standard output and error
// `out`, no other descriptor.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

  explicit SpawnSetup(int out) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Reads what is waiting on `fd` onto `into`; false once the pipe has ended.
bool ReadWaiting(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && errno == EAGAIN;
    }
  }
}

}  // namespace

PosixChildRunner::~PosixChildRunner() {
  CloseOutput();
  if (pidfd_ >= 0) ::close(pidfd_);
}

std::optional<std::string> PosixChildRunner::Start(const std::string& program,
                                                   const std::vector<std::string>& settings) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::string(std::strerror(errno));
  std::vector<std::string> environment = ChildEnvironment(settings);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};

  pid_t pid = -1;
  int failure = 0;
  {
    SpawnSetup setup(pipeFds[1]);
    failure =
        ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv, envp.data());
  }
  ::close(pipeFds[1]);
  if (failure != 0) {
    ::close(pipeFds[0]);
    return std::string(std::strerror(failure));
  }
  ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  output_ = pipeFds[0];
  // A program that has already ended is a zombie until it is waited for: the pidfd still works.
  pidfd_ = OpenPidfd(pid);
  last_.clear();
  return std::nullopt;
}

WaitLimit PosixChildRunner::LookAgainWithin() const {
  if (Running() && pidfd_ < 0) return std::chrono::seconds(1);
  return std::nullopt;
}

std::string PosixChildRunner::TakeOutput() {
  std::string out = std::move(last_);
  last_.clear();
  if (output_ >= 0 && !ReadWaiting(output_, out)) CloseOutput();
  return out;
}

std::optional<ChildEnd> PosixChildRunner::TakeEnd() {
  if (!Running()) return std::nullopt;
  int status = 0;
  pid_t ended = ::waitpid(pid_, &status, WNOHANG);
  while (ended < 0 && errno == EINTR) ended = ::waitpid(pid_, &status, WNOHANG);
  if (ended == 0) return std::nullopt;
  pid_ = -1;
  if (pidfd_ >= 0) ::close(pidfd_);
  pidfd_ = -1;
  // What it wrote before it ended is in the pipe now; whatever it left running may hold the pipe
  // open, and is not waited for.
  if (output_ >= 0) ReadWaiting(output_, last_);
  CloseOutput();
  if (ended < 0) return ChildEnd{};  // someone else waited for it: its status is lost
  if (WIFSIGNALED(status)) return ChildEnd{true, WTERMSIG(status)};
  return ChildEnd{false, WEXITSTATUS(status)};
}

void PosixChildRunner::Signal(int signal) {
  // Until it is waited for, the program's process ID, and so its group's, cannot be reused.
  if (Running()) ::kill(-pid_, signal);
}

void PosixChildRunner::CloseOutput() {
  if (output_ >= 0) ::close(output_);
  output_ = -1;
}

}  // namespace zintor
