#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/KeyCode.h"

namespace zintor {

// Turns the bytes a terminal sends into key codes. Pure: no I/O and no clock of its own; the
// reader feeds it bytes and tells it how much time has passed.
class KeyDecoder {
 public:
  // How long a lone ESC waits for a following byte before it counts as the Esc key.
  static constexpr std::int64_t kEscTimeoutMicros = 25000;

  // `erase` is the terminal's erase character (termios VERASE); it and 8 are Backspace.
  explicit KeyDecoder(std::uint8_t erase = 127) : erase_(erase) {}

  // Bytes as they arrive from the terminal, at monotonic time `nowMicros`.
  void Feed(std::string_view bytes, std::int64_t nowMicros);
  // Time passes: a lone ESC older than the timeout becomes Esc.
  void Tick(std::int64_t nowMicros);
  // The next decoded key, if one is ready.
  bool Next(KeyCode& key);
  // The monotonic time at which Tick must be called to settle a pending ESC, or -1.
  std::int64_t Deadline() const;
  // The shift flags (bits 8 Alt, 4 Ctrl) as modifier events of the kitty keyboard protocol set
  // them; 0 where the terminal sends none.
  std::uint8_t ShiftFlags() const { return shift_; }
  // Drops every decoded key and any partial sequence.
  void Clear();

 private:
  void Decode(bool flushEsc);

  std::uint8_t erase_;
  std::string pending_;             // bytes not yet decoded
  std::int64_t pendingSince_ = -1;  // when the first pending byte arrived
  std::deque<KeyCode> keys_;
  std::uint8_t shift_ = 0;
};

}  // namespace zintor
