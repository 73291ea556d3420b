#include "dispatcher/Dispatcher.h"

namespace zintor {

// Not built yet.
void ShowConfig(Dispatcher&) {}
void EditConfig(Dispatcher&) {}

}  // namespace zintor
