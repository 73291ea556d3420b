// zinmodem: a Hayes modem emulator on a pseudo-terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process/StandardDescriptors.h"
#include "platform/terminal/InfoRequest.h"
#include "tools/modem/ModemLoop.h"
#include "tools/modem/ModemOptions.h"

int main(int argc, char** argv) {
  zintor::OpenClosedStandardDescriptors();
  using namespace zintor::modem;
  std::string error;
  // Passes the arguments after the program name, as ParseModemOptions expects.
  const auto options = ParseModemOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "zinmodem: %s\nTry zinmodem --help.\n", error.c_str());
    // Usage mistakes exit with 2, apart from RunModem's 0 and 1.
    return 2;
  }
  // The parser stops at the first of --help and --version, so at most one of these branches runs;
  // WriteInfo's result becomes the exit status.
  if (options->help) return zintor::WriteInfo(ModemHelp());
  if (options->version) {
    return zintor::WriteInfo("zinmodem " + std::string(zintor::ProgramVersion()) + "\n");
  }
  return RunModem(*options);
}
