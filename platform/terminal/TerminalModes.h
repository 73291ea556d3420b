#pragma once
#include <string>
#include <string_view>

namespace zintor {

// The terminal modes the programs switch on for their run, the bytes that give them back at every
// end, and the queries sent at start-up.
namespace terminal_modes {

// Keypad transmit on (cursor keys and keypad in application mode, what st needs to send Insert and
// Delete as CSI 2~ and CSI 3~) and, other than on the Linux console, Alt sent as an ESC prefix:
// xterm's meta mode is saved first, so that a typed character beyond ASCII stays a character.
std::string On(bool linuxConsole);
// Keypad transmit off and xterm's meta mode as it was saved.
std::string Off(bool linuxConsole);

// The start-up queries: the keyboard protocol's flags, the cursor style (DECRQSS) and, last, the
// device attributes, whose answer every terminal gives and gives after the others.
inline constexpr std::string_view kQueries =
    "\x1b[?u"
    "\x1bP$q q\x1b\\"
    "\x1b[c";

}  // namespace terminal_modes
}  // namespace zintor
