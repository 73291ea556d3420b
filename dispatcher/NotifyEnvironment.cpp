/*
 * Turns a PageEvent into the notify program's environment entries. The number keeps only its
 * digits, and the other text fields become printable ASCII within a length limit.
 */
#include "dispatcher/NotifyEnvironment.h"

#include <cstdio>
#include <cstdlib>

#include "platform/text/TrimBlanks.h"

namespace zintor {

std::string IsoTime(const DateTime& t) {
  const int offset = std::abs(t.utcOffsetMinutes);
  char text[64];
  // For example, utcOffsetMinutes -90 gives offset 90, so the sign is '-' and the offset part is
  // "01:30".
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.utcOffsetMinutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
  return text;
}

std::string DigitsOnly(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::string PrintableAscii(std::string_view text, std::size_t limit) {
  std::string out;
  for (const char c : text) out += c >= 0x20 && c <= 0x7E ? c : '?';
  // Trimmed before and after the cut, because a cut can end on a blank: "A B" with limit 2 becomes
  // "A ", then "A".
  out = std::string(TrimBlanks(out));
  if (out.size() > limit) out = std::string(TrimBlanks(out.substr(0, limit)));
  return out;
}

std::vector<std::string> PageEnvironment(const PageEvent& e) {
  // Any other kind of caller number leaves ZINTOR_CALLER_NUMBER empty, since the entry is always
  // given.
  const bool numberGiven = e.caller.kind == Caller::Number::kGiven;
  return {
      "ZINTOR_EVENT=page",
      "ZINTOR_RESULT=" + PrintableAscii(e.result, 64),
      "ZINTOR_TIME=" + IsoTime(e.time),
      "ZINTOR_RINGS=" + std::to_string(e.rings),
      "ZINTOR_CALLER_NUMBER=" + (numberGiven ? DigitsOnly(e.caller.number) : std::string()),
      "ZINTOR_CALLER_NAME=" + PrintableAscii(e.caller.name, kNotifyNameLimit),
      "ZINTOR_PORT=" + PrintableAscii(e.port, 255),
  };
}

}  // namespace zintor
