#pragma once
#include <unistd.h>

#include "platform/files/PosixFileSystem.h"
#include "platform/process/EndingSignals.h"
#include "platform/process/NotifySocket.h"
#include "platform/process/StreamEventLog.h"
#include "platform/serial/PosixSerialLine.h"
#include "platform/terminal/PosixTerminal.h"
#include "platform/time/SystemClock.h"

namespace zintor {

// The real machine for a program's main(): clock, terminal, serial line, files, the event lines
// on standard output and the service manager. The signals that end the process are taken (SIGPIPE
// among them) also where there is no terminal or port; each part that holds something gives it back
// through its own step, in a fixed order whatever the order of the members below.
class RealPlatform {
 public:
  RealPlatform() { TakeEndingSignals(); }

  Clock& clock() { return clock_; }
  PosixTerminal& terminal() { return terminal_; }
  Waiter& waiter() { return terminal_; }
  SerialLine& serial() { return serial_; }
  FileSystem& files() { return files_; }
  EventLog& events() { return events_; }
  ServiceManager& service() { return service_; }

 private:
  SystemClock clock_;
  PosixTerminal terminal_{clock_};
  PosixSerialLine serial_{clock_};
  PosixFileSystem files_;
  StreamEventLog events_{clock_, STDOUT_FILENO};
  NotifySocket service_;
};

}  // namespace zintor
