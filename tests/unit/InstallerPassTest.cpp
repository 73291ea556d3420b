#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "installer/Installer.h"
#include "platform/process/FatalError.h"
#include "tests/fakes/Commands.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/ScreenText.h"

namespace zintor {
namespace {

using fake::ScreenText;

std::string Blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// A row of the installer's window: the frame with `text` inside, `indent` blanks in front.
std::string Framed(const std::string& text = "", int indent = 0) {
  return "   ║" + Blanks(indent) + text + Blanks(69 - indent - static_cast<int>(text.size())) + "║";
}

// The window's top or bottom row.
std::string Edge(const char* left, const char* right) {
  std::string row = std::string("   ") + left;
  for (int i = 0; i < 69; ++i) row += "═";
  return row + right;
}

std::string Lines(const std::vector<std::string>& rows) {
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "\n" : "") + rows[i];
  return out;
}

// The installer's window at the confirmation (rows 4-22): the title, rows 8 to 11 as given, the
// other rows blank inside the frame.
std::string ConfirmationWindow(const std::vector<std::string>& rows8To11) {
  std::vector<std::string> rows = {Edge("╔", "╗"), Framed(), Framed("Zintor Install Program", 24),
                                   Framed()};
  rows.insert(rows.end(), rows8To11.begin(), rows8To11.end());
  while (rows.size() < 18) rows.push_back(Framed());
  rows.push_back(Edge("╚", "╝"));
  return Lines(rows);
}

// Whole passes of the installer with no file yet, with every answer typed ahead.
struct InstallerPass : ::testing::Test {
  fake::Harness h;
  fake::Commands commands;
  Installer installer{h.con, commands, h.world.files};

  std::string Settings() { return h.world.files.Read(kSettingsFileName); }

  // Runs until the program ends or waits for input the script does not bring.
  void Run() {
    try {
      RunInstaller(installer);
    } catch (const fake::ScriptEnded&) {
    }
  }

  // The answers of one pass up to the confirmation, with refusals at the delay and the init.
  void TypeFirstPass() {
    h.world.Type(
        "3\r\x1b"
        "a2");                               // only the 2 counts
    h.world.Type("  9600  \r");              // baud
    h.world.Type("555-1234,,,,98765432\r");  // pager number: 20 characters
    h.world.Type(" 5551212, \"x\"\r");       // data, as typed
    h.world.Type("abc\r30\r");               // delay: refused, then 30
    h.world.Type("AT,X\r\"ATZ,X1\"\r");      // init: refused, then quoted
    h.world.Type("C:\r\\ZINTOR\r");          // drive and directory
    h.world.Type("x");                       // ignored at the confirmation
  }

