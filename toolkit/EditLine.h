#pragma once
#include <string>

#include "platform/KeyCode.h"
#include "toolkit/Console.h"

namespace zintor {

// Edits `text` in place in columns `firstCol`-`lastCol` of the cursor's row, in the current
// colours, with overwrite and insert modes. Hands back the edited text (trailing blanks removed)
// and, in `key`, the key that ended the edit.
void EditLine(Console& con, std::string& text, int firstCol, int lastCol, KeyCode& key);

}  // namespace zintor
