#include "platform/terminal/TerminalWriter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/text/Cp437.h"

namespace zintor {
namespace {

// ANSI colour number of each PC colour 0-7: the PC puts blue where ANSI puts red.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Foreground(int attr) {
  return attr & 15;
}
int Background(int attr) {
  return (attr >> 4) & 7;
}
bool Blinks(int attr) {
  return (attr & 0x80) != 0;
}

int ForegroundSgr(int attr) {
  const int fg = Foreground(attr);
  return (fg < 8 ? 30 : 90) + kAnsiColour[fg & 7];
}
int BackgroundSgr(int attr) {
  return 40 + kAnsiColour[Background(attr)];
}

// Without colours: a bright foreground is bold, a light-grey background is reverse video.
bool Bold(int attr) {
  return (attr & 8) != 0;
}
bool Reverse(int attr) {
  return Background(attr) == 7;
}

void AddParam(std::string& params, int value) {
  if (!params.empty()) params += ';';
  params += std::to_string(value);
}

// The SGR parameters that take a monochrome terminal from attribute `from` (-1: unknown) to
// `to`: bold, reverse and blink, with a reset first where one of them must be switched off.
std::string MonochromeParams(int from, int to) {
  const bool reset = from < 0 || (Bold(from) && !Bold(to)) || (Reverse(from) && !Reverse(to)) ||
                     (Blinks(from) && !Blinks(to));
  std::string params = reset ? "0" : "";
  if (Bold(to) && (reset || !Bold(from))) AddParam(params, 1);
  if (Reverse(to) && (reset || !Reverse(from))) AddParam(params, 7);
  if (Blinks(to) && (reset || !Blinks(from))) AddParam(params, 5);
  return params;
}

// The SGR parameters that set the whole of attribute `to` from a reset.
std::string WholeAttributeParams(int to) {
  std::string params = "0";
  AddParam(params, ForegroundSgr(to));
  AddParam(params, BackgroundSgr(to));
  if (Blinks(to)) AddParam(params, 5);
  return params;
}

// The SGR parameters for what differs between attributes `from` and `to`.
std::string ChangedParams(int from, int to) {
  std::string params;
  if (Foreground(from) != Foreground(to)) AddParam(params, ForegroundSgr(to));
  if (Background(from) != Background(to)) AddParam(params, BackgroundSgr(to));
  if (Blinks(from) != Blinks(to)) AddParam(params, Blinks(to) ? 5 : 25);
  return params;
}

// The SGR sequence that takes the terminal from attribute `from` (-1: unknown) to `to`.
std::string SgrBytes(int from, int to, bool monochrome) {
  const std::string params = monochrome ? MonochromeParams(from, to)
                             : from < 0 ? WholeAttributeParams(to)
                                        : ChangedParams(from, to);
  if (params.empty()) return {};
  return "\x1b[" + params + "m";
}

std::string CursorTo(int row, int col) {
  if (row == 1 && col == 1) return "\x1b[H";
  if (col == 1) return "\x1b[" + std::to_string(row) + "H";
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string CursorForward(int n) {
  if (n == 1) return "\x1b[C";
  return "\x1b[" + std::to_string(n) + "C";
}

std::size_t GlyphBytes(std::uint8_t ch) {
  const char32_t u = Cp437ToUnicode(ch);
  return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

// Whether n cells from a and from b are the same (a cell is two bytes, without padding).
bool SameCells(const Cell* a, const Cell* b, int n) {
  static_assert(std::has_unique_object_representations_v<Cell>);
  return std::memcmp(a, b, static_cast<std::size_t>(n) * sizeof(Cell)) == 0;
}

}  // namespace

TerminalWriter::TerminalWriter(Options options) : options_(options) {}

void TerminalWriter::SetSize(int rows, int cols) {
  const int oldRows = PhysicalRows(), oldCols = PhysicalCols();
  termRows_ = rows;
  termCols_ = cols;
  if (PhysicalRows() != oldRows || PhysicalCols() != oldCols) valid_ = false;
}

int TerminalWriter::PhysicalRows() const {
  return termRows_ > 0 ? termRows_ : ScreenImage::kRows;
}
int TerminalWriter::PhysicalCols() const {
  return termCols_ > 0 ? termCols_ : ScreenImage::kCols;
}
int TerminalWriter::Rows() const {
  return std::min(PhysicalRows(), ScreenImage::kRows);
}
int TerminalWriter::Cols() const {
  return std::min(PhysicalCols(), ScreenImage::kCols);
}

std::string TerminalWriter::Frame(const ScreenImage& image) {
  std::string out;
  const bool all = !valid_ || options_.naive;
  if (!valid_) {
    // Plain attributes first, so the whole terminal clears to its own background.
    out += "\x1b[0m\x1b[H\x1b[2J";
    attr_ = -1;
    row_ = col_ = 1;
    visible_ = -1;
    shape_ = -1;
  }
  for (int row = 1; row <= Rows(); ++row) {
    // Most rows of most frames are as the terminal shows them: one comparison passes them by.
    if (!all && SameCells(&image.at(row, 1), &shown_.at(row, 1), Cols())) continue;
    for (int col = 1; col <= Cols(); ++col) {
      const Cell& cell = image.at(row, col);
      if (!all && shown_.at(row, col) == cell) continue;
      MoveTo(out, image, row, col);
      WriteCell(out, cell, col);
    }
  }
  PlaceCursor(out, image);
  shown_ = image;
  valid_ = true;
  drawn_ = true;
  framed_ = true;
  if (!out.empty()) {
    bytes_ += out.size();
    ++frames_;
  }
  return out;
}

std::size_t TerminalWriter::SgrCost(int from, int to) const {
  return from == to ? 0 : SgrBytes(from, to, options_.monochrome).size();
}

std::string TerminalWriter::Redraw() {
  if (!framed_) return {};
  const ScreenImage image = shown_;
  return Frame(image);
}

bool TerminalWriter::Ahead(int row, int col) const {
  return row_ == row && col_ > 0 && col_ < col;
}

std::string TerminalWriter::Motion(int row, int col) const {
  std::string motion = CursorTo(row, col);
  if (Ahead(row, col)) {
    std::string forward = CursorForward(col - col_);
    if (forward.size() < motion.size()) return forward;
  }
  return motion;
}

std::size_t TerminalWriter::RewriteCost(const ScreenImage& image, int row, int col,
                                        std::size_t budget) const {
  int attr = attr_;
  std::size_t cost = 0;
  for (int c = col_; c < col; ++c) {
    const Cell& cell = image.at(row, c);
    cost += SgrCost(attr, cell.attr) + GlyphBytes(cell.ch);
    attr = cell.attr;
    if (cost >= budget) return cost;
  }
  return cost + SgrCost(attr, image.at(row, col).attr);
}

void TerminalWriter::MoveTo(std::string& out, const ScreenImage& image, int row, int col) {
  if (row_ == row && col_ == col) return;
  std::string motion = Motion(row, col);
  // Writing the cells in between again (the terminal shows them as they are) may cost less than
  // the motion, counting for each way the attribute of the cell that follows.
  if (Ahead(row, col)) {
    const std::size_t moveCost = motion.size() + SgrCost(attr_, image.at(row, col).attr);
    if (RewriteCost(image, row, col, moveCost) < moveCost) {
      for (int c = col_; c < col; ++c) WriteCell(out, image.at(row, c), c);
      return;
    }
  }
  out += motion;
  row_ = row;
  col_ = col;
}

void TerminalWriter::WriteCell(std::string& out, const Cell& cell, int col) {
  if (cell.attr != attr_) {
    out += SgrBytes(attr_, cell.attr, options_.monochrome);
    attr_ = cell.attr;
  }
  AppendUtf8(out, Cp437ToUnicode(cell.ch));
  // After the last column the terminal waits to wrap: where its cursor is, is then unclear.
  if (col >= PhysicalCols()) {
    row_ = col_ = 0;
  } else {
    ++col_;
  }
}

int TerminalWriter::CursorStyle(const ScreenImage& image) {
  // The shapes end on the cell's last scan line: a cursor that starts in the lower half of the
  // cell is an underline, a taller one a block (both blinking, as on the PC).
  return 2 * image.cursorStart >= image.cursorStop + 1 ? 3 : 1;
}

void TerminalWriter::PlaceCursor(std::string& out, const ScreenImage& image) {
  const bool inside = image.cursorRow >= 1 && image.cursorRow <= Rows() && image.cursorCol >= 1 &&
                      image.cursorCol <= Cols();
  const bool show = image.cursorVisible && inside;
  if (!show && visible_ != 0) {
    out += "\x1b[?25l";
    visible_ = 0;
  }
  const int row = std::clamp(image.cursorRow, 1, PhysicalRows());
  const int col = std::clamp(image.cursorCol, 1, PhysicalCols());
  if (row != row_ || col != col_) {
    out += CursorTo(row, col);
    row_ = row;
    col_ = col;
  }
  if (!show) return;
  const int style = CursorStyle(image);
  if (style != shape_) {
    if (options_.linuxConsole) {
      out += style == 3 ? "\x1b[?2c" : "\x1b[?6c";  // underline, full block
    } else {
      out += "\x1b[" + std::to_string(style) + " q";
    }
    shape_ = style;
    shapeChanged_ = true;
  }
  if (visible_ != 1) {
    out += "\x1b[?25h";
    visible_ = 1;
  }
}

std::string TerminalWriter::RestoreBytes() const {
  std::string out = "\x1b[0m";
  if (drawn_) {
    out += CursorTo(std::clamp(shown_.cursorRow, 1, PhysicalRows()),
                    std::clamp(shown_.cursorCol, 1, PhysicalCols()));
  }
  if (shapeChanged_) {
    out += options_.linuxConsole ? "\x1b[?0c" : "\x1b[" + std::to_string(ownStyle_) + " q";
  }
  out += "\x1b[?25h";
  return out;
}

}  // namespace zintor
