#include <algorithm>
#include <string>

#include "installer/Installer.h"
#include "toolkit/Windows.h"

namespace zintor {

void AskSetting(Installer& installer, int row, std::string_view text) {
  // Centred over the 70 columns from column 5; a text longer than 71 characters would need a
  // negative indent, so it starts in column 5 and runs on into the next row.
  const int indent = std::max(0, HalfToEven((70.0 - static_cast<double>(text.size())) / 2.0));
  Locate(installer.con, row, 5);
  Print(installer.con, std::string(static_cast<std::size_t>(indent), ' '));
  Print(installer.con, text);
}

}  // namespace zintor
