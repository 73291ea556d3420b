#include "toolkit/EditLine.h"

#include "toolkit/FieldEdit.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

// Where the field is and how the cursor looks in it.
struct FieldPlace {
  int firstCol;
  int baseLine;  // the cursor's bottom scan line: 12 on a monochrome adapter, else 7
};

// One redraw after a key: the buffer from the first changed position to its end, then the
// cursor, shown in the mode's shape (overwrite: the two bottom lines; insert: the lower half).
void Redraw(Console& con, const FieldPlace& place, const FieldStep& step) {
  if (step.firstChanged) {
    Locate(con, std::nullopt, place.firstCol + *step.firstChanged - 1);
    Print(con, std::string_view(step.next.buffer)
                   .substr(static_cast<std::size_t>(*step.firstChanged - 1)));
  }
  Locate(con, std::nullopt, place.firstCol + step.cursor - 1);
  const int h = place.baseLine;
  if (!step.cursorShown) {
    ShowCursor(con, false);
  } else if (step.next.insert) {
    ShowCursor(con, h / 2, h);
  } else {
    ShowCursor(con, h - 1, h);
  }
}

}  // namespace

void EditLine(Console& con, std::string& text, int firstCol, int lastCol, KeyCode& key) {
  const FieldPlace place{firstCol, CursorBaseLine(con)};
  FieldState start = StartField(text, lastCol - firstCol + 1, CursorColumn(con), firstCol);
  const int position = start.position;
  // The whole field is drawn first, with the cursor at the starting position.
  FieldStep step{.next = std::move(start), .firstChanged = 1, .cursor = position};
  Redraw(con, place, step);
  do {
    key = WaitKey(con);
    step = StepField(std::move(step.next), key);
    Redraw(con, place, step);
  } while (!step.ends);
  text = FieldText(step.next);
}

}  // namespace zintor
