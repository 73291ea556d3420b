#pragma once
#include <cstdint>

namespace zintor {

// A key as the programs see it: 0 no key, 1-255 a character code (CP437), the negated PC scan
// code for an extended key, 256 and 257 for a lone Alt or Ctrl press that was released.
using KeyCode = std::int16_t;

namespace key {
inline constexpr KeyCode kNone = 0;
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kEsc = 27;
inline constexpr KeyCode kShiftTab = -15;
inline constexpr KeyCode kAltQ = -16;
inline constexpr KeyCode kF1 = -59;
inline constexpr KeyCode kF10 = -68;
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
inline constexpr KeyCode kF11 = -133;
inline constexpr KeyCode kF12 = -134;
inline constexpr KeyCode kLoneAlt = 256;
inline constexpr KeyCode kLoneCtrl = 257;
}  // namespace key

// Bits of the keyboard shift-flags byte.
namespace shift {
inline constexpr std::uint8_t kCtrl = 4;
inline constexpr std::uint8_t kAlt = 8;
}  // namespace shift

}  // namespace zintor
