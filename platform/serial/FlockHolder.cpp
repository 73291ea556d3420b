/*
 * Finds the process holding a flock on an open file by matching the file's device and inode
 * against the lines of /proc/locks. FlockHolder stats the descriptor, reads the whole table and
 * hands it to FlockHolderIn. FlockHolderIn parses each line in turn and returns the first FLOCK
 * entry with a positive PID for that file.
 */
#include "platform/serial/FlockHolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace zintor {

std::optional<long> FlockHolderIn(std::string_view locks, unsigned major, unsigned minor,
                                  unsigned long inode) {
  while (!locks.empty()) {
    const auto end = locks.find('\n');
    const std::string line(locks.substr(0, end));
    // Without a final newline, the last line is the rest of the text, and the loop ends after it.
    locks.remove_prefix(end == std::string_view::npos ? locks.size() : end + 1);
    // "1: FLOCK  ADVISORY  WRITE 1234 00:05:3 0 EOF"
    char kind[16], mode[16], access[16];
    long pid = 0;
    unsigned maj = 0, min = 0;
    unsigned long ino = 0;
    // Major and minor are read as hex and the inode as decimal, so 00:05:3 gives 0, 5 and 3.
    if (std::sscanf(line.c_str(), "%*d: %15s %15s %15s %ld %x:%x:%lu", kind, mode, access, &pid,
                    &maj, &min, &ino) != 7)
      continue;  // also a waiter's line, "1: -> FLOCK ..."
    if (std::string_view(kind) == "FLOCK" && maj == major && min == minor && ino == inode &&
        pid > 0)
      return pid;
  }
  return std::nullopt;
}

std::optional<long> FlockHolder(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  const int locks = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (locks < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(locks, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(locks);
  return FlockHolderIn(text, major(st.st_dev), minor(st.st_dev),
                       static_cast<unsigned long>(st.st_ino));
}

}  // namespace zintor
