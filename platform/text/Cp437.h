#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintor {

// The Unicode character shown for a CP437 code: 1-31 and 127 as their PC glyphs, 0 and 255 as
// blanks, so no code ever reaches a terminal as a control character.
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 code of a Unicode character, if CP437 has it (0 is never given back; 255 only for
// the no-break space, not for the blank it is shown as).
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Appends the UTF-8 form of `ch` to `out`.
void AppendUtf8(std::string& out, char32_t ch);

// CP437 text as UTF-8, every code as its glyph.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace zintor
