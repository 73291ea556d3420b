#pragma once
#include <cstdint>
#include <optional>

#include "platform/KeyCode.h"

// What the terminal's key sequences stand for on the PC's keyboard: the extended keys with their
// Shift, Ctrl and Alt codes, Alt with letters and digits, and typed characters as CP437 codes.
namespace zintor::keytables {

// Bits of a sequence's modifier parameter, less one.
inline constexpr unsigned kModShift = 1;
inline constexpr unsigned kModAlt = 2;
inline constexpr unsigned kModCtrl = 4;
inline constexpr unsigned kModCapsLock = 64;

// The extended keys a sequence can name: a key of the keyboard, not yet a code (the code depends
// on the modifiers held with it).
enum class Ext : std::uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};
inline constexpr int kExtCount = static_cast<int>(Ext::kF12) + 1;

// Function key n, 1 to 12.
constexpr Ext FunctionKey(int n) {
  return static_cast<Ext>(static_cast<int>(Ext::kF1) + n - 1);
}

// The key's code without modifiers.
KeyCode PlainKey(Ext ext);
// The key's code under the modifiers `mods` (bits above), as the PC gave it.
KeyCode WithModifiers(Ext ext, unsigned mods);
// The key of a sequence ending in a letter (ESC [ ... X or ESC O X).
std::optional<Ext> LetterKey(std::uint8_t final);
// The key of ESC O x: cursor and function keys, and the keypad in its application mode.
std::optional<KeyCode> Ss3Key(std::uint8_t b);
// The key of ESC [ n ~.
std::optional<Ext> TildeKey(int n);
// Alt with a letter or digit.
std::optional<KeyCode> AltKey(char32_t c);
// A character as a key: its CP437 code, or 0 (no key) where it has none a user could type.
KeyCode Printable(char32_t c);
bool IsLetter(char32_t c);

}  // namespace zintor::keytables
