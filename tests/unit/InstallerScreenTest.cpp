/*
 * Checks the installer's screen routines on a fake console. It covers how AskSetting places a
 * text, how a typed line is echoed, taken back and wrapped inside the window, and the length limit
 * on a line. It also covers the "Redo from start" prompts of field entry, the port question and
 * the closing lines. Each test gets a fresh harness. h.con.screen is the console's screen and
 * h.world.shown is what has been presented. When the typed script runs out, fake::ScriptEnded is
 * thrown, which lets a test look at the screen while input is still awaited.
 */
#include <gtest/gtest.h>

#include "installer/Installer.h"
#include "tests/fakes/Commands.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"

namespace zintor {
namespace {

using fake::RowText;

struct InstallerScreen : ::testing::Test {
  fake::Harness h;
  fake::Commands commands;
  Installer installer{h.con, commands, h.world.files};
};

struct Placement {
  std::string text;
  int firstColumn;  // where the text's first character lands
};

// Each text on a row full of X: the blanks in front of it and the text replace the X from
// column 5 on, nothing after it changes, and the cursor stays just after it.
TEST_F(InstallerScreen, AskSettingCentresInSeventyColumnsToEven) {
  // The first column is 5 plus half of (70 minus the length), with halves rounded to even.
  // "Correct" has 7 characters: 31.5 rounds to 32, giving column 37. 55 blanks give 7.5, which
  // rounds to 8, giving column 13. 71 characters give -0.5, which rounds to 0, giving column 5.
  const Placement cases[] = {
      {"Zintor Install Program", 29},
      {"What Com Port will you use (1 or 2)", 23},
      {"Baud Rate for your Modem (300-9600)", 23},
      {"Pager Number (add commas after number to delay)", 17},
      {"See Zintor.Doc For Details!", 27},
      {"Enter the number to page with (usually your home #)", 15},
      {" How Many Seconds to delay after getting two rings to call", 11},
      {"Modem Init String (Must be AT LEAST 'AT')", 19},
      {"What Drive are you installing to:", 23},
      {"And the directory to install to:", 24},
      {"I will now copy all files from the current Drive and directory", 9},
      {"Correct", 37},
      {"To: ", 38},
      {"To: C:\\PAGER", 34},  // a destination of 8 characters
      {"  ", 39},             // the cursor ends in column 41
      {"", 40},               // and here in column 40
      {std::string(43, ' '), 19},
      {std::string(54, ' '), 13},
      {std::string(55, ' '), 13},
      {std::string(56, ' '), 12},
      {std::string(58, ' '), 11},
      {std::string(61, ' '), 9},
      {std::string(62, ' '), 9},
      {std::string(71, 'y'), 5},
  };
  for (const auto& c : cases) {
    Locate(h.con, 9, 1);
    Print(h.con, std::string(80, 'X'));
    AskSetting(installer, 9, c.text);
    // The row keeps its first four X, has blanks from column 5 up to the text, then the text, and
    // then the X that were there through column 80.
    const int after = c.firstColumn + static_cast<int>(c.text.size());
    const std::string expected = std::string(4, 'X') +
                                 std::string(static_cast<std::size_t>(c.firstColumn - 5), ' ') +
                                 c.text + std::string(static_cast<std::size_t>(81 - after), 'X');
    EXPECT_EQ(RowText(h.con.screen, 9), expected) << '[' << c.text << ']';
    EXPECT_EQ(h.con.screen.cursorRow, 9);
    EXPECT_EQ(CursorColumn(h.con), after) << '[' << c.text << ']';
  }
}

TEST_F(InstallerScreen, AskSettingStartsLongTextsInColumnFive) {
  const std::string text = "To: " + std::string(80, 'd');
  AskSetting(installer, 9, text);
  // Four blanks and 76 characters fill row 9. The last 8 characters continue from column 1 of row
  // 10, with the cursor left after them on a blank cell.
  EXPECT_EQ(RowText(h.con.screen, 9), "    To: " + std::string(72, 'd'));
  EXPECT_EQ(fake::CellsText(h.con.screen, 10, 1, 9), std::string(8, 'd') + " ");
}

// Esc, the arrow key, Tab, byte 7 and a lone Alt are ignored, and backspace removes the "x". The
// trailing blank stays in the line, and Enter moves the cursor to column 1 of the next row and
// hides it.
TEST_F(InstallerScreen, TypedLineEchoesKeysAndBackspaceTakesBack) {
  Locate(h.con, 10, 41);
  h.world.Type("55x");
  h.world.Keys({key::kBackspace, key::kEsc, key::kUp, key::kTab, 7, key::kLoneAlt});
  h.world.Type("5,\"1\" \r");
  EXPECT_EQ(ReadTypedLine(installer), "555,\"1\" ");
  EXPECT_EQ(fake::CellsText(h.con.screen, 10, 41, 50), "555,\"1\"   ");
  EXPECT_EQ(h.con.screen.cursorRow, 11);
  EXPECT_EQ(CursorColumn(h.con), 1);
  EXPECT_FALSE(h.con.screen.cursorVisible);
}

// The cursor is an underline on the cell's last two scan lines, which a monochrome adapter has
// more of.
TEST_F(InstallerScreen, TypedLineShowsTheCursorWhileTyping) {
  const struct {
    bool monochrome;
    int start, stop;
  } cases[] = {{false, 6, 7}, {true, 11, 12}};
  // "ab" typed from column 41 leaves the cursor in column 43 while the routine waits for more.
  for (const auto& c : cases) {
    h.world.monochrome = c.monochrome;
    Locate(h.con, 10, 41);
    h.world.Type("ab");
    EXPECT_THROW(ReadTypedLine(installer), fake::ScriptEnded);
    EXPECT_TRUE(h.world.shown.cursorVisible);
    EXPECT_EQ(h.world.shown.cursorStart, c.start) << c.monochrome;
    EXPECT_EQ(h.world.shown.cursorStop, c.stop) << c.monochrome;
    EXPECT_EQ(h.world.shown.cursorCol, 43) << c.monochrome;
  }
}

// "c" wraps from column 73 to column 5 of row 6. The two backspaces take back the "c" and then the
// "b" in column 73, so "d" lands there.
TEST_F(InstallerScreen, BackspaceReachesBackOverTheEndOfTheRow) {
  Locate(h.con, 5, 72);
  h.world.Type("abc");
  h.world.Keys({key::kBackspace, key::kBackspace});
  h.world.Type("d\r");
  EXPECT_EQ(ReadTypedLine(installer), "ad");
  EXPECT_EQ(fake::CellsText(h.con.screen, 5, 72, 74), "ad ");
  EXPECT_EQ(h.con.screen.at(6, 5).ch, ' ');
  EXPECT_EQ(h.con.screen.cursorRow, 6);  // Enter after the last column goes down one row only
}

// Rows 8 to 10 full of X: a typed line from column 58 of row 8 keeps to the window's inside
// (columns 5-73) and leaves the rest, the frame's columns among them, as they were.
TEST_F(InstallerScreen, LongTypedLineRunsOnInsideTheWindow) {
  const std::string xs(80, 'X');
  for (const int row : {8, 9, 10}) {
    Locate(h.con, row, 1);
    Print(h.con, xs);
  }
  Locate(h.con, 8, 58);
  // Columns 58 to 73 hold 16 characters. The other 14 go to columns 5 to 18 of row 9, leaving the
  // cursor in column 19.
  const std::string typed = "/a/destination/of/thirty/chars";  // 16 on row 8, 14 on row 9
  h.world.Type(typed);
  EXPECT_THROW(ReadTypedLine(installer), fake::ScriptEnded);
  EXPECT_EQ(RowText(h.con.screen, 8), xs.substr(0, 57) + typed.substr(0, 16) + "XXXXXXX");
  EXPECT_EQ(RowText(h.con.screen, 9), "XXXX" + typed.substr(16) + xs.substr(0, 62));
  EXPECT_EQ(h.world.shown.cursorRow, 9);
  EXPECT_EQ(h.world.shown.cursorCol, 19);

  h.world.Type(typed + "\r");
  Locate(h.con, 8, 58);
  EXPECT_EQ(ReadTypedLine(installer), typed);
  EXPECT_EQ(RowText(h.con.screen, 8), xs.substr(0, 57) + std::string(16, ' ') + "XXXXXXX");
  EXPECT_EQ(RowText(h.con.screen, 9), "XXXX" + std::string(14, ' ') + xs.substr(0, 62));
  // Row 10 is never reached, so it keeps every X.
  EXPECT_EQ(RowText(h.con.screen, 10), xs);
  EXPECT_EQ(h.con.screen.cursorRow, 9);
  EXPECT_EQ(CursorColumn(h.con), 1);
}

// The 45 keys past the limit are dropped, and the CR still ends the line.
TEST_F(InstallerScreen, TypedLineTakesAtMost255Characters) {
  Locate(h.con, 3, 1);
  h.world.Type(std::string(300, 'z') + "\r");
  EXPECT_EQ(ReadTypedLine(installer), std::string(kMaxTypedLine, 'z'));
}

// The "? " prompt starts where the cursor was, after 39 blank columns. A refused answer brings
// "Redo from start" and a new prompt on the following rows. The quoted answer is returned without
// its quotes.
TEST_F(InstallerScreen, RefusedFieldBringsRedoOnTheNextRow) {
  Locate(h.con, 9, 40);
  h.world.Type("AT,X\r\"AT,X\"\r");
  EXPECT_EQ(FieldEntry(installer), "AT,X");
  EXPECT_EQ(fake::ScreenText(h.con.screen, 9, 12),
            std::string(39, ' ') + "? AT,X\nRedo from start\n? \"AT,X\"\n");
  EXPECT_EQ(h.con.screen.cursorRow, 12);
  EXPECT_EQ(CursorColumn(h.con), 1);
}

// Only the out-of-range answer gets an empty row before "Redo from start". The malformed "12abc"
// gets none.
TEST_F(InstallerScreen, OutOfRangeBringsRedoAfterAnEmptyRow) {
  Locate(h.con, 9, 41);
  h.world.Type("40000\r12abc\r-5\r");
  EXPECT_EQ(NumericFieldEntry(installer), -5);
  EXPECT_EQ(fake::ScreenText(h.con.screen, 9, 15), std::string(40, ' ') +
                                                       "? 40000\n"
                                                       "\n"
                                                       "Redo from start\n"
                                                       "? 12abc\n"
                                                       "Redo from start\n"
                                                       "? -5\n");
}

// An OutFile that collects everything written so the test can check what AskPort produced. Sync
// does nothing.
struct RecordingFile : OutFile {
  void Write(std::string_view data) override { written += data; }
  void Sync() override {}
  std::string written;
};

// "3", CR, Esc, "a", "0", Alt-Q and a lone Ctrl are ignored. Nothing is written or drawn, and the
// routine waits for more keys until the script ends.
TEST_F(InstallerScreen, PortQuestionReactsOnlyToOneAndTwo) {
  RecordingFile file;
  Locate(h.con, 8, 58);
  h.world.Type(
      "3\r\x1b"
      "a0");
  h.world.Keys({key::kAltQ, key::kLoneCtrl});
  EXPECT_THROW(AskPort(installer, file), fake::ScriptEnded);  // still waiting, not spinning
  EXPECT_EQ(file.written, "");
  EXPECT_EQ(RowText(h.con.screen, 8), std::string(80, ' '));

  // "2" writes "COM2\r\n", is echoed at the cursor, moves the cursor one column on, and hides it.
  h.world.Type("2");
  AskPort(installer, file);
  EXPECT_EQ(file.written, "COM2\r\n");
  EXPECT_EQ(h.con.screen.at(8, 58).ch, '2');
  EXPECT_EQ(CursorColumn(h.con), 59);
  EXPECT_FALSE(h.con.screen.cursorVisible);
}

// "ZINTOR now installed on " takes 24 columns, so 56 characters fill the row to column 80. A
// 57-character destination moves to a row of its own. An empty destination drops the trailing
// blank.
TEST_F(InstallerScreen, ClosingLinesMoveALongDestinationDown) {
  const std::string d56(56, 'p'), d57(57, 'q');
  ShowClosing(installer, d56);
  EXPECT_EQ(fake::ScreenText(h.con.screen, 1, 3),
            "ZINTOR now installed on " + d56 + "\nType Zintor to run\n");
  ShowClosing(installer, d57);
  EXPECT_EQ(fake::ScreenText(h.con.screen, 1, 4),
            "ZINTOR now installed on\n" + d57 + "\nType Zintor to run\n");
  ShowClosing(installer, "");
  EXPECT_EQ(fake::ScreenText(h.con.screen, 1, 3), "ZINTOR now installed on\nType Zintor to run\n");
}

}  // namespace
}  // namespace zintor
