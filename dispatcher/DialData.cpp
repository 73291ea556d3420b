/*
 * Builds the dial string by copying the Data setting piece by piece around each "%N" mark,
 * spending the caller's digits on the first mark only.
 */
#include "dispatcher/DialData.h"

namespace zintor {
namespace {

constexpr std::string_view kNumberMark = "%N";

std::string Digits(std::string_view number) {
  std::string digits;
  for (char c : number) {
    if (digits.size() == kCallerDigitsLimit) break;
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

}  // namespace

std::string DialData(std::string_view data, std::string_view callerNumber) {
  std::string digits = Digits(callerNumber);
  std::string out;
  for (auto at = data.find(kNumberMark); at != std::string_view::npos;
       at = data.find(kNumberMark)) {
    out += data.substr(0, at);
    out += digits;
    digits.clear();  // dialled once
    // The search goes on in the text after the mark: "A%NB%N" gives "A", the digits, "B".
    data.remove_prefix(at + kNumberMark.size());
  }
  out += data;
  return out;
}

}  // namespace zintor
