#include "toolkit/FieldEdit.h"

#include <algorithm>
#include <utility>

namespace zintor {
namespace {

int Width(const FieldState& f) {
  return static_cast<int>(f.buffer.size());
}

std::size_t Index(int position) {
  return static_cast<std::size_t>(position - 1);
}

// The editing goes on, with the cursor shown at the new position.
FieldStep Continue(FieldState next, std::optional<int> firstChanged = std::nullopt) {
  const int at = next.position;
  return {.next = std::move(next), .firstChanged = firstChanged, .cursor = at};
}

// The key ends the editing and leaves the cursor where it stood.
FieldStep EndHere(FieldState field) {
  const int at = field.position;
  return {.next = std::move(field), .cursor = at, .ends = true};
}

// A key that moves the position; one that would leave the field ends the editing instead.
FieldStep MoveTo(FieldState field, int to) {
  if (to < 1 || to > Width(field)) return EndHere(std::move(field));
  field.position = to;
  return Continue(std::move(field));
}

// The buffer from `position` on moves one place left; a blank comes in at the end.
void CloseUp(std::string& buffer, int position) {
  buffer.erase(Index(position), 1);
  buffer += ' ';
}

// Backspace: the character before the cursor goes (insert mode closes the gap, overwrite mode
// leaves a blank); at the first position it leaves the field, deleting nothing.
FieldStep Backspace(FieldState field) {
  const int p = field.position - 1;
  if (p < 1) return {.next = std::move(field), .cursor = p, .cursorShown = false, .ends = true};
  if (field.insert) {
    CloseUp(field.buffer, p);
  } else {
    field.buffer[Index(p)] = ' ';
  }
  field.position = p;
  return Continue(std::move(field), p);
}

// A printable character: put in at the position (insert mode pushes the rest right, the last
// character dropping off); typed in the last position it ends the editing.
FieldStep Type(FieldState field, char c) {
  const int p = field.position;
  if (field.insert) {
    field.buffer.insert(Index(p), 1, c);
    field.buffer.pop_back();
  } else {
    field.buffer[Index(p)] = c;
  }
  if (p == Width(field)) {
    return {.next = std::move(field),
            .firstChanged = p,
            .cursor = p + 1,
            .cursorShown = false,
            .ends = true};
  }
  field.position = p + 1;
  return Continue(std::move(field), p);
}

// The position after the last character that is not a blank, kept inside the field.
int EndPosition(const std::string& buffer) {
  const auto last = buffer.find_last_not_of(' ');
  if (last == std::string::npos) return 1;
  return std::min(static_cast<int>(last) + 2, static_cast<int>(buffer.size()));
}

}  // namespace

FieldState StartField(const std::string& text, int width, int column, int firstCol) {
  FieldState field;
  field.buffer = text.substr(0, std::min(text.size(), static_cast<std::size_t>(width)));
  field.buffer.resize(static_cast<std::size_t>(width), ' ');
  field.position = std::clamp(column - firstCol + 1, 1, width);
  return field;
}

FieldStep StepField(FieldState field, KeyCode key) {
  if (key >= 32 && key <= 254) return Type(std::move(field), static_cast<char>(key));
  const int p = field.position;
  switch (key) {
    case key::kBackspace:
      return Backspace(std::move(field));
    case key::kLeft:
      return MoveTo(std::move(field), p - 1);
    case key::kRight:
      return MoveTo(std::move(field), p + 1);
    case key::kHome:
      return MoveTo(std::move(field), 1);
    case key::kEnd:
      return MoveTo(std::move(field), EndPosition(field.buffer));
    case key::kIns:
      field.insert = !field.insert;
      return Continue(std::move(field));
    case key::kDel:
      CloseUp(field.buffer, p);
      return Continue(std::move(field), p);
    default:  // Enter, Esc, Up, Tab and every key the editor does not know
      return EndHere(std::move(field));
  }
}

std::string FieldText(const FieldState& field) {
  const auto end = field.buffer.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : field.buffer.substr(0, end + 1);
}

}  // namespace zintor
