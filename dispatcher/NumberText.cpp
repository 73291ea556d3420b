#include "dispatcher/NumberText.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text/Ascii.h"

namespace zintor {
namespace {

// Enough significant digits for any longer decimal to round to the same double as all its digits
// do: a double, or the midpoint between two, has at most 767 significant decimal digits.
constexpr std::size_t kKeptDigits = 800;
// Exponents are held below this, far beyond any double's range and still safe to add up.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000;
// Beyond this power of ten every value is 0 or infinite.
constexpr std::int64_t kScaleLimit = 100'000;

bool IsExponentMark(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// The value of a hexadecimal digit, or -1.
int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void NumberText::Add(char c) {
  switch (part_) {
    case Part::kFirst:
      if (c == '&') {
        part_ = Part::kAmpersand;
      } else if (c == '+' || c == '-') {
        negative_ = c == '-';
        part_ = Part::kWhole;
      } else if (IsDigit(c)) {
        AddDigit(c, false);
        part_ = Part::kWhole;
      } else {
        part_ = c == '.' ? Part::kFraction : Part::kDone;
      }
      break;
    case Part::kAmpersand:
      base_ = (c == 'H' || c == 'h') ? 16 : (c == 'O' || c == 'o') ? 8 : 0;
      part_ = base_ != 0 ? Part::kRadix : Part::kDone;
      break;
    case Part::kRadix:
      if (const int digit = DigitValue(c); digit >= 0 && digit < base_)
        radixValue_ = radixValue_ * base_ + digit;
      else
        part_ = Part::kDone;
      break;
    case Part::kWhole:
    case Part::kFraction:
      if (IsDigit(c))
        AddDigit(c, part_ == Part::kFraction);
      else if (c == '.' && part_ == Part::kWhole)
        part_ = Part::kFraction;
      else
        part_ = IsExponentMark(c) ? Part::kExponentSign : Part::kDone;
      break;
    case Part::kExponentSign:
      if (c == '+' || c == '-') {
        exponentNegative_ = c == '-';
        part_ = Part::kExponent;
        break;
      }
      part_ = Part::kExponent;
      [[fallthrough]];
    case Part::kExponent:
      if (IsDigit(c)) {
        exponent_ = std::min(exponent_ * 10 + (c - '0'), kExponentLimit);
        anyExponentDigit_ = true;
      } else {
        part_ = Part::kDone;
      }
      break;
    case Part::kDone:
      break;
  }
}

void NumberText::AddDigit(char c, bool inFraction) {
  anyDigit_ = true;
  if (digits_.empty() && c == '0') {
    if (inFraction) --point_;
    return;
  }
  if (!inFraction) ++point_;
  if (digits_.size() < kKeptDigits)
    digits_ += c;
  else if (c != '0')
    moreDigits_ = true;
}

double NumberText::Value() const {
  if (base_ != 0) return radixValue_;
  if (!anyDigit_) return 0;
  if (digits_.empty()) return negative_ ? -0.0 : 0.0;
  const std::int64_t exponent =
      anyExponentDigit_ ? (exponentNegative_ ? -exponent_ : exponent_) : 0;
  const std::int64_t scale = std::clamp(point_ + exponent, -kScaleLimit, kScaleLimit);
  // The kept digits, and one more that stands for every dropped digit that was not 0, round
  // just as all the digits would.
  const std::string text = std::string(negative_ ? "-0." : "0.") + digits_ +
                           (moreDigits_ ? "1" : "") + "e" + std::to_string(scale);
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

}  // namespace zintor
