// The first half of a pass: the window and the six questions that make the settings file.
#include <string>

#include "installer/Installer.h"
#include "platform/process/FatalError.h"
#include "toolkit/ReadKey.h"
#include "toolkit/Windows.h"

namespace zintor {
namespace {

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// Every settings line ends CR LF, the ending the dispatcher's ReadLine takes as a line end.
void WriteLine(OutFile& file, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  file.Write(line);
}

}  // namespace

// Idle blocks between polls, so waiting for a key does not spin.
KeyCode PollKey(Installer& installer) {
  for (;;) {
    const KeyCode key = ReadKey(installer.con);
    if (key != key::kNone) return key;
    Idle(installer.con);
  }
}

void AskPort(Installer& installer, OutFile& settings) {
  for (;;) {
    const KeyCode key = PollKey(installer);
    // Any other key is ignored and the wait goes on.
    if (key == '1' || key == '2') {
      const char digit = static_cast<char>(key);
      // The digit becomes the port name: '1' gives COM1.
      WriteLine(settings, std::string("COM") + digit);
      Print(installer.con, std::string(1, digit));
      return;
    }
  }
}

void AskSettings(Installer& installer) {
  InRoutine("AskSettings", [&] {
    Cls(installer.con);
    ExplodeWindow(installer.con, 4, 4, 22, 74);
    AskSetting(installer, 6, "Zintor Install Program");
    // The file is created before the first question, so each answer is written as it is given, in
    // the order the dispatcher's ReadConfig reads the values.
    auto settings = installer.files.CreateFile(kSettingsFileName);

    AskSetting(installer, 8, "What Com Port will you use (1 or 2)");
    AskPort(installer, *settings);
    // Each run of blanks is centred like the prompt it erases, so it covers the prompt and the
    // typed answer.
    AskSetting(installer, 8, Blanks(43));

    AskSetting(installer, 8, "Baud Rate for your Modem (300-9600)");
    WriteLine(*settings, FieldEntry(installer));
    AskSetting(installer, 8, Blanks(55));

    AskSetting(installer, 8, "Pager Number (add commas after number to delay)");
    AskSetting(installer, 9, "See Zintor.Doc For Details!");
    AskSetting(installer, 10, Blanks(2));
    // Only the first 14 characters are kept, delay commas included.
    WriteLine(*settings, LineEntry(installer).substr(0, 14));
    AskSetting(installer, 8, Blanks(56));
    AskSetting(installer, 9, Blanks(55));
    AskSetting(installer, 10, Blanks(54));

    AskSetting(installer, 8, "Enter the number to page with (usually your home #)");
    AskSetting(installer, 9, Blanks(2));
    WriteLine(*settings, LineEntry(installer));
    AskSetting(installer, 9, Blanks(58));
    // The log file is not asked for: it is always Pager.log.
    WriteLine(*settings, "Pager.log");

    AskSetting(installer, 8, " How Many Seconds to delay after getting two rings to call");
    AskSetting(installer, 9, Blanks(2));
    // The delay is written as WholeNumber's text; the dispatcher's ReadNumber skips the blanks
    // around it.
    WriteLine(*settings, WholeNumber(NumericFieldEntry(installer)));
    AskSetting(installer, 9, Blanks(58));
    AskSetting(installer, 8, Blanks(62));

    AskSetting(installer, 8, "Modem Init String (Must be AT LEAST 'AT')");
    AskSetting(installer, 9, "");
    WriteLine(*settings, FieldEntry(installer));
    // A full disk may show itself only when the data reach it: the file counts as written once
    // it is on the disk.
    settings->Sync();
    // The file is closed here, before the prompt lines are cleared.
    settings.reset();

    AskSetting(installer, 8, Blanks(61));
    AskSetting(installer, 9, Blanks(62));
  });
}

}  // namespace zintor
