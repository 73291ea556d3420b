#include "tests/e2e/ZintorSession.h"

#include "tests/e2e/ScreenChecks.h"

namespace zintor::e2e {

std::string SettingsFile(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

Launch ZintorIn(const TempFolder& folder, std::vector<std::string> args) {
  Launch launch;
  launch.program = Binary("zintor");
  launch.folder = folder.str();
  launch.args = std::move(args);
  return launch;
}

testing::AssertionResult WaitForMenu(PtySession& s) {
  return s.WaitFor(
      [](const VtScreen& v) {
        return v.Text(7, 3, 7) == std::string(glyph::kJointRight) + "RINGS " &&
               v.Text(8, 6, 3) == " 0 " && v.RowContains(17, "Configure Program");
      },
      "the main menu with its rings window");
}

}  // namespace zintor::e2e
