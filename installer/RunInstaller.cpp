#include <string>

#include "installer/Installer.h"
#include "platform/FatalError.h"
#include "toolkit/FatalReport.h"

namespace zintor {

int RunInstaller(Installer& in) {
  int status = 0;
  try {
    std::string destination;
    do {
      AskSettings(in);
      destination = AskDestination(in);
    } while (!ConfirmCopy(in, destination));
    if (CopyFiles(in, destination)) {
      ShowClosing(in, destination);
    } else {
      ShowUnfinished(in, destination);
      status = kUnfinishedExitStatus;
    }
  } catch (const FatalError& e) {
    std::string text = "Error " + std::to_string(e.code) + " occurred";
    if (!e.routine.empty()) text += " in " + e.routine;
    ShowFatalReport(in.con, text);
    status = kFatalExitStatus;
  }
  Flush(in.con);
  return status;
}

}  // namespace zintor
