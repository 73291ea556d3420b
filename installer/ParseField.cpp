// Taking one field from a typed answer. Pure: no console, no state.
#include <algorithm>
#include <optional>

#include "installer/Installer.h"
#include "platform/text/Ascii.h"

namespace zintor {
namespace {

constexpr std::string_view kBlanks = " \t";

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(kBlanks) == std::string_view::npos;
}

// The digits of `text` from `i` on; `i` moves past them.
std::string_view TakeDigits(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return text.substr(start, i - start);
}

// A decimal number's parts: an optional sign, digits, and optionally a point and more digits.
struct Decimal {
  bool negative = false;
  std::string_view whole, fraction;
};

// The field as a decimal number; none when it is not one.
std::optional<Decimal> ReadDecimal(std::string_view field) {
  Decimal number;
  std::size_t i = 0;
  number.negative = field[0] == '-';
  if (field[0] == '-' || field[0] == '+') ++i;
  number.whole = TakeDigits(field, i);
  if (i < field.size() && field[i] == '.') {
    ++i;
    number.fraction = TakeDigits(field, i);
  }
  if (i != field.size() || (number.whole.empty() && number.fraction.empty())) return std::nullopt;
  return number;
}

// The number rounded to the nearest whole one with halves going to the even one, worked out on
// the digits themselves so that no binary fraction can tip a half either way; none when its
// size is beyond any 16-bit number.
std::optional<long> RoundHalfToEven(Decimal number) {
  std::string_view whole = number.whole;
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() > 5) return std::nullopt;  // 100000 or more: no rounding brings it back
  long value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  if (!number.fraction.empty()) {
    const char first = number.fraction[0];
    const bool beyondHalf =
        number.fraction.substr(1).find_first_not_of('0') != std::string_view::npos;
    if (first > '5' || (first == '5' && (beyondHalf || value % 2 == 1))) ++value;
  }
  return number.negative ? -value : value;
}

// A decimal number within the 16-bit range, rounded half to even; an empty field is accepted as
// none.
FieldAnswer TakeNumber(std::string_view field) {
  FieldAnswer answer;
  if (field.empty()) {
    answer.accepted = true;
    return answer;
  }
  const auto number = ReadDecimal(field);
  if (!number) return answer;
  const auto value = RoundHalfToEven(*number);
  if (!value || *value < -32768 || *value > 32767) {
    answer.outOfRange = true;
    return answer;
  }
  answer.accepted = true;
  answer.number = static_cast<int>(*value);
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
