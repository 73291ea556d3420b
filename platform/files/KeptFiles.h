#pragma once
#include <string>
#include <string_view>

namespace zintor {

// Small files a process creates to say that it holds something (a port's lock file), removed
// on every way out: by RemoveKeptFile, at exit(), and when a signal ends the process (the last
// of EndingSignals' steps, which removes only paths kept ready beforehand). At most four files
// at a time.

// Creates `path` (which must not exist) holding `content` (at most 31 bytes), mode 0644, and keeps
// it. The file appears whole or not at all: it is written beside its name ("<path>.<pid>") and
// linked to it. Returns 0 and sets `handle`, or the errno of the failure (EEXIST: the file is
// there already).
int CreateKeptFile(const std::string& path, std::string_view content, int& handle);

// Removes the kept file if it still holds what was written, and stops keeping it.
void RemoveKeptFile(int handle);

// Whether this process keeps the file `path`.
bool IsKeptFile(const std::string& path);

}  // namespace zintor
