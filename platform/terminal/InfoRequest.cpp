/*
 * Turns a lone "--help" or "--version" into its answer text and writes that answer out;
 * ZINTOR_VERSION must be defined at build time as a string.
 */
#include "platform/terminal/InfoRequest.h"

#include <cstdio>

namespace zintor {

std::string_view ProgramVersion() {
  return ZINTOR_VERSION;
}

std::optional<std::string> InfoRequest(int argc, const char* const* argv, std::string_view name,
                                       std::string_view help) {
  if (argc != 2) return std::nullopt;
  const std::string_view word = argv[1];
  if (word == "--help") return std::string(help);
  if (word == "--version") return std::string(name) + " " + std::string(ProgramVersion()) + "\n";
  return std::nullopt;
}

int WriteInfo(const std::string& answer) {
  const bool written = std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size();
  // The flush is checked as well, so an error writing the buffered text still gives status 1.
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace zintor
