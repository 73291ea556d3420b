#pragma once
#include <string>

namespace zintor::modem {

// The pseudo-terminal the emulated modem sits on: the computer opens `path`, the modem works
// the master side.
struct ModemPty {
  int master = -1;
  // The modem keeps the device open itself, so that its side never sees a hang-up while the
  // computer has the device closed.
  int slave = -1;
  std::string path;
};

// Opens a pseudo-terminal, both sides raw (nothing written is echoed back before the computer
// sets the line up). On failure returns false and says why in `error`.
bool OpenModemPty(ModemPty& pty, std::string& error);

// Closes both sides: the computer's next read sees the device gone.
void CloseModemPty(ModemPty& pty);

// Makes `link` a symbolic link to `target`. An existing symbolic link is replaced; any other
// file at `link` is left alone and is an error.
bool MakeDeviceLink(const std::string& link, const std::string& target, std::string& error);

// Removes `link` if it is still a symbolic link to `target`.
void RemoveDeviceLink(const std::string& link, const std::string& target);

}  // namespace zintor::modem
