#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zintor {

// The version of the three programs, as the dispatcher's title screen shows it.
std::string_view ProgramVersion();

// The answer to a command line that is "--help" or "--version" alone: `help`, or the program's
// name and version. Any other command line is not such a request (nullopt), so the DOS-style
// switches, and "--help" among other words, keep their meaning.
std::optional<std::string> InfoRequest(int argc, const char* const* argv, std::string_view name,
                                       std::string_view help);

// Writes the answer to standard output; the exit status: 0, or 1 if it could not be written.
int WriteInfo(const std::string& answer);

}  // namespace zintor
