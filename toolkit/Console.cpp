/*
 * Keeps the program's text screen as an in-memory image of cells plus a 1-based cursor, and
 * changes it only through these functions. Each change sets the dirty flag, and Flush then hands
 * the whole image to the terminal in one write and clears the flag; Idle flushes before it waits.
 * Print places characters at the cursor in the attribute that CurrentAttribute derives from the
 * colours. It holds the wrap past the last column in pendingWrap and scrolls at the bottom row.
 * The other functions read the cursor or the terminal's display bytes, or change single
 * attributes.
 */
#include "toolkit/Console.h"

#include <algorithm>
#include <string>

namespace zintor {
namespace {

// Moves every row up by one and blanks the last, as the screen does when output runs off it.
void ScrollUp(Console& con) {
  auto& cells = con.screen.cells;
  // Shifting the cells forward by kCols moves each row up one; the fill then blanks the freed last
  // row in the current colours.
  std::copy(cells.begin() + ScreenImage::kCols, cells.end(), cells.begin());
  std::fill(cells.end() - ScreenImage::kCols, cells.end(), Cell{' ', CurrentAttribute(con)});
}

void NewLine(Console& con) {
  con.pendingWrap = false;
  con.screen.cursorCol = 1;
  if (con.screen.cursorRow < ScreenImage::kRows) {
    ++con.screen.cursorRow;
  } else {
    ScrollUp(con);
  }
}

}  // namespace

std::uint8_t CurrentAttribute(const Console& con) {
  // Example: foreground 14 on background 1 gives (1<<4)|14 = 0x1E. Foreground 30 gives 30&15 = 14
  // plus the bit 0x80, so 0x9E. Only the low three bits of the background count.
  int attr = ((con.background & 7) << 4) | (con.foreground & 15);
  if (con.foreground >= 16) attr |= 0x80;
  return static_cast<std::uint8_t>(attr);
}

void Cls(Console& con) {
  con.screen.cells.fill(Cell{' ', CurrentAttribute(con)});
  con.screen.cursorRow = 1;
  con.screen.cursorCol = 1;
  con.pendingWrap = false;
  con.dirty = true;
}

void Locate(Console& con, std::optional<int> row, std::optional<int> col) {
  if (row) con.screen.cursorRow = std::clamp(*row, 1, ScreenImage::kRows);
  if (col) con.screen.cursorCol = std::clamp(*col, 1, ScreenImage::kCols);
  con.pendingWrap = false;
  con.dirty = true;
}

void ShowCursor(Console& con, bool visible) {
  con.screen.cursorVisible = visible;
  con.dirty = true;
}

void ShowCursor(Console& con, int start, int stop) {
  con.screen.cursorVisible = true;
  con.screen.cursorStart = start;
  con.screen.cursorStop = stop;
  con.dirty = true;
}

void SetColor(Console& con, int foreground, int background) {
  con.foreground = foreground;
  con.background = background;
}

void Print(Console& con, std::string_view text, bool lineEnd) {
  const std::uint8_t attr = CurrentAttribute(con);
  for (char c : text) {
    // The wrap waits for the next character. Text that exactly fills the last column of the bottom
    // row therefore does not scroll until more output or a line end follows.
    if (con.pendingWrap) NewLine(con);
    con.screen.at(con.screen.cursorRow, con.screen.cursorCol) =
        Cell{static_cast<std::uint8_t>(c), attr};
    if (con.screen.cursorCol < ScreenImage::kCols) {
      ++con.screen.cursorCol;
    } else {
      con.pendingWrap = true;
    }
  }
  if (lineEnd) NewLine(con);
  con.dirty = true;
  con.term.Echo(text, lineEnd);
}

std::string WholeNumber(int number) {
  std::string text = number < 0 ? "-" : " ";
  // Widening to long before negating keeps the most negative int representable. Example: -5 gives
  // "-5 " and 42 gives " 42 ".
  text += std::to_string(number < 0 ? -static_cast<long>(number) : number);
  text += ' ';
  return text;
}

void PrintNumber(Console& con, int number, bool lineEnd) {
  Print(con, WholeNumber(number), lineEnd);
}

int CursorColumn(const Console& con) {
  return con.screen.cursorCol;
}

int CursorBaseLine(Console& con) {
  constexpr std::uint8_t kMonochromePort = 0xB4;  // the low byte of 3B4h
  return con.term.CrtPortByte() == kMonochromePort ? 12 : 7;
}

bool MonochromeDisplay(Console& con) {
  constexpr std::uint8_t kDisplayBits = 0x30;  // bits 4-5 of the equipment word; both set: mono
  return (con.term.EquipmentByte() & kDisplayBits) == kDisplayBits;
}

namespace {
bool OnScreen(int row, int col) {
  return row >= 1 && row <= ScreenImage::kRows && col >= 1 && col <= ScreenImage::kCols;
}
}  // namespace

std::uint8_t ScreenAttr(const Console& con, int row, int col) {
  // Off-screen coordinates read as attribute 0, and PokeAttr ignores them, so callers such as the
  // shadow may reach past the screen's edge.
  return OnScreen(row, col) ? con.screen.at(row, col).attr : 0;
}

void PokeAttr(Console& con, int row, int col, std::uint8_t attr) {
  if (!OnScreen(row, col)) return;
  con.screen.at(row, col).attr = attr;
  con.dirty = true;
}

void Beep(Console& con) {
  con.term.Bell();
}

void Flush(Console& con) {
  // An unchanged image causes no terminal write, so the repeated flushes in wait loops cost
  // nothing.
  if (!con.dirty) return;
  con.term.Present(con.screen);
  con.dirty = false;
}

void Idle(Console& con, SerialLine* serial, WaitLimit limit) {
  Flush(con);
  con.waiter.WaitForInput(serial, limit);
}

}  // namespace zintor
