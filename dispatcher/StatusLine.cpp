#include "dispatcher/StatusLine.h"

#include <string>

namespace zintor {
namespace {
constexpr int kStatusRow = 3;
constexpr int kStatusColumn = 4;
constexpr int kStatusWidth = 41;
}  // namespace

void ClearStatusLine(Console& con) {
  Locate(con, kStatusRow, kStatusColumn);
  Print(con, std::string(kStatusWidth, ' '));
  Locate(con, kStatusRow, kStatusColumn);
}

void WriteStatusLine(Console& con, std::string_view text) {
  Locate(con, kStatusRow, kStatusColumn);
  Print(con, text);
}

void ShowRingCount(Console& con, int count) {
  SetColor(con, 14, 1);
  Locate(con, 8, 6);
  PrintNumber(con, count);
  ShowCursor(con, false);
}

}  // namespace zintor
