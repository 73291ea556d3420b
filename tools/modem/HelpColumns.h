#pragma once
#include <string>
#include <string_view>

namespace zintor::modem {

// One entry of a help list: `left` (an option or command with its value) from column 3, `help`
// from column 24, its further lines (split at '\n') below, a left part too wide for its column
// alone on its line.
std::string HelpEntry(std::string_view left, std::string_view help);

}  // namespace zintor::modem
