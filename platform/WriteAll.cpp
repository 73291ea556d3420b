/*
 * Writes every byte of a buffer to a descriptor, resuming after short writes and interrupted
 * calls.
 */
#include "platform/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace zintor {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write that takes nothing would loop forever, so it is reported as a full disk.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace zintor