  // One pass with every answer empty but the port and the directory.
  void TypeShortPass(const std::string& directory) {
    h.world.Type(std::string("1") + "\r\r\r\r\r" + "\r" + directory + "\r");
  }
};

constexpr const char* kFirstPassSettings =
    "COM2\r\n9600\r\n555-1234,,,,98\r\n 5551212, \"x\"\r\nPager.log\r\n 30 \r\nATZ,X1\r\n";
constexpr const char* kEmptySettings = "COM1\r\n\r\n\r\n\r\nPager.log\r\n 0 \r\n\r\n";

TEST_F(InstallerPass, ConfirmationKeepsRefusalsShowsDestination) {
  TypeFirstPass();
  Run();
  EXPECT_EQ(Settings(), kFirstPassSettings);
  EXPECT_TRUE(commands.lines.empty());
  // Each refusal put "Redo from start" in column 1 of row 10 and the new prompt below it, over
  // the frame; later texts and blank-outs cleared only from column 5 on.
  EXPECT_EQ(ScreenText(h.con.screen, 4, 22),
            ConfirmationWindow({
                Framed("I will now copy all files from the current Drive and directory", 4),
                Framed("To: C:\\ZINTOR", 28),
                "Redo from start" + Blanks(58) + "║",
                "? \"A" + Blanks(32) + "Correct" + Blanks(30) + "║",
            }));
  EXPECT_FALSE(h.con.screen.cursorVisible);
}

TEST_F(InstallerPass, YesCopiesRunsTheSecondCommandAndCloses) {
  TypeFirstPass();
  h.world.Type("Y");
  std::vector<std::string> screensAtRun, settingsAtRun;
  commands.onRun = [&](const std::string&) {
    screensAtRun.push_back(ScreenText(h.world.shown));
    settingsAtRun.push_back(Settings());
  };
  EXPECT_EQ(RunInstaller(installer), 0);
  EXPECT_EQ(commands.lines, (std::vector<std::string>{"Copy *.* C:\\ZINTOR", "CCD C:\\ZINTOR"}));
  EXPECT_TRUE(commands.said.empty());
  const std::string blankScreen(24, '\n');
  EXPECT_EQ(screensAtRun, (std::vector<std::string>{blankScreen, blankScreen}));
  EXPECT_EQ(settingsAtRun[0], kFirstPassSettings);  // closed and whole before the copy
  EXPECT_EQ(ScreenText(h.world.shown, 1, 3),
            "ZINTOR now installed on C:\\ZINTOR\nType Zintor to run\n");
  EXPECT_EQ(h.world.shown.cursorRow, 3);
}

TEST_F(InstallerPass, NoStartsAFreshPassWithANewSettingsFile) {
  TypeFirstPass();
  h.world.Type("n");
  Run();
  EXPECT_EQ(Settings(), "");  // created anew, waiting for the port
  EXPECT_EQ(h.world.files.opened,
            (std::vector<std::string>{"create Pager.dat", "create Pager.dat"}));
  EXPECT_TRUE(commands.lines.empty());
  EXPECT_EQ(ScreenText(h.con.screen, 8, 13),
            Lines({Framed("What Com Port will you use (1 or 2)", 18), Framed(), Framed(), Framed(),
                   Framed(), Framed()}));

  TypeShortPass("/opt/zintor");
  h.world.Type("y");
  Run();
  EXPECT_EQ(Settings(), kEmptySettings);
  EXPECT_EQ(commands.lines, (std::vector<std::string>{"Copy *.* /opt/zintor", "CCD /opt/zintor"}));
}

TEST_F(InstallerPass, EmptyDestinationGivesBareCommands) {
  TypeShortPass("");
  h.world.Type("y");
  Run();
  EXPECT_EQ(commands.lines, (std::vector<std::string>{"Copy *.* ", "CCD "}));
  EXPECT_EQ(ScreenText(h.world.shown, 1, 3), "ZINTOR now installed on\nType Zintor to run\n");
}

TEST_F(InstallerPass, OnlyACopyOfEveryFileEndsAsInstalled) {
  const struct {
    const char* failing;  // the command line that reports it did not do all it was asked
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {"", 0, {}},
      {"CCD /opt/z", 0, {}},
      {"Copy *.* /opt/z",
       2,
       {"Installation NOT completed: not every file was copied to /opt/z",
        "Correct the destination and run Zinsetup again"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    fake::Commands runner;
    runner.failing = {c.failing};
    int presentsAtLastCommand = -1;
    runner.onRun = [&](const std::string&) { presentsAtLastCommand = h.world.presents; };
    Installer withRunner{h.con, runner, h.world.files};
    TypeShortPass("/opt/z");
    h.world.Type("y");
    EXPECT_EQ(RunInstaller(withRunner), c.status);
    EXPECT_EQ(runner.said, c.said);
    if (c.status == 0) {
      EXPECT_EQ(ScreenText(h.world.shown, 1, 3),
                "ZINTOR now installed on /opt/z\nType Zintor to run\n");
    } else {
      EXPECT_EQ(h.world.presents, presentsAtLastCommand)
          << "nothing drawn over the commands' output";
      EXPECT_EQ(ScreenText(h.world.shown), std::string(24, '\n'));
    }
  }
}

TEST_F(InstallerPass, LongDestinationLeavesTheWindowWhole) {
  const struct {
    std::size_t length;
    int indent;  // of the confirmation line
  } cases[] = {{24, 21}, {40, 13}};
  for (const auto& c : cases) {
    const std::string directory = "/" + std::string(c.length - 1, 'd');
    TypeShortPass(directory);
    Run();
    EXPECT_EQ(ScreenText(h.con.screen, 4, 22),
              ConfirmationWindow({
                  Framed("I will now copy all files from the current Drive and directory", 4),
                  Framed("To: " + directory, c.indent),
                  Framed(),
                  Framed("Correct", 32),
              }))
        << c.length;
  }
}

TEST_F(InstallerPass, UncreatableSettingsEndInTheNumberedReport) {
  h.world.files.AddFolder("PAGER.DAT");
  h.world.KeyAt(5, 'k');
  EXPECT_EQ(RunInstaller(installer), 1);
  EXPECT_EQ(ScreenText(h.world.shown, 6, 8),
            Lines({Framed("Zintor Install Program", 24),
                   "Error 75 occurred in AskSettings" + Blanks(41) + "║",
                   "Hit any key to return to system" + Blanks(42) + "║"}));
  EXPECT_TRUE(commands.lines.empty());
}

TEST(InstallerFiles, UnwritableSettingsEndInReportCopyNothing) {
  using Call = fake::MemoryFileSystem::Call;
  const struct {
    Call call;
    int error;
    const char* report;
  } cases[] = {
      {Call::kCreate, EACCES, "Error 70 occurred in AskSettings"},
      {Call::kCreate, EROFS, "Error 75 occurred in AskSettings"},
      {Call::kWrite, ENOSPC, "Error 61 occurred in AskSettings"},
      {Call::kSync, EIO, "Error 57 occurred in AskSettings"},
  };
  for (const auto& c : cases) {
    fake::Harness h;
    fake::Commands commands;
    Installer installer{h.con, commands, h.world.files};
    h.world.interactive = false;
    h.world.files.Fail(c.call, c.error);
    h.world.Type("1\r\r\r\r\r\ry");
    RunInstaller(installer);
    EXPECT_NE(ScreenText(h.world.shown).find(c.report), std::string::npos) << c.report;
    EXPECT_TRUE(commands.lines.empty()) << c.report;
  }
}

TEST_F(InstallerPass, UnstartableCommandsEndInTheNumberedReport) {
  TypeShortPass("");
  h.world.Type("y");
  h.world.interactive = false;
  commands.onRun = [](const std::string&) { throw FatalError("Out of memory", 7, "Copy"); };
  EXPECT_EQ(RunInstaller(installer), 1);
  EXPECT_EQ(ScreenText(h.world.shown, 1, 3), "Error 7 occurred in CopyFiles\n\n");
  EXPECT_EQ(Settings(), kEmptySettings);
}

}  // namespace
}  // namespace zintor
