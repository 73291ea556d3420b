/*
 * Builds the byte strings that switch keypad and meta modes on and off. Pass Off the same flag as
 * On, so that it undoes exactly what On sent.
 */
#include "platform/terminal/TerminalModes.h"

namespace zintor::terminal_modes {
namespace {

constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
constexpr std::string_view kKeypadOff = "\x1b[?1l\x1b>";
constexpr std::string_view kMetaSaveAndEscape = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kMetaRestore = "\x1b[?1036r";

}  // namespace

std::string On(bool linuxConsole) {
  std::string bytes(kKeypadOn);
  if (!linuxConsole) bytes += kMetaSaveAndEscape;
  return bytes;
}

std::string Off(bool linuxConsole) {
  std::string bytes(kKeypadOff);
  if (!linuxConsole) bytes += kMetaRestore;
  return bytes;
}

}  // namespace zintor::terminal_modes
