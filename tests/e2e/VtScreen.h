#pragma once
#include <vterm.h>

#include <functional>
#include <string>
#include <string_view>

namespace zintor::e2e {

// One cell as a terminal shows it. Colours are palette indexes as the terminal was told them
// (SGR 30-37 give 0-7, 90-97 give 8-15); kDefaultColour when no colour was set.
struct VtCell {
  std::string text;  // UTF-8; a blank for an empty cell
  int fg = 0;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

inline constexpr int kDefaultColour = -1;
inline constexpr int kDirectColour = 1000;

// A terminal emulator screen (libvterm) fed with what a program writes. Rows and columns are
// 1-based, as the programs count them.
class VtScreen {
 public:
  VtScreen(int rows, int cols);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Where the terminal's answers to queries (device attributes, cursor reports) go.
  void SetReplySink(std::function<void(std::string_view)> sink);
  void Feed(std::string_view bytes);
  void Resize(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }

  VtCell Cell(int row, int col) const;
  // The text of a whole row (every cell, blanks included), or of len cells from col.
  std::string Row(int row) const;
  std::string Text(int row, int col, int len) const;
  bool RowContains(int row, std::string_view text) const;
  // The cells from (row, col) on show `text` (UTF-8, one character per cell).
  bool ShowsAt(int row, int col, std::string_view text) const;
  // The first row that contains text, or 0.
  int FindRow(std::string_view text) const;

  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursorVisible_; }
  int CursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  int Bells() const { return bells_; }

  // Every row's text, then its colour runs ("cols fg/bg"), then the cursor: the picture a failing
  // test prints so that it explains itself.
  std::string Dump() const;

 private:
  static int OnTermProp(VTermProp prop, VTermValue* val, void* user);
  static int OnBell(void* user);
  static void OnOutput(const char* s, std::size_t len, void* user);

  int rows_;
  int cols_;
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  int bells_ = 0;
  std::function<void(std::string_view)> sink_;
};

}  // namespace zintor::e2e
