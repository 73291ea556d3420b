#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/KeyCode.h"
#include "platform/keys/CsiParams.h"

// Key events of the kitty keyboard protocol: ESC [ key[:shifted[:base]] ; mods[:event] ; text u.
namespace zintor::kitty {

// The modifier keys whose presses and releases the shift flags follow, as bits of the set held.
inline constexpr std::uint8_t kLeftAlt = 1;
inline constexpr std::uint8_t kRightAlt = 2;
inline constexpr std::uint8_t kLeftCtrl = 4;
inline constexpr std::uint8_t kRightCtrl = 8;
inline constexpr std::uint8_t kAlts = kLeftAlt | kRightAlt;
inline constexpr std::uint8_t kCtrls = kLeftCtrl | kRightCtrl;

// One event, its fields by name.
class Event {
 public:
  explicit Event(const CsiParams& params) : p_(params) {}

  // The key: the character it types unshifted, or one of the protocol's codes for the others.
  int Key() const { return p_.Get(0, 0, 0); }
  // The character the key types with Shift, where the terminal tells it.
  std::optional<char32_t> Shifted() const;
  // The key's place on a US keyboard where the terminal tells it (another layout), else the key.
  char32_t BaseLayoutKey() const { return static_cast<char32_t>(p_.Get(0, 2, Key())); }
  unsigned Mods() const { return p_.Mods(); }
  bool Release() const { return p_.Release(); }
  // The characters the key typed, where the terminal reports them.
  std::span<const int> Text() const { return p_.Parts(2); }

 private:
  const CsiParams& p_;
};

// The bit of the held set that a key is (Alt and Ctrl, left and right); 0 for any other.
std::uint8_t HeldBit(int key);
// Whether a key is a modifier of any kind (Shift, Ctrl, Alt, Super, Hyper, Meta, ...).
bool IsModifier(int key);
// The code of a press of a key that types no character (Enter, Esc, Tab, Backspace, the
// keypad's keys, function and media keys: none for the last two); nothing for a character key.
std::optional<KeyCode> FunctionKeyCode(const Event& e);
// The codes a press of a character key gives (0 for a character with no code).
std::vector<KeyCode> TextKeyCodes(const Event& e);

}  // namespace zintor::kitty
