// Placeholder until the terminal writer and keyboard reader land: plain text output, no keys.
#include "platform/PosixTerminal.h"

#include <unistd.h>

#include "platform/Cp437.h"

namespace zintor {

struct PosixTerminal::Impl {};

PosixTerminal::PosixTerminal(Clock&) : impl_(std::make_unique<Impl>()) {}
PosixTerminal::~PosixTerminal() = default;
// Screen images are not drawn, so only text from Echo appears.
void PosixTerminal::Present(const ScreenImage&) {}
// The CP437 text is turned into UTF-8 and written straight to descriptor 1, with a newline when
// lineEnd is set. The result of write is discarded.
void PosixTerminal::Echo(std::string_view cp437, bool lineEnd) {
  std::string out = Cp437ToUtf8(cp437);
  if (lineEnd) out += '\n';
  (void)!write(1, out.data(), out.size());
}
void PosixTerminal::Bell() {}
// No key ever arrives, so input comes only through Echo-free paths.
std::optional<KeyCode> PosixTerminal::TakeKey() {
  return std::nullopt;
}
void PosixTerminal::DiscardKeys() {}
std::uint8_t PosixTerminal::ShiftFlags() {
  return 0;
}
std::uint8_t PosixTerminal::EquipmentByte() {
  return 0x20;
}
std::uint8_t PosixTerminal::CrtPortByte() {
  return 0xD4;
}
// This reports non-interactive to callers that check it.
bool PosixTerminal::Interactive() {
  return false;
}
// This only sleeps for the given seconds, without watching the serial line; zero or a negative
// value returns at once.
void PosixTerminal::WaitForInput(SerialLine*, double seconds) {
  if (seconds > 0) usleep(static_cast<useconds_t>(seconds * 1e6));
}
void PosixTerminal::Suspend() {}
void PosixTerminal::Resume() {}

}  // namespace zintor
