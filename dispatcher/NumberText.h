#pragma once
#include <cstdint>
#include <string>

namespace zintor {

// The value of the number at the start of a text that comes one character at a time, as a
// single-precision real would hold it: sign, digits, fraction and exponent (E or D), or &H
// hexadecimal and &O octal; 0 when no number is there. What follows the number is passed over.
// However long the text, only a bounded part of it is kept: the leading significant digits
// (enough to round as the whole would), and counts.
class NumberText {
 public:
  void Add(char c);
  double Value() const;

 private:
  enum class Part {
    kFirst,
    kAmpersand,
    kRadix,
    kWhole,
    kFraction,
    kExponentSign,
    kExponent,
    kDone
  };

  void AddDigit(char c, bool inFraction);

  Part part_ = Part::kFirst;
  // &H and &O: the value as it grows.
  int base_ = 0;
  double radixValue_ = 0;
  // Decimal: the value is 0.<digits_> times ten to (point_ + exponent_), negated if negative_.
  bool negative_ = false;
  bool anyDigit_ = false;
  std::string digits_;       // the significant digits kept, from the first that is not 0
  bool moreDigits_ = false;  // a digit other than 0 came after the kept ones
  std::int64_t point_ = 0;   // where the decimal point stands after the first kept digit
  bool exponentNegative_ = false;
  std::int64_t exponent_ = 0;  // held short of overflowing: far beyond any real's range
  bool anyExponentDigit_ = false;
};

}  // namespace zintor
