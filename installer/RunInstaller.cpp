/*
 * Runs the installer from start to finish: it asks for settings and a destination until the copy
 * is confirmed, copies, then shows the closing or unfinished screen. A FatalError thrown anywhere
 * becomes a report and the fatal status. The console is flushed on every path.
 */
#include <string>

#include "installer/Installer.h"
#include "platform/process/FatalError.h"
#include "toolkit/FatalReport.h"

namespace zintor {

int RunInstaller(Installer& installer) {
  int status = 0;
  try {
    std::string destination;
    // Saying no at the confirmation asks for the settings again as well, not just the destination.
    do {
      AskSettings(installer);
      destination = AskDestination(installer);
    } while (!ConfirmCopy(installer, destination));
    if (CopyFiles(installer, destination)) {
      ShowClosing(installer, destination);
    } else {
      ShowUnfinished(installer, destination);
      status = kUnfinishedExitStatus;
    }
  } catch (const FatalError& e) {
    // For example, code 5 with routine "Open" gives "Error 5 occurred in Open"; an empty routine
    // leaves off the " in" part.
    std::string text = "Error " + std::to_string(e.code) + " occurred";
    if (!e.routine.empty()) text += " in " + e.routine;
    ShowFatalReport(installer.con, text);
    status = kFatalExitStatus;
  }
  // This sits after the try block so that the closing screen, the unfinished screen and the fatal
  // report all reach the terminal.
  Flush(installer.con);
  return status;
}

}  // namespace zintor
