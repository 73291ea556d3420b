#pragma once
#include "tools/modem/ModemOptions.h"

namespace zintor::modem {

// Runs the emulated modem until it is told to quit or gets SIGINT, SIGTERM or SIGHUP. Returns
// the exit status: 0, or 1 when the pseudo-terminal, link, FIFO or log cannot be set up.
int RunModem(const ModemOptions& options);

}  // namespace zintor::modem
