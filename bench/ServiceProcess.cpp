/*
 * Starts a program with standard input, output and error on /dev/null, holds a pidfd to wait on
 * it, and reaps it with wait4 so its resource use lands in usage_. AwaitExit polls the pidfd and
 * then reaps; the destructor kills and reaps whatever still runs.
 */
#include "bench/ServiceProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace zintor::bench {

ServiceProcess::ServiceProcess(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) throw std::runtime_error("cannot open /dev/null");
  pid_ = fork();
  if (pid_ == 0) {
    sigset_t none;
    sigemptyset(&none);
    // The child inherits the parent's blocked signals across execv, so the mask is emptied first.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
    // Every inherited descriptor above standard error is closed.
    close_range(3, ~0U, 0);
    execv(args[0], args.data());
    // Exit status 126 means the redirection failed; 127 means execv did.
    _exit(127);
  }
  // Closed before the fork check, so a failed fork does not leak it.
  close(null);
  if (pid_ < 0) throw std::runtime_error("fork");
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd_ < 0) throw std::runtime_error("pidfd_open");
}

ServiceProcess::~ServiceProcess() {
  if (!exited_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (pidfd_ >= 0) close(pidfd_);
}

void ServiceProcess::Signal(int sig) {
  if (!exited_) kill(pid_, sig);
}

bool ServiceProcess::AwaitExit(std::chrono::milliseconds timeout) {
  if (exited_) return true;
  pollfd p{pidfd_, POLLIN, 0};
  int ready;
  do {
    // A retry after EINTR waits the whole timeout again.
    ready = poll(&p, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready > 0) Reap(true);
  return exited_;
}

void ServiceProcess::Reap(bool block) {
  int status = 0;
  pid_t r;
  do {
    r = wait4(pid_, &status, block ? 0 : WNOHANG, &usage_);
  } while (r < 0 && errno == EINTR);
  if (r == pid_) exited_ = true;
}

}  // namespace zintor::bench
