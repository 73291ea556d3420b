// zinsetup in a folder of files: a whole pass with the settings file checked byte for byte and the
// copy checked file by file; and a pass started again with n.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/files/CommandLayer.h"
#include "tests/e2e/PtySession.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/e2e/TempFolder.h"

namespace zintor::e2e {
namespace {

namespace fs = std::filesystem;

// The column where the installer's centred prompt puts the first character of `text`.
int CentredColumn(std::string_view text) {
  return 5 + static_cast<int>(std::lrint((70.0 - static_cast<double>(text.size())) / 2.0));
}

// The distribution folder, the destination, and a folder on PATH with a stand-in for the second
// command that notes the arguments it was given.
struct InstallWorld {
  TempFolder source;
  TempFolder target;
  TempFolder bin;
  fs::path destination = target.path() / "dest dir;$HOME";

  InstallWorld() {
    source.Write("ZINTOR.EXE", std::string("MZ\x00\xff\x1a\r\n binary", 14));
    source.Write("Zintor.Doc", "How to use Zintor.\r\n");
    fs::create_directory(destination);
    bin.Write("CCD",
              "#!/bin/sh\n"
              "printf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/ccd-args\"\n"
              "stty -a > \"$(dirname \"$0\")/ccd-modes\"\n");
    chmod((bin / "CCD").c_str(), 0755);
  }

