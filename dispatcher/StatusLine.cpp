#include "dispatcher/StatusLine.h"

#include <string>

#include "dispatcher/ColorPairs.h"
#include "dispatcher/MenuLayout.h"
#include "platform/text/TrimBlanks.h"

namespace zintor {

using layout::kStatusColumn;
using layout::kStatusRow;

void ClearStatusLine(Console& con) {
  Locate(con, kStatusRow, kStatusColumn);
  Print(con, std::string(layout::kStatusWidth, ' '));
  Locate(con, kStatusRow, kStatusColumn);
}

void WriteStatusLine(Dispatcher& d, std::string_view text, bool lineEnd) {
  Locate(d.con, kStatusRow, kStatusColumn);
  Print(d.con, text, lineEnd);
  const std::string_view event = TrimBlanks(text);
  if (!event.empty()) d.events.Line(event);
}

void ShowStatus(Dispatcher& d, std::string_view text, bool lineEnd) {
  ClearStatusLine(d.con);
  WriteStatusLine(d, text, lineEnd);
}

void ShowRingCount(Console& con, int count) {
  SetColor(con, kOrdinaryText);
  Locate(con, layout::kRingCounterRow, layout::kRingCounterColumn);
  PrintNumber(con, count);
  ShowCursor(con, false);
}

void ShowRingCounted(Dispatcher& d, int count, std::string_view caller) {
  ShowRingCount(d.con, count);
  std::string event = "RINGS " + std::to_string(count) + " of " + std::to_string(d.RingsNeeded);
  if (!caller.empty()) (event += ' ') += caller;
  d.events.Line(event);
}

}  // namespace zintor
