/*
 * Checks what the program does as it starts: reading /R and /W from the command line, joining
 * arguments, and drawing the title screen's text, attributes and cursor. It also checks how
 * RunDispatcher ends with status 1 when the settings file is missing. The report is shown over the
 * title and waits for a key when the console is interactive. It is echoed with no wait when the
 * console is redirected, and the run still ends when the keyboard disappears during that wait.
 */
#include <gtest/gtest.h>

#include "dispatcher/Dispatcher.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"
#include "tests/unit/CaseName.h"

namespace zintor {
namespace {

struct CommandLineCase {
  const char* line;
  int rings;
  bool autoWait;
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

// RingsNeeded and AutoWait start at 7 and true, so the case with an empty line proves that
// ParseCommandLine resets both, to 2 and false.
TEST_P(CommandLine, SetsRingsAndAutoWait) {
  fake::Harness h;
  Dispatcher d(h.con, h.world.serial, h.world.files, h.world);
  d.RingsNeeded = 7;
  d.AutoWait = true;
  ParseCommandLine(d, GetParam().line);
  EXPECT_EQ(d.RingsNeeded, GetParam().rings);
  EXPECT_EQ(d.AutoWait, GetParam().autoWait);
}

// Switches are found anywhere in the line and in either case. /R takes a single digit directly
// after it ("/R12" gives 1), and a 0, a blank, a non-digit or nothing at all leaves the default 2.
// The first /R wins, and in "/RW" the W is not taken as /W.
INSTANTIATE_TEST_SUITE_P(
    , CommandLine,
    testing::Values(CommandLineCase{"", 2, false}, CommandLineCase{"/R5", 5, false},
                    CommandLineCase{"/r5", 5, false}, CommandLineCase{"/R0", 2, false},
                    CommandLineCase{"/RX", 2, false}, CommandLineCase{"/R 5", 2, false},
                    CommandLineCase{"/R", 2, false}, CommandLineCase{"/R12", 1, false},
                    CommandLineCase{"/W/R3", 3, true}, CommandLineCase{"/R3 /W", 3, true},
                    CommandLineCase{"X/R3Y/W", 3, true}, CommandLineCase{"/R4 /R7", 4, false},
                    CommandLineCase{"/w", 2, true}, CommandLineCase{"/RW", 2, false},
                    CommandLineCase{"   /r9", 9, false}),
    fake::LineName{});

TEST(Arguments, AreJoinedByBlanks) {
  // argv[0] is left out, and the remaining arguments are joined with one blank each.
  char a0[] = "zintor", a1[] = "/R", a2[] = "5";
  char* argv[] = {a0, a1, a2};
  EXPECT_EQ(JoinArguments(3, argv), "/R 5");
}

TEST(TitleScreen, ShadeBarAndName) {
  fake::Harness h;
  Dispatcher d(h.con, h.world.serial, h.world.files, h.world);
  DrawTitleScreen(d);
  const auto& s = h.con.screen;
  // The legend turns each cell's attribute byte into one letter, so a whole row's attributes
  // compare as a string.
  const std::map<int, char> legend{{0x78, '.'}, {0x1E, 'Y'}, {0x07, ' '}};
  std::string shade;
  // The shade glyph is appended whole each time, so the expected row is 80 glyphs whatever its
  // length in bytes.
  for (int i = 0; i < 80; ++i) shade += "░";
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(fake::RowText(s, row), shade);
    EXPECT_EQ(fake::AttrRow(s, row, legend), std::string(80, '.'));
  }
  // The name begins in column 19, after 18 blanks, and the row is padded to 80 columns.
  EXPECT_EQ(fake::RowText(s, 23), std::string(18, ' ') + "Zintor Ver 1.1" + std::string(48, ' '));
  EXPECT_EQ(fake::AttrRow(s, 23, legend), std::string(80, 'Y'));
  EXPECT_EQ(fake::AttrRow(s, 24, legend), std::string(80, 'Y'));
  EXPECT_EQ(fake::RowText(s, 24), std::string(80, ' '));
  EXPECT_EQ(fake::AttrRow(s, 25, legend), std::string(80, ' '));
  // The cursor is left hidden at the start of row 24.
  EXPECT_EQ(s.cursorRow, 24);
  EXPECT_EQ(s.cursorCol, 1);
  EXPECT_FALSE(s.cursorVisible);
}

TEST(Startup, MissingSettingsEndInTheReportOverTheTitle) {
  fake::Harness h;
  Dispatcher d(h.con, h.world.serial, h.world.files, h.world);
  // The key comes only at 5 s, so the elapsed time shows whether the report waited for it.
  h.world.KeyAt(5, 'x');
  EXPECT_EQ(RunDispatcher(d, ""), 1);
  const auto& s = h.world.shown;
  // The report starts on the blue bar's second row; its last line end moves the screen up.
  EXPECT_EQ(fake::ScreenText(s, 22, 25), std::string(18, ' ') + "Zintor Ver 1.1\n" +
                                             "File not found in LoadConfig (PAGER.DAT)\n" +
                                             "Hit any key to return to system\n");
  EXPECT_GE(h.world.Seconds(), 5);  // it waited for the key
}

// With the console redirected, the report goes to the echo with no key prompt even when /W is
// given, and the run ends without waiting.
TEST(Startup, RedirectedConsoleReportsWithoutWaiting) {
  fake::Harness h;
  h.world.interactive = false;
  Dispatcher d(h.con, h.world.serial, h.world.files, h.world);
  EXPECT_EQ(RunDispatcher(d, "/W"), 1);
  EXPECT_NE(h.world.echo.find("Zintor Ver 1.1\nFile not found in LoadConfig (PAGER.DAT)\n"),
            std::string::npos);
  EXPECT_EQ(h.world.echo.find("Hit any key"), std::string::npos);
}

TEST(Startup, HangUpInTheReportsKeyWaitEndsWithStatus) {
  fake::Harness h;
  Dispatcher d(h.con, h.world.serial, h.world.files, h.world);
  // With the keyboard gone at 3 s no key ever arrives, yet RunDispatcher must still return 1.
  h.world.keyboardGoneAt = 3;
  EXPECT_EQ(RunDispatcher(d, ""), 1);
}

}  // namespace
}  // namespace zintor
