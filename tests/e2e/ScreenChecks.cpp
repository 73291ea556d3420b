/*
 * Assertion helpers that compare VtScreen cells with the text and colours a test expects. Each
 * check walks screen positions and hands every cell to Mismatches, which counts each difference,
 * keeps the first 20 descriptions and turns them into one AssertionResult with the screen dump.
 * Expected colours pass through Ansi before they are compared with the cell's. Take copies the
 * whole screen into a Snapshot so that Unchanged can later compare it cell by cell, skipping given
 * areas.
 */
#include "tests/e2e/ScreenChecks.h"

#include <sstream>

namespace zintor::e2e {
namespace {

// Splits UTF-8 text into its characters.
std::vector<std::string> Characters(std::string_view text) {
  // The length comes from the lead byte alone: a box-drawing character led by 0xE2 takes 3 bytes;
  // any byte below 0xC0 counts as one character, and substr stops at the end of the text.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) {
      n = 4;
    } else if (lead >= 0xE0) {
      n = 3;
    } else if (lead >= 0xC0) {
      n = 2;
    }
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Quoted text then foreground/background, as failure messages print it.
std::string Describe(const VtCell& c) {
  std::ostringstream out;
  out << "\"" << c.text << "\" " << c.fg << "/" << c.bg;
  return out.str();
}

// Collects cell mismatches and turns them into one result.
class Mismatches {
 public:
  explicit Mismatches(const VtScreen& v) : v_(v) {}
  // A null text checks only the colours; count_ keeps rising past 20, so the total in the message
  // stays exact while the listing is cut short.
  void Check(int row, int col, const std::string* text, int fgPc, int bgPc) {
    const VtCell c = v_.Cell(row, col);
    const bool ok =
        (text == nullptr || c.text == *text) && c.fg == Ansi(fgPc) && c.bg == Ansi(bgPc);
    if (ok) return;
    if (++count_ <= 20) {
      out_ << "  (" << row << "," << col << ") is " << Describe(c) << ", wanted \""
           << (text ? *text : std::string("*")) << "\" " << Ansi(fgPc) << "/" << Ansi(bgPc) << "\n";
    }
  }
  testing::AssertionResult Result() const {
    if (count_ == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << count_ << " cell(s) differ (colours as terminal indexes):\n"
           << out_.str() << v_.Dump();
  }

 private:
  const VtScreen& v_;
  int count_ = 0;
  std::ostringstream out_;
};

}  // namespace

// A count of zero or less gives an empty string.
std::string Repeat(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// Each character takes one cell, so "RINGS" at column 3 checks columns 3 to 7.
testing::AssertionResult CellsAre(const VtScreen& v, int row, int col, std::string_view text,
                                  int fgPc, int bgPc) {
  Mismatches m(v);
  const auto chars = Characters(text);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    m.Check(row, col + static_cast<int>(i), &chars[i], fgPc, bgPc);
  }
  return m.Result();
}

testing::AssertionResult ColoursAre(const VtScreen& v, int row, int col1, int col2, int fgPc,
                                    int bgPc) {
  Mismatches m(v);
  // Inclusive range; a col2 below col1 checks nothing and succeeds.
  for (int c = col1; c <= col2; ++c) m.Check(row, c, nullptr, fgPc, bgPc);
  return m.Result();
}

testing::AssertionResult FrameIs(const VtScreen& v, int top, int left, int bottom, int right,
                                 int fgPc, int bgPc, std::string_view title, int titleCol) {
  Mismatches m(v);
  // Inner width: left 10 and right 20 give 9, so each line is 11 characters, covering columns 10
  // to 20.
  const int w = right - left - 1;
  auto line = [&](int row, std::string_view l, std::string_view mid, std::string_view r,
                  std::string_view over) {
    auto chars = Characters(std::string(l) + Repeat(mid, w) + std::string(r));
    const auto overChars = Characters(over);
    for (std::size_t i = 0; i < overChars.size(); ++i) {
      // The title replaces frame characters starting at titleCol, counted from the frame's left
      // column.
      chars[static_cast<std::size_t>(titleCol - left) + i] = overChars[i];
    }
    for (std::size_t i = 0; i < chars.size(); ++i) {
      m.Check(row, left + static_cast<int>(i), &chars[i], fgPc, bgPc);
    }
  };
  line(top, glyph::kTopLeft, glyph::kHorizontal, glyph::kTopRight, title);
  for (int r = top + 1; r < bottom; ++r) {
    const std::string bar(glyph::kVertical);
    m.Check(r, left, &bar, fgPc, bgPc);
    m.Check(r, right, &bar, fgPc, bgPc);
  }
  line(bottom, glyph::kBottomLeft, glyph::kHorizontal, glyph::kBottomRight, {});
  return m.Result();
}

testing::AssertionResult ShadowIs(const VtScreen& v, int top, int left, int bottom, int right,
                                  std::string_view under, int fgPc, int bgPc) {
  Mismatches m(v);
  const std::string text(under);
  // The shadow is two columns right of the frame from top+1 through bottom+1, plus the row below
  // from left+2 to right+2; the two corner cells are checked twice, so a mismatch there counts
  // twice.
  for (int r = top + 1; r <= bottom + 1; ++r) {
    m.Check(r, right + 1, &text, fgPc, bgPc);
    m.Check(r, right + 2, &text, fgPc, bgPc);
  }
  for (int c = left + 2; c <= right + 2; ++c) m.Check(bottom + 1, c, &text, fgPc, bgPc);
  return m.Result();
}

// Cells are stored row by row, so cell (r, c) sits at index (r-1)*cols + c-1, as Unchanged reads
// it.
Snapshot Take(const VtScreen& v) {
  Snapshot s;
  s.rows = v.rows();
  s.cols = v.cols();
  for (int r = 1; r <= s.rows; ++r) {
    for (int c = 1; c <= s.cols; ++c) s.cells.push_back(v.Cell(r, c));
  }
  return s;
}

// Walks the snapshot's size, skips any cell inside a skip area (edges included), and compares
// text, colours, bold, blink and reverse; like Mismatches it counts every change but lists only
// the first 20.
testing::AssertionResult Unchanged(const Snapshot& before, const VtScreen& now,
                                   std::vector<Area> skip) {
  std::ostringstream out;
  int count = 0;
  for (int r = 1; r <= before.rows; ++r) {
    for (int c = 1; c <= before.cols; ++c) {
      bool skipped = false;
      for (const Area& a : skip) skipped |= r >= a.r1 && r <= a.r2 && c >= a.c1 && c <= a.c2;
      if (skipped) continue;
      const VtCell& was = before.cells[static_cast<std::size_t>((r - 1) * before.cols + c - 1)];
      const VtCell is = now.Cell(r, c);
      if (was.text == is.text && was.fg == is.fg && was.bg == is.bg && was.bold == is.bold &&
          was.blink == is.blink && was.reverse == is.reverse) {
        continue;
      }
      if (++count <= 20) {
        out << "  (" << r << "," << c << ") was " << Describe(was) << ", is " << Describe(is)
            << "\n";
      }
    }
  }
  if (count == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << count << " cell(s) changed:\n" << out.str() << now.Dump();
}

}  // namespace zintor::e2e
