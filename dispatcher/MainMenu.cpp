#include <string>

#include "dispatcher/ColorPairs.h"
#include "dispatcher/Dispatcher.h"
#include "dispatcher/WindowTitle.h"
#include "toolkit/ReadKey.h"
#include "toolkit/Windows.h"

namespace zintor {
namespace {

// A menu entry: its hot letter in yellow, the rest in light grey.
void PrintEntry(Console& con, std::string_view hotLetter, std::string_view rest,
                bool lineEnd = false) {
  SetColor(con, kOrdinaryText);
  Print(con, hotLetter);
  SetColor(con, kMenuRest);
  Print(con, rest, lineEnd);
}

// The four windows over the title screen: menu, status, settings panel, rings.
void DrawMainMenu(Dispatcher& d) {
  Console& con = d.con;
  SetColor(con, kOrdinaryText);
  ExplodeWindow(con, 16, 2, 20, 45);
  PrintWindowTitle(con, 16, 3, "MAIN MENU");
  Locate(con, 17, 4);
  PrintEntry(con, "W", "ait for Calls   ");
  PrintEntry(con, "C", "onfigure Program", true);
  Locate(con, 19, 4);
  PrintEntry(con, "Q", "uit to DOS", true);

  SetColor(con, kOrdinaryText);
  ExplodeWindow(con, 2, 2, 4, 45);
  PrintWindowTitle(con, 2, 3, "STATUS");
  Locate(con, 3, 4);
  Print(con, d.StatusText, true);

  ShowConfig(d);

  SetColor(con, kOrdinaryText);
  ExplodeWindow(con, 7, 2, 9, 16);
  PrintWindowTitle(con, 7, 3, "RINGS >" + WholeNumber(d.RingsNeeded));
  Locate(con, 8, 6);
  PrintNumber(con, 0, true);  // the ring counter
}

// The screen left behind when the program ends.
void ShowClosingScreen(Console& con) {
  SetColor(con, kClosingScreen);
  Cls(con);
  Locate(con, 20, 1);
  Print(con, "Thank You for Using Zintor", true);
}

}  // namespace

bool MainMenu(Dispatcher& d, bool& autoStart) {
  DrawMainMenu(d);
  for (;;) {
    KeyCode key = key::kNone;
    if (autoStart) {
      autoStart = false;
      key = 'W';
    } else {
      key = ReadKey(d.con);
    }
    switch (key) {
      case 'W':
      case 'w':
        WaitForCalls(d);
        d.serial.Close();  // whatever the ring watcher left open
        if (d.NoKeyboard) {
          // Nobody can choose anything here: end, as a failure, so that a service manager can
          // start it again.
          d.events.Line(EventLevel::kWarning,
                        "Stopped waiting for calls, and no keyboard can reach the menu: ending");
          return false;
        }
        break;
      case 'C':
      case 'c':
        EditConfig(d);
        break;
      case 'Q':
      case 'q':
        ShowClosingScreen(d.con);
        return true;
      case key::kNone:
        Idle(d.con);  // nothing to do until a key comes
        break;
      default:
        break;
    }
  }
}

}  // namespace zintor
