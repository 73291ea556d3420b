#pragma once
#include <string>

namespace zintor::modem {

// The pseudo-terminal the emulated modem sits on: the computer opens `path`, the modem works
// the master side. The modem keeps no descriptor of the computer's side, so that the last close
// of the device reaches it, as DTR dropping reaches a real modem; it counts the opens and
// closes of `path` to know when that comes.
struct ModemPty {
  int master = -1;
  int watch = -1;  // reports each open and each close of `path`
  std::string path;
  int opened = 0;  // the computer's open descriptions of the device, as far as reported
};

// Opens a pseudo-terminal, both sides raw (nothing written is echoed back before the computer
// sets the line up). On failure returns false and says why in `error`.
bool OpenModemPty(ModemPty& pty, std::string& error);

// Closes both sides: the computer's next read sees the device gone.
void CloseModemPty(ModemPty& pty);

// Takes the opens and closes reported so far and updates `pty.opened`; never waits. True when
// the device had its last close: the count came down to 0 and the device is closed now, or was
// opened again after it. (Two opens, or two closes, in a row may be reported as one; a count of
// 0 with the device open is taken for such an open and becomes 1.)
bool TakeDeviceChanges(ModemPty& pty);

// Whether the computer's side is closed now, as the master sees it; after that, `pty.opened` is
// 0 (an open that was not reported cannot keep the modem waiting on a closed line).
bool DeviceClosed(ModemPty& pty);

// Drops what the modem sent that has not reached the device's side yet.
void DropUnreadOutput(const ModemPty& pty);

// Makes `link` a symbolic link to `target`. An existing symbolic link is replaced; any other
// file at `link` is left alone and is an error.
bool MakeDeviceLink(const std::string& link, const std::string& target, std::string& error);

// Removes `link` if it is still a symbolic link to `target`.
void RemoveDeviceLink(const std::string& link, const std::string& target);

}  // namespace zintor::modem
