/*
 * Turns a line of hexadecimal text into caller-ID parameters. HexBytes makes the bytes,
 * ReadParameters splits type-length-value runs, and ReadOnHookMessage checks a whole message's
 * type, length byte and checksum before reading its body. A message whose checksum or body fails
 * comes back with checked false and no parameters. Text that is no such message at all gives
 * nullopt.
 */
#include "dispatcher/CallerIdMessage.h"

#include <cstdint>
#include <utility>

namespace zintor {
namespace {

constexpr unsigned kSingleData = 0x04;
constexpr unsigned kMultipleData = 0x80;
constexpr std::size_t kDateTimeLength = 8;  // MMDDHHMM

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

unsigned Byte(char c) {
  return static_cast<unsigned char>(c);
}

}  // namespace

std::optional<std::string> HexBytes(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::optional<std::vector<CallerIdParameter>> ReadParameters(std::string_view bytes) {
  std::vector<CallerIdParameter> parameters;
  while (!bytes.empty()) {
    // The length is checked against the bytes left after the two header bytes before it is used,
    // so substr and remove_prefix never run past the end: 02 05 followed by three bytes gives
    // nullopt, since 5 > 3.
    if (bytes.size() < 2 || Byte(bytes[1]) > bytes.size() - 2) return std::nullopt;
    const std::size_t length = Byte(bytes[1]);
    parameters.push_back({Byte(bytes[0]), std::string(bytes.substr(2, length))});
    bytes.remove_prefix(2 + length);
  }
  return parameters;
}

std::optional<OnHookMessage> ReadOnHookMessage(std::string_view line) {
  const auto bytes = HexBytes(line);
  if (!bytes || bytes->size() < 3) return std::nullopt;
  const unsigned type = Byte((*bytes)[0]);
  // The length byte must count exactly the bytes between it and the checksum byte: a 13-byte
  // message has 3 bytes of framing, so its length byte must be 10.
  if ((type != kSingleData && type != kMultipleData) || Byte((*bytes)[1]) != bytes->size() - 3)
    return std::nullopt;
  std::uint8_t sum = 0;
  for (char c : *bytes) sum = static_cast<std::uint8_t>(sum + Byte(c));
  if (sum != 0) return OnHookMessage{};
  const std::string_view body = std::string_view(*bytes).substr(2, bytes->size() - 3);
  if (type == kMultipleData) {
    auto parameters = ReadParameters(body);
    if (!parameters) return OnHookMessage{};
    return OnHookMessage{true, std::move(*parameters)};
  }
  // Single data: the date and time, then the number ("P" private, "O" out of the area).
  if (body.size() < kDateTimeLength) return OnHookMessage{};
  return OnHookMessage{true,
                       {{0x01, std::string(body.substr(0, kDateTimeLength))},
                        {0x02, std::string(body.substr(kDateTimeLength))}}};
}

}  // namespace zintor
