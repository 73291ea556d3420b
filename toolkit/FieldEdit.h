#pragma once
#include <optional>
#include <string>

#include "platform/KeyCode.h"

namespace zintor {

// The line editor's field as data: the work buffer, the position in it and the mode. No screen
// here; the editor draws what a step says has changed.
struct FieldState {
  std::string buffer;  // exactly as long as the field is wide
  int position = 1;    // 1 to the width
  bool insert = false;
};

// What one key did to the field.
struct FieldStep {
  FieldState next;
  std::optional<int> firstChanged = std::nullopt;  // the first position whose character changed
  int cursor = 1;           // where the cursor stands: a position, or 0 or width + 1 just outside
  bool cursorShown = true;  // hidden after an edit that ended the editing
  bool ends = false;        // the key ends the editing
};

// The field before any key: `text` cut or padded with blanks to `width`, the position chosen by
// `column` (the cursor's column, with the field from `firstCol`) and kept inside the field.
FieldState StartField(const std::string& text, int width, int column, int firstCol);

// One key applied to the field (pure).
FieldStep StepField(FieldState field, KeyCode key);

// The text the field hands back: the buffer without its trailing blanks.
std::string FieldText(const FieldState& field);

}  // namespace zintor
