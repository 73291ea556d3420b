// zintor with a good settings file: the whole menu screen, an edit saved with F10 and y, Q.
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "tests/e2e/Keys.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::e2e {
namespace {

const std::vector<std::string> kSettings = {"COM1",      "9600", "555,,,", "2463",
                                            "Pager.log", " 5 ",  "ATZ"};

std::string Joint(std::string_view title) {
  return std::string(glyph::kJointRight) + std::string(title) + std::string(glyph::kJointLeft);
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// The files of the folder whose names are pager.dat in any case.
std::vector<std::string> SettingsFilesIn(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "pager.dat") names.push_back(name);
  }
  return names;
}

void ExpectWholeMenuScreen(const VtScreen& v) {
  // Main menu window, its title and entries: hot letters in 14 on 1, the rest in 7 on 1.
  EXPECT_TRUE(FrameIs(v, 16, 2, 20, 45, 14, 1, Joint("MAIN MENU"), 3));
  EXPECT_TRUE(CellsAre(v, 17, 3, " W", 14, 1));
  EXPECT_TRUE(CellsAre(v, 17, 5, "ait for Calls   ", 7, 1));
  EXPECT_TRUE(CellsAre(v, 17, 21, "C", 14, 1));
  EXPECT_TRUE(CellsAre(v, 17, 22, "onfigure Program", 7, 1));
  EXPECT_TRUE(CellsAre(v, 17, 38, std::string(7, ' '), 14, 1));
  EXPECT_TRUE(CellsAre(v, 18, 3, std::string(42, ' '), 14, 1));
  EXPECT_TRUE(CellsAre(v, 19, 3, " Q", 14, 1));
  EXPECT_TRUE(CellsAre(v, 19, 5, "uit to DOS", 7, 1));
  EXPECT_TRUE(CellsAre(v, 19, 15, std::string(30, ' '), 14, 1));

  // Status window with the idle status line.
  EXPECT_TRUE(FrameIs(v, 2, 2, 4, 45, 14, 1, Joint("STATUS"), 3));
  EXPECT_TRUE(CellsAre(v, 3, 3, " " + kIdleStatus, 14, 1));

  // Settings panel: labels in 14 on 1, values in 14 on 7, always 17 cells.
  EXPECT_TRUE(FrameIs(v, 2, 52, 19, 78, 14, 1, Joint("PAGER.DAT"), 55));
  const char* labels[] = {"Port    ", "Baud    ", "Pager#  ", "Data    ",
                          "LogFile ", "Delay   ", "INIT    "};
  const char* values[] = {"COM1", "9600", "555,,,", "2463", "Pager.log", " 5 ", "ATZ"};
  for (int n = 1; n <= 7; ++n) {
    const int row = 2 * n + 2;
    EXPECT_TRUE(CellsAre(v, row, 53, labels[n - 1], 14, 1)) << "label of setting " << n;
    EXPECT_TRUE(CellsAre(v, row, 61, Padded(values[n - 1], 17), 14, 7)) << "setting " << n;
  }
  for (int row : {3, 5, 7, 9, 11, 13, 15, 17, 18}) {  // blank rows, and no hint yet
    EXPECT_TRUE(CellsAre(v, row, 53, std::string(25, ' '), 14, 1)) << "panel row " << row;
  }

  // Rings window: the number needed in the title, the counter at 0.
  EXPECT_TRUE(FrameIs(v, 7, 2, 9, 16, 14, 1, Joint("RINGS > 2 "), 3));
  EXPECT_TRUE(CellsAre(v, 8, 3, "    0 " + std::string(7, ' '), 14, 1));

  // Shadows: the shade under them kept, darkened to 8 on 0.
  EXPECT_TRUE(ShadowIs(v, 16, 2, 20, 45, glyph::kShade, 8, 0));
  EXPECT_TRUE(ShadowIs(v, 2, 2, 4, 45, glyph::kShade, 8, 0));
  EXPECT_TRUE(ShadowIs(v, 2, 52, 19, 78, glyph::kShade, 8, 0));
  EXPECT_TRUE(ShadowIs(v, 7, 2, 9, 16, glyph::kShade, 8, 0));

  // The backdrop around them.
  EXPECT_TRUE(CellsAre(v, 1, 1, Repeat(glyph::kShade, 80), 8, 7));
  EXPECT_TRUE(CellsAre(v, 6, 1, Repeat(glyph::kShade, 51), 8, 7));
  EXPECT_TRUE(CellsAre(v, 21, 48, Repeat(glyph::kShade, 33), 8, 7));
  EXPECT_TRUE(CellsAre(v, 22, 1, Repeat(glyph::kShade, 80), 8, 7));
  EXPECT_TRUE(CellsAre(v, 23, 19, "Zintor Ver 1.1", 14, 1));
}

