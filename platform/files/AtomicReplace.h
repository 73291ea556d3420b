#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace zintor {

// The file `path` finally stands for: symbolic links followed, a relative one from the folder it
// lies in. None, with errno set, when a link cannot be read or there are too many.
std::optional<std::string> FollowLinks(std::string path);

// Replaces the file `path` (a file, not a link) with a new one that `write` fills through the
// descriptor it is given, written beside it and renamed over it once flushed: a failure leaves
// the old file as it was and nothing beside it. The new file gets `mode`, and the old one's owner
// and group where the process may give them. False with errno set on failure.
bool ReplaceAtomically(const std::string& path, mode_t mode, const std::function<bool(int)>& write);

}  // namespace zintor
