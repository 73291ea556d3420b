#pragma once
#include <string_view>

namespace zintor {

// What `zintor --help` writes.
inline constexpr std::string_view kZintorHelp =
    R"(Usage: zintor [/W] [/Rn] [--sms] [--notify PROGRAM]
       zintor --help | --version
Pages you when the telephone rings: zintor counts the modem's RING reports and, at the
set number of rings, has the modem dial your paging service and the digits to show,
hangs up and logs the page. It never answers the call.

Switches, in either case, anywhere on the command line:
  /W      start waiting for calls at once
  /Rn     page after n rings (one digit, 1 to 9); 2 when not given
  --sms   page by a text message to the pager number (a phone number) through a
          GSM modem in text mode, instead of dialling
  --notify PROGRAM
          run PROGRAM (an absolute path) after each page, the page in its environment
          (ZINTOR_RESULT, ZINTOR_TIME, ZINTOR_CALLER_NUMBER, ...); its output is shown
          among the event lines

The settings are read from pager.dat in the current folder: seven lines, each ended
CR LF (port, speed, pager number, digits, log file, delay, modem initialisation).
Keys at the menu: W waits for calls, C edits the settings, Q quits. While waiting:
Esc or Alt+Q goes back to the menu, Up pages at once.
With standard output not a terminal, zintor writes one dated line per event instead
of its screen.

See zintor(1).
)";

}  // namespace zintor
