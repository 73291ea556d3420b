#include "dispatcher/Dispatcher.h"

namespace zintor {

// Not built yet.
void MainMenu(Dispatcher&, bool&) {}

}  // namespace zintor
