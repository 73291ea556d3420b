#pragma once
#include <cstdint>
#include <string>

#include "platform/ScreenImage.h"

namespace zintor {

// Turns screen images into the bytes that make a terminal show them. It remembers what the
// terminal shows and sends only the difference: changed cells, an attribute only where it
// changes, the cheapest cursor motion, the cursor's visibility and shape. No I/O: the caller
// writes the bytes.
class TerminalWriter {
 public:
  struct Options {
    bool monochrome = false;    // attributes as bold, reverse video and blink, no colours
    bool naive = false;         // rewrite every cell every frame (a baseline for measurements)
    bool linuxConsole = false;  // cursor shapes in the Linux console's own form
  };

  TerminalWriter() : TerminalWriter(Options{}) {}
  explicit TerminalWriter(Options options);

  // The terminal's size; a change repaints everything at the next frame. 0 means unknown (80x25).
  void SetSize(int rows, int cols);
  // Forgets what the terminal shows: the next frame clears it and draws every cell again.
  void RepaintAll() { valid_ = false; }
  // The terminal was lent to another program: the next frame draws everything again, and until
  // then handing the terminal back leaves its cursor where that program left it.
  void LentOut() {
    valid_ = false;
    drawn_ = false;
  }

  // The bytes that bring the terminal from the last frame to `image`; empty when nothing changed.
  std::string Frame(const ScreenImage& image);
  // The last frame's image again, as Frame would bring it (after RepaintAll, a resize or LentOut:
  // the whole screen); empty before the first frame.
  std::string Redraw();

  // The terminal's own cursor style (DECSCUSR's number), as it reported it; without a report the
  // end gives the steady block, the usual default.
  void SetOwnCursorStyle(int style) { ownStyle_ = style; }

  // The bytes that hand the terminal back: plain attributes, the cursor shown where the last
  // frame's cursor is (left where it stands when no frame came since LentOut), and the
  // terminal's own cursor style if a frame changed it.
  std::string RestoreBytes() const;

  // Every byte the frames produced so far, and how many frames sent anything.
  std::uint64_t bytesProduced() const { return bytes_; }
  std::uint64_t framesSent() const { return frames_; }

 private:
  int PhysicalRows() const;
  int PhysicalCols() const;
  int Rows() const;  // the part of the image the terminal can show
  int Cols() const;
  void MoveTo(std::string& out, const ScreenImage& image, int row, int col);
  // Whether (row, col) is further along the row the cursor stands on.
  bool Ahead(int row, int col) const;
  // The bytes that move the cursor to (row, col) from where it stands, by the shorter motion.
  std::string Motion(int row, int col) const;
  // The bytes it takes to write the cells from the cursor up to (row, col) again, with the
  // attribute changes among them and the one to the attribute at (row, col) after them. Counting
  // stops at `budget`: any cost from there on is as good as another.
  std::size_t RewriteCost(const ScreenImage& image, int row, int col, std::size_t budget) const;
  // The bytes of the attribute change from `from` (-1: unknown) to `to`.
  std::size_t SgrCost(int from, int to) const;
  void WriteCell(std::string& out, const Cell& cell, int col);
  void PlaceCursor(std::string& out, const ScreenImage& image);
  static int CursorStyle(const ScreenImage& image);

  Options options_;
  int termRows_ = 0, termCols_ = 0;

  // What the terminal shows; meaningful only while `valid_`.
  bool valid_ = false;
  bool drawn_ = false;   // a frame was made: `shown_` holds the program's cursor
  bool framed_ = false;  // a frame was ever made: `shown_` holds its image, even after LentOut
  ScreenImage shown_;
  int attr_ = -1;              // the attribute the terminal writes with; -1 unknown
  int row_ = 0, col_ = 0;      // where the terminal's cursor stands (1-based); 0 unknown
  int visible_ = -1;           // cursor shown 1, hidden 0, unknown -1
  int shape_ = -1;             // the cursor style last set; -1 none since the last clear
  bool shapeChanged_ = false;  // a style was ever set: the exit brings the terminal's own back
  int ownStyle_ = 2;           // the terminal's own style

  std::uint64_t bytes_ = 0;
  std::uint64_t frames_ = 0;
};

}  // namespace zintor
