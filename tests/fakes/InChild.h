#pragma once
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace zintor::fake {

// The user and group that permission checks apply to when the tests run as root.
inline constexpr uid_t kNobody = 65534;

// What a child process runs under.
struct ChildRules {
  // As an unprivileged user when the tests run as root (anyone else is bound by permissions
  // already and keeps its user).
  bool unprivileged = false;
  // Killed when it has not ended by then.
  std::chrono::milliseconds deadline = std::chrono::seconds(30);
  // The most address space it may take beyond what it has at the start, or 0 for no limit; a
  // reader that takes memory without end then fails at once. Not under AddressSanitizer, which
  // keeps far more address space than it uses.
  rlim_t moreMemory = 0;
};

// What a child returns when it cannot run its body, or did not end in time.
inline constexpr int kChildFailed = -1;
inline constexpr int kChildTooSlow = -2;

// Runs `body` in a child process under `rules` and gives back what it returned (0-125), or one
// of the values above.
inline int InChild(const std::function<int()>& body, const ChildRules& rules = {}) {
  int ended[2];
  if (pipe(ended) != 0) return kChildFailed;
  const pid_t child = fork();
  if (child < 0) return kChildFailed;
  if (child == 0) {
    close(ended[0]);  // the write end closes as the child ends
    if (rules.unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0))
      _exit(126);
#if !defined(__SANITIZE_ADDRESS__)
    if (rules.moreMemory > 0) {
      rlimit now{};
      getrlimit(RLIMIT_AS, &now);
      long pages = 0;
      if (FILE* statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld", &pages) != 1) pages = 0;
        fclose(statm);
      }
      now.rlim_cur =
          static_cast<rlim_t>(pages) * static_cast<rlim_t>(getpagesize()) + rules.moreMemory;
      if (pages > 0) setrlimit(RLIMIT_AS, &now);
    }
#endif
    _exit(body());
  }
  close(ended[1]);
  pollfd end{ended[0], POLLIN, 0};
  const bool inTime = poll(&end, 1, static_cast<int>(rules.deadline.count())) > 0;
  close(ended[0]);
  if (!inTime) kill(child, SIGKILL);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return kChildFailed;
  if (!inTime) return kChildTooSlow;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 126) return kChildFailed;
  return WEXITSTATUS(status);
}

}  // namespace zintor::fake
