#pragma once
#include "dispatcher/Dispatcher.h"

namespace zintor {

// The ring wait's idle moment, as the service manager's watchdog sees it: tells it that zintor is
// alive whenever that is due, then waits for a key or the modem's bytes, no longer than until it
// is due again nor than `limit`. Without a watchdog it adds no wake-up: the wait is `limit`'s.
void IdleInRingWait(Dispatcher& d, WaitLimit limit = std::nullopt);

}  // namespace zintor
