#include "dispatcher/TextMessage.h"

#include <algorithm>
#include <cstdio>

namespace zintor {
namespace {

// The ASCII marks of the GSM 7-bit default alphabet (its basic table; the brackets, braces,
// backslash, caret, tilde and bar need its escape table, and the backquote is not there).
constexpr std::string_view kGsmMarks = " !\"#$%&'()*+,-./:;<=>?@_";

bool InGsmAlphabet(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         kGsmMarks.find(c) != std::string_view::npos;
}

}  // namespace

bool IsPhoneNumber(std::string_view number) {
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  return !number.empty() &&
         std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string GsmText(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kTextMessageLimit)) out += InGsmAlphabet(c) ? c : '?';
  return out;
}

std::string PageMessage(int rings, const DateTime& at, std::string_view caller,
                        std::string_view data) {
  char head[96];
  std::snprintf(head, sizeof head, "Zintor: %d rings at %02d-%02d-%04d %02d:%02d:%02d", rings,
                at.month, at.day, at.year, at.hour, at.minute, at.second);
  std::string text = head;
  if (!caller.empty()) (text += ' ') += caller;
  if (!data.empty()) (text += ' ') += data;
  return GsmText(text);
}

}  // namespace zintor
