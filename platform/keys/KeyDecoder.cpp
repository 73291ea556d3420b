#include "platform/keys/KeyDecoder.h"

#include <algorithm>
#include <optional>

#include "platform/keys/CsiParams.h"
#include "platform/keys/KeyTables.h"
#include "platform/keys/KittyEvent.h"

namespace zintor {

using namespace keytables;
using kitty::kAlts;
using kitty::kCtrls;

namespace {

constexpr std::uint8_t kEscByte = 0x1B;

// rxvt ends the sequence of a modified key of the ~ kind with a mark of its modifiers in place
// of the ~: $ Shift, ^ Ctrl, @ Ctrl with Shift.
std::optional<unsigned> RxvtModifiers(std::uint8_t final) {
  switch (final) {
    case '$':
      return kModShift;
    case '^':
      return kModCtrl;
    case '@':
      return kModCtrl | kModShift;
    default:
      return std::nullopt;
  }
}

// Whether the parameters so far are digits alone, as before rxvt's $ (anywhere else, as in
// CSI ? 1 ; 2 $ y, a $ is an intermediate byte and the sequence goes on).
bool LoneNumber(const char* s, std::size_t n) {
  return std::all_of(s, s + n, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, MonotonicTime now) {
  Tick(now);
  for (char c : bytes) Step(static_cast<std::uint8_t>(c), now);
}

void KeyDecoder::AwaitAnswer(MonotonicTime now) {
  if (!attributesAnswered_) answerUntil_ = now + kAnswerWindow;
}

void KeyDecoder::Tick(MonotonicTime now) {
  const auto deadline = Deadline();
  if (deadline && now >= *deadline) {
    Settle();
    mute_ = false;
  }
}

bool KeyDecoder::Next(KeyCode& key) {
  if (head_ == keys_.size()) return false;
  key = keys_[head_++];
  if (head_ == keys_.size()) {
    keys_.clear();
    head_ = 0;
  }
  return true;
}

std::optional<MonotonicTime> KeyDecoder::Deadline() const {
  switch (state_) {
    case State::kEsc:
    case State::kSs3:
      return escDeadline_;
    case State::kCsi:
      if (seqLength_ == 0) return escDeadline_;
      return std::nullopt;
    case State::kDcs:
    case State::kDcsEsc:
      return escDeadline_;  // the end of the start-up window
    default:
      return std::nullopt;
  }
}

std::uint8_t KeyDecoder::ShiftFlags() const {
  std::uint8_t flags = 0;
  if (held_ & kAlts) flags |= shift::kAlt;
  if (held_ & kCtrls) flags |= shift::kCtrl;
  return flags;
}

void KeyDecoder::Clear() {
  keys_.clear();
  head_ = 0;
  if (state_ != State::kGround) mute_ = true;
}

void KeyDecoder::Emit(KeyCode key) {
  if (key == 0 || mute_) return;
  if (head_ >= 1024 && head_ * 2 >= keys_.size()) {
    keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  keys_.push_back(key);
}

void KeyDecoder::Finish(KeyCode key) {
  Emit(key);
  state_ = State::kGround;
}

void KeyDecoder::StartEsc(MonotonicTime now) {
  state_ = State::kEsc;
  escDeadline_ = AnswerDue(now) ? *answerUntil_ : now + kEscTimeout;
  mute_ = false;
}

void KeyDecoder::Abort(std::uint8_t b, MonotonicTime now) {
  state_ = State::kGround;
  mute_ = false;
  Ground(b, now);
}

// A prefix that nothing followed in time was Alt with its key, or the Esc key itself.
void KeyDecoder::Settle() {
  switch (state_) {
    case State::kEsc:
      return Finish(key::kEsc);
    case State::kSs3:
      return Finish(*AltKey('O'));
    case State::kCsi:
      return Finish('[');
    case State::kDcs:
    case State::kDcsEsc:
      return Finish(0);  // an answer cut off for good
    default:
      return;
  }
}

void KeyDecoder::Step(std::uint8_t b, MonotonicTime now) {
  switch (state_) {
    case State::kGround:
      Ground(b, now);
      break;
    case State::kUtf8:
      Utf8(b, now);
      break;
    case State::kEsc:
      AfterEsc(b, now);
      break;
    case State::kCsi:
      InCsi(b, now);
      break;
    case State::kCsiBracket:
      if (b >= 'A' && b <= 'E') {
        Finish(PlainKey(FunctionKey(b - 'A' + 1)));
      } else if (b == kEscByte) {
        StartEsc(now);
      } else if (b >= 0x20 && b <= 0x7E) {
        Finish(0);
      } else {
        Abort(b, now);
      }
      break;
    case State::kSs3:
      if (b == kEscByte) {
        StartEsc(now);
      } else if (b >= 0x20 && b <= 0x7E) {
        Finish(Ss3Key(b).value_or(key::kNone));
      } else {
        Abort(b, now);
      }
      break;
    case State::kDcs:
    case State::kDcsEsc:
      InDcs(b, now);
      break;
  }
  if (state_ == State::kGround) mute_ = false;
}

void KeyDecoder::Ground(std::uint8_t b, MonotonicTime now) {
  if (b == kEscByte) {
    StartEsc(now);
  } else if (b == 0) {
    // Ctrl+Space and the like: no key
  } else if (b == erase_ || b == 8 || b == 127) {
    Emit(key::kBackspace);
  } else if (b < 0x80) {
    Emit(b);
  } else if (b >= 0xC2 && b <= 0xF4) {
    utf8Length_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    utf8Left_ = static_cast<std::uint8_t>(utf8Length_ - 1);
    utf8Char_ = b & (0x7Fu >> utf8Length_);
    state_ = State::kUtf8;
  }
  // any other byte cannot start a character and is dropped
}

void KeyDecoder::Utf8(std::uint8_t b, MonotonicTime now) {
  if ((b & 0xC0) != 0x80) {  // the character is cut short: drop it, the byte starts afresh
    state_ = State::kGround;
    mute_ = false;
    Ground(b, now);
    return;
  }
  utf8Char_ = (utf8Char_ << 6) | (b & 0x3Fu);
  if (--utf8Left_ > 0) return;
  const char32_t c = utf8Char_;
  const bool overlong = (utf8Length_ == 3 && c < 0x800) || (utf8Length_ == 4 && c < 0x10000);
  const bool valid = !overlong && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  Finish(valid ? Printable(c) : 0);
}

void KeyDecoder::AfterEsc(std::uint8_t b, MonotonicTime now) {
  switch (b) {
    case kEscByte:  // the first ESC was the Esc key
      Finish(key::kEsc);
      StartEsc(now);
      return;
    case '[':
      state_ = State::kCsi;
      seqLength_ = 0;
      return;
    case 'O':
      state_ = State::kSs3;
      return;
    case 'P':
      if (!AnswerDue(now)) break;
      state_ = State::kDcs;  // the cursor style's answer; it may take the rest of the window
      seqLength_ = 0;
      return;
    default:
      break;
  }
  // Alt with a letter or digit. P (outside the start-up window), ] and _ would open a terminal
  // string, but nothing else the programs ask for is answered with one: they are Alt with that
  // key too.
  if (auto alt = AltKey(b)) return Finish(*alt);
  // Alt with a key the PC gives no Alt code for: the key itself
  state_ = State::kGround;
  Ground(b, now);
}

void KeyDecoder::InCsi(std::uint8_t b, MonotonicTime now) {
  if (b >= 0x40 && b <= 0x7E) {
    if (b == '[' && seqLength_ == 0) {
      state_ = State::kCsiBracket;
    } else {
      DispatchCsi(b);
    }
  } else if (b == '$' && LoneNumber(seq_, seqLength_)) {
    DispatchCsi(b);  // rxvt's Shift with a key of the ~ kind
  } else if (b >= 0x20 && b <= 0x3F && seqLength_ < kMaxSequence) {
    seq_[seqLength_++] = static_cast<char>(b);
  } else if (b == kEscByte) {
    StartEsc(now);
  } else {
    Abort(b, now);
  }
}

void KeyDecoder::InDcs(std::uint8_t b, MonotonicTime now) {
  if (state_ == State::kDcsEsc) {
    if (b == '\\') return DispatchDcs();
    // Not the end: the string was no answer, and the ESC starts afresh.
    StartEsc(now);
    return AfterEsc(b, now);
  }
  if (b == kEscByte) {
    state_ = State::kDcsEsc;
  } else if (b >= 0x20 && b <= 0x7E && seqLength_ < kMaxSequence) {
    seq_[seqLength_++] = static_cast<char>(b);
  } else {
    Abort(b, now);
  }
}

void KeyDecoder::DispatchDcs() {
  // A valid request's answer: 1 $ r, the style's number, then SP q.
  const std::string_view s(seq_, seqLength_);
  constexpr std::string_view kHead = "1$r", kTail = " q";
  if (s.size() == kHead.size() + 1 + kTail.size() && s.starts_with(kHead) && s.ends_with(kTail)) {
    const char digit = s[kHead.size()];
    if (digit >= '0' && digit <= '6') cursorStyle_ = digit - '0';
  }
  Finish(0);
}

void KeyDecoder::DispatchCsi(std::uint8_t final) {
  CsiParams params;
  if (!params.Parse(std::string_view(seq_, seqLength_))) return Finish(0);
  // st's Insert and Delete while its keypad is not in transmit mode (CSI 4 h, insert mode on,
  // and CSI P, delete a character). Under the kitty keyboard protocol CSI P is F1.
  if (params.Private() == 0 && final == 'h' && params.Single() && params.Get(0, 0, 0) == 4) {
    return Finish(PlainKey(Ext::kIns));
  }
  if (final == 'P' && seqLength_ == 0 && !kittyAnswered_) return Finish(PlainKey(Ext::kDel));
  if (params.Private() != 0) {
    if (params.Private() == '?' && final == 'u') kittyAnswered_ = true;
    if (params.Private() == '?' && final == 'c') {
      attributesAnswered_ = true;
      answerUntil_.reset();
    }
    return Finish(0);
  }
  if (final == 'u') return KittyKey(params);
  if (auto mods = RxvtModifiers(final)) {
    const auto ext = params.Single() ? TildeKey(params.Get(0, 0, 0)) : std::nullopt;
    return Finish(ext ? WithModifiers(*ext, *mods) : key::kNone);
  }
  const unsigned mods = params.Mods();
  const bool release = params.Release();
  std::optional<Ext> ext;
  if (final == '~') {
    ext = TildeKey(params.Get(0, 0, 0));
  } else if (params.Get(0, 0, 1) == 1) {
    ext = LetterKey(final);
  }
  if (!ext && final != 'Z') return Finish(0);
  if (kittyAnswered_) Modifiers(mods, 0, release);
  if (release) return Finish(0);
  Finish(ext ? WithModifiers(*ext, mods) : key::kShiftTab);
}

void KeyDecoder::Modifiers(unsigned mods, std::uint8_t modKey, bool release) {
  // Families the event does not itself press or release follow its modifier bits.
  if (!(modKey & kAlts)) {
    if (!(mods & kModAlt)) {
      held_ &= static_cast<std::uint8_t>(~kAlts);
    } else if (!(held_ & kAlts)) {
      held_ |= kitty::kLeftAlt;
    }
  }
  if (!(modKey & kCtrls)) {
    if (!(mods & kModCtrl)) {
      held_ &= static_cast<std::uint8_t>(~kCtrls);
    } else if (!(held_ & kCtrls)) {
      held_ |= kitty::kLeftCtrl;
    }
  }
  if (release) {
    held_ &= static_cast<std::uint8_t>(~modKey);
  } else {
    held_ |= modKey;
  }
}

void KeyDecoder::KittyKey(const CsiParams& params) {
  const kitty::Event e(params);
  Modifiers(e.Mods(), kitty::HeldBit(e.Key()), e.Release());
  if (e.Release() || kitty::IsModifier(e.Key())) return Finish(0);
  if (auto code = kitty::FunctionKeyCode(e)) return Finish(*code);
  for (KeyCode code : kitty::TextKeyCodes(e)) Emit(code);
  Finish(0);
}

}  // namespace zintor
