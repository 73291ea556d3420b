// The first half of a pass: the window and the six questions that make the settings file.
#include <string>

#include "installer/Installer.h"
#include "platform/FatalError.h"
#include "toolkit/ReadKey.h"
#include "toolkit/Windows.h"

namespace zintor {
namespace {

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

void WriteLine(OutFile& file, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  file.Write(line);
}

}  // namespace

KeyCode PollKey(Installer& in) {
  for (;;) {
    const KeyCode key = ReadKey(in.con);
    if (key != key::kNone) return key;
    Idle(in.con);
  }
}

void AskPort(Installer& in, OutFile& settings) {
  for (;;) {
    const KeyCode key = PollKey(in);
    if (key == '1' || key == '2') {
      const char digit = static_cast<char>(key);
      WriteLine(settings, std::string("COM") + digit);
      Print(in.con, std::string(1, digit));
      return;
    }
  }
}

void AskSettings(Installer& in) {
  InRoutine("AskSettings", [&] {
    Cls(in.con);
    ExplodeWindow(in.con, 4, 4, 22, 74);
    AskSetting(in, 6, "Zintor Install Program");
    auto settings = in.files.CreateFile(kSettingsFileName);

    AskSetting(in, 8, "What Com Port will you use (1 or 2)");
    AskPort(in, *settings);
    AskSetting(in, 8, Blanks(43));

    AskSetting(in, 8, "Baud Rate for your Modem (300-9600)");
    WriteLine(*settings, FieldEntry(in));
    AskSetting(in, 8, Blanks(55));

    AskSetting(in, 8, "Pager Number (add commas after number to delay)");
    AskSetting(in, 9, "See Zintor.Doc For Details!");
    AskSetting(in, 10, Blanks(2));
    WriteLine(*settings, LineEntry(in).substr(0, 14));
    AskSetting(in, 8, Blanks(56));
    AskSetting(in, 9, Blanks(55));
    AskSetting(in, 10, Blanks(54));

    AskSetting(in, 8, "Enter the number to page with (usually your home #)");
    AskSetting(in, 9, Blanks(2));
    WriteLine(*settings, LineEntry(in));
    AskSetting(in, 9, Blanks(58));
    WriteLine(*settings, "Pager.log");

    AskSetting(in, 8, " How Many Seconds to delay after getting two rings to call");
    AskSetting(in, 9, Blanks(2));
    WriteLine(*settings, WholeNumber(NumericFieldEntry(in)));
    AskSetting(in, 9, Blanks(58));
    AskSetting(in, 8, Blanks(62));

    AskSetting(in, 8, "Modem Init String (Must be AT LEAST 'AT')");
    AskSetting(in, 9, "");
    WriteLine(*settings, FieldEntry(in));
    // A full disk may show itself only when the data reach it: the file counts as written once
    // it is on the disk.
    settings->Sync();
    settings.reset();

    AskSetting(in, 8, Blanks(61));
    AskSetting(in, 9, Blanks(62));
  });
}

}  // namespace zintor
