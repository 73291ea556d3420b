#include <optional>

#include "dispatcher/Dispatcher.h"
#include "dispatcher/Notifier.h"
#include "dispatcher/NotifyOption.h"
#include "dispatcher/Usage.h"
#include "platform/Platform.h"
#include "platform/process/ProgramCheck.h"
#include "platform/process/RefuseStart.h"
#include "platform/process/StandardDescriptors.h"
#include "platform/terminal/InfoRequest.h"

int main(int argc, char** argv) {
  zintor::OpenClosedStandardDescriptors();
  if (const auto info = zintor::InfoRequest(argc, argv, "zintor", zintor::kZintorHelp)) {
    return zintor::WriteInfo(*info);
  }
  const auto args = zintor::ReadZintorArguments(argc, argv, zintor::ProgramProblem);
  if (!args.refusal.empty()) return zintor::RefuseStart("zintor", args.refusal);
  zintor::RealPlatform platform;
  // Without a terminal the dispatcher writes a line per event instead of its screen's text.
  platform.terminal().SetTextStream(false);
  zintor::Console con(platform.terminal(), platform.clock(), platform.waiter());
  zintor::Dispatcher dispatcher(con, platform.serial(), platform.files(), platform.events(),
                                platform.service());
  std::optional<zintor::Notifier> notifier;
  if (!args.notifyProgram.empty()) {
    dispatcher.notifier = &notifier.emplace(args.notifyProgram, platform.children(),
                                            platform.clock(), platform.events(), platform.waiter());
  }
  return zintor::RunDispatcher(dispatcher, args.commandLine);
}
