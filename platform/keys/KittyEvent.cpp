/*
 * Turns one kitty-protocol key event into the program's key codes. FunctionKeyCode covers keys
 * that type no character: Enter, Esc, Tab and Backspace by their numbers, the keypad through two
 * tables, and the rest of the private-use range as no key; for any other key it returns nothing.
 * TextKeyCodes tries, in turn, Alt or Ctrl with the key's US-layout place, the reported text, the
 * shifted character, and last the key itself with Shift and Caps Lock applied. HeldBit and
 * IsModifier classify the modifier keys' own codes.
 */
#include "platform/keys/KittyEvent.h"

#include <iterator>

#include "platform/keys/KeyTables.h"

namespace zintor::kitty {

using namespace keytables;

namespace {

// The protocol's codes for keys without a character.
constexpr int kLeftCtrlKey = 57442;
constexpr int kLeftAltKey = 57443;
constexpr int kRightCtrlKey = 57448;
constexpr int kRightAltKey = 57449;
constexpr int kFirstModifierKey = 57441;
constexpr int kLastModifierKey = 57452;
constexpr int kKeypad0 = 57399;
constexpr int kKeypadBegin = 57427;  // the keypad's centre: no key
constexpr int kPrivateUse = 57344;
constexpr int kPrivateUseEnd = 0xF900;

// The keypad from its 0: digits and operators as their characters, then the keys the others
// stand for.
constexpr char kKeypadChars[] = "0123456789./*-+\r=,";
// Keypad codes from kKeypad0 + 18 onwards are cursor and editing keys, taken in this order.
constexpr Ext kKeypadKeys[] = {Ext::kLeft, Ext::kRight, Ext::kUp,  Ext::kDown, Ext::kPgUp,
                               Ext::kPgDn, Ext::kHome,  Ext::kEnd, Ext::kIns,  Ext::kDel};
// Less one for the string literal's closing null: 18 characters.
constexpr int kKeypadCharCount = static_cast<int>(std::size(kKeypadChars)) - 1;
// 18 characters plus 10 keys must equal the 28 codes from kKeypad0 up to kKeypadBegin, so growing
// one table without shrinking the other fails to compile.
static_assert(kKeypadCharCount + std::size(kKeypadKeys) == kKeypadBegin - kKeypad0,
              "every keypad key up to its centre");

KeyCode KeypadKeyCode(int key, unsigned mods) {
  const int i = key - kKeypad0;
  // Example: key 57409 gives i = 10, the '.' of the keypad; 57417 gives i = 18, past the
  // characters, so kKeypadKeys[0], Left, with the modifiers.
  if (i < kKeypadCharCount) return static_cast<KeyCode>(kKeypadChars[i]);
  if (key < kKeypadBegin) return WithModifiers(kKeypadKeys[i - kKeypadCharCount], mods);
  return key::kNone;
}

// Ctrl with a letter or with [ \ ]: the control code it types, if any.
std::optional<KeyCode> CtrlCode(char32_t c) {
  // Upper and lower case give the same code: 'a' (0x61) and 'A' (0x41) both give 1.
  if (IsLetter(c)) return static_cast<KeyCode>(c & 0x1F);
  // '[' gives 27, '\\' 28, ']' 29.
  if (c == '[' || c == '\\' || c == ']') return static_cast<KeyCode>(c - '[' + 27);
  return std::nullopt;
}

}  // namespace

std::optional<char32_t> Event::Shifted() const {
  // Part 1 of the first parameter; -1 stands for absent, since no character is negative.
  const int c = p_.Get(0, 1, -1);
  if (c < 0) return std::nullopt;
  return static_cast<char32_t>(c);
}

std::uint8_t HeldBit(int key) {
  switch (key) {
    case kLeftAltKey:
      return kLeftAlt;
    case kRightAltKey:
      return kRightAlt;
    case kLeftCtrlKey:
      return kLeftCtrl;
    case kRightCtrlKey:
      return kRightCtrl;
    default:
      return 0;
  }
}

bool IsModifier(int key) {
  return key >= kFirstModifierKey && key <= kLastModifierKey;
}

std::optional<KeyCode> FunctionKeyCode(const Event& e) {
  switch (e.Key()) {
    case 13:
      return key::kEnter;
    case 27:
      return key::kEsc;
    case 9:
      return (e.Mods() & kModShift) ? key::kShiftTab : key::kTab;
    case 8:
    case 127:
      return key::kBackspace;
    default:
      break;
  }
  // The range includes the keypad's centre, which KeypadKeyCode turns into no key.
  if (e.Key() >= kKeypad0 && e.Key() <= kKeypadBegin) return KeypadKeyCode(e.Key(), e.Mods());
  // Other private-use codes below 0xF900 are still keys, so they give no key rather than being
  // typed as characters.
  if (e.Key() >= kPrivateUse && e.Key() < kPrivateUseEnd) return key::kNone;  // F13 on, media
  return std::nullopt;
}

std::vector<KeyCode> TextKeyCodes(const Event& e) {
  const unsigned mods = e.Mods();
  // With Alt and Ctrl the key's place on a US keyboard counts.
  if (mods & kModAlt) {
    // Alt is tried before Ctrl: with both held, Alt's code wins when the key has one.
    if (auto alt = AltKey(e.BaseLayoutKey())) return {*alt};
  }
  if (mods & kModCtrl) {
    if (auto ctrl = CtrlCode(e.BaseLayoutKey())) return {*ctrl};
  }
  // Reported text takes precedence over the key and its shifted form; each character is mapped on
  // its own.
  if (!e.Text().empty()) {
    std::vector<KeyCode> codes;
    for (int c : e.Text()) codes.push_back(Printable(static_cast<char32_t>(c)));
    return codes;
  }
  const bool shifted = (mods & kModShift) != 0;
  if (shifted && e.Shifted()) return {Printable(*e.Shifted())};
  auto c = static_cast<char32_t>(e.Key());
  // A letter is made upper case when exactly one of Shift and Caps Lock is on: 'a' with Shift
  // gives 'A', with both gives 'a'.
  if (IsLetter(c) && shifted != ((mods & kModCapsLock) != 0)) c &= ~char32_t{0x20};
  return {Printable(c)};
}

}  // namespace zintor::kitty
