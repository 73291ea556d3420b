#include "dispatcher/Dispatcher.h"

namespace zintor {

// Not built yet.
void CallPager(Dispatcher&) {}

}  // namespace zintor
