#pragma once
#include <map>
#include <string>

#include "platform/ScreenImage.h"

namespace zintor::fake {

// Row `row` of the image as UTF-8 text, all 80 cells.
std::string RowText(const ScreenImage& image, int row);
// Columns `from`-`to` of row `row` as UTF-8 text.
std::string CellsText(const ScreenImage& image, int row, int from, int to);
// Rows `from`-`to`, each as RowText with trailing blanks removed, joined by '\n'.
std::string ScreenText(const ScreenImage& image, int from = 1, int to = ScreenImage::kRows);
// Row `row`'s attributes, one character per cell through `legend`; '?' for an attribute the
// legend lacks.
std::string AttrRow(const ScreenImage& image, int row, const std::map<int, char>& legend);

}  // namespace zintor::fake
