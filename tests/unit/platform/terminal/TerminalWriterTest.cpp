/*
 * Pins down the exact bytes TerminalWriter produces for an 80x25 ScreenImage of character and
 * attribute cells. A first frame, a repaint or a new size clears and draws every cell; later
 * frames send only changed cells, move the cursor the cheapest way and park it where the image
 * puts it. The writer keeps what the terminal shows (cells, current attribute, cursor shape and
 * place) from one Frame call to the next, so most tests draw a baseline with Drawn and check only
 * the difference. Attributes follow the PC byte: low four bits foreground, next three background,
 * top bit blink; monochrome turns these into bold, reverse and blink.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/TerminalWriter.h"

namespace zintor {
namespace {

const std::string kClear = "\x1b[0m\x1b[H\x1b[2J";
const std::string kHide = "\x1b[?25l";
const std::string kShow = "\x1b[?25h";
const std::string kHome = "\x1b[H";

// Rows and columns start at 1 and text runs rightward with no wrapping; 0x07 is light grey on
// black, the colour of a blank image.
void Put(ScreenImage& image, int row, int col, std::string_view text, std::uint8_t attr = 0x07) {
  for (char c : text) image.at(row, col++) = Cell{static_cast<std::uint8_t>(c), attr};
}

// A writer that has already drawn `image`, so the next frame shows only differences.
TerminalWriter Drawn(const ScreenImage& image, TerminalWriter::Options options = {}) {
  // The writer is returned with its memory of the drawn frame, which the next Frame compares
  // against.
  TerminalWriter writer(options);
  writer.Frame(image);
  return writer;
}

// The first frame of a blank 80x25 image, as a writer must send it whatever the terminal's size.
std::string BlankFirstFrame() {
  // The colour is set once, row 1 starts from home after the clear, each later row is placed at
  // its column 1, and the hidden cursor ends parked at home.
  std::string expected = kClear + "\x1b[0;37;40m";
  for (int row = 1; row <= 25; ++row) {
    if (row > 1) expected += "\x1b[" + std::to_string(row) + "H";
    expected += std::string(80, ' ');
  }
  return expected + kHide + kHome;
}

TEST(TerminalWriter, FirstFrameClearsAndDrawsEveryCell) {
  TerminalWriter writer;
  EXPECT_EQ(writer.Frame(ScreenImage{}), BlankFirstFrame());
}

TEST(TerminalWriter, FirstFrameOnALargerTerminalDrawsTopLeft) {
  TerminalWriter writer;
  writer.SetSize(50, 132);
  // A larger terminal gets the image at its top-left; nothing is sent for the area outside it.
  EXPECT_EQ(writer.Frame(ScreenImage{}), BlankFirstFrame());
}

TEST(TerminalWriter, SendsNothingWhenNothingChanged) {
  ScreenImage image;
  Put(image, 3, 3, "Zintor", 0x1E);
  image.cursorVisible = true;
  image.cursorRow = 7;
  TerminalWriter writer = Drawn(image);
  // Called twice to show the first empty frame left no state behind.
  EXPECT_EQ(writer.Frame(image), "");
  EXPECT_EQ(writer.Frame(image), "");
}

TEST(TerminalWriter, OneChangedCellIsPlacedWrittenAndParked) {
  ScreenImage image;
  TerminalWriter writer = Drawn(image);
  Put(image, 10, 20, "X");
  // After the write the cursor is parked again at the image's cursor, here the hidden one at home.
  EXPECT_EQ(writer.Frame(image), "\x1b[10;20HX" + kHome);
}

TEST(TerminalWriter, CursorMotionIsTheCheapestWay) {
  struct Case {
    const char* what;
    int row1, col1, row2, col2;
    std::string expected;
  };
  // Rewriting one blank costs a byte against three for a forward move; from column 6 after X,
  // "\x1b[24C" reaches column 30; a new row is placed absolutely, as is the cell after column 80
  // rather than relying on wrapping.
  const Case cases[] = {
      {"a one-cell gap is rewritten", 3, 5, 3, 7, "\x1b[3;5HX Y"},
      {"a long gap is skipped forward", 3, 5, 3, 30, "\x1b[3;5HX\x1b[24CY"},
      {"neighbours are one run", 3, 5, 3, 6, "\x1b[3;5HXY"},
      {"the next row is placed", 3, 5, 4, 1, "\x1b[3;5HX\x1b[4HY"},
      {"after the last column the cursor is placed", 2, 80, 3, 1, "\x1b[2;80HX\x1b[3HY"},
  };
  for (const Case& c : cases) {
    ScreenImage image;
    TerminalWriter writer = Drawn(image);
    Put(image, c.row1, c.col1, "X");
    Put(image, c.row2, c.col2, "Y");
    EXPECT_EQ(writer.Frame(image), c.expected + kHome) << c.what;
  }
}

TEST(TerminalWriter, GapInAnotherColourIsSkippedNotRewritten) {
  ScreenImage image;
  Put(image, 3, 6, " ", 0x1E);
  TerminalWriter writer = Drawn(image);
  Put(image, 3, 5, "X");
  Put(image, 3, 7, "Y");
  // The gap cell has another attribute, so rewriting it would need two colour changes; a
  // one-column forward move is cheaper.
  EXPECT_EQ(writer.Frame(image), "\x1b[3;5HX\x1b[CY" + kHome);
}

TEST(TerminalWriter, ColoursFollowThePcPaletteChangingAsNeeded) {
  struct Case {
    std::uint8_t attr;
    std::string there, back;  // from light grey on black and back again
  };
  // Only the parts that differ are sent: a changed foreground alone gives one code, changed
  // background and blink add theirs, and the way back restores only those.
  const Case cases[] = {
      {0x01, "\x1b[34m", "\x1b[37m"},       {0x04, "\x1b[31m", "\x1b[37m"},
      {0x06, "\x1b[33m", "\x1b[37m"},       {0x03, "\x1b[36m", "\x1b[37m"},
      {0x02, "\x1b[32m", "\x1b[37m"},       {0x05, "\x1b[35m", "\x1b[37m"},
      {0x00, "\x1b[30m", "\x1b[37m"},       {0x08, "\x1b[90m", "\x1b[37m"},
      {0x09, "\x1b[94m", "\x1b[37m"},       {0x0C, "\x1b[91m", "\x1b[37m"},
      {0x0F, "\x1b[97m", "\x1b[37m"},       {0x17, "\x1b[44m", "\x1b[40m"},
      {0x47, "\x1b[41m", "\x1b[40m"},       {0x67, "\x1b[43m", "\x1b[40m"},
      {0x87, "\x1b[5m", "\x1b[25m"},        {0x1E, "\x1b[93;44m", "\x1b[37;40m"},
      {0x78, "\x1b[90;47m", "\x1b[37;40m"}, {0x9E, "\x1b[93;44;5m", "\x1b[37;40;25m"},
  };
  for (const Case& c : cases) {
    ScreenImage image;
    TerminalWriter writer = Drawn(image);
    Put(image, 5, 1, "ab", c.attr);
    Put(image, 5, 3, "c");
    EXPECT_EQ(writer.Frame(image), "\x1b[5H" + c.there + "ab" + c.back + "c" + kHome)
        << int{c.attr};
  }
}

TEST(TerminalWriter, AttributeIsKeptFromFrameToFrame) {
  ScreenImage image;
  TerminalWriter writer = Drawn(image);
  Put(image, 2, 1, "a", 0x1E);
  EXPECT_EQ(writer.Frame(image), "\x1b[2H\x1b[93;44ma" + kHome);
  Put(image, 9, 1, "b", 0x1E);
  // The attribute set in the earlier frame is still in force, so "b" needs no colour sequence.
  EXPECT_EQ(writer.Frame(image), "\x1b[9Hb" + kHome);
}

TEST(TerminalWriter, MonochromeShowsBoldReverseAndBlink) {
  struct Case {
    std::uint8_t from, to;
    std::string sgr;
  };
  // Bright foreground shows as bold and a light grey background as reverse; adding uses only new
  // codes, while removing one needs 0 first and then the remaining ones.
  const Case cases[] = {
      {0x07, 0x1E, "\x1b[1m"},                      // yellow on blue: bold, no colour
      {0x07, 0x78, "\x1b[1;7m"},                    // dark grey on light grey
      {0x07, 0x70, "\x1b[7m"},                      // black on light grey
      {0x1E, 0x7E, "\x1b[7m"},                      // only what is added
      {0x7E, 0x1E, "\x1b[0;1m"},                    // taking something away starts from plain
      {0x0E, 0x8E, "\x1b[5m"},                      // blink
      {0x8F, 0x07, "\x1b[0m"},   {0x1E, 0x0E, ""},  // the same without colours
      {0x17, 0x07, ""},
  };
  for (const Case& c : cases) {
    ScreenImage image;
    // Every cell holds `from`, so the attribute in force when the cursor arrives is known.
    image.cells.fill(Cell{'x', c.from});
    TerminalWriter writer = Drawn(image, {.monochrome = true});
    Put(image, 2, 1, "y", c.to);
    EXPECT_EQ(writer.Frame(image), "\x1b[2H" + c.sgr + "y" + kHome)
        << int{c.from} << " -> " << int{c.to};
  }
}

TEST(TerminalWriter, MonochromeFirstFrameStartsFromPlain) {
  ScreenImage image;
  image.cells.fill(Cell{' ', 0x78});
  TerminalWriter writer({.monochrome = true});
  // For 0x78 the first frame begins with plain, then bold and reverse.
  const std::string start = kClear + "\x1b[0;1;7m ";
  EXPECT_EQ(writer.Frame(image).substr(0, start.size()), start);
}

TEST(TerminalWriter, CursorShapeFollowsTheStartScanLine) {
  struct Case {
    bool monochrome;
    int start, stop;
    const char* style;
  };
  // The style follows cursorStart; in these cases start 3 (colour) or 6 (monochrome) gives style
  // 1, and later starts give style 3; the sequence is place, style, then show.
  const Case cases[] = {
      {false, 6, 7, "3"}, {false, 3, 7, "1"}, {false, 4, 7, "3"}, {true, 11, 12, "3"},
      {true, 6, 12, "1"}, {true, 7, 12, "3"}, {true, 6, 7, "3"},
  };
  for (const Case& c : cases) {
    ScreenImage image;
    TerminalWriter writer = Drawn(image, {.monochrome = c.monochrome});
    image.cursorVisible = true;
    image.cursorStart = c.start;
    image.cursorStop = c.stop;
    image.cursorRow = 12;
    image.cursorCol = 40;
    EXPECT_EQ(writer.Frame(image), "\x1b[12;40H\x1b[" + std::string(c.style) + " q" + kShow)
        << c.start << "-" << c.stop;
  }
}

TEST(TerminalWriter, OnTheLinuxConsoleShapesTakeItsOwnForm) {
  ScreenImage image;
  TerminalWriter writer = Drawn(image, {.linuxConsole = true});
  image.cursorVisible = true;
  // The Linux console takes "\x1b[?Nc" shapes instead of the style sequence, and restoring gives
  // it "?0c".
  EXPECT_EQ(writer.Frame(image), "\x1b[?2c" + kShow);
  image.cursorStart = 3;
  EXPECT_EQ(writer.Frame(image), "\x1b[?6c");
  EXPECT_EQ(writer.RestoreBytes(), "\x1b[0m\x1b[H\x1b[?0c" + kShow);
}

TEST(TerminalWriter, CursorIsShownHiddenOrReshapedOnChange) {
  ScreenImage image;
  TerminalWriter writer = Drawn(image);
  image.cursorVisible = true;
  // The cursor is already at home, so only the style and show are sent.
  EXPECT_EQ(writer.Frame(image), "\x1b[3 q" + kShow);
  image.cursorStart = 3;  // insert mode
  EXPECT_EQ(writer.Frame(image), "\x1b[1 q");
  image.cursorVisible = false;
  EXPECT_EQ(writer.Frame(image), kHide);
  image.cursorCol = 5;  // a hidden cursor still goes where the program put it
  // Moving a hidden cursor sends just the position.
  EXPECT_EQ(writer.Frame(image), "\x1b[1;5H");
  image.cursorVisible = true;
  EXPECT_EQ(writer.Frame(image), kShow);
  Put(image, 1, 5, "ab");
  // The cursor already stands at 1;5, so "ab" is written without placing, then the cursor is put
  // back at 1;5.
  EXPECT_EQ(writer.Frame(image), "ab\x1b[1;5H");
}

TEST(TerminalWriter, SmallerTerminalShowsWhatFitsHidesCursor) {
  ScreenImage image;
  for (int row = 1; row <= 25; ++row) Put(image, row, 1, std::string(80, char('a' + row % 26)));
  image.cursorVisible = true;
  image.cursorRow = 20;
  image.cursorCol = 60;
  TerminalWriter writer;
  writer.SetSize(3, 4);
  // Only rows 1 to 3 and columns 1 to 4 are drawn (row 1 holds 'b', from row % 26); the cursor at
  // 20;60 is outside, so it is hidden and parked at the bottom-right cell 3;4.
  EXPECT_EQ(writer.Frame(image),
            kClear + "\x1b[0;37;40mbbbb\x1b[2Hcccc\x1b[3Hdddd" + kHide + "\x1b[3;4H");
  Put(image, 15, 1, "X");  // below the terminal
  Put(image, 2, 10, "Y");  // right of it
  // Changes outside the visible area send nothing.
  EXPECT_EQ(writer.Frame(image), "");
  image.cursorRow = 2;
  image.cursorCol = 2;
  // Inside again, the cursor is placed, styled and shown.
  EXPECT_EQ(writer.Frame(image), "\x1b[2;2H\x1b[3 q" + kShow);
}

TEST(TerminalWriter, ResizeOrRepaintDrawsEverythingAgain) {
  ScreenImage image;
  image.cursorVisible = true;
  TerminalWriter writer = Drawn(image);
  writer.SetSize(25, 80);  // the same size as assumed: nothing to do
  EXPECT_EQ(writer.Frame(image), "");
  writer.RepaintAll();
  const std::string repaint = writer.Frame(image);
  EXPECT_EQ(repaint.substr(0, kClear.size()), kClear);
  // A visible cursor swaps the 6-byte hide for the 5-byte "\x1b[3 q" plus the show sequence; all
  // cell bytes stay the same.
  EXPECT_EQ(repaint.size(), BlankFirstFrame().size() - kHide.size() + 5 + kShow.size());
  writer.SetSize(24, 80);
  EXPECT_EQ(writer.Frame(image).substr(0, kClear.size()), kClear);
}

// A repaint between frames (a resize while the program waits) draws the last frame whole again,
// also when the terminal came back from another program; before the first frame there is none.
TEST(TerminalWriter, RedrawShowsTheLastFrameWholeAgain) {
  TerminalWriter writer;
  // Before any frame there is nothing to redraw.
  EXPECT_EQ(writer.Redraw(), "");
  ScreenImage image;
  Put(image, 3, 3, "Zintor", 0x1E);
  image.cursorVisible = true;
  const std::string first = writer.Frame(image);
  EXPECT_EQ(writer.Redraw(), "");  // the terminal shows it already
  writer.RepaintAll();
  EXPECT_EQ(writer.Redraw(), first);
  // After the terminal was lent out, the redraw is again the whole last frame.
  writer.LentOut();
  EXPECT_EQ(writer.Redraw(), first);
}

TEST(TerminalWriter, Cp437ControlCodesAreSentAsTheirGlyphs) {
  ScreenImage image;
  TerminalWriter writer = Drawn(image);
  image.at(1, 2) = Cell{1, 0x07};
  image.at(1, 3) = Cell{27, 0x07};
  image.at(1, 4) = Cell{13, 0x07};
  image.at(1, 5) = Cell{0, 0x07};
  image.at(1, 6) = Cell{127, 0x07};
  image.at(1, 7) = Cell{201, 0x07};
  // Code 0 shows as a blank and control codes as their glyphs in UTF-8; the leading space rewrites
  // cell 1;1, one byte cheaper than placing the cursor at column 2.
  EXPECT_EQ(writer.Frame(image), " \u263A\u2190\u266A \u2302\u2554" + kHome);
}

TEST(TerminalWriter, NoCharacterReachesTheTerminalAsControl) {
  ScreenImage image;
  // Indexes 0 to 255 fill the first rows, one of each byte value.
  for (int i = 0; i < 256; ++i) image.cells[i] = Cell{static_cast<std::uint8_t>(i), 0x07};
  const std::string out = TerminalWriter().Frame(image);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1b) {  // skip the escape sequence to its final byte
      // Skips to the first byte from '@' to '~' other than the '[' that opens the sequence, which
      // ends it.
      for (++i; i < out.size() && !(out[i] >= '@' && out[i] <= '~' && out[i] != '['); ++i) {
      }
      continue;
    }
    ASSERT_FALSE(byte < 0x20 || byte == 0x7f) << "control byte at " << i;
  }
}

TEST(TerminalWriter, NaiveModeRewritesEveryCellEveryFrame) {
  ScreenImage image;
  TerminalWriter naive({.naive = true});
  TerminalWriter writer;
  naive.Frame(image);
  writer.Frame(image);
  const std::uint64_t first = naive.bytesProduced();
  EXPECT_EQ(first, writer.bytesProduced());
  // 80x25 gives 2000 cells, so a naive frame is at least that long.
  EXPECT_GE(naive.Frame(image).size(), 2000u);
  EXPECT_EQ(writer.Frame(image), "");
  EXPECT_GT(naive.bytesProduced(), first + 2000);
  EXPECT_EQ(naive.framesSent(), 2u);
  // Only frames that produced bytes are counted: the empty second frame does not add to the
  // writer's count.
  EXPECT_EQ(writer.framesSent(), 1u);
}

TEST(TerminalWriter, RestoreResetsAttributesAndShowsTheCursor) {
  TerminalWriter writer;
  EXPECT_EQ(writer.RestoreBytes(), "\x1b[0m" + kShow);
  ScreenImage image;
  image.cursorRow = 24;
  writer.Frame(image);
  // The cursor went to row 24 but never changed style, so only its position is restored.
  EXPECT_EQ(writer.RestoreBytes(), "\x1b[0m\x1b[24H" + kShow);
  image.cursorVisible = true;
  image.cursorCol = 7;
  writer.Frame(image);
  // The cursor's style changed: the steady block, the usual default, or the terminal's own.
  EXPECT_EQ(writer.RestoreBytes(), "\x1b[0m\x1b[24;7H\x1b[2 q" + kShow);
  writer.SetOwnCursorStyle(5);
  EXPECT_EQ(writer.RestoreBytes(), "\x1b[0m\x1b[24;7H\x1b[5 q" + kShow);
  writer.SetSize(10, 5);  // a cursor beyond the terminal is brought inside it
  // Cursor 24;7 is clamped to the 10x5 terminal's bottom-right cell 10;5.
  EXPECT_EQ(writer.RestoreBytes(), "\x1b[0m\x1b[10;5H\x1b[5 q" + kShow);
}

}  // namespace
}  // namespace zintor
