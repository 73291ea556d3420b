// The second half of a pass: the destination, the confirmation, the copy and the closing lines.
#include <string>

#include "installer/Installer.h"
#include "platform/FatalError.h"

namespace zintor {

std::string AskDestination(Installer& in) {
  AskSetting(in, 8, "What Drive are you installing to:");
  const std::string drive = FieldEntry(in);
  AskSetting(in, 8, std::string(55, ' '));
  AskSetting(in, 8, "And the directory to install to:");
  const std::string directory = FieldEntry(in);
  AskSetting(in, 8, std::string(56, ' '));
  AskSetting(in, 8, "I will now copy all files from the current Drive and directory");
  return drive + directory;
}

bool ConfirmCopy(Installer& in, const std::string& destination) {
  AskSetting(in, 9, "To: " + destination);
  AskSetting(in, 11, "Correct");
  for (;;) {
    const KeyCode key = PollKey(in);
    if (key == 'y' || key == 'Y') return true;
    if (key == 'n' || key == 'N') return false;
  }
}

bool CopyFiles(Installer& in, const std::string& destination) {
  return InRoutine("CopyFiles", [&] {
    Cls(in.con);
    Flush(in.con);
    const bool copied = in.commands.Run("Copy *.* " + destination);
    in.commands.Run("CCD " + destination);  // what the program does is its own affair
    return copied;
  });
}

void ShowClosing(Installer& in, const std::string& destination) {
  constexpr std::string_view kInstalledOn = "ZINTOR now installed on ";
  Cls(in.con);
  Print(in.con, kInstalledOn);
  // A destination that does not fit into the rest of the row starts on the next one.
  if (kInstalledOn.size() + destination.size() > ScreenImage::kCols) Print(in.con, "", true);
  Print(in.con, destination, true);
  Print(in.con, "Type Zintor to run", true);
}

void ShowUnfinished(Installer& in, const std::string& destination) {
  in.commands.Say("Installation NOT completed: not every file was copied to " + destination);
  in.commands.Say("Correct the destination and run Zinsetup again");
}
}  // namespace zintor
