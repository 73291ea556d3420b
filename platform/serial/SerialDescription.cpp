/*
 * Turns a port name and a line description into a device path, the speed field as written, and a
 * checked speed. SerialLineSpeed builds on SerialSpeedText, which finds the field after the port
 * name. PosixSerialLine's Open uses the path and the checked speed, and it quotes the raw field
 * when the speed is refused.
 */
#include "platform/serial/SerialDescription.h"

#include <algorithm>
#include <array>

#include "platform/text/Ascii.h"

namespace zintor {

std::optional<std::string> SerialDevicePath(const std::string& port) {
  if (port.find('/') != std::string::npos) return port;
  if (port.size() == 4 && ToUpper(std::string_view(port).substr(0, 3)) == "COM" && port[3] >= '1' &&
      port[3] <= '4') {
    // Subtracting one maps the digits '1'..'4' to '0'..'3', so COM3 gives /dev/ttyS2.
    return "/dev/ttyS" + std::string(1, static_cast<char>(port[3] - 1));
  }
  return std::nullopt;
}

std::optional<std::string> SerialSpeedText(const std::string& port, const std::string& options) {
  // The port name comes first; a device path may itself hold colons, so skip it whole.
  std::string::size_type start;
  // With port /dev/a:b and options /dev/a:b:1200,N,8,1, the field starts after the port and gives
  // 1200; otherwise the first colon is used.
  if (options.size() > port.size() && options.compare(0, port.size(), port) == 0 &&
      options[port.size()] == ':') {
    start = port.size() + 1;
  } else {
    const auto colon = options.find(':');
    if (colon == std::string::npos) return std::nullopt;
    start = colon + 1;
  }
  const auto comma = options.find(',', start);
  // Without a comma, the field runs to the end.
  return options.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
}

std::optional<int> SerialLineSpeed(const std::string& port, const std::string& options) {
  const auto field = SerialSpeedText(port, options);
  if (!field) return std::nullopt;

  long speed = 0;
  bool anyDigit = false;
  for (char c : *field) {
    if (c == ' ' || c == '\t') continue;
    if (c < '0' || c > '9') return std::nullopt;
    anyDigit = true;
    speed = speed * 10 + (c - '0');
    // This is checked after each digit, so a long run of digits cannot overflow the long.
    if (speed > 1000000) return std::nullopt;  // far past every speed offered
  }
  // An empty field, or one of blanks only, gives 300.
  if (!anyDigit) return 300;
  static constexpr std::array<long, 10> kOffered{75,   110,  150,  300,  600,
                                                 1200, 1800, 2400, 4800, 9600};
  if (std::find(kOffered.begin(), kOffered.end(), speed) == kOffered.end()) return std::nullopt;
  return static_cast<int>(speed);
}

}  // namespace zintor
