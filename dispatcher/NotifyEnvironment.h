#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "dispatcher/CallerId.h"
#include "platform/Clock.h"

namespace zintor {

// What the notify program is told about one page.
struct PageEvent {
  std::string result;  // the modem's final result: "NO CARRIER", "BUSY", ...
  DateTime time;       // when the page was recorded
  int rings = 0;       // the rings counted before it
  Caller caller;       // who rang, as far as caller ID said
  std::string port;    // the Port setting
};

// The most characters of the caller's name the program is given.
inline constexpr std::size_t kNotifyNameLimit = 32;

// The page as the program's environment entries ("NAME=value"): ZINTOR_EVENT=page, ZINTOR_RESULT,
// ZINTOR_TIME, ZINTOR_RINGS, ZINTOR_CALLER_NUMBER (digits only), ZINTOR_CALLER_NAME (printable
// ASCII only, at most kNotifyNameLimit characters) and ZINTOR_PORT, each given even when empty.
std::vector<std::string> PageEnvironment(const PageEvent& e);

// ISO 8601 with the offset from UTC: "2026-12-13T10:06:58+01:00".
std::string IsoTime(const DateTime& t);

// The digits of `text`, nothing else.
std::string DigitsOnly(std::string_view text);

// `text` as printable ASCII: any other byte becomes '?', blanks at either end go, and at most
// `limit` characters stay.
std::string PrintableAscii(std::string_view text, std::size_t limit);

}  // namespace zintor
