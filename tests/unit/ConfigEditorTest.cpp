/*
 * Tests the settings editor that the dispatcher runs over its panel. Each test builds a fake
 * harness holding "Pager.dat", loads and draws the config, then queues keys and calls EditConfig.
 * Checks cover the screen cells and cursor, the saved file, and the dispatcher's config fields.
 * Edit returns false when the script runs out of keys while the editor still waits, so a test can
 * inspect a half-finished edit. Tests that loop over cases call Start again each time, because a
 * run uses up the harness's keys and changes its files.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatcher/Dispatcher.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"

namespace zintor {
namespace {

// Seven CRLF-ended lines in the order the panel lists them: Port, Baud, Pager#, Data, LogFile,
// Delay and INIT. The Delay line keeps a blank on both sides of the 5.
const std::string kSettings =
    "COM1\r\n9600\r\n555-1234,,,\r\n5551212\r\nPager.log\r\n 5 \r\nATZ\r\n";

// Ends every line with CRLF, empty ones included: {"a", "", "b"} gives "a\r\n\r\nb\r\n". This
// matches how a saved file with an emptied field is expected to look.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// Each test starts with the settings file as the installer names it, with the panel drawn from it
// as the main menu leaves it.
class ConfigEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(kSettings); }

  // A fresh dispatcher over the settings file `contents`, its panel drawn.
  void Start(const std::string& contents) {
    // A new harness drops the keys, files and screen of any earlier run, so each looped case
    // starts from the same state.
    h = std::make_unique<fake::Harness>();
    h->world.files.Write("Pager.dat", contents);
    d = std::make_unique<Dispatcher>(h->con, h->world.serial, h->world.files, h->world);
    LoadConfig(*d);
    ShowConfig(*d);
    // The drawn screen is flushed before it is copied, as Edit also does after the editor returns,
    // so `panel` holds the panel as drawn.
    Flush(h->con);
    panel = h->world.shown;
  }

  // Runs the editor on the keys typed: true when it returned, false when the script ended while
  // it still waited for a key.
  bool Edit(const std::vector<KeyCode>& keys) {
    // All keys are queued at the current time before the editor starts. The editor reads them in
    // order, and once they are used up the fake throws ScriptEnded.
    for (KeyCode k : keys) h->world.KeyAt(h->world.Seconds(), k);
    try {
      EditConfig(*d);
      Flush(h->con);
      return true;
    } catch (const fake::ScriptEnded&) {
      return false;
    }
  }

  // The only file there is, as its name and contents.
  std::pair<std::string, std::string> SettingsFile() const {
    // The listing is expected to hold one name with no space in it, so a second file left behind
    // fails here.
    const std::string name = h->world.files.List();
    EXPECT_EQ(name.find(' '), std::string::npos) << name;
    return {name, h->world.files.Read(name)};
  }

  const ScreenImage& Shown() const { return h->world.shown; }
  // Field n (1 to 7) sits on row 2n+2, in value cells 61 to 77. For example, Value(1) reads Port
  // on row 4 and Value(6) reads Delay on row 14.
  std::string Value(int n) const { return fake::CellsText(Shown(), 2 * n + 2, 61, 77); }

  std::unique_ptr<fake::Harness> h;
  std::unique_ptr<Dispatcher> d;
  ScreenImage panel;  // the screen before the editor ran
};

// Rows 2-20, columns 52-80: the panel and its shadow, characters and attributes.
std::string PanelRows(const ScreenImage& image) {
  // Each attribute is mapped to a letter, so the expected strings below show one letter per cell.
  const std::map<int, char> legend = {{0x1E, 'Y'}, {0x7E, 'v'}, {0x08, 'd'}, {0x07, '.'}};
  std::string out;
  for (int r = 2; r <= 20; ++r) {
    // The attribute row starts at column 1, so substr(51) keeps columns 52 to 80 and lines them up
    // with the text.
    out +=
        fake::CellsText(image, r, 52, 80) + " " + fake::AttrRow(image, r, legend).substr(51) + "\n";
  }
  return out;
}

// With no keys, the editor draws its hint and cursor and then waits. In each field row, the 'v'
// run covers columns 61 to 77, the 17 value cells.
TEST_F(ConfigEditorTest, PanelShowsSettingsIn17CellsAndTheHint) {
  EXPECT_FALSE(Edit({}));
  EXPECT_EQ(PanelRows(Shown()),
            "╔══╡PAGER.DAT╞════════════╗   YYYYYYYYYYYYYYYYYYYYYYYYYYY..\n"
            "║                         ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "║Port    COM1             ║   YYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "║                         ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "║Baud    9600             ║   YYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "║                         ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "║Pager#  555-1234,,,      ║   YYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "║                         ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "║Data    5551212          ║   YYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "║                         ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "║LogFile Pager.log        ║   YYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "║                         ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "║Delay    5               ║   YYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "║                         ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "║INIT    ATZ              ║   YYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "║                         ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "║   ESC OR F10 TO SAVE    ║   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "╚═════════════════════════╝   YYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "                              ..ddddddddddddddddddddddddddd\n");
  // Editing starts on the first character of Port, in overwrite mode.
  EXPECT_EQ(Shown().cursorRow, 4);
  EXPECT_EQ(Shown().cursorCol, 61);
  EXPECT_TRUE(Shown().cursorVisible);
  EXPECT_EQ(Shown().cursorStart, 6);
}

TEST_F(ConfigEditorTest, FieldsFollowEachOtherRoundBothEnds) {
  constexpr KeyCode kA = 'A';
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    int row;
  };
  // Fields sit on rows 4 to 16, two apart, and wrap at both ends: Up from Port reaches INIT, and
  // seven Tabs come back to Port. A key that ends the line edit without moving keeps the same
  // field. Examples are Left at the first character, PgDn, F1, and a 17th character typed into the
  // last cell.
  const std::vector<Case> cases = {
      {"Up from Port", {key::kUp}, 16},
      {"Up twice", {key::kUp, key::kUp}, 14},
      {"Down from Port", {key::kDown}, 6},
      {"Enter from Port", {key::kEnter}, 6},
      {"Tab from Port", {key::kTab}, 6},
      {"Down from Init", {key::kUp, key::kDown}, 4},
      {"Enter from Init", {key::kUp, key::kEnter}, 4},
      {"Tab from Init", {key::kUp, key::kTab}, 4},
      {"seven Tabs", {9, 9, 9, 9, 9, 9, 9}, 4},
      {"Left at the first character", {key::kTab, key::kLeft}, 6},
      {"a key outside the table", {key::kTab, key::kRight, key::kF1}, 6},
      {"PgDn", {key::kTab, key::kPgDn}, 6},
      {"typing past the last cell",
       {key::kTab, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA, kA},
       6},
  };
  for (const Case& c : cases) {
    Start(kSettings);
    EXPECT_FALSE(Edit(c.keys)) << c.what;
    EXPECT_EQ(Shown().cursorRow, c.row) << c.what;
    // Every case starts again from the field's first character, so the column is always 61.
    EXPECT_EQ(Shown().cursorCol, 61) << c.what;  // from the field's first character
  }
}

TEST_F(ConfigEditorTest, EscOrF10EndsEditingAnyFieldKeepingIt) {
  const std::vector<std::string> texts = {"COM1",      "9600", "555-1234,,,", "5551212",
                                          "Pager.log", " 5",   "ATZ"};
  for (KeyCode end : {key::kEsc, key::kF10}) {
    for (std::size_t n = 0; n < texts.size(); ++n) {
      Start(kSettings);
      // n Downs move from Port to field n+1, where 'Q' overwrites the first character.
      std::vector<KeyCode> keys(n, key::kDown);
      keys.insert(keys.end(), {'Q', end, 'y'});
      EXPECT_TRUE(Edit(keys)) << end << " field " << n + 1;
      std::vector<std::string> expected = texts;
      // The Delay field loads as " 5", with its trailing blank gone, so 'Q' replaces the leading
      // blank and the saved line is "Q5".
      expected[n][0] = 'Q';
      EXPECT_EQ(SettingsFile().second, Lines(expected)) << end << " field " << n + 1;
    }
  }
}

// Three Tabs reach Data, and seven Dels clear its seven characters. Two more Tabs reach Delay,
// where "12" overwrites " 5". F10 then Y saves.
TEST_F(ConfigEditorTest, YesSavesTheWorkingCopyAndReloadsIt) {
  // Data emptied, Delay typed over with 12.
  EXPECT_TRUE(
      Edit({key::kTab, key::kTab, key::kTab, key::kDel, key::kDel, key::kDel, key::kDel, key::kDel,
            key::kDel, key::kDel, key::kTab, key::kTab, '1', '2', key::kF10, 'Y'}));
  EXPECT_EQ(SettingsFile(),
            std::pair(std::string("Pager.dat"),
                      Lines({"COM1", "9600", "555-1234,,,", "", "Pager.log", "12", "ATZ"})));
  // The config is read back from the saved file: the empty Data line gives "", and "12" gives 12.
  EXPECT_EQ(d->config.Data, "");
  EXPECT_EQ(d->config.Delay, 12);
  // The panel is not redrawn: it shows the fields as edited.
  EXPECT_EQ(Value(4), std::string(17, ' '));
  EXPECT_EQ(Value(6), "12" + std::string(15, ' '));
}

// 'X' overwrites the C of COM1, and 'n' throws the edit away: the file and config keep COM1, and
// the panel rows match the snapshot cell for cell.
TEST_F(ConfigEditorTest, NoDiscardsTheEditsAndRedrawsThePanel) {
  EXPECT_TRUE(Edit({'X', key::kEsc, 'n'}));
  EXPECT_EQ(SettingsFile().second, kSettings);
  EXPECT_EQ(d->config.Port, "COM1");
  for (int r = 2; r <= 20; ++r) {
    EXPECT_EQ(fake::CellsText(Shown(), r, 52, 80), fake::CellsText(panel, r, 52, 80)) << r;
  }
}

TEST_F(ConfigEditorTest, TheStatusLineComesBackAndTheCursorHides) {
  for (KeyCode answer : {'y', 'N'}) {
    Start(kSettings);
    EXPECT_TRUE(Edit({key::kEsc, answer})) << answer;
    EXPECT_EQ(fake::CellsText(Shown(), 3, 4, 44), d->StatusText) << answer;
    // Both answers restore the status line on row 3, columns 4 to 44, with its text and its
    // attribute in every cell.
    for (int c = 4; c <= 44; ++c) EXPECT_EQ(Shown().at(3, c).attr, 0x1E) << answer << " " << c;
    EXPECT_FALSE(Shown().cursorVisible) << answer;
    // The hint is gone.
    EXPECT_EQ(fake::CellsText(Shown(), 18, 56, 73), std::string(18, ' ')) << answer;
    for (int c = 56; c <= 73; ++c) EXPECT_EQ(Shown().at(18, c).attr, 0x1E) << answer;
  }
}

// Once Esc asks the question, none of these keys answers it. That includes a second Esc, Enter,
// F10, a lower-case 'x', a digit and a blank. Only the n or Y appended below ends the wait.
TEST_F(ConfigEditorTest, TheSaveQuestionTakesOnlyYOrN) {
  const std::vector<KeyCode> keys = {'X',      key::kEsc, key::kEsc, key::kEnter, key::kF10,
                                     key::kUp, 'x',       '1',       ' ',         key::kAltQ};
  // Nothing but the other keys: the question still waits.
  EXPECT_FALSE(Edit(keys));
  EXPECT_EQ(fake::CellsText(Shown(), 3, 4, 24), "Save New Config?(Y/N)");
  EXPECT_FALSE(Shown().cursorVisible);
  EXPECT_EQ(SettingsFile().second, kSettings);

  for (KeyCode answer : {'n', 'Y'}) {
    Start(kSettings);
    std::vector<KeyCode> answered = keys;
    answered.push_back(answer);
    EXPECT_TRUE(Edit(answered)) << answer;
    // Only a saved answer changes the config, to XOM1 with 'X' over the C.
    EXPECT_EQ(d->config.Port, answer == 'Y' ? "XOM1" : "COM1") << answer;
  }
}

// Five Tabs from Port land on Delay, whose cells match the panel's row 14.
TEST_F(ConfigEditorTest, DelayFollowedByAWordMovesItIntoInit) {
  // The Delay field starts as a blank and 5, in the cells where the panel shows the number.
  EXPECT_FALSE(Edit({key::kTab, key::kTab, key::kTab, key::kTab, key::kTab}));
  EXPECT_EQ(Value(6), fake::CellsText(panel, 14, 61, 77));

  Start(kSettings);
  // End then " sec" makes the field " 5 sec". After saving, the number gives Delay 5 and the word
  // goes into Init. The INIT cells still show ATZ, since saving does not redraw the panel.
  EXPECT_TRUE(Edit({key::kTab, key::kTab, key::kTab, key::kTab, key::kTab, key::kEnd, ' ', 's', 'e',
                    'c', key::kEsc, 'y'}));
  EXPECT_EQ(d->config.Delay, 5);
  EXPECT_EQ(d->config.Init, "sec");
  EXPECT_EQ(Value(7), "ATZ" + std::string(14, ' '));
}

// Only the panel shows the first 17 characters; loading and drawing leave the file's longer line
// as it was.
TEST_F(ConfigEditorTest, ALineLongerThan17ShowsItsFirst17) {
  const std::string file =
      "COM1\r\n9600\r\n12345678901234567890\r\n5551212\r\nPager.log\r\n 5 \r\nATZ\r\n";
  Start(file);
  EXPECT_EQ(Value(3), "12345678901234567");
  EXPECT_EQ(SettingsFile().second, file);
}

}  // namespace
}  // namespace zintor
