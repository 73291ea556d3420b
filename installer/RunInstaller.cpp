#include <string>

#include "installer/Installer.h"
#include "platform/FatalError.h"
#include "toolkit/FatalReport.h"

namespace zintor {

void RunInstaller(Installer& in) {
  try {
    std::string destination;
    do {
      AskSettings(in);
      destination = AskDestination(in);
    } while (!ConfirmCopy(in, destination));
    CopyFiles(in, destination);
    ShowClosing(in, destination);
  } catch (const FatalError& e) {
    std::string text = "Error " + std::to_string(e.code) + " occurred";
    if (!e.routine.empty()) text += " in " + e.routine;
    ShowFatalReport(in.con, text);
  }
  Flush(in.con);
}

}  // namespace zintor
