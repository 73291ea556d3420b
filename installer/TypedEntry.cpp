// The installer's two ways of reading a typed answer, over the console's line reading.
#include <string>

#include "installer/Installer.h"
#include "platform/KeyCode.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

// Moves the cursor back onto the last character written and blanks it.
void EraseLastCharacter(Console& con) {
  int row = con.screen.cursorRow;
  int col = CursorColumn(con);
  if (!con.pendingWrap) {
    // The character before the cursor; at column 1 it is the end of the row above.
    if (col > 1) {
      --col;
    } else {
      --row;
      col = ScreenImage::kCols;
    }
  }
  Locate(con, row, col);
  Print(con, " ");
  Locate(con, row, col);
}

// One field from typed lines, asked again until an answer is accepted.
FieldAnswer AskField(Installer& in, bool numeric) {
  for (;;) {
    Print(in.con, "? ");
    FieldAnswer answer = ParseField(ReadTypedLine(in), numeric);
    if (answer.accepted) return answer;
    if (answer.outOfRange) Print(in.con, "", true);
    Print(in.con, "Redo from start", true);
  }
}

}  // namespace

std::string ReadTypedLine(Installer& in) {
  Console& con = in.con;
  const int shapeEnd = con.term.CrtPortByte() == 0xB4 ? 12 : 7;
  std::string line;
  for (;;) {
    ShowCursor(con, shapeEnd - 1, shapeEnd);
    const KeyCode key = WaitKey(con);
    if (key == key::kEnter) break;
    if (key == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseLastCharacter(con);
      }
    } else if (key >= 32 && key <= 254 && line.size() < kMaxTypedLine) {
      line += static_cast<char>(key);
      Print(con, line.substr(line.size() - 1));
    }
  }
  ShowCursor(con, false);
  Print(con, "", true);
  return line;
}

std::string FieldEntry(Installer& in) {
  return AskField(in, false).text;
}

int NumericFieldEntry(Installer& in) {
  return AskField(in, true).number;
}

std::string LineEntry(Installer& in) {
  return ReadTypedLine(in);
}

}  // namespace zintor
