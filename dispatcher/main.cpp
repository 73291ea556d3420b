#include "dispatcher/Dispatcher.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  zintor::RealPlatform platform;
  zintor::Console con(platform.terminal(), platform.clock(), platform.waiter());
  zintor::Dispatcher dispatcher(con, platform.serial(), platform.files());
  zintor::RunDispatcher(dispatcher, zintor::JoinArguments(argc, argv));
  return 0;
}