TEST(MainMenu, ShowsEveryWindowEditsAndSavesASettingAndQuits) {
  TempFolder folder;
  folder.Write("Pager.dat", SettingsFile(kSettings));
  PtySession s(ZintorIn(folder));
  ASSERT_TRUE(WaitForMenu(s));
  ExpectWholeMenuScreen(s.screen());
  EXPECT_FALSE(s.screen().CursorVisible());

  // Keys the menu does not know change nothing; C then opens the editor on the first field.
  const Snapshot menu = Take(s.screen());
  for (auto key : {std::string_view("x"), keys::kEnter, keys::kF10, keys::kAltQ, keys::kUp,
                   std::string_view("1")}) {
    s.Send(key);
  }
  s.Send("c");
  ASSERT_TRUE(s.WaitForTextAt(18, 56, "ESC OR F10 TO SAVE"));
  EXPECT_TRUE(CellsAre(s.screen(), 18, 56, "ESC OR F10 TO SAVE", 14, 1));
  EXPECT_TRUE(Unchanged(menu, s.screen(), {{18, 56, 18, 73}}));
  EXPECT_TRUE(s.screen().CursorVisible());
  EXPECT_EQ(s.screen().CursorRow(), 4);
  EXPECT_EQ(s.screen().CursorCol(), 61);
  EXPECT_EQ(s.screen().CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);

  // Ins switches to insert mode with a block cursor, and back.
  s.Send(keys::kIns);
  ASSERT_TRUE(
      s.WaitFor([](const VtScreen& v) { return v.CursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; },
                "a block cursor in insert mode"));
  s.Send(keys::kIns);
  ASSERT_TRUE(s.WaitFor(
      [](const VtScreen& v) { return v.CursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; },
      "an underline cursor in overwrite mode"));

  // Down three times to Data, edit it, F10.
  s.Send(keys::kDown);
  s.Send(keys::kDown);
  s.Send(keys::kDown);
  ASSERT_TRUE(s.WaitFor([](const VtScreen& v) { return v.CursorRow() == 10; }, "cursor on Data"));
  // Every editing key as the terminal sends it: "2463" Del -> "463", End and 9 -> "4639", Home,
  // Ins and 0 -> "04639", Right and Backspace in insert mode -> "0639", Ins back.
  for (auto key : {keys::kDel, keys::kEnd, std::string_view("9"), keys::kHome, keys::kIns,
                   std::string_view("0"), keys::kRight, keys::kBackspace, keys::kIns}) {
    s.Send(key);
  }
  ASSERT_TRUE(s.WaitForTextAt(10, 61, Padded("0639", 17)));
  EXPECT_TRUE(CellsAre(s.screen(), 10, 61, Padded("0639", 17), 14, 7));
  ASSERT_TRUE(s.WaitFor(
      [](const VtScreen& v) {
        return v.CursorVisible() && v.CursorCol() == 62 &&
               v.CursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE;
      },
      "the cursor on the second character, in overwrite mode"));
  s.Send(keys::kF10);
  ASSERT_TRUE(s.WaitForTextAt(3, 4, "Save New Config?(Y/N)"));
  EXPECT_TRUE(CellsAre(s.screen(), 18, 56, std::string(18, ' '), 14, 1));
  EXPECT_FALSE(s.screen().CursorVisible());
  EXPECT_EQ(folder.Read("Pager.dat"), SettingsFile(kSettings)) << "saved before the answer";

  s.Send("y");
  ASSERT_TRUE(s.WaitForTextAt(3, 4, kIdleStatus));
  EXPECT_EQ(folder.Read("Pager.dat"),
            SettingsFile({"COM1", "9600", "555,,,", "0639", "Pager.log", " 5", "ATZ"}));
  EXPECT_EQ(SettingsFilesIn(folder), std::vector<std::string>{"Pager.dat"});
  EXPECT_TRUE(CellsAre(s.screen(), 10, 61, Padded("0639", 17), 14, 7));
  EXPECT_FALSE(s.screen().CursorVisible());

  // Q: the closing screen, black with the thank-you line in yellow on row 20.
  s.Send("q");
  ASSERT_TRUE(s.WaitForTextAt(20, 1, kThankYou));
  ASSERT_TRUE(s.WaitForExit());
  const VtScreen& v = s.screen();
  for (int row = 1; row <= 25; ++row) {
    if (row == 20) continue;
    EXPECT_TRUE(CellsAre(v, row, 1, std::string(80, ' '), 14, 0)) << "row " << row;
  }
  EXPECT_TRUE(CellsAre(v, 20, 1, Padded(kThankYou, 80), 14, 0));
  EXPECT_EQ(v.CursorRow(), 21);
  EXPECT_EQ(v.CursorCol(), 1);
  EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s));
}

}  // namespace
}  // namespace zintor::e2e
