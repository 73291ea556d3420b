#include <string>

#include "dispatcher/ColorPairs.h"
#include "dispatcher/Dispatcher.h"
#include "dispatcher/SendText.h"
#include "platform/process/FatalError.h"
#include "toolkit/FatalReport.h"

namespace zintor {

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

void ParseCommandLine(Dispatcher& d, const std::string& commandLine) {
  d.RingsNeeded = 2;
  d.AutoWait = false;
  d.Sms = false;
  std::string line =
      commandLine.substr(std::min(commandLine.find_first_not_of(' '), commandLine.size()));
  for (char& c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (line.empty()) return;
  if (line.find("/W") != std::string::npos) d.AutoWait = true;
  if (line.find("--SMS") != std::string::npos) d.Sms = true;
  const auto r = line.find("/R");
  if (r != std::string::npos && r + 2 < line.size()) {
    const char c = line[r + 2];
    if (c >= '1' && c <= '9') d.RingsNeeded = static_cast<std::int16_t>(c - '0');
  }
}

void DrawTitleScreen(Dispatcher& d) {
  Console& con = d.con;
  Cls(con);
  SetColor(con, kBackdrop);
  const std::string shade(80, '\xB0');
  for (int i = 0; i < 22; ++i) Print(con, shade);
  SetColor(con, kOrdinaryText);
  const std::string blanks(80, ' ');
  Print(con, blanks);
  Print(con, blanks);
  Locate(con, 23, 1);
  Print(con, std::string(18, ' ') + "Zintor Ver 1.1", true);
}

namespace {

// The report's text: the message, where it happened, and the file or device involved.
std::string ReportText(const FatalError& e) {
  std::string text = e.message;
  if (!e.routine.empty()) text += " in " + e.routine;
  if (!e.object.empty()) text += " (" + e.object + ")";
  return text;
}

}  // namespace

int RunDispatcher(Dispatcher& d, const std::string& commandLine) {
  int status = 0;
  try {
    ParseCommandLine(d, commandLine);
    // Started to wait at once without a keyboard (a service): it waits for calls until a signal
    // ends it, or until the ring watcher gives up (a modem that refuses the initialisation).
    if (d.AutoWait) d.NoKeyboard = d.con.term.IgnoreRedirectedKeys();
    d.StatusText = kIdleStatusText;
    DrawTitleScreen(d);
    LoadConfig(d);
    if (d.Sms) CheckTextRecipient(d.config.PagerNumber);
    bool autoStart = d.AutoWait;
    if (!MainMenu(d, autoStart)) status = kFatalExitStatus;
    d.serial.Close();
  } catch (const FatalError& e) {
    d.serial.Close();
    const std::string report = ReportText(e);
    d.events.Line(EventLevel::kError, report);
    d.service.Status(report);
    ShowFatalReport(d.con, report);
    status = kFatalExitStatus;
  }
  d.service.Stopping();
  Flush(d.con);
  return status;
}

}  // namespace zintor