  Launch Setup() const {
    Launch launch;
    launch.program = Binary("zinsetup");
    launch.folder = source.str();
    const char* path = getenv("PATH");
    launch.env = {{"PATH", bin.str() + ":" + (path ? path : "/usr/bin:/bin")}};
    return launch;
  }
};

// Waits for a prompt where the installer puts it, then types the answer.
testing::AssertionResult Answer(PtySession& s, int row, std::string_view prompt,
                                std::string_view answer) {
  auto shown = s.WaitForTextAt(row, CentredColumn(prompt), prompt);
  if (!shown) return shown;
  s.Send(answer);
  return testing::AssertionSuccess();
}

// One pass up to the confirmation, with plain answers; the settings file is then complete.
void AnswerEverything(PtySession& s, char port, std::string_view baud, std::string_view pager,
                      std::string_view data, std::string_view delay, std::string_view init,
                      std::string_view drive, std::string_view directory) {
  ASSERT_TRUE(Answer(s, 8, "What Com Port will you use (1 or 2)", std::string(1, port)));
  ASSERT_TRUE(Answer(s, 8, "Baud Rate for your Modem (300-9600)", std::string(baud) + "\r"));
  ASSERT_TRUE(
      Answer(s, 8, "Pager Number (add commas after number to delay)", std::string(pager) + "\r"));
  ASSERT_TRUE(Answer(s, 8, "Enter the number to page with (usually your home #)",
                     std::string(data) + "\r"));
  ASSERT_TRUE(Answer(s, 8, " How Many Seconds to delay after getting two rings to call",
                     std::string(delay) + "\r"));
  ASSERT_TRUE(Answer(s, 8, "Modem Init String (Must be AT LEAST 'AT')", std::string(init) + "\r"));
  ASSERT_TRUE(Answer(s, 8, "What Drive are you installing to:", std::string(drive) + "\r"));
  ASSERT_TRUE(Answer(s, 8, "And the directory to install to:", std::string(directory) + "\r"));
  ASSERT_TRUE(s.WaitForTextAt(11, 37, "Correct"));
}

TEST(Installer, WholePassWritesSettingsCopiesAndSaysHow) {
  InstallWorld w;
  PtySession s(w.Setup());
  ASSERT_TRUE(s.WaitForTextAt(6, 29, "Zintor Install Program"));
  ASSERT_TRUE(s.WaitForTextAt(8, 23, "What Com Port will you use (1 or 2)"));
  const VtScreen& v = s.screen();
  EXPECT_EQ(v.Text(4, 4, 71), std::string(glyph::kTopLeft) + Repeat(glyph::kHorizontal, 69) +
                                  std::string(glyph::kTopRight))
      << s.Dump();
  EXPECT_EQ(v.Text(22, 4, 71), std::string(glyph::kBottomLeft) + Repeat(glyph::kHorizontal, 69) +
                                   std::string(glyph::kBottomRight));
  EXPECT_TRUE(ShadowIs(v, 4, 4, 22, 74, " ", 8, 0));
  EXPECT_FALSE(v.CursorVisible());

  // Only 1 and 2 answer the port question (the file shows which one was taken).
  s.Send("3x\r2");
  ASSERT_TRUE(Answer(s, 8, "Baud Rate for your Modem (300-9600)", ""));
  EXPECT_EQ(v.Text(8, 58, 2), "? ");
  EXPECT_TRUE(v.CursorVisible());
  EXPECT_EQ(v.CursorCol(), 60);
  s.Send(
      "  24x\x7f"
      "00  \r");  // the terminal's erase key takes back the x
  ASSERT_TRUE(Answer(s, 8, "Pager Number (add commas after number to delay)", ""));
  EXPECT_TRUE(s.WaitForTextAt(9, 27, "See Zintor.Doc For Details!"));
  s.Send("5551234,,,,,,,,,,,,,\r");  // 20 characters: the file keeps 14
  ASSERT_TRUE(Answer(s, 8, "Enter the number to page with (usually your home #)", " 246,8\r"));

  // A delay that is not a number is refused, and the entry asked again below it.
  ASSERT_TRUE(Answer(s, 8, " How Many Seconds to delay after getting two rings to call", "abc\r"));
  ASSERT_TRUE(s.WaitForTextAt(10, 1, "Redo from start"));
  ASSERT_TRUE(s.WaitForTextAt(11, 1, "? "));
  s.Send("2.5\r");
  ASSERT_TRUE(Answer(s, 8, "Modem Init String (Must be AT LEAST 'AT')", ""));
  EXPECT_TRUE(s.WaitForTextAt(9, 40, "? "));
  EXPECT_EQ(v.Text(10, 1, 15), "Redo from start") << "a refused answer stays on screen";
  s.Send("\"AT&F,E0\"\r");
  ASSERT_TRUE(Answer(s, 8, "What Drive are you installing to:", "\r"));
  const std::string dest = w.destination.string();
  ASSERT_TRUE(Answer(s, 8, "And the directory to install to:", dest + "\r"));

  ASSERT_TRUE(
      s.WaitForTextAt(8, 9, "I will now copy all files from the current Drive and directory"));
  const std::string to = "To: " + dest;
  EXPECT_TRUE(s.WaitForTextAt(9, CentredColumn(to), to));
  ASSERT_TRUE(s.WaitForTextAt(11, 37, "Correct"));
  EXPECT_FALSE(v.CursorVisible());
  const std::string settings =
      "COM2\r\n2400\r\n5551234,,,,,,,\r\n 246,8\r\nPager.log\r\n 2 \r\nAT&F,E0\r\n";
  EXPECT_EQ(w.source.Read("Pager.dat"), settings);
  EXPECT_TRUE(fs::is_empty(w.destination)) << "nothing is copied before the answer";

  s.Send("y");
  ASSERT_TRUE(s.WaitForTextAt(2, 1, "Type Zintor to run", seconds(10)));
  EXPECT_EQ(v.Text(1, 1, 24 + static_cast<int>(dest.size())), "ZINTOR now installed on " + dest);
  ASSERT_TRUE(s.WaitForExit());
  EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s));
  EXPECT_TRUE(v.CursorVisible());
  EXPECT_EQ(v.CursorRow(), 3);
  EXPECT_EQ(v.CursorCol(), 1);

  // Every file of the folder, the new settings file among them, is in the destination whole.
  for (const char* name : {"ZINTOR.EXE", "Zintor.Doc", "Pager.dat"}) {
    EXPECT_EQ(ReadFile(w.destination / name), w.source.Read(name)) << name;
  }
  EXPECT_EQ(ReadFile(w.destination / "Pager.dat"), settings);
  // The second command got the destination as one argument, never seen by a shell, and the
  // terminal in its ordinary modes.
  EXPECT_EQ(w.bin.Read("ccd-args"), "1|" + dest);
  const std::string modes = w.bin.Read("ccd-modes");
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
}

