#pragma once
#include <optional>
#include <string_view>

namespace zintor {

// The process that holds a flock on the file open as `fd`, as the kernel lists it in /proc/locks
// (Linux); nullopt where it cannot be told.
std::optional<long> FlockHolder(int fd);

// The same from the text of /proc/locks, for the file system device `major`:`minor` and inode
// `inode`. Lines of processes still waiting for a lock ("->") are skipped.
std::optional<long> FlockHolderIn(std::string_view locks, unsigned major, unsigned minor,
                                  unsigned long inode);

}  // namespace zintor
