#pragma once
#include <cstdint>

namespace zintor {

// A key as the programs see it: 0 no key, 1-255 a character code (CP437), the negated PC scan
// code for an extended key, 256 and 257 for a lone Alt or Ctrl press that was released.
using KeyCode = std::int16_t;

namespace key {

// Function key n (1 to 12) alone and with Shift, Ctrl or Alt, as the PC numbers them: F1 to F10
// in runs of ten, F11 and F12 after all the others.
constexpr KeyCode F(int n) {
  return static_cast<KeyCode>(n <= 10 ? -58 - n : -122 - n);
}
constexpr KeyCode ShiftF(int n) {
  return static_cast<KeyCode>(n <= 10 ? -83 - n : -124 - n);
}
constexpr KeyCode CtrlF(int n) {
  return static_cast<KeyCode>(n <= 10 ? -93 - n : -126 - n);
}
constexpr KeyCode AltF(int n) {
  return static_cast<KeyCode>(n <= 10 ? -103 - n : -128 - n);
}

inline constexpr KeyCode kNone = 0;
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kShiftTab = -15;
inline constexpr KeyCode kAltQ = -16;
inline constexpr KeyCode kF1 = F(1);
inline constexpr KeyCode kF10 = F(10);
inline constexpr KeyCode kHome = -71;
inline constexpr KeyCode kUp = -72;
inline constexpr KeyCode kPgUp = -73;
inline constexpr KeyCode kLeft = -75;
inline constexpr KeyCode kRight = -77;
inline constexpr KeyCode kEnd = -79;
inline constexpr KeyCode kDown = -80;
inline constexpr KeyCode kPgDn = -81;
inline constexpr KeyCode kIns = -82;
inline constexpr KeyCode kDel = -83;
inline constexpr KeyCode kF11 = F(11);
inline constexpr KeyCode kF12 = F(12);

// The cursor keys with Ctrl and with Alt (with Shift they give their plain codes).
inline constexpr KeyCode kCtrlLeft = -115;
inline constexpr KeyCode kCtrlRight = -116;
inline constexpr KeyCode kCtrlEnd = -117;
inline constexpr KeyCode kCtrlPgDn = -118;
inline constexpr KeyCode kCtrlHome = -119;
inline constexpr KeyCode kCtrlPgUp = -132;
inline constexpr KeyCode kCtrlUp = -141;
inline constexpr KeyCode kCtrlDown = -145;
inline constexpr KeyCode kCtrlIns = -146;
inline constexpr KeyCode kCtrlDel = -147;
inline constexpr KeyCode kAltHome = -151;
inline constexpr KeyCode kAltUp = -152;
inline constexpr KeyCode kAltPgUp = -153;
inline constexpr KeyCode kAltLeft = -155;
inline constexpr KeyCode kAltRight = -157;
inline constexpr KeyCode kAltEnd = -159;
inline constexpr KeyCode kAltDown = -160;
inline constexpr KeyCode kAltPgDn = -161;
inline constexpr KeyCode kAltIns = -162;
inline constexpr KeyCode kAltDel = -163;

inline constexpr KeyCode kLoneAlt = 256;
inline constexpr KeyCode kLoneCtrl = 257;
}  // namespace key

// Bits of the keyboard shift-flags byte.
namespace shift {
inline constexpr std::uint8_t kCtrl = 4;
inline constexpr std::uint8_t kAlt = 8;
}  // namespace shift

}  // namespace zintor
