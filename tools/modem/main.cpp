// zinmodem: a Hayes modem emulator on a pseudo-terminal.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/InfoRequest.h"
#include "tools/modem/ModemLoop.h"
#include "tools/modem/ModemOptions.h"

int main(int argc, char** argv) {
  using namespace zintor::modem;
  // As in GNU programs, the first of --help and --version answers, whatever else is given.
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help" || word == "-h") return zintor::WriteInfo(ModemHelp());
    if (word == "--version") {
      return zintor::WriteInfo("zinmodem " + std::string(zintor::ProgramVersion()) + "\n");
    }
  }
  std::string error;
  const auto options = ParseModemOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "zinmodem: %s\nTry zinmodem --help.\n", error.c_str());
    return 2;
  }
  return RunModem(*options);
}
