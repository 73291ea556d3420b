/*
 * Lays out one help entry in two columns, padding the left part out to the help column.
 */
#include "tools/modem/HelpColumns.h"

namespace zintor::modem {

std::string HelpEntry(std::string_view left, std::string_view help) {
  constexpr std::size_t kHelpColumn = 23;  // where the help text starts, 0-based
  std::string out = "  " + std::string(left);
  // A left part of 21 characters or more would leave no blank before column 23, so the help starts
  // on the next line instead.
  if (out.size() + 1 > kHelpColumn) {
    out += '\n';
    out.append(kHelpColumn, ' ');
  } else {
    out.resize(kHelpColumn, ' ');
  }
  for (std::size_t start = 0;;) {
    const auto end = help.find('\n', start);
    out += help.substr(start, end - start);
    out += '\n';
    if (end == help.npos) break;
    out.append(kHelpColumn, ' ');
    start = end + 1;
  }
  return out;
}

}  // namespace zintor::modem
