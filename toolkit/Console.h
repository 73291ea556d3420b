#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Clock.h"
#include "platform/ScreenImage.h"
#include "platform/Terminal.h"
#include "platform/time/Waiter.h"

namespace zintor {

// The console of one program: the colour text buffer and cursor, the current colours, the key
// reader's two latches, and the platform pieces behind them. One per program, kept for its run.
struct Console {
  Console(Terminal& t, Clock& c, Waiter& w) : term(t), clock(c), waiter(w) {}

  Terminal& term;
  Clock& clock;
  Waiter& waiter;

  ScreenImage screen;
  int foreground = 7;        // 0-31; 16-31 blink
  int background = 0;        // 0-7
  bool pendingWrap = false;  // a character went into column 80; the next one starts a new row
  bool dirty = true;         // the image changed since it was last presented

  bool altLatch = false;  // ReadKey's latches
  bool ctrlLatch = false;
};

// The attribute byte that the current colours give.
std::uint8_t CurrentAttribute(const Console& con);

// Every cell becomes a blank in the current colours; the cursor goes to row 1, column 1.
void Cls(Console& con);
// Places the cursor; an omitted coordinate keeps its value.
void Locate(Console& con, std::optional<int> row, std::optional<int> col);
// Shows or hides the cursor, keeping its shape.
void ShowCursor(Console& con, bool visible);
// Shows the cursor with the scan lines `start` to `stop` as its shape.
void ShowCursor(Console& con, int start, int stop);
// Sets the colours later output and clearing use.
void SetColor(Console& con, int foreground, int background);
// Writes CP437 text at the cursor in the current colours.
void Print(Console& con, std::string_view text, bool lineEnd = false);
// Writes a whole number: a minus sign or a blank, the digits, one blank.
void PrintNumber(Console& con, int number, bool lineEnd = false);
// The whole-number form of `number` as text.
std::string WholeNumber(int number);
// The cursor's column, 1-80.
int CursorColumn(const Console& con);
// The cursor's bottom scan line, from the CRT controller's port in the BIOS data area: 12 on a
// monochrome adapter (port 3B4h), else 7.
int CursorBaseLine(Console& con);
// Whether the equipment word in the BIOS data area reports a monochrome display.
bool MonochromeDisplay(Console& con);
// The attribute byte of a cell as the display shows it.
std::uint8_t ScreenAttr(const Console& con, int row, int col);
// Stores an attribute byte in a cell without touching its character or the cursor.
void PokeAttr(Console& con, int row, int col, std::uint8_t attr);
// Sounds the console bell.
void Beep(Console& con);

// Shows what changed on the terminal (at most one write). Called before every wait.
void Flush(Console& con);
// Flushes, then blocks until a key or serial bytes may be waiting, or `limit` has passed.
void Idle(Console& con, class SerialLine* serial = nullptr, WaitLimit limit = std::nullopt);

}  // namespace zintor
