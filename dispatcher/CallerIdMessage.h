#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zintor {

// One parameter of a caller-ID message: its type byte and its bytes. The types read are 01 (date
// and time), 02 and 03 (the caller's number), 04 (why there is no number: "P" private, "O" out
// of the area), 07 (the name) and 08 (why there is no name).
struct CallerIdParameter {
  unsigned type = 0;
  std::string value;
};

// The bytes that a text of hexadecimal digits (either case) spells, two digits a byte; nullopt
// when it holds anything else or an odd number of digits.
std::optional<std::string> HexBytes(std::string_view text);

// A run of parameters, each a type byte, a length byte and that many bytes; nullopt when a length
// runs past the end.
std::optional<std::vector<CallerIdParameter>> ReadParameters(std::string_view bytes);

// The whole on-hook data message as a modem's unformatted mode passes it on: a message type byte
// (04 single data, 80 multiple data), a length byte, that many bytes, and a checksum byte that
// makes all the bytes add up to 0 modulo 256.
struct OnHookMessage {
  bool checked = false;  // false: the checksum failed, and nothing else of it is to be believed
  std::vector<CallerIdParameter> parameters;  // a single-data message as parameters 01 and 02
};

// The message a line of hex stands for; nullopt when the line is no such message (not hex, not a
// type read, or a length byte that does not fit the line).
std::optional<OnHookMessage> ReadOnHookMessage(std::string_view line);

}  // namespace zintor
