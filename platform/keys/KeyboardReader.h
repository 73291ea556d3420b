#pragma once
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/KeyCode.h"
#include "platform/MonotonicTime.h"
#include "platform/keys/KeyDecoder.h"

namespace zintor {

// Reads the keyboard without ever blocking: takes the bytes waiting on the input and decodes them
// into keys, noting on the way whether the terminal answered the keyboard protocol query.
class KeyboardReader {
 public:
  KeyboardReader(int fd, std::uint8_t erase) : fd_(fd), decoder_(erase) {}

  // Takes every byte waiting now, then lets the decoder's time run on to `now`.
  void Pump(MonotonicTime now);
  bool Next(KeyCode& key);
  void Clear();
  // True once after keys became ready (or the input ended) since the last call, unless the
  // caller has taken every key since.
  bool TakeFresh();

  // The descriptor to poll for keys, or -1 once the input has ended.
  int PollFd() const { return ended_ ? -1 : fd_; }
  bool Ended() const { return ended_; }
  // When the decoder must be given the time again to settle a lone ESC, if it must.
  std::optional<MonotonicTime> Deadline() const { return decoder_.Deadline(); }
  std::uint8_t ShiftFlags() const { return decoder_.ShiftFlags(); }
  // True once, after the terminal answered the query for its keyboard protocol flags.
  bool TakeProtocolAnswer();
  // The terminal was asked at `now` for its keyboard protocol and cursor style, then for its device
  // attributes: an ESC waits for what follows it until it has answered (see
  // KeyDecoder::AwaitAnswer).
  void AwaitAnswer(MonotonicTime now) { decoder_.AwaitAnswer(now); }
  bool AttributesAnswered() const { return decoder_.AttributesAnswered(); }
  // The cursor style the terminal reported at start-up, if it did.
  std::optional<int> CursorStyle() const { return decoder_.CursorStyle(); }

 private:
  int fd_;
  bool ended_ = false;
  bool protocolTaken_ = false;
  bool fresh_ = false;
  KeyDecoder decoder_;
  std::deque<KeyCode> ready_;
};

}  // namespace zintor
