#pragma once
#include "platform/PosixFileSystem.h"
#include "platform/PosixSerialLine.h"
#include "platform/PosixTerminal.h"
#include "platform/SystemClock.h"

namespace zintor {

// The real machine for a program's main(): clock, terminal, serial line and files.
class RealPlatform {
 public:
  Clock& clock() { return clock_; }
  PosixTerminal& terminal() { return terminal_; }
  Waiter& waiter() { return terminal_; }
  SerialLine& serial() { return serial_; }
  FileSystem& files() { return files_; }

 private:
  SystemClock clock_;
  PosixTerminal terminal_{clock_};
  PosixSerialLine serial_{clock_};
  PosixFileSystem files_;
};

}  // namespace zintor
