#include "dispatcher/Dispatcher.h"

namespace zintor {

// Not built yet.
void WaitForCalls(Dispatcher&) {}

}  // namespace zintor
