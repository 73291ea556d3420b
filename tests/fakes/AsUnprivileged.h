#pragma once
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace zintor::fake {

// The user and group that permission checks apply to when the tests run as root.
inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as an unprivileged user, so that permissions are enforced even
// when the tests run as root (run by anyone else, the child keeps its user: permissions bind it
// already). Returns what the body returned, or -1 if the child could not run it.
inline int AsUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0))
      _exit(126);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 126 ? -1 : WEXITSTATUS(status);
}

}  // namespace zintor::fake
