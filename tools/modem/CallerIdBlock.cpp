#include "tools/modem/CallerIdBlock.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/TrimBlanks.h"

namespace zintor::modem {
namespace {

bool Printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::string TwoByTwo(int high, int low) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d%02d", high, low);
  return digits;
}

}  // namespace

std::optional<CallerIdCall> MakeCallerIdCall(std::string_view number, std::string_view name) {
  number = TrimBlanks(number);
  name = TrimBlanks(name);
  if (number.empty() || number.find(' ') != std::string_view::npos || !Printable(number) ||
      !Printable(name)) {
    return std::nullopt;
  }
  return CallerIdCall{std::string(number), std::string(name)};
}

std::string CallerIdBlock(const CallerIdCall& call, const DateTime& t, bool compact) {
  const std::string_view equals = compact ? "=" : " = ";
  std::string block = "\r\n";
  const auto line = [&](std::string_view tag, std::string_view value) {
    ((block += tag) += equals) += value;
    block += "\r\n";
  };
  line("DATE", TwoByTwo(t.month, t.day));
  line("TIME", TwoByTwo(t.hour, t.minute));
  line("NMBR", call.number);
  if (!call.name.empty()) line("NAME", call.name);
  return block;
}

}  // namespace zintor::modem
