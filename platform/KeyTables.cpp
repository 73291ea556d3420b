#include "platform/KeyTables.h"

#include "platform/Cp437.h"

namespace zintor::keytables {
namespace {

// Each extended key with its PC codes under Shift, Ctrl and Alt; 0 where the PC has none.
struct Extended {
  KeyCode plain, shift, ctrl, alt;
};

constexpr Extended kExtended[] = {
    {-72, 0, -141, -152},     {-80, 0, -145, -160},   {-75, 0, -115, -155},
    {-77, 0, -116, -157},     {-71, 0, -119, -151},   {-79, 0, -117, -159},
    {-73, 0, -132, -153},     {-81, 0, -118, -161},   {-82, 0, -146, -162},
    {-83, 0, -147, -163},     {-59, -84, -94, -104},  {-60, -85, -95, -105},
    {-61, -86, -96, -106},    {-62, -87, -97, -107},  {-63, -88, -98, -108},
    {-64, -89, -99, -109},    {-65, -90, -100, -110}, {-66, -91, -101, -111},
    {-67, -92, -102, -112},   {-68, -93, -103, -113}, {-133, -135, -137, -139},
    {-134, -136, -138, -140},
};

// Scan codes of the letter keys, a to z.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

KeyCode PlainKey(int ext) {
  return kExtended[ext].plain;
}

// As the PC's keyboard did: Alt before Ctrl before Shift.
KeyCode WithModifiers(int ext, unsigned mods) {
  const Extended& e = kExtended[ext];
  if ((mods & kModAlt) && e.alt) return e.alt;
  if ((mods & kModCtrl) && e.ctrl) return e.ctrl;
  if ((mods & kModShift) && e.shift) return e.shift;
  return e.plain;
}

// The key of a sequence ending in a letter (ESC [ ... X or ESC O X).
int LetterKey(std::uint8_t final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF2;
    case 'S':
      return kF4;
    default:
      return kNoExt;
  }
}

// The key of ESC O x: cursor and function keys, and the keypad in its application mode.
KeyCode Ss3Key(std::uint8_t b) {
  if (b == 'R') return kExtended[kF3].plain;
  if (b == 'M') return key::kEnter;
  if (b == 'X') return '=';
  if (b >= 'j' && b <= 'y') return static_cast<KeyCode>(b - 0x40);  // * + , - . / 0-9
  const int ext = LetterKey(b);
  return ext == kNoExt ? 0 : kExtended[ext].plain;
}

// The key of ESC [ n ~.
int TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kF6 + (n - 17);
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return kNoExt;
  }
}

// Alt with a letter or digit; 0 for any other character.
KeyCode AltKey(char32_t c) {
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(-kLetterScan[c - 'a']);
  if (c == '0') return -129;
  if (c >= '1' && c <= '9') return static_cast<KeyCode>(-120 - static_cast<int>(c - '1'));
  return 0;
}

// A character as a key: its CP437 code, or 0 where it has none a user could type.
KeyCode Printable(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<KeyCode>(c);
  auto code = UnicodeToCp437(c);
  if (!code || *code < 32 || *code == 127) return 0;
  return static_cast<KeyCode>(*code);
}

bool IsLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace zintor::keytables
