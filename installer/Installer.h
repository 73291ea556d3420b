#pragma once
#include <string>
#include <string_view>

#include "platform/CommandRunner.h"
#include "platform/FileSystem.h"
#include "platform/KeyCode.h"
#include "toolkit/Console.h"

namespace zintor {

// Everything the installer keeps for its run; built fresh by each test.
struct Installer {
  Installer(Console& c, CommandRunner& r, FileSystem& f) : con(c), commands(r), files(f) {}

  Console& con;
  CommandRunner& commands;
  FileSystem& files;
};

// The settings file the installer writes into the current folder.
inline constexpr const char* kSettingsFileName = "Pager.dat";

// The longest line a typed entry takes; further characters are not accepted.
inline constexpr std::size_t kMaxTypedLine = 255;

// ---- prompts ----
// Writes `text` centred over columns 5-74 of `row` (blanks in front of it, none after), leaving
// the cursor just after it. A text too long to centre starts in column 5.
void AskSetting(Installer& installer, int row, std::string_view text);

// ---- typed answers ----
// One field taken from a typed line. Refused answers are asked for again.
struct FieldAnswer {
  bool accepted = false;
  bool outOfRange = false;  // refused because the number lies outside -32768..32767
  std::string text;         // the field (text fields)
  int number = 0;           // the value (numeric fields)
};

// Takes one field from `line`: blanks (space, tab) in front skipped; a quoted field runs to the
// closing quote, commas included (to the end of the line when there is none); otherwise to the
// end of the line, trailing blanks removed, and a comma refuses it. Only blanks may follow a
// closing quote. A numeric field is unquoted decimal: optional sign, digits, optional point and
// fraction, no exponent; rounded to the nearest whole number (halves to even) and within
// -32768..32767; empty means 0. Pure: no console, no state.
FieldAnswer ParseField(std::string_view line, bool numeric);

// Reads one typed line at the cursor: printable keys are echoed, Backspace takes back the last
// one, Enter ends the line and moves to column 1 of the next row. The cursor shows while typing.
// The echo stays inside the window: past column 73 it runs on from column 5 of the next row,
// and a line that ran on is taken off the screen when it ends.
std::string ReadTypedLine(Installer& installer);

// "? ", then a typed line taken as one field; refused answers bring "Redo from start" and a
// new prompt below.
std::string FieldEntry(Installer& installer);
int NumericFieldEntry(Installer& installer);

// A typed line, exactly as typed.
std::string LineEntry(Installer& installer);

// ---- a pass ----
// Polls the keyboard until a key comes (blocking between polls) and gives back its code.
KeyCode PollKey(Installer& installer);
// Waits for 1 or 2 at the port question and writes the port's line; shows the digit.
void AskPort(Installer& installer, OutFile& settings);
// Clears the screen, opens the window and asks the six settings, writing the settings file.
void AskSettings(Installer& installer);
// Asks for the drive and the directory; gives back the two run together.
std::string AskDestination(Installer& installer);
// Shows the destination and waits for y or n; true for yes.
bool ConfirmCopy(Installer& installer, const std::string& destination);
// Clears the screen and hands the two command lines to the command processor; true when the
// copy copied every file.
bool CopyFiles(Installer& installer, const std::string& destination);
// The closing lines: where Zintor now is and how to start it.
void ShowClosing(Installer& installer, const std::string& destination);
// The closing lines of a copy that failed, written after the commands' output, which stays.
void ShowUnfinished(Installer& installer, const std::string& destination);

// The exit status of a run whose copy did not copy every file.
inline constexpr int kUnfinishedExitStatus = 2;

// The whole run: passes until one is confirmed, the copy, the closing lines; a fatal error ends
// in its report. Gives back the exit status: 0 when installed, kUnfinishedExitStatus when the
// copy failed, kFatalExitStatus after the report.
int RunInstaller(Installer& installer);

}  // namespace zintor
