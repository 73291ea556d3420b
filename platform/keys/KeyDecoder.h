#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/KeyCode.h"
#include "platform/MonotonicTime.h"

namespace zintor {

class CsiParams;

// Turns the bytes a terminal sends into key codes. Pure: no I/O and no clock of its own; the
// reader feeds it bytes and tells it what time it is.
class KeyDecoder {
 public:
  // How long a lone ESC waits for a following byte before it counts as the Esc key.
  static constexpr std::chrono::microseconds kEscTimeout = std::chrono::milliseconds(25);
  // How long after the queries the terminal's answers may still be on their way. Until the last
  // of them is in (or this has passed) an ESC is never the Esc key: its answer's pieces are sent
  // together, so a gap between them is the link's doing (a stalled or lossy link), and an ESC is
  // the start of an answer until it has come whole. A round trip even over a satellite or a
  // loaded mobile link fits in it several times over.
  static constexpr std::chrono::microseconds kAnswerWindow = std::chrono::seconds(2);
  // Most bytes a control sequence may hold after its opening ESC [; one that goes on longer is
  // no terminal's and is given up: the byte beyond the bound and all that follow are keys again.
  static constexpr std::size_t kMaxSequence = 256;

  // `erase` is the terminal's erase character (termios VERASE); it and 8 are Backspace.
  explicit KeyDecoder(std::uint8_t erase = 127) : erase_(erase) {}

  // Bytes as they arrive from the terminal, at `now`.
  void Feed(std::string_view bytes, MonotonicTime now);
  // Time passes: a lone ESC older than the timeout becomes Esc (and ESC with only the opening
  // of a sequence after it becomes Alt with that key); an answer still unfinished when the
  // start-up window closes is dropped.
  void Tick(MonotonicTime now);
  // The next decoded key, if one is ready.
  bool Next(KeyCode& key);
  // The time at which Tick must be called to settle a pending ESC, if one is pending.
  std::optional<MonotonicTime> Deadline() const;
  // The shift flags (bits 8 Alt, 4 Ctrl) as modifier events of the kitty keyboard protocol set
  // them; 0 where the terminal sends none.
  std::uint8_t ShiftFlags() const;
  // The terminal has just been asked for its keyboard protocol, its cursor style and then for
  // its device attributes, at `now`. Until the attributes come back (CSI ? ... c, which every
  // terminal answers and which comes after the other answers) or the window ends, an ESC waits
  // for what follows it however long that takes, so that an answer split in transit is not taken
  // for keys, and ESC P opens the cursor style's answer (DCS 1 $ r Ps SP q ST) instead of being
  // Alt+P.
  void AwaitAnswer(MonotonicTime now);
  // The cursor style (DECSCUSR's number, 0 to 6) the terminal reported in the start-up window.
  std::optional<int> CursorStyle() const { return cursorStyle_; }
  // Whether the terminal answered the kitty keyboard protocol's query (CSI ? flags u).
  bool KittyAnswered() const { return kittyAnswered_; }
  // Whether the terminal answered the device attributes query.
  bool AttributesAnswered() const { return attributesAnswered_; }
  // Drops every decoded key, and whatever the sequence in progress would give (its remaining
  // bytes are still swallowed, so they cannot turn into keys).
  void Clear();

 private:
  enum class State : std::uint8_t {
    kGround,
    kUtf8,        // inside a multi-byte character
    kEsc,         // after ESC
    kCsi,         // after ESC [
    kCsiBracket,  // after ESC [ [ (console function keys)
    kSs3,         // after ESC O
    kDcs,         // inside the answer to the cursor style's query, after ESC P
    kDcsEsc,      // ... at an ESC that may start its end (ESC backslash)
  };

  void Step(std::uint8_t b, MonotonicTime now);
  void Ground(std::uint8_t b, MonotonicTime now);
  void AfterEsc(std::uint8_t b, MonotonicTime now);
  void InCsi(std::uint8_t b, MonotonicTime now);
  void Utf8(std::uint8_t b, MonotonicTime now);
  void Abort(std::uint8_t b, MonotonicTime now);
  void StartEsc(MonotonicTime now);
  void DispatchCsi(std::uint8_t final);
  void InDcs(std::uint8_t b, MonotonicTime now);
  void DispatchDcs();
  bool AnswerDue(MonotonicTime now) const { return answerUntil_ && now < *answerUntil_; }
  void KittyKey(const CsiParams& params);
  void Modifiers(unsigned mods, std::uint8_t modKey, bool release);
  void Emit(KeyCode key);
  void Finish(KeyCode key);  // the sequence in progress ends, giving `key` (0: none)
  void Settle();             // a pending prefix has timed out

  std::uint8_t erase_;
  State state_ = State::kGround;
  bool mute_ = false;  // Clear() came during the sequence in progress
  bool kittyAnswered_ = false;
  bool attributesAnswered_ = false;
  std::optional<MonotonicTime> answerUntil_;  // an ESC arriving before this waits for the rest
  std::optional<int> cursorStyle_;
  std::uint8_t utf8Left_ = 0;
  std::uint8_t utf8Length_ = 0;
  char32_t utf8Char_ = 0;
  MonotonicTime escDeadline_;    // when the pending ESC settles if nothing follows
  std::size_t seqLength_ = 0;    // bytes of the sequence seen after ESC [ (or ESC P)
  char seq_[kMaxSequence] = {};  // those bytes
  std::uint8_t held_ = 0;        // modifier keys down: left/right Alt, left/right Ctrl
  std::vector<KeyCode> keys_;
  std::size_t head_ = 0;  // keys_ before head_ have been taken
};

}  // namespace zintor
