/*
 * Wraps a libvterm terminal of a given size. Bytes fed in become a screen of cells, and Cell reads
 * one back as UTF-8 text, palette indexes and attributes, with rows and columns counted from 1.
 * Callbacks set in the constructor count bells, track cursor visibility and shape, and pass the
 * terminal's own replies to the sink set by SetReplySink. Text, Row, ShowsAt, FindRow and Dump all
 * build on Cell.
 */
#include "tests/e2e/VtScreen.h"

#include <cstdint>
#include <sstream>

namespace zintor::e2e {
namespace {

// Encodes one code point as UTF-8. For example, U+2591 falls between 0x800 and 0x10000 and gives
// the three bytes E2 96 91.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int PaletteIndex(const VTermColor& c, bool foreground) {
  // Default colours are tested first, so a plain cell reads as kDefaultColour rather than as some
  // index.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return kDirectColour;  // a 24-bit colour: the programs never send one
}

std::string ColourName(int c) {
  return c == kDefaultColour ? "d" : std::to_string(c);
}

}  // namespace

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols), vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Slots are positional; only the terminal-property and bell slots are filled. The struct is
  // static, so it outlives every screen that points at it.
  static const VTermScreenCallbacks callbacks = {
      nullptr,           nullptr, nullptr, &VtScreen::OnTermProp,
      &VtScreen::OnBell, nullptr, nullptr, nullptr,
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_output_set_callback(vt_, &VtScreen::OnOutput, this);
  // The callbacks are set before the hard reset, so the properties it reports already reach this
  // object.
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
  vterm_free(vt_);
}

void VtScreen::SetReplySink(std::function<void(std::string_view)> sink) {
  sink_ = std::move(sink);
}

void VtScreen::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VtScreen::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // rows_ and cols_ change with the size, so the bounds checks in Cell and the loops in Row,
  // FindRow and Dump follow the new size.
  vterm_set_size(vt_, rows, cols);
}

int VtScreen::OnTermProp(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = val->number;
  return 1;
}

int VtScreen::OnBell(void* user) {
  ++static_cast<VtScreen*>(user)->bells_;
  return 1;
}

// Receives bytes the emulated terminal sends back, such as answers to queries; they are dropped
// while no sink is set.
void VtScreen::OnOutput(const char* s, std::size_t len, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  if (self->sink_) self->sink_(std::string_view(s, len));
}

VtCell VtScreen::Cell(int row, int col) const {
  VtCell cell;
  VTermScreenCell c{};
  // Positions outside the screen, or a failed lookup, give a default VtCell. Valid positions are
  // shifted to libvterm's 0-based ones.
  if (row < 1 || row > rows_ || col < 1 || col > cols_ ||
      !vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c)) {
    return cell;
  }
  // A never-written cell reads as a space, so blank rows compare equal to strings of spaces;
  // combining characters are appended after the base.
  if (c.chars[0] == 0) {
    cell.text = " ";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
      AppendUtf8(cell.text, c.chars[i]);
    }
  }
  cell.fg = PaletteIndex(c.fg, true);
  cell.bg = PaletteIndex(c.bg, false);
  cell.bold = c.attrs.bold != 0;
  cell.blink = c.attrs.blink != 0;
  cell.reverse = c.attrs.reverse != 0;
  return cell;
}

std::string VtScreen::Text(int row, int col, int len) const {
  std::string out;
  // Stops at the last column; on an 80-column screen, Text(row, 81, 20) is empty.
  for (int c = col; c < col + len && c <= cols_; ++c) out += Cell(row, c).text;
  return out;
}

std::string VtScreen::Row(int row) const {
  return Text(row, 1, cols_);
}

bool VtScreen::RowContains(int row, std::string_view text) const {
  return Row(row).find(text) != std::string::npos;
}

bool VtScreen::ShowsAt(int row, int col, std::string_view text) const {
  int cells = 0;
  for (char c : text) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return Text(row, col, cells) == text;
}

int VtScreen::FindRow(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (RowContains(r, text)) return r;
  }
  // Returns 0 when no row matches, so callers test for a result greater than 0.
  return 0;
}

int VtScreen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  // libvterm counts from 0; here the cursor position counts from 1.
  return pos.row + 1;
}

int VtScreen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string VtScreen::Dump() const {
  std::ostringstream out;
  out << "screen " << rows_ << "x" << cols_ << ", cursor at " << CursorRow() << "," << CursorCol()
      << (cursorVisible_ ? " shown" : " hidden") << ", shape " << cursorShape_ << "\n";
  for (int r = 1; r <= rows_; ++r) {
    out << (r < 10 ? " " : "") << r << " |" << Row(r) << "|\n";
  }
  out << "colour runs per row (columns fg/bg, d = default, +b bold, +k blink, +r reverse):\n";
  for (int r = 1; r <= rows_; ++r) {
    out << (r < 10 ? " " : "") << r << ":";
    int start = 1;
    VtCell first = Cell(r, 1);
    // Runs one column past the end; the default cell there never counts as the same, so the last
    // run is always printed. For example, with columns 1 to 18 alike and 19 to 80 alike, the row
    // prints 1-18 and then 19-80.
    for (int c = 2; c <= cols_ + 1; ++c) {
      VtCell cell = c <= cols_ ? Cell(r, c) : VtCell{};
      const bool same = c <= cols_ && cell.fg == first.fg && cell.bg == first.bg &&
                        cell.bold == first.bold && cell.blink == first.blink &&
                        cell.reverse == first.reverse;
      if (same) continue;
      out << " " << start << "-" << (c - 1) << " " << ColourName(first.fg) << "/"
          << ColourName(first.bg) << (first.bold ? "+b" : "") << (first.blink ? "+k" : "")
          << (first.reverse ? "+r" : "");
      start = c;
      first = cell;
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace zintor::e2e
