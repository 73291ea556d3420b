#pragma once
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A program started as init starts a getty: no terminal, standard input, output and error on
// /dev/null, reaped with its resource use when it ends.
namespace zintor::bench {

class ServiceProcess {
 public:
  explicit ServiceProcess(std::vector<std::string> argv);
  // Kills what still runs and reaps it.
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int sig);
  // Waits until the program has ended; false when the time is up first.
  bool AwaitExit(std::chrono::milliseconds timeout);
  bool exited() const { return exited_; }
  // Its resource use once it has ended (ru_maxrss: its peak resident memory in KiB).
  const rusage& usage() const { return usage_; }

 private:
  void Reap(bool block);

  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool exited_ = false;
  rusage usage_{};
};

}  // namespace zintor::bench
