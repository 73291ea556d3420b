// The second half of a pass: the destination, the confirmation, the copy and the closing lines.
#include <string>

#include "installer/Installer.h"
#include "platform/process/FatalError.h"

namespace zintor {

std::string AskDestination(Installer& installer) {
  AskSetting(installer, 8, "What Drive are you installing to:");
  const std::string drive = FieldEntry(installer);
  AskSetting(installer, 8, std::string(55, ' '));
  AskSetting(installer, 8, "And the directory to install to:");
  const std::string directory = FieldEntry(installer);
  AskSetting(installer, 8, std::string(56, ' '));
  AskSetting(installer, 8, "I will now copy all files from the current Drive and directory");
  return drive + directory;
}

bool ConfirmCopy(Installer& installer, const std::string& destination) {
  AskSetting(installer, 9, "To: " + destination);
  AskSetting(installer, 11, "Correct");
  for (;;) {
    const KeyCode key = PollKey(installer);
    if (key == 'y' || key == 'Y') return true;
    if (key == 'n' || key == 'N') return false;
  }
}

bool CopyFiles(Installer& installer, const std::string& destination) {
  return InRoutine("CopyFiles", [&] {
    Cls(installer.con);
    Flush(installer.con);
    const bool copied = installer.commands.Run("Copy *.* " + destination);
    installer.commands.Run("CCD " + destination);  // what the program does is its own affair
    return copied;
  });
}

void ShowClosing(Installer& installer, const std::string& destination) {
  constexpr std::string_view kInstalledOn = "ZINTOR now installed on ";
  Cls(installer.con);
  Print(installer.con, kInstalledOn);
  // A destination that does not fit into the rest of the row starts on the next one.
  if (kInstalledOn.size() + destination.size() > ScreenImage::kCols) Print(installer.con, "", true);
  Print(installer.con, destination, true);
  Print(installer.con, "Type Zintor to run", true);
}

void ShowUnfinished(Installer& installer, const std::string& destination) {
  installer.commands.Say("Installation NOT completed: not every file was copied to " + destination);
  installer.commands.Say("Correct the destination and run Zinsetup again");
}
}  // namespace zintor
