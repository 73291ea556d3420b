#pragma once

namespace zintor {

// Lets `sig` take its default course now (ending the process, for the signals that do): its
// default action is put back, it is unblocked and raised. Safe in a signal handler.
void RaiseDefault(int sig);

}  // namespace zintor
