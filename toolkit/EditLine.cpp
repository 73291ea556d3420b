#include "toolkit/EditLine.h"

#include <algorithm>

#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

// The buffer from position p (1-based) to its end, written at p's column.
void WriteFrom(Console& con, const std::string& buffer, int firstCol, int p) {
  Locate(con, std::nullopt, firstCol + p - 1);
  Print(con, std::string_view(buffer).substr(static_cast<std::size_t>(p - 1)));
}

// The buffer from p onwards moves one place left; a blank comes in at the end.
void CloseUp(std::string& buffer, int p) {
  buffer.erase(static_cast<std::size_t>(p - 1), 1);
  buffer += ' ';
}

}  // namespace

void EditLine(Console& con, std::string& text, int firstCol, int lastCol, KeyCode& key) {
  const int h = con.term.CrtPortByte() == 0xB4 ? 12 : 7;
  const int width = lastCol - firstCol + 1;
  const auto w = static_cast<std::size_t>(width);
  std::string buffer = text.substr(0, std::min(text.size(), w));
  buffer.resize(w, ' ');
  int p = std::clamp(CursorColumn(con) - firstCol + 1, 1, width);
  bool insert = false;
  Locate(con, std::nullopt, firstCol);
  Print(con, buffer);

  for (;;) {
    Locate(con, std::nullopt, firstCol + p - 1);
    if (insert) {
      ShowCursor(con, h / 2, h);
    } else {
      ShowCursor(con, h - 1, h);
    }
    key = WaitKey(con);
    bool done = false;
    if (key == key::kBackspace) {
      --p;
      Locate(con, std::nullopt, firstCol + p - 1);
      ShowCursor(con, false);
      if (p >= 1) {
        if (insert) {
          CloseUp(buffer, p);
        } else {
          buffer[static_cast<std::size_t>(p - 1)] = ' ';
        }
        WriteFrom(con, buffer, firstCol, p);
      }
    } else if (key == key::kEnter || key == key::kEsc || key == key::kUp || key == key::kTab) {
      done = true;
    } else if (key >= 32 && key <= 254) {
      ShowCursor(con, false);
      const char c = static_cast<char>(key);
      if (insert) {
        buffer.insert(static_cast<std::size_t>(p - 1), 1, c);
        buffer.resize(w);
        WriteFrom(con, buffer, firstCol, p);
      } else {
        buffer[static_cast<std::size_t>(p - 1)] = c;
        Print(con, std::string(1, c));
      }
      ++p;
    } else if (key == key::kLeft) {
      --p;
    } else if (key == key::kRight) {
      ++p;
    } else if (key == key::kHome) {
      p = 1;
    } else if (key == key::kEnd) {
      const auto last = buffer.find_last_not_of(' ');
      p = last == std::string::npos ? 1 : std::min(static_cast<int>(last) + 2, width);
    } else if (key == key::kIns) {
      insert = !insert;
    } else if (key == key::kDel) {
      CloseUp(buffer, p);
      ShowCursor(con, false);
      WriteFrom(con, buffer, firstCol, p);
    } else {
      done = true;
    }
    if (done || p < 1 || p > width) break;
  }
  const auto end = buffer.find_last_not_of(' ');
  text = end == std::string::npos ? std::string() : buffer.substr(0, end + 1);
}

}  // namespace zintor
