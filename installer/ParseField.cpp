// Taking one field from a typed answer. Pure: no console, no state.
#include <algorithm>

#include "installer/Installer.h"

namespace zintor {
namespace {

constexpr std::string_view kBlanks = " \t";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(kBlanks) == std::string_view::npos;
}

// The digits of `text` from `i` on; `i` moves past them.
std::string_view TakeDigits(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return text.substr(start, i - start);
}

// A decimal number with an optional sign and an optional fraction, rounded to the nearest whole
// number with halves going to the even one. Worked out on the digits themselves, so no binary
// fraction can tip a half either way.
FieldAnswer TakeNumber(std::string_view field) {
  FieldAnswer answer;
  if (field.empty()) {
    answer.accepted = true;
    return answer;
  }
  std::size_t i = 0;
  const bool negative = field[0] == '-';
  if (field[0] == '-' || field[0] == '+') ++i;
  std::string_view whole = TakeDigits(field, i);
  std::string_view fraction;
  if (i < field.size() && field[i] == '.') {
    ++i;
    fraction = TakeDigits(field, i);
  }
  if (i != field.size() || (whole.empty() && fraction.empty())) return answer;

  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() > 5) {  // 100000 or more: no rounding brings it back into range
    answer.outOfRange = true;
    return answer;
  }
  long value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  if (!fraction.empty()) {
    const char first = fraction[0];
    const bool beyondHalf = fraction.substr(1).find_first_not_of('0') != std::string_view::npos;
    if (first > '5' || (first == '5' && (beyondHalf || value % 2 == 1))) ++value;
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) {
    answer.outOfRange = true;
    return answer;
  }
  answer.accepted = true;
  answer.number = static_cast<int>(value);
  return answer;
}

}  // namespace

FieldAnswer ParseField(std::string_view line, bool numeric) {
  const std::size_t start = std::min(line.find_first_not_of(kBlanks), line.size());
  std::string_view field;
  const bool quoted = start < line.size() && line[start] == '"';
  if (quoted) {
    // An unclosed quote runs to the end of the line.
    const std::size_t close = line.find('"', start + 1);
    field = line.substr(start + 1, close == std::string_view::npos ? close : close - start - 1);
    if (close != std::string_view::npos && !OnlyBlanks(line.substr(close + 1))) return {};
  } else {
    const std::size_t comma = line.find(',', start);
    if (comma != std::string_view::npos) return {};
    const std::size_t last = line.find_last_not_of(kBlanks);
    field = last == std::string_view::npos || last < start ? std::string_view()
                                                           : line.substr(start, last + 1 - start);
  }
  if (numeric) return quoted ? FieldAnswer{} : TakeNumber(field);
  FieldAnswer answer;
  answer.accepted = true;
  answer.text = std::string(field);
  return answer;
}

}  // namespace zintor
