/*
 * Maps what a terminal sends for a key to the PC's key codes. Sequences name an Ext key (LetterKey
 * by final byte, TildeKey by number, Ss3Key after ESC O), and PlainKey or WithModifiers then look
 * up its row in kExtended, which is indexed by the Ext value itself. AltKey gives Alt with a
 * letter or digit as a negated scan code, and Printable maps a character to its CP437 code.
 */
#include "platform/keys/KeyTables.h"

#include <iterator>

#include "platform/text/Cp437.h"

namespace zintor::keytables {
namespace {

// Each extended key with its PC codes under Shift, Ctrl and Alt; none where the PC has none.
struct Extended {
  Ext ext;
  KeyCode plain, shift, ctrl, alt;
};

// Function key n's row: its plain, Shift, Ctrl and Alt codes.
constexpr Extended FunctionRow(int n) {
  return {FunctionKey(n), key::F(n), key::ShiftF(n), key::CtrlF(n), key::AltF(n)};
}

constexpr KeyCode kNone = key::kNone;

// Row indexes this array by the Ext value, so the rows must keep Ext's order; the static_asserts
// below reject a missing or misplaced row. The arrows and editing keys have no Shift code, so
// Shift with them gives the plain key.
constexpr Extended kExtended[] = {
    {Ext::kUp, key::kUp, kNone, key::kCtrlUp, key::kAltUp},
    {Ext::kDown, key::kDown, kNone, key::kCtrlDown, key::kAltDown},
    {Ext::kLeft, key::kLeft, kNone, key::kCtrlLeft, key::kAltLeft},
    {Ext::kRight, key::kRight, kNone, key::kCtrlRight, key::kAltRight},
    {Ext::kHome, key::kHome, kNone, key::kCtrlHome, key::kAltHome},
    {Ext::kEnd, key::kEnd, kNone, key::kCtrlEnd, key::kAltEnd},
    {Ext::kPgUp, key::kPgUp, kNone, key::kCtrlPgUp, key::kAltPgUp},
    {Ext::kPgDn, key::kPgDn, kNone, key::kCtrlPgDn, key::kAltPgDn},
    {Ext::kIns, key::kIns, kNone, key::kCtrlIns, key::kAltIns},
    {Ext::kDel, key::kDel, kNone, key::kCtrlDel, key::kAltDel},
    FunctionRow(1),
    FunctionRow(2),
    FunctionRow(3),
    FunctionRow(4),
    FunctionRow(5),
    FunctionRow(6),
    FunctionRow(7),
    FunctionRow(8),
    FunctionRow(9),
    FunctionRow(10),
    FunctionRow(11),
    FunctionRow(12),
};
static_assert(std::size(kExtended) == kExtCount, "a row for every extended key");

constexpr bool EachRowAtItsKey() {
  for (std::size_t i = 0; i < std::size(kExtended); ++i) {
    if (kExtended[i].ext != static_cast<Ext>(i)) return false;
  }
  return true;
}
static_assert(EachRowAtItsKey(), "the rows in the order of Ext");

// No bounds check: ext must be below kExtCount.
const Extended& Row(Ext ext) {
  return kExtended[static_cast<std::size_t>(ext)];
}

// Scan codes of the letter keys, a to z.
constexpr std::uint8_t kLetterScan[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
static_assert(std::size(kLetterScan) == 26, "a scan code for every letter");

// Alt with the digits 1 to 9 and 0, in the order of the keyboard's row.
constexpr KeyCode kAltOne = -120;
// kAltOne minus 9, so 0 follows 9 (-128) as on the keyboard's row.
constexpr KeyCode kAltZero = -129;

}  // namespace

KeyCode PlainKey(Ext ext) {
  return Row(ext).plain;
}

// As the PC's keyboard did: Alt before Ctrl before Shift.
KeyCode WithModifiers(Ext ext, unsigned mods) {
  const Extended& e = Row(ext);
  // Ctrl+Alt+Up gives kAltUp; Shift+Up finds no Shift code and gives kUp.
  if ((mods & kModAlt) && e.alt != kNone) return e.alt;
  if ((mods & kModCtrl) && e.ctrl != kNone) return e.ctrl;
  if ((mods & kModShift) && e.shift != kNone) return e.shift;
  return e.plain;
}

// R, F3's final byte, is left out here and taken only after ESC O, in Ss3Key.
std::optional<Ext> LetterKey(std::uint8_t final) {
  switch (final) {
    case 'A':
      return Ext::kUp;
    case 'B':
      return Ext::kDown;
    case 'C':
      return Ext::kRight;
    case 'D':
      return Ext::kLeft;
    case 'H':
      return Ext::kHome;
    case 'F':
      return Ext::kEnd;
    case 'P':
      return Ext::kF1;
    case 'Q':
      return Ext::kF2;
    case 'S':
      return Ext::kF4;
    default:
      return std::nullopt;
  }
}

std::optional<KeyCode> Ss3Key(std::uint8_t b) {
  if (b == 'R') return PlainKey(Ext::kF3);
  if (b == 'M') return key::kEnter;
  if (b == 'X') return '=';
  // 'j' (0x6A) becomes '*' (0x2A), and 'p' (0x70) becomes '0'.
  if (b >= 'j' && b <= 'y') return static_cast<KeyCode>(b - 0x40);  // * + , - . / 0-9
  if (auto ext = LetterKey(b)) return PlainKey(*ext);
  return std::nullopt;
}

std::optional<Ext> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return Ext::kHome;
    case 2:
      return Ext::kIns;
    case 3:
      return Ext::kDel;
    case 4:
    case 8:
      return Ext::kEnd;
    case 5:
      return Ext::kPgUp;
    case 6:
      return Ext::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      // The numbers skip 16 and 22: 17 gives F6, and 23 gives F11.
      return FunctionKey(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(n - 11);
    case 23:
    case 24:
      return FunctionKey(n - 12);
    default:
      return std::nullopt;
  }
}

std::optional<KeyCode> AltKey(char32_t c) {
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  // The letter's scan code, negated: 'a' gives -30.
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(-kLetterScan[c - 'a']);
  if (c == '0') return kAltZero;
  if (c >= '1' && c <= '9') return static_cast<KeyCode>(kAltOne - static_cast<int>(c - '1'));
  return std::nullopt;
}

KeyCode Printable(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<KeyCode>(c);
  auto code = UnicodeToCp437(c);
  // Codes below 32 and 127 are refused, so a character never comes out as a control key's code.
  if (!code || *code < 32 || *code == 127) return key::kNone;
  return static_cast<KeyCode>(*code);
}

bool IsLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace zintor::keytables
