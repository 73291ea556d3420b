#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/EventLog.h"
#include "platform/FileSystem.h"
#include "platform/SerialLine.h"
#include "platform/ServiceManager.h"
#include "toolkit/Console.h"

namespace zintor {

struct Caller;
class Notifier;

// The seven settings, in the order of the settings file.
struct PagerConfig {
  std::string Port;         // serial device: COM1-COM4 or a device path
  std::string Baud;         // line speed in decimal digits
  std::string PagerNumber;  // the paging service's number
  std::string Data;         // the digits dialled after it
  std::string LogFile;      // the call log's name
  std::int16_t Delay = 0;   // seconds between the last ring and dialling
  std::string Init;         // the modem's initialisation command
};
inline constexpr int kSettingCount = 7;  // the fields of PagerConfig

// The status line's text while nothing happens.
inline const std::string kIdleStatusText = std::string(8, ' ') + "IDLE" + std::string(29, ' ');

// Everything the dispatcher keeps for its run; built fresh by each test.
struct Dispatcher {
  Dispatcher(Console& c, SerialLine& s, FileSystem& f, EventLog& e, ServiceManager& m = NoService())
      : con(c), serial(s), files(f), events(e), service(m) {}

  Console& con;
  SerialLine& serial;
  FileSystem& files;
  EventLog& events;         // the status texts, rings, pages and the fatal report, a line each
  ServiceManager& service;  // told when zintor waits for rings, its status, that it is alive

  PagerConfig config;
  std::int16_t RingsNeeded = 2;
  bool AutoWait = false;
  bool Sms = false;         // --sms: a page is a text message to PagerNumber through a GSM modem
  bool NoKeyboard = false;  // started with /W where no key can come: nobody can use the menu
  std::string StatusText = kIdleStatusText;
  std::string PageResult;        // the last page's final result (CallPager), "" before the first
  MonotonicTime AliveDue{};      // when the service manager's watchdog is next told
  Notifier* notifier = nullptr;  // the --notify program's; none without it
};

// A page's final result when the modem gave none in time: the modem did dial.
inline constexpr std::string_view kNoResult = "NO RESULT";

// The settings file's names: read as, and written as.
inline constexpr const char* kSettingsReadName = "PAGER.DAT";
inline constexpr const char* kSettingsWriteName = "pager.dat";

// ---- start-up ----
// The command line from the program's arguments: joined by single blanks.
std::string JoinArguments(int argc, char** argv);
void ParseCommandLine(Dispatcher& d, const std::string& commandLine);
void DrawTitleScreen(Dispatcher& d);
// The whole run: start-up, the main menu, the end; a fatal error ends in its report. Gives
// back the exit status: 0, or kFatalExitStatus after the report and when a run without a
// keyboard can go no further.
int RunDispatcher(Dispatcher& d, const std::string& commandLine);

// ---- settings ----
// Reads the settings from `file` into `config`, taking from it only the bytes that hold them.
void ReadConfig(InFile& file, PagerConfig& config);
void LoadConfig(Dispatcher& d);
void SaveConfig(Dispatcher& d, const std::array<std::string, kSettingCount>& texts);

// ---- screens ----
// True when the user quit; false when the ring watcher returned and there is no keyboard to go on
// with (NoKeyboard).
bool MainMenu(Dispatcher& d, bool& autoStart);
void ShowConfig(Dispatcher& d);
void EditConfig(Dispatcher& d);

// ---- working mode ----
void WaitForCalls(Dispatcher& d);
// Places one page. `callerNumber` is the number of whoever rang, as read from the line: the
// digits of it go where the Data setting holds "%N"; `callerText` names the caller in a text
// message ("from 5551234 JOHN DOE"). A line found busy or without dial tone is dialled again, a
// text message that failed is sent again, at most three tries in all. Gives the page's final
// result, also kept in PageResult: "NO CARRIER" (the usual end of a page made), "BUSY" or
// "NO DIAL TONE" (every dial failed: the page did not reach the paging service), or kNoResult;
// with Sms, "SENT", or what the last try failed with ("ERROR", "+CMS ERROR: 500", kNoResult).
std::string CallPager(Dispatcher& d, std::string_view callerNumber = {},
                      std::string_view callerText = {});
// Adds the record of a page to the log: "Pager was called on" and the time, or, for a page that
// never reached the paging service, "Pager NOT reached on" the time and `notReached`, the last
// result ("BUSY").
void LogCall(Dispatcher& d, std::string_view notReached = {});
// After a page is recorded: the --notify program is told of it, if there is one. `rings` were
// counted before the page; `caller` is who rang, as far as caller ID said.
void NotifyPage(Dispatcher& d, int rings, const Caller& caller);

}  // namespace zintor
