/*
 * Builds and parses a UUCP lock's text without touching files. UucpLockText writes the PID line
 * that UucpLockPid reads back, so they must agree on blank-padded decimal.
 */
#include "platform/serial/UucpLockName.h"

#include <climits>
#include <cstdio>

namespace zintor {

std::string UucpLockName(std::string_view devicePath) {
  constexpr std::string_view kDev = "/dev/";
  if (devicePath.substr(0, kDev.size()) == kDev) {
    devicePath.remove_prefix(kDev.size());
  } else {
    while (!devicePath.empty() && devicePath.front() == '/') devicePath.remove_prefix(1);
  }
  std::string name = "LCK..";
  for (char c : devicePath) name += c == '/' ? '_' : c;
  return name;
}

std::string UucpLockText(long pid) {
  char text[24];
  // For example, 4242 gives six spaces, "4242" and '\n'; the buffer leaves room for any long.
  std::snprintf(text, sizeof text, "%10ld\n", pid);
  return text;
}

std::optional<long> UucpLockPid(std::string_view content) {
  std::size_t i = 0;
  while (i < content.size() && content[i] == ' ') ++i;
  long pid = 0;
  std::size_t digits = 0;
  for (; i < content.size() && content[i] >= '0' && content[i] <= '9'; ++i, ++digits) {
    // An eleventh digit is rejected before it is added, so leading zeros count: "0000012345" gives
    // 12345.
    if (digits == 10) return std::nullopt;
    pid = pid * 10 + (content[i] - '0');
  }
  for (; i < content.size(); ++i) {
    if (content[i] != ' ' && content[i] != '\n' && content[i] != '\r') return std::nullopt;
  }
  if (digits == 0 || pid <= 0 || pid > INT_MAX) return std::nullopt;
  return pid;
}

}  // namespace zintor
