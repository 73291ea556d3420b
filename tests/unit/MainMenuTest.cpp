/*
 * Drives MainMenu on a fake harness and checks the screen it leaves, cell by cell. Menu builds a
 * Dispatcher over the harness's console, serial port, files and world, with a full configuration
 * and an open port whose modem answers ERROR. Run then draws the title screen and enters the menu
 * until the scripted keys run out. Screens are compared as text and as attribute rows through a
 * one-letter legend. The tests pin which keys act and which leave both the cells and the open port
 * as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatcher/Dispatcher.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"

namespace zintor {
namespace {

// Attributes of the dispatcher's screen: the shaded backdrop, yellow on blue, the entries' light
// grey on blue, the panel's values, the shadows, the console's initial colours.
const std::map<int, char> kLegend = {{0x78, 's'}, {0x1E, 'Y'}, {0x17, 'g'},
                                     {0x7E, 'v'}, {0x08, 'd'}, {0x07, '.'}};

// Gives one line of legend letters per row, rows counted from 1 to kRows and joined by newlines,
// so a mismatch shows the row and column of the wrong colour.
std::string AttrRows(const ScreenImage& image) {
  std::string out;
  for (int r = 1; r <= ScreenImage::kRows; ++r) {
    if (r > 1) out += '\n';
    out += fake::AttrRow(image, r, kLegend);
  }
  return out;
}

// The cells' characters and attributes, without the cursor.
bool SameCells(const ScreenImage& a, const ScreenImage& b) {
  // Only the cells count: the cursor may differ between two runs and still match, so tests that
  // care check cursorVisible separately.
  return a.cells == b.cells;
}

// A dispatcher on a fresh fake world with its settings in place, ready for the menu.
struct Menu {
  Menu() {
    // The fields appear in the PAGER.DAT panel in this order: Port, Baud, Pager#, Data, LogFile,
    // Delay, INIT.
    d.config = {"COM1", "9600", "555-1234,,,", "5551212", "Pager.log", 5, "ATZ"};
    // The port starts open, as the ring watcher leaves it after the modem rejected the
    // initialisation; the modem here rejects it, so a watcher that runs returns at once.
    h.world.serial.onSend = [](fake::Serial& s, const std::string&) { s.Deliver(0, "ERROR\r\n"); };
    // Starting with the port open lets tests tell whether the ring watcher ran: after it the port
    // is closed and closes counts one.
    h.world.serial.Open("COM1", "COM1:9600,N,8,1");
  }

  // Draws the title screen and runs the menu: true when the menu returned, false when the script
  // ended with the menu still waiting for a key.
  bool Run(bool autoStart = false) {
    DrawTitleScreen(d);
    bool returned = true;
    // ScriptEnded comes when the menu asks for a key after the scripted ones are used up; for a
    // menu still waiting, that is the normal end.
    try {
      MainMenu(d, autoStart);
    } catch (const fake::ScriptEnded&) {
      returned = false;
    }
    // Taken after the call, so it holds autoStart as MainMenu left it; the auto-start test expects
    // it cleared.
    autoStartAfter = autoStart;
    return returned;
  }

  // The menu's screen when no key is pressed.
  static ScreenImage Screen() {
    // A fresh Menu with no keys gives the screen the menu waits on, the reference for tests that
    // expect nothing to change.
    Menu m;
    m.Run();
    return m.h.world.shown;
  }

  // Declared before d, whose initializer takes the harness's console, port, files and world; with
  // the order reversed, d would receive members not yet built.
  fake::Harness h;
  Dispatcher d{h.con, h.world.serial, h.world.files, h.world};
  bool autoStartAfter = true;
};

TEST(MainMenu, DrawsItsWindowsAndShadowsOverTheTitleScreen) {
  Menu m;
  // No keys are scripted, so the menu is still waiting when the script ends.
  EXPECT_FALSE(m.Run());
  const ScreenImage& shown = m.h.world.shown;
  EXPECT_EQ(fake::ScreenText(shown),
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
            "░╔╡STATUS╞══════════════════════════════════╗░░░░░░╔══╡PAGER.DAT╞════════════╗░░\n"
            "░║         IDLE                             ║░░░░░░║                         ║░░\n"
            "░╚══════════════════════════════════════════╝░░░░░░║Port    COM1             ║░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║                         ║░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║Baud    9600             ║░░\n"
            "░╔╡RINGS > 2 ╞═╗░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║                         ║░░\n"
            "░║    0        ║░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║Pager#  555-1234,,,      ║░░\n"
            "░╚═════════════╝░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║                         ║░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║Data    5551212          ║░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║                         ║░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║LogFile Pager.log        ║░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║                         ║░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║Delay    5               ║░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░║                         ║░░\n"
            "░╔╡MAIN MENU╞═══════════════════════════════╗░░░░░░║INIT    ATZ              ║░░\n"
            "░║ Wait for Calls   Configure Program       ║░░░░░░║                         ║░░\n"
            "░║                                          ║░░░░░░║                         ║░░\n"
            "░║ Quit to DOS                              ║░░░░░░╚═════════════════════════╝░░\n"
            "░╚══════════════════════════════════════════╝░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
            "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
            "                  Zintor Ver 1.1\n"
            "\n"
            "");
  // Each window casts a shadow two columns wide on its right, starting one row below its top, and
  // one row along its bottom shifted two columns right. Rows 23 and 24 are yellow on blue across
  // the whole width.
  EXPECT_EQ(AttrRows(shown),
            "ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss\n"
            "sYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYssssssYYYYYYYYYYYYYYYYYYYYYYYYYYYss\n"
            "sYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYddssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYddssssYYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "sssddddddddddddddddddddddddddddddddddddddddddddssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sssssssssssssssssssssssssssssssssssssssssssssssssssYYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "sYYYYYYYYYYYYYYYsssssssssssssssssssssssssssssssssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sYYYYYYYYYYYYYYYddsssssssssssssssssssssssssssssssssYYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "sYYYYYYYYYYYYYYYddsssssssssssssssssssssssssssssssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sssdddddddddddddddsssssssssssssssssssssssssssssssssYYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "sssssssssssssssssssssssssssssssssssssssssssssssssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sssssssssssssssssssssssssssssssssssssssssssssssssssYYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "sssssssssssssssssssssssssssssssssssssssssssssssssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sssssssssssssssssssssssssssssssssssssssssssssssssssYYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "sssssssssssssssssssssssssssssssssssssssssssssssssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYssssssYYYYYYYYYvvvvvvvvvvvvvvvvvYdd\n"
            "sYYYggggggggggggggggYggggggggggggggggYYYYYYYYddssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYddssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sYYYggggggggggYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYddssssYYYYYYYYYYYYYYYYYYYYYYYYYYYdd\n"
            "sYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYddssssssddddddddddddddddddddddddddd\n"
            "sssddddddddddddddddddddddddddddddddddddddddddddsssssssssssssssssssssssssssssssss\n"
            "ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss\n"
            "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY\n"
            "YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY\n"
            "................................................................................");
  EXPECT_FALSE(shown.cursorVisible);
}

TEST(MainMenu, RingsTitleShowsTheRingsNeededAsAWholeNumber) {
  Menu m;
  m.d.RingsNeeded = 9;
  m.Run();
  // Row 7, columns 1 to 16, hold the backdrop cell and the RINGS window's top border with its
  // title.
  EXPECT_EQ(fake::CellsText(m.h.world.shown, 7, 1, 16), "░╔╡RINGS > 9 ╞═╗");
}

TEST(MainMenu, KeysOtherThanWCAndQDoNothing) {
  const ScreenImage menu = Menu::Screen();
  const std::vector<KeyCode> keys = {key::kEsc, key::kEnter, key::kTab, key::kF1,   key::kF10,
                                     key::kF12, key::kAltQ,  key::kUp,  key::kDown, 'x',
                                     'Y',       ' ',         '1',       255};
  for (KeyCode k : keys) {
    // Each key gets its own fresh Menu, so one key's effect cannot carry into the next.
    Menu m;
    m.h.world.Keys({k});
    EXPECT_FALSE(m.Run()) << k;
    EXPECT_TRUE(SameCells(m.h.world.shown, menu)) << k;
    EXPECT_TRUE(m.h.world.serial.IsOpen()) << k;  // the ring watcher did not run
  }
}

TEST(MainMenu, LoneAltAndCtrlReleasesDoNothing) {
  Menu m;
  const ScreenImage menu = Menu::Screen();
  // At 1, 2, 3 and 4 the shift state goes Alt, none, Ctrl, none: two lone presses, each then
  // released.
  m.h.world.ShiftAt(1, shift::kAlt);
  m.h.world.ShiftAt(2, 0);
  m.h.world.ShiftAt(3, shift::kCtrl);
  m.h.world.ShiftAt(4, 0);
  EXPECT_FALSE(m.Run());
  // Both releases were read (as 256 and 257) and changed nothing.
  EXPECT_FALSE(m.h.con.altLatch);
  EXPECT_FALSE(m.h.con.ctrlLatch);
  EXPECT_TRUE(SameCells(m.h.world.shown, menu));
  EXPECT_TRUE(m.h.world.serial.IsOpen());
}

TEST(MainMenu, WaitInEitherCaseThenClosesWhatIsLeftOpen) {
  for (KeyCode k : {KeyCode{'W'}, KeyCode{'w'}}) {
    Menu m;
    m.h.world.Keys({k});
    // W runs the ring watcher, which the modem's ERROR ends at once; the menu then waits again, so
    // Run still reports the script's end.
    EXPECT_FALSE(m.Run()) << k;
    EXPECT_FALSE(m.h.world.serial.IsOpen()) << k;
    EXPECT_EQ(m.h.world.serial.closes, 1) << k;
  }
}

TEST(MainMenu, AutoStartWaitsForCallsOnceWithoutAKey) {
  Menu m;
  // With auto start and no keys, the ring watcher runs once on its own before the menu waits for a
  // key.
  EXPECT_FALSE(m.Run(true));
  EXPECT_FALSE(m.autoStartAfter);
  EXPECT_FALSE(m.h.world.serial.IsOpen());
  EXPECT_EQ(m.h.world.serial.closes, 1);
}

TEST(MainMenu, ConfigureInEitherCaseOpensTheEditor) {
  for (KeyCode k : {KeyCode{'C'}, KeyCode{'c'}}) {
    Menu m;
    // Esc leaves the editor's fields and reaches the save question, where the script ends.
    m.h.world.Keys({k, key::kEsc});
    EXPECT_FALSE(m.Run()) << k;  // the editor's save question waits
    // Row 3, from column 4 over 24 cells, holds the editor's save question.
    EXPECT_EQ(fake::CellsText(m.h.world.shown, 3, 4, 24), "Save New Config?(Y/N)") << k;
  }
}

TEST(MainMenu, AfterTheEditorTheMenuPollsOverTheSameScreen) {
  Menu m;
  const ScreenImage menu = Menu::Screen();
  // Declining the save with n returns to the menu, and the cells then match those of a menu that
  // was never left.
  m.h.world.Keys({'c', key::kEsc, 'n'});
  EXPECT_FALSE(m.Run());
  EXPECT_TRUE(SameCells(m.h.world.shown, menu));
  EXPECT_FALSE(m.h.world.shown.cursorVisible);
}

TEST(MainMenu, QuitInEitherCaseLeavesTheClosingScreen) {
  for (KeyCode k : {KeyCode{'Q'}, KeyCode{'q'}}) {
    Menu m;
    m.h.world.Keys({k});
    // Q is the only key that makes MainMenu return.
    EXPECT_TRUE(m.Run()) << k;
    const ScreenImage& screen = m.h.con.screen;
    // The closing message sits alone on row 20, and every cell carries attribute 0x0E. The cursor
    // is left at row 21, column 1, below the message.
    EXPECT_EQ(fake::ScreenText(screen),
              std::string(19, '\n') + "Thank You for Using Zintor" + std::string(5, '\n'))
        << k;
    for (const Cell& cell : screen.cells) EXPECT_EQ(cell.attr, 0x0E) << k;
    EXPECT_EQ(screen.cursorRow, 21) << k;
    EXPECT_EQ(screen.cursorCol, 1) << k;
    EXPECT_TRUE(m.h.world.serial.IsOpen()) << k;  // closing the files is start-up's last step
  }
}

}  // namespace
}  // namespace zintor