// A copy that did not copy every file: each command's output on the line after the one before,
// all of it left on screen, the closing lines after it saying so, and a status that is not 0.
TEST(Installer, FailedCopyKeepsItsOutputAndIsNotInstalled) {
  const struct {
    std::string drive, directory;  // a missing folder is made of the source's path below
    std::string copySays;
    bool ccdThere;  // a CCD on PATH that prints a line; else none at all
    std::string ccdSays;
  } cases[] = {
      {"C:", "\\ZINTOR", std::string(kNoDriveMessage), false, "Bad command or file name"},
      {"", "missing", "Path not found", true, "CCD-was-here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copySays);
    InstallWorld w;
    w.bin.Write("CCD", "#!/bin/sh\necho CCD-was-here\n");
    chmod((w.bin / "CCD").c_str(), 0755);
    if (!c.ccdThere) fs::remove(w.bin / "CCD");
    Launch launch = w.Setup();
    launch.env = {{"PATH", w.bin.str() + ":/usr/bin:/bin"}};
    const std::string directory =
        c.directory == "missing" ? (w.target.path() / "missing").string() : c.directory;
    PtySession s(launch);
    AnswerEverything(s, '1', "9600", "555", "1234", "5", "ATZ", c.drive, directory);
    ASSERT_FALSE(HasFatalFailure());
    s.Send("y");
    ASSERT_TRUE(s.WaitForExit(seconds(10)));
    EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s, 2));
    const VtScreen& v = s.screen();
    EXPECT_EQ(v.Text(1, 1, static_cast<int>(c.copySays.size())), c.copySays) << s.Dump();
    EXPECT_EQ(v.Text(2, 1, static_cast<int>(c.ccdSays.size())), c.ccdSays);
    const std::string notDone =
        "Installation NOT completed: not every file was copied to " + c.drive + directory;
    const int firstRow = static_cast<int>(std::min<std::size_t>(notDone.size(), 80));
    EXPECT_EQ(v.Text(3, 1, firstRow), notDone.substr(0, 80));
    const int last = v.FindRow("Correct the destination and run Zinsetup again");
    EXPECT_EQ(last, 4 + static_cast<int>(notDone.size() > 80)) << s.Dump();
    EXPECT_EQ(v.FindRow("now installed"), 0);
    EXPECT_EQ(v.CursorRow(), last + 1);
    EXPECT_EQ(v.CursorCol(), 1);
    EXPECT_EQ(w.source.List(), "Pager.dat ZINTOR.EXE Zintor.Doc") << "nothing else is made";
  }
}

TEST(Installer, UnwritableSettingsEndInReportAndStatus1) {
  InstallWorld w;
  fs::create_directory(w.source.path() / "Pager.dat");
  PtySession s(w.Setup());
  ASSERT_TRUE(s.WaitFor(
      [](const VtScreen& v) {
        const int row = v.FindRow("occurred in AskSettings");
        return row > 0 && v.RowContains(row + 1, "Hit any key to return to system");
      },
      "the numbered report and its key prompt"));
  ASSERT_TRUE(s.PressUntilExit(" "));
  EXPECT_TRUE(ExitedWithTheTerminalGivenBack(s, kFatalStatus));
}

TEST(Installer, NoAtTheConfirmationStartsAFreshPass) {
  InstallWorld w;
  PtySession s(w.Setup());
  AnswerEverything(s, '1', "300", "111", "222", "", "AT", "", "nowhere");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(w.source.Read("Pager.dat"), "COM1\r\n300\r\n111\r\n222\r\nPager.log\r\n 0 \r\nAT\r\n");

  s.Send("n");
  ASSERT_TRUE(s.WaitFor(
      [](const VtScreen& v) {
        return v.FindRow("Correct") == 0 && v.FindRow("I will now copy") == 0 &&
               v.Text(8, 23, 35) == "What Com Port will you use (1 or 2)";
      },
      "a cleared screen asking for the port again"));
  EXPECT_TRUE(s.WaitForTextAt(6, 29, "Zintor Install Program"));
  EXPECT_EQ(w.source.Read("Pager.dat"), "") << "the settings file is created anew";
  EXPECT_TRUE(fs::is_empty(w.destination));

  AnswerEverything(s, '2', "9600", "555", "", "-5", "ATZ", "", w.destination.string());
  ASSERT_FALSE(HasFatalFailure());
  s.Send("Y");
  ASSERT_TRUE(s.WaitForExit(seconds(10)));
  EXPECT_EQ(WEXITSTATUS(s.waitStatus()), 0);
  const std::string settings = "COM2\r\n9600\r\n555\r\n\r\nPager.log\r\n-5 \r\nATZ\r\n";
  EXPECT_EQ(w.source.Read("Pager.dat"), settings);
  EXPECT_EQ(ReadFile(w.destination / "Pager.dat"), settings);
  EXPECT_TRUE(s.screen().RowContains(2, "Type Zintor to run")) << s.Dump();
}

}  // namespace
}  // namespace zintor::e2e
