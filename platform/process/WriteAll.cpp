#include "platform/process/WriteAll.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zintor {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A descriptor someone made non-blocking: wait until it takes more, up to a second.
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, 1000) > 0) continue;
      }
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace zintor
