#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zintor::modem {

// Bytes as one printable line: \r, \n, \t, \\ and \xHH stand for what cannot be shown.
std::string EscapeBytes(std::string_view bytes);

// The bytes that a line written with those escapes stands for; nullopt for a broken escape.
std::optional<std::string> UnescapeBytes(std::string_view text);

}  // namespace zintor::modem
