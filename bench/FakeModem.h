#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/PtySession.h"

// A pseudo-terminal that zintor opens as its serial port while the bench plays the modem on the
// other side: the bench writes RING itself, so its clock stamps the very write.
namespace zintor::bench {

class FakeModem {
 public:
  FakeModem();
  ~FakeModem();
  FakeModem(const FakeModem&) = delete;
  FakeModem& operator=(const FakeModem&) = delete;

  // The device zintor is to open.
  const std::string& device() const { return device_; }
  // Sends bytes as the modem does.
  void Write(std::string_view bytes);
  // Waits until zintor has sent `command` (it ends with CR), reading zintor's screen meanwhile;
  // false when the time is up.
  bool AwaitCommand(e2e::PtySession& s, std::string_view command,
                    std::chrono::milliseconds timeout);

  // Bytes written to the program that it has not read yet.
  std::size_t Unread() const;
  // Blocks until the program sends something (nothing else is read meanwhile) and takes it;
  // gives back the monotonic time in microseconds at which it was seen, or nothing when the time
  // is up.
  std::optional<double> AwaitBytes(std::chrono::milliseconds timeout);
  // The next command the program sent, ended by its carriage return (left out); nothing while
  // none has come whole.
  std::optional<std::string> TakeCommand();
  // Waits until the program has sent `end` (a text message's Ctrl-Z) and drops what came up to it
  // and with it; false when the time is up.
  bool AwaitEnd(char end, std::chrono::milliseconds timeout);
  // Takes what the program sent, without waiting.
  void Read();
  // The modem's side of the line, to wait on.
  int fd() const { return master_; }

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so that the line never hangs up between zintor's opens
  std::string device_;
  std::string heard_;
};

}  // namespace zintor::bench
