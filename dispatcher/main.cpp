/*
 * Starts the dispatcher: it answers a help or version request and exits, or else builds the
 * console and dispatcher on the real platform and runs them with the arguments joined into one
 * line.
 */
#include "dispatcher/Dispatcher.h"
#include "dispatcher/Usage.h"
#include "platform/Platform.h"
#include "platform/process/StandardDescriptors.h"
#include "platform/terminal/InfoRequest.h"

int main(int argc, char** argv) {
  zintor::OpenClosedStandardDescriptors();
  // An info request is handled before any platform object is built.
  if (const auto info = zintor::InfoRequest(argc, argv, "zintor", zintor::kZintorHelp)) {
    return zintor::WriteInfo(*info);
  }
  zintor::RealPlatform platform;
  // Without a terminal the dispatcher writes a line per event instead of its screen's text.
  platform.terminal().SetTextStream(false);
  zintor::Console con(platform.terminal(), platform.clock(), platform.waiter());
  zintor::Dispatcher dispatcher(con, platform.serial(), platform.files(), platform.events(),
                                platform.service());
  return zintor::RunDispatcher(dispatcher, zintor::JoinArguments(argc, argv));
}
