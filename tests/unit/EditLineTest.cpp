/*
 * Tests EditLine, the one-line editor that changes a text in place within the columns given. It
 * reads keys until one it does not treat as an edit, then hands back that key. A table of cases
 * drives the main test, which checks the text, the ending key, the cursor position and visibility,
 * and that only the field's cells are redrawn in the current colour. Further tests cover where
 * editing starts from the cursor column, the cursor shape by mode and adapter, and the reset to
 * overwrite mode at each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"
#include "toolkit/EditLine.h"

namespace zintor {
namespace {

// Columns 61 to 77 give the same 17 cells as a field of the settings panel.
constexpr int kRow = 4, kFirst = 61, kLast = 77;

struct Edit {
  const char* what;
  std::string text;
  std::vector<KeyCode> keys;
  std::string textAfter;
  KeyCode keyAfter;
  int cursorCol;       // where the edit leaves the cursor
  bool cursorVisible;  // whether it leaves it shown
};

const std::string kFull = "ABCDEFGHIJKLMNOPQ";  // 17 characters: the whole field

// Keys that move from the first position to position n.
std::vector<KeyCode> RightTo(int n, std::vector<KeyCode> then) {
  // Editing starts at position 1, so n-1 Rights reach position n. For example, RightTo(3, …) sits
  // on column 63, where Backspace in overwrite mode blanks the 'O' before it and leaves "C M1"
  // with the cursor at 62.
  std::vector<KeyCode> keys(static_cast<std::size_t>(n - 1), key::kRight);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// A few cases end with the cursor outside the field and hidden. Backspace at the first position
// leaves it on column 60. A character typed into the last cell leaves it on column 78, after the
// blanks before the 'Z' are filled in. Trailing blanks are dropped but leading ones kept.
// Character 130 is stored as a byte, while 255 and control codes end the edit.
const std::vector<Edit> kEdits = {
    {"Enter at once", "COM1", {key::kEnter}, "COM1", key::kEnter, 61, true},
    {"a long text is cut to the field",
     "12345678901234567890",
     {key::kEnter},
     "12345678901234567",
     key::kEnter,
     61,
     true},
    {"overwrite", "COM1", {'X', key::kEnter}, "XOM1", key::kEnter, 62, true},
    {"insert", "COM1", {key::kIns, 'X', key::kEnter}, "XCOM1", key::kEnter, 62, true},
    {"insert pushes the last character out",
     kFull,
     {key::kIns, 'X', key::kEnter},
     "XABCDEFGHIJKLMNOP",
     key::kEnter,
     62,
     true},
    {"Ins twice is overwrite again",
     "COM1",
     {key::kIns, key::kIns, 'X', key::kEnter},
     "XOM1",
     key::kEnter,
     62,
     true},
    {"Del closes up, the cursor stays",
     "COM1",
     {key::kRight, key::kDel, key::kEnter},
     "CM1",
     key::kEnter,
     62,
     true},
    {"Backspace in overwrite blanks", "COM1", RightTo(3, {key::kBackspace, key::kEnter}), "C M1",
     key::kEnter, 62, true},
    {"Backspace in insert closes up",
     "COM1",
     {key::kIns, key::kRight, key::kRight, key::kBackspace, key::kEnter},
     "CM1",
     key::kEnter,
     62,
     true},
    {"End after the last character",
     "COM1",
     {key::kEnd, key::kEnter},
     "COM1",
     key::kEnter,
     65,
     true},
    {"End on a full field", kFull, {key::kEnd, key::kEnter}, kFull, key::kEnter, 77, true},
    {"End on an empty field", "", {key::kEnd, key::kEnter}, "", key::kEnter, 61, true},
    {"Home", "COM1", {key::kEnd, key::kHome, 'X', key::kEnter}, "XOM1", key::kEnter, 62, true},
    {"End then typing appends",
     "COM1",
     {key::kEnd, '2', key::kEnter},
     "COM12",
     key::kEnter,
     66,
     true},
    {"Left at the first position ends", "COM1", {key::kLeft}, "COM1", key::kLeft, 61, true},
    {"Backspace at the first position ends",
     "COM1",
     {key::kBackspace},
     "COM1",
     key::kBackspace,
     60,
     false},
    {"Right at the last position ends",
     kFull,
     {key::kEnd, key::kRight},
     kFull,
     key::kRight,
     77,
     true},
    {"typing in the last position ends", "COM1", RightTo(17, {'Z'}),
     "COM1" + std::string(12, ' ') + "Z", 'Z', 78, false},
    {"Up ends", "COM1", {'X', key::kUp}, "XOM1", key::kUp, 62, true},
    {"Tab ends", "COM1", {key::kTab}, "COM1", key::kTab, 61, true},
    {"Esc hands back the changes", "COM1", {'X', key::kEsc}, "XOM1", key::kEsc, 62, true},
    {"Down ends", "COM1", {key::kDown}, "COM1", key::kDown, 61, true},
    {"F10 ends", "COM1", {key::kF10}, "COM1", key::kF10, 61, true},
    {"PgUp ends", "COM1", {key::kPgUp}, "COM1", key::kPgUp, 61, true},
    {"F1 ends", "COM1", {key::kF1}, "COM1", key::kF1, 61, true},
    {"character 255 ends", "COM1", {255}, "COM1", 255, 61, true},
    {"a control code ends", "COM1", {'X', 1}, "XOM1", 1, 62, true},
    {"leading blanks stay, trailing ones go",
     "",
     {' ', ' ', 'A', 'B', ' ', key::kEnter},
     "  AB",
     key::kEnter,
     66,
     true},
    {"characters above 127 are stored", "", {130, key::kEnter}, "\x82", key::kEnter, 62, true},
};

TEST(EditLine, HandsBackTheTextAndTheKeyThatEndedTheEdit) {
  for (const Edit& e : kEdits) {
    fake::Harness h;
    // Row 4, column 1 lies left of the field, so editing starts on its first character.
    for (KeyCode k : e.keys) h.world.KeyAt(0, k);
    Locate(h.con, kRow, 1);
    SetColor(h.con, 14, 7);
    std::string text = e.text;
    KeyCode key = key::kNone;
    EditLine(h.con, text, kFirst, kLast, key);

    EXPECT_EQ(text, e.textAfter) << e.what;
    EXPECT_EQ(key, e.keyAfter) << e.what;
    EXPECT_EQ(h.con.screen.cursorRow, kRow) << e.what;
    EXPECT_EQ(h.con.screen.cursorCol, e.cursorCol) << e.what;
    EXPECT_EQ(h.con.screen.cursorVisible, e.cursorVisible) << e.what;
    // The field shows the text as handed back, in the caller's colours, and nothing outside it
    // changes.
    std::string field = e.textAfter;
    // Padding the expected text to 17 blanks gives what the field should show.
    field.resize(kLast - kFirst + 1, ' ');
    std::string shown;
    for (int c = kFirst; c <= kLast; ++c) {
      shown += static_cast<char>(h.con.screen.at(kRow, c).ch);
      // SetColor(14, 7) gives 0x7E. The cells on either side are expected at 0x07, not the field's
      // colour.
      EXPECT_EQ(h.con.screen.at(kRow, c).attr, 0x7E) << e.what << " column " << c;
    }
    EXPECT_EQ(shown, field) << e.what;
    EXPECT_EQ(h.con.screen.at(kRow, kFirst - 1).attr, 0x07) << e.what;
    EXPECT_EQ(h.con.screen.at(kRow, kLast + 1).attr, 0x07) << e.what;
  }
}

TEST(EditLine, StartsAtTheCursorColumnWithinTheField) {
  // The start column is held within the field: column 1 types at index 0, column 63 at index 2,
  // and column 80 at index 16, the last cell.
  for (auto [startCol, typedAt] : {std::pair{1, 0}, {63, 2}, {80, 16}}) {
    fake::Harness h;
    h.world.Type("X");
    h.world.Keys({key::kEnter});
    Locate(h.con, kRow, startCol);
    std::string text = "ABCDEFGHIJKLMNOPQ";
    KeyCode key = key::kNone;
    EditLine(h.con, text, kFirst, kLast, key);
    std::string expected = "ABCDEFGHIJKLMNOPQ";
    expected[static_cast<std::size_t>(typedAt)] = 'X';
    EXPECT_EQ(text, expected) << startCol;
  }
}

TEST(EditLine, CursorShapeFollowsTheModeAndTheAdapter) {
  struct Shape {
    bool monochrome, insert;
    int start, stop;
  };
  for (const Shape& s : {Shape{false, false, 6, 7}, Shape{false, true, 3, 7},
                         Shape{true, false, 11, 12}, Shape{true, true, 6, 12}}) {
    fake::Harness h;
    h.world.monochrome = s.monochrome;
    if (s.insert) h.world.Keys({key::kIns});
    h.world.Keys({key::kEnter});
    Locate(h.con, kRow, 1);
    std::string text = "COM1";
    KeyCode key = key::kNone;
    EditLine(h.con, text, kFirst, kLast, key);
    EXPECT_EQ(h.con.screen.cursorStart, s.start) << s.monochrome << s.insert;
    EXPECT_EQ(h.con.screen.cursorStop, s.stop) << s.monochrome << s.insert;
  }
}

// The first call switches to insert, but the second still overwrites, giving "XOM1" rather than
// "XCOM1".
TEST(EditLine, EveryCallStartsInOverwriteMode) {
  fake::Harness h;
  h.world.Keys({key::kIns, key::kEnter, 'X', key::kEnter});
  Locate(h.con, kRow, 1);
  std::string text = "COM1";
  KeyCode key = key::kNone;
  EditLine(h.con, text, kFirst, kLast, key);
  Locate(h.con, kRow, 1);
  EditLine(h.con, text, kFirst, kLast, key);
  EXPECT_EQ(text, "XOM1");
}

}  // namespace
}  // namespace zintor
