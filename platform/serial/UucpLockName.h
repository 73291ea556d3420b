#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zintor {

// The UUCP lock file that serial programs look for before they use a port, as plain text work:
// no file is touched here.

// The lock file's name for a device at its resolved path: "LCK..", then the path without its
// leading "/dev/" (or, outside /dev, without its leading '/'), each further '/' as '_'.
// "/dev/ttyUSB0" gives "LCK..ttyUSB0", "/dev/pts/3" gives "LCK..pts_3".
std::string UucpLockName(std::string_view devicePath);

// What the lock file holds for the process `pid`: the number right-aligned in ten characters,
// then a line feed.
std::string UucpLockText(long pid);

// The process a lock file names: decimal digits, blanks before them and blanks or a line end
// after them allowed. Nothing else is a PID (an empty file, letters, a number that is 0 or too
// big for a process number).
std::optional<long> UucpLockPid(std::string_view content);

}  // namespace zintor
