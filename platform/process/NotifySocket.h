#pragma once
#include <string_view>

#include "platform/ServiceManager.h"

namespace zintor {

// The service manager's notification socket, as systemd hands it over: NOTIFY_SOCKET names a Unix
// datagram socket (a leading '@' names one in the abstract namespace), and each message is one
// datagram of "NAME=value" lines: READY=1, STATUS=<text>, WATCHDOG=1, STOPPING=1. WATCHDOG_USEC
// asks for WATCHDOG=1 at least that often (it is sent at half of it); WATCHDOG_PID, when set,
// must name this process. The variables are read once and then removed from the environment, so
// that no program started from here speaks to the service manager in this one's name. A message
// that cannot be sent at once is lost: nothing waits for the service manager. A signal that ends
// the process sends STOPPING=1 too. One at a time per process.
class NotifySocket : public ServiceManager {
 public:
  NotifySocket();
  ~NotifySocket() override;
  NotifySocket(const NotifySocket&) = delete;
  NotifySocket& operator=(const NotifySocket&) = delete;

  void Ready() override;
  void Status(std::string_view cp437) override;
  WaitLimit AliveEvery() const override { return aliveEvery_; }
  void Alive() override;
  void Stopping() override;

 private:
  int fd_ = -1;
  int endingStep_ = -1;
  WaitLimit aliveEvery_;
  bool ready_ = false;
};

}  // namespace zintor
