#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/SerialLine.h"

namespace zintor {

// A serial port on POSIX termios: COM1-COM4 are /dev/ttyS0-3, a name with a '/' is a device path.
// An open port is held with an exclusive flock and with the UUCP lock file in the first of
// `lockFolders` that exists (where that folder cannot be written, with the flock alone).
class PosixSerialLine : public SerialLine {
 public:
  explicit PosixSerialLine(Clock& clock);
  PosixSerialLine(Clock& clock, std::vector<std::string> lockFolders);
  ~PosixSerialLine() override;
  PosixSerialLine(const PosixSerialLine&) = delete;
  PosixSerialLine& operator=(const PosixSerialLine&) = delete;

  void Open(const std::string& port, const std::string& options) override;
  bool IsOpen() const override;
  std::size_t BytesWaiting() override;
  std::string TakeBytes() override;
  void SendLine(std::string_view text) override;
  void SendBytes(std::string_view text) override;
  void Close() override;
  int PollFd() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zintor
