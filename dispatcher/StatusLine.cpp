/*
 * Status texts go through WriteStatusAs, which places the cursor, prints the cut text, and then
 * logs and reports the trimmed whole text at its level. ShowStatus and ShowProblem clear the line
 * first; WriteStatusLine writes over what stands there.
 */
#include "dispatcher/StatusLine.h"

#include <string>

#include "dispatcher/ColorPairs.h"
#include "platform/text/TrimBlanks.h"

namespace zintor {
namespace {
constexpr int kStatusRow = 3;
constexpr int kStatusColumn = 4;
constexpr int kStatusWidth = 41;
}  // namespace

void ClearStatusLine(Console& con) {
  Locate(con, kStatusRow, kStatusColumn);
  Print(con, std::string(kStatusWidth, ' '));
  // The second Locate puts the cursor back at the line's start for the next write.
  Locate(con, kStatusRow, kStatusColumn);
}

namespace {

void WriteStatusAs(Dispatcher& d, EventLevel level, std::string_view text, bool lineEnd) {
  Locate(d.con, kStatusRow, kStatusColumn);
  // Cut to the line, so that nothing is left standing on the frame or beyond it.
  Print(d.con, text.substr(0, kStatusWidth), lineEnd);
  // The event takes the whole text, not the 41-cell cut, so a long text is logged in full.
  const std::string_view event = TrimBlanks(text);
  // An all-blank text is neither logged nor reported.
  if (event.empty()) return;
  d.events.Line(level, event);
  d.service.Status(event);
}

}  // namespace

void WriteStatusLine(Dispatcher& d, std::string_view text, bool lineEnd) {
  WriteStatusAs(d, EventLevel::kInfo, text, lineEnd);
}

void ShowStatus(Dispatcher& d, std::string_view text, bool lineEnd) {
  ClearStatusLine(d.con);
  WriteStatusLine(d, text, lineEnd);
}

void ShowProblem(Dispatcher& d, std::string_view text) {
  ClearStatusLine(d.con);
  WriteStatusAs(d, EventLevel::kWarning, text, false);
}

void ShowRingCount(Console& con, int count) {
  SetColor(con, kOrdinaryText);
  Locate(con, 8, 6);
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
