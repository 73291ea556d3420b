#include "dispatcher/Dispatcher.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  zintor::RealPlatform platform;
  // Without a terminal the dispatcher writes a line per event instead of its screen's text.
  platform.terminal().SetTextStream(false);
  zintor::Console con(platform.terminal(), platform.clock(), platform.waiter());
  zintor::Dispatcher dispatcher(con, platform.serial(), platform.events());
  zintor::RunDispatcher(dispatcher, zintor::JoinArguments(argc, argv));
  return 0;
}
