#include <string>

#include "dispatcher/ColorPairs.h"
#include "dispatcher/Dispatcher.h"
#include "dispatcher/SettingFields.h"
#include "dispatcher/StatusLine.h"
#include "toolkit/EditLine.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

// Lets the user step through the seven fields and edit each in place, until Esc or F10. Up goes
// to the previous field, Down, Enter and Tab to the next, both round the ends; any other key that
// ends a field starts it again.
void EditFields(Console& con, std::array<std::string, kSettingCount>& texts) {
  int n = 1;
  for (;;) {
    // Column 1 lies left of the field, so every edit starts at the field's first character.
    Locate(con, SettingRow(n), 1);
    SetColor(con, kPanelValues);
    KeyCode key = key::kNone;
    EditLine(con, texts[n - 1], kValueFirstCol, kValueLastCol, key);
    switch (key) {
      case key::kEsc:
      case key::kF10:
        return;
      case key::kUp:
        n = n == 1 ? kSettingCount : n - 1;
        break;
      case key::kDown:
      case key::kEnter:
      case key::kTab:
        n = n == kSettingCount ? 1 : n + 1;
        break;
      default:
        break;
    }
  }
}

// Waits for Y or N in either case and ignores every other key; true for Y.
bool AnswerIsYes(Console& con) {
  for (;;) {
    const KeyCode key = WaitKey(con);
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

}  // namespace

void EditConfig(Dispatcher& d) {
  Console& con = d.con;
  auto texts = SettingTexts(d.config);  // the working copy

  SetColor(con, kOrdinaryText);
  Locate(con, 18, 56);
  Print(con, "ESC OR F10 TO SAVE", true);
  EditFields(con, texts);

  SetColor(con, kOrdinaryText);
  Locate(con, 18, 56);
  ShowCursor(con, false);
  Print(con, std::string(18, ' '));  // the hint goes

  WriteStatusLine(d, "Save New Config?(Y/N)");
  if (AnswerIsYes(con)) {
    SaveConfig(d, texts);
    LoadConfig(d);  // the panel keeps showing the texts as edited
  } else {
    ShowConfig(d);  // the panel shows the settings as they were
  }

  SetColor(con, kOrdinaryText);
  WriteStatusLine(d, d.StatusText);
  ShowCursor(con, false);
}

}  // namespace zintor
