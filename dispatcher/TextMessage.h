#pragma once
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace zintor {

// The text of a page sent as a text message, as plain text work: nothing is sent here.

// The most characters one text-mode message holds.
inline constexpr std::size_t kTextMessageLimit = 160;

// Whether `number` may go to the modem as a message's recipient: decimal digits, one '+' before
// them allowed, nothing else (no blank, comma, quote or letter).
bool IsPhoneNumber(std::string_view number);

// `text` in the GSM 7-bit default alphabet, as far as ASCII reaches it: letters, digits, the
// blank and the marks the alphabet has keep their place; every other character (control bytes,
// Ctrl-Z and Esc among them, brackets, accented CP437 letters) becomes '?'. Cut to
// kTextMessageLimit characters.
std::string GsmText(std::string_view text);

// The message: "Zintor: 2 rings at 03-05-2026 10:00:28", then a blank and `caller` when that is
// not empty ("from 5551234 JOHN DOE"), then a blank and `data` (the digits after the pager number,
// "%N" expanded) when that is not empty; as GsmText.
std::string PageMessage(int rings, const DateTime& at, std::string_view caller,
                        std::string_view data);

}  // namespace zintor
