// The installer's two ways of reading a typed answer, over the console's line reading.
#include <string>

#include "installer/Installer.h"
#include "platform/KeyCode.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

// The columns inside the installer's window: typed text stays between them, so it never runs
// over the frame.
constexpr int kFirstColumn = 5;
constexpr int kLastColumn = 73;

// The echo of a typed line: a character that would land past the window's last column starts
// the next row at its first column.
struct Echo {
  Console& con;
  int wraps = 0;  // rows the line has run on to

  void Add(char c) {
    if (con.pendingWrap || CursorColumn(con) > kLastColumn) {
      Print(con, "", true);
      Locate(con, std::nullopt, kFirstColumn);
      ++wraps;
    }
    Print(con, std::string(1, c));
  }

  // Moves the cursor back onto the last character written and blanks it.
  void TakeBack() {
    int row = con.screen.cursorRow;
    int col = CursorColumn(con);
    if (col == kFirstColumn && wraps > 0) {
      --row;
      col = kLastColumn;
      --wraps;
    } else {
      --col;
    }
    Locate(con, row, col);
    Print(con, " ");
    Locate(con, row, col);
  }
};

// One field from typed lines, asked again until an answer is accepted.
FieldAnswer AskField(Installer& installer, bool numeric) {
  for (;;) {
    Print(installer.con, "? ");
    FieldAnswer answer = ParseField(ReadTypedLine(installer), numeric);
    if (answer.accepted) return answer;
    if (answer.outOfRange) Print(installer.con, "", true);
    Print(installer.con, "Redo from start", true);
  }
}

}  // namespace

std::string ReadTypedLine(Installer& installer) {
  Console& con = installer.con;
  const int shapeEnd = CursorBaseLine(con);
  std::string line;
  Echo echo{con};
  for (;;) {
    ShowCursor(con, shapeEnd - 1, shapeEnd);
    const KeyCode key = WaitKey(con);
    if (key == key::kEnter) break;
    if (key == key::kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        echo.TakeBack();
      }
    } else if (key >= 32 && key <= 254 && line.size() < kMaxTypedLine) {
      line += static_cast<char>(key);
      echo.Add(line.back());
    }
  }
  // A line that ran on to further rows is taken off the window whole: the blank-outs that
  // follow a question clear only its own row.
  if (echo.wraps > 0) {
    for (std::size_t i = 0; i < line.size(); ++i) echo.TakeBack();
  }
  ShowCursor(con, false);
  Print(con, "", true);
  return line;
}

std::string FieldEntry(Installer& installer) {
  return AskField(installer, false).text;
}

int NumericFieldEntry(Installer& installer) {
  return AskField(installer, true).number;
}

std::string LineEntry(Installer& installer) {
  return ReadTypedLine(installer);
}

}  // namespace zintor
