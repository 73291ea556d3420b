#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zintor {

// The serial port the modem is on. Every failure throws FatalError with the device named.
class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Opens `port` (COM1-COM4 or a device path) as `options` describes it, for example
  // "COM1:2400,N,8,1": raises DTR and RTS and waits up to 10 s for DSR.
  virtual void Open(const std::string& port, const std::string& options) = 0;
  virtual bool IsOpen() const = 0;
  // How many received bytes are waiting; never waits.
  virtual std::size_t BytesWaiting() = 0;
  // Takes every received byte that is waiting; never waits. After BytesWaiting, these are the
  // bytes it counted: what arrives later waits for the next take.
  virtual std::string TakeBytes() = 0;
  // Sends the bytes of `text` and one carriage return, waiting up to 1 s per byte for CTS and DSR.
  virtual void SendLine(std::string_view text) = 0;
  // Sends the bytes of `text` alone, as SendLine does.
  virtual void SendBytes(std::string_view text) = 0;
  // Lets queued output drain, drops DTR and RTS and releases the port. Does nothing when closed.
  virtual void Close() = 0;
  // A descriptor that polls readable when bytes arrive, or -1.
  virtual int PollFd() const { return -1; }
};

}  // namespace zintor
