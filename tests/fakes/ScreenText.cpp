/*
 * Renders a ScreenImage as text for assertions: each cell's CP437 character becomes UTF-8, rows
 * lose trailing blanks and are joined, and attributes map through a legend.
 */
#include "tests/fakes/ScreenText.h"

#include "platform/text/Cp437.h"

namespace zintor::fake {

// Columns are 1-based and both ends are included, so 1 to kCols covers the whole row.
std::string CellsText(const ScreenImage& image, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) AppendUtf8(out, Cp437ToUnicode(image.at(row, c).ch));
  return out;
}

std::string RowText(const ScreenImage& image, int row) {
  return CellsText(image, row, 1, ScreenImage::kCols);
}

std::string ScreenText(const ScreenImage& image, int from, int to) {
  std::string out;
  for (int r = from; r <= to; ++r) {
    std::string line = RowText(image, r);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (r > from) out += '\n';
    out += line;
  }
  return out;
}

std::string AttrRow(const ScreenImage& image, int row, const std::map<int, char>& legend) {
  std::string out;
  for (int c = 1; c <= ScreenImage::kCols; ++c) {
    auto it = legend.find(image.at(row, c).attr);
    out += it == legend.end() ? '?' : it->second;
  }
  return out;
}

}  // namespace zintor::fake
