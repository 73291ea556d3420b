// Placeholder until the serial driver lands: no port can be opened.
#include "platform/PosixSerialLine.h"

#include "platform/FatalError.h"

namespace zintor {

struct PosixSerialLine::Impl {};

PosixSerialLine::PosixSerialLine(Clock&) : impl_(std::make_unique<Impl>()) {}
PosixSerialLine::~PosixSerialLine() = default;
// Every open fails with kDeviceUnavailable naming the port, and the settings are ignored, so
// callers always take their device-error path.
void PosixSerialLine::Open(const std::string& port, const std::string&) {
  throw MakeError(err::kDeviceUnavailable, port);
}
// This is always false, because no open succeeds.
bool PosixSerialLine::IsOpen() const {
  return false;
}
std::size_t PosixSerialLine::BytesWaiting() {
  return 0;
}
std::string PosixSerialLine::TakeBytes() {
  return {};
}
void PosixSerialLine::SendLine(std::string_view) {}
void PosixSerialLine::Close() {}
// -1 means there is no descriptor for poll to watch.
int PosixSerialLine::PollFd() const {
  return -1;
}

}  // namespace zintor
