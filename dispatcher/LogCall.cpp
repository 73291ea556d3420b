#include "dispatcher/Dispatcher.h"

namespace zintor {

// Not built yet.
void LogCall(Dispatcher&) {}

}  // namespace zintor
