/*
 * Converts between CP437 codes and Unicode characters and writes characters as UTF-8.
 * Cp437ToUnicode picks a glyph by range: the kLow table for 0-31, a fixed glyph for 127, the code
 * itself for 32-126, and kHigh for 128-255. UnicodeToCp437 answers printable ASCII directly and
 * looks everything else up in a reverse table built from Cp437ToUnicode. Cp437ToUtf8 chains
 * Cp437ToUnicode and AppendUtf8 over a whole string.
 */
#include "platform/text/Cp437.h"

#include <array>
#include <unordered_map>

namespace zintor {
namespace {

// Glyphs of codes 0-31, 127 and 128-255 in order; 0 and 255 show as a blank.
constexpr char32_t kLow[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t kHigh[] =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";
// 128 glyphs plus the literal's terminating null, so `code - 128` indexes 0-127.
static_assert(sizeof(kHigh) / sizeof(kHigh[0]) == 129);

const std::unordered_map<char32_t, std::uint8_t>& ReverseTable() {
  // Built once, on the first call.
  static const auto table = [] {
    std::unordered_map<char32_t, std::uint8_t> t;
    // Codes 0 and 255 are left out, so their blank glyph never maps back to them; going downwards,
    // the lowest code is written last and wins any shared character.
    for (int code = 255 - 1; code >= 1; --code)
      t[Cp437ToUnicode(static_cast<std::uint8_t>(code))] = static_cast<std::uint8_t>(code);
    // 255, shown as a blank, is the PC's no-break space: typed, it is that character.
    t[U'\u00A0'] = 255;
    t[U'\u03B2'] = 225;  // Greek beta, which the PC's 225 also stood for
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return U'\u2302';
  // Codes 32-126 are ASCII and stand for themselves.
  if (code < 127) return code;
  return kHigh[code - 128];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<std::uint8_t>(ch);
  const auto& table = ReverseTable();
  auto it = table.find(ch);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    // Example: U+2302 gives 0xE2, 0x8C, 0x82.
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  // A lower bound only: each code of 128 or more takes two or three bytes.
  out.reserve(cp437.size());
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

}  // namespace zintor
