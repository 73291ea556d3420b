#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/TerminalModes.h"

namespace zintor {
namespace {

TEST(TerminalModes, StartAndEndBytes) {
  const struct {
    const char* what;
    bool linuxConsole;
    std::string on, off;
  } cases[] = {
      // keypad transmit (DECCKM and DECKPAM), xterm's meta mode saved, then Alt as ESC prefix
      {"an emulator", false, "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h", "\x1b[?1l\x1b>\x1b[?1036r"},
      {"the Linux console", true, "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(terminal_modes::On(c.linuxConsole), c.on);
    EXPECT_EQ(terminal_modes::Off(c.linuxConsole), c.off);
  }
  // The keyboard protocol, DECRQSS for the cursor style, and the device attributes last.
  EXPECT_EQ(terminal_modes::kQueries, "\x1b[?u\x1bP$q q\x1b\\\x1b[c");
}

}  // namespace
}  // namespace zintor
