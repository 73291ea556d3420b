/*
 * Draws the settings panel as a titled window with one row per setting: the label in the ordinary
 * colours, then the value in the panel colours. The value is cut to kValueWidth and padded with
 * blanks, so a shorter value covers whatever a longer earlier one left.
 */
#include <string>

#include "dispatcher/ColorPairs.h"
#include "dispatcher/Dispatcher.h"
#include "dispatcher/SettingFields.h"
#include "dispatcher/WindowTitle.h"
#include "toolkit/Windows.h"

namespace zintor {
namespace {

// Eight cells each, in the order of PagerConfig's fields.
constexpr std::array<const char*, kSettingCount> kLabels = {
    "Port    ", "Baud    ", "Pager#  ", "Data    ", "LogFile ", "Delay   ", "INIT    "};

}  // namespace

void ShowConfig(Dispatcher& d) {
  Console& con = d.con;
  SetColor(con, kOrdinaryText);
  ExplodeWindow(con, 2, 52, 19, 78);
  PrintWindowTitle(con, 2, 55, "PAGER.DAT");

  const auto texts = SettingTexts(d.config);
  for (int n = 1; n <= kSettingCount; ++n) {
    SetColor(con, kOrdinaryText);
    Locate(con, SettingRow(n), 53);
    Print(con, kLabels[n - 1]);
    // Every value takes the same 17 cells: the text, then blanks.
    const std::string value = texts[n - 1].substr(0, kValueWidth);
    SetColor(con, kPanelValues);
    Print(con, value);
    Print(con, std::string(kValueWidth - value.size(), ' '), true);
  }
  SetColor(con, kOrdinaryText);
}

}  // namespace zintor
