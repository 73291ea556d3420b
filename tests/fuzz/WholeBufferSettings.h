// The settings reader as it first was: the whole file in memory, then read. The fuzz target holds
// the reader that takes the file a piece at a time to it, byte for byte.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dispatcher/Dispatcher.h"
#include "platform/process/FatalError.h"

namespace zintor::whole {

inline constexpr std::size_t kValueWidth = 17;
inline constexpr char kCr = '\r', kLf = '\n', kEndOfData = '\x1A';

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The value of the number at the start of `text` as a single-precision real would hold it:
// sign, digits, fraction and exponent, or &H hexadecimal and &O octal; 0 when none is there.
inline double NumberValue(std::string_view text) {
  if (text.size() >= 2 && text[0] == '&' &&
      (text[1] == 'H' || text[1] == 'h' || text[1] == 'O' || text[1] == 'o')) {
    const int base = (text[1] == 'H' || text[1] == 'h') ? 16 : 8;
    double value = 0;
    for (char c : text.substr(2)) {
      int digit;
      if (IsDigit(c))
        digit = c - '0';
      else if (base == 16 && c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else if (base == 16 && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else
        break;
      if (digit >= base) break;
      value = value * base + digit;
    }
    return value;
  }
  // The longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
  std::string number;
  std::size_t i = 0;
  auto take = [&](auto accept) {
    while (i < text.size() && accept(text[i])) number += text[i++];
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  const std::size_t digitsFrom = number.size();
  take(IsDigit);
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    take(IsDigit);
  }
  if (number.find_first_of("0123456789", digitsFrom) == std::string::npos) return 0;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const std::size_t expDigits = j;
    while (j < text.size() && IsDigit(text[j])) exponent += text[j++];
    if (j > expDigits) number += exponent;
  }
  return static_cast<float>(std::strtod(number.c_str(), nullptr));
}

// The settings file's bytes as the reader sees them: up to the first Ctrl-Z, NULs left out.
class SettingsReader {
 public:
  explicit SettingsReader(std::string_view data) {
    data = data.substr(0, data.find(kEndOfData));
    data_.reserve(data.size());
    for (char c : data)
      if (c != '\0') data_ += c;
  }

  // Everything up to the next CR (which is consumed, with a LF right after it). A LF that does
  // not follow a CR belongs to the value, and so does a CR right after such a LF.
  std::string ReadLine() {
    if (AtEnd()) throw MakeError(err::kInputPastEnd);
    std::string value;
    bool afterLf = false;
    while (!AtEnd()) {
      const char c = data_[pos_++];
      if (c == kCr && !afterLf) {
        if (!AtEnd() && data_[pos_] == kLf) ++pos_;
        return value;
      }
      value += c;
      afterLf = c == kLf;
    }
    return value;
  }

  // A number: blanks skipped, its text up to a blank, comma or CR, then what follows consumed.
  std::int16_t ReadNumber() {
    while (!AtEnd() && data_[pos_] == ' ') ++pos_;
    if (AtEnd()) throw MakeError(err::kInputPastEnd);
    const std::size_t start = pos_;
    while (!AtEnd() && data_[pos_] != ' ' && data_[pos_] != ',' && data_[pos_] != kCr) ++pos_;
    const double value = NumberValue(std::string_view(data_).substr(start, pos_ - start));
    if (!AtEnd() && data_[pos_] == ' ') {
      while (!AtEnd() && data_[pos_] == ' ') ++pos_;
    }
    if (!AtEnd() && data_[pos_] == ',') {
      ++pos_;
    } else if (!AtEnd() && data_[pos_] == kCr) {
      ++pos_;
      if (!AtEnd() && data_[pos_] == kLf) ++pos_;
    }
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768 && rounded <= 32767)) throw MakeError(err::kOverflow);
    return static_cast<std::int16_t>(rounded);
  }

 private:
  bool AtEnd() const { return pos_ >= data_.size(); }

  std::string data_;
  std::size_t pos_ = 0;
};

inline std::string Cut(std::string text) {
  if (text.size() > kValueWidth) text.resize(kValueWidth);
  return text;
}

inline void ParseConfig(std::string_view data, PagerConfig& config) {
  SettingsReader reader(data);
  config.Port = Cut(reader.ReadLine());
  config.Baud = Cut(reader.ReadLine());
  config.PagerNumber = Cut(reader.ReadLine());
  config.Data = Cut(reader.ReadLine());
  config.LogFile = Cut(reader.ReadLine());
  config.Delay = reader.ReadNumber();
  config.Init = Cut(reader.ReadLine());
}

}  // namespace zintor::whole
