#include "tools/modem/ModemPty.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zintor::modem {

bool OpenModemPty(ModemPty& pty, std::string& error) {
  char name[256] = {};
  if (::openpty(&pty.master, &pty.slave, name, nullptr, nullptr) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  pty.path = name;
  for (int fd : {pty.master, pty.slave}) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(fd, TCSANOW, &t);
    }
  }
  ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  return true;
}

void CloseModemPty(ModemPty& pty) {
  for (int* fd : {&pty.master, &pty.slave}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

bool MakeDeviceLink(const std::string& link, const std::string& target, std::string& error) {
  struct stat st {};
  if (::lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    error = link + " exists and is not a symbolic link";
    return false;
  }
  // Made beside the old link and renamed over it, so the path never points nowhere.
  const std::string fresh = link + ".zinmodem-" + std::to_string(::getpid());
  ::unlink(fresh.c_str());
  if (::symlink(target.c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), link.c_str()) != 0) {
    error = "cannot link " + link + ": " + std::strerror(errno);
    ::unlink(fresh.c_str());
    return false;
  }
  return true;
}

void RemoveDeviceLink(const std::string& link, const std::string& target) {
  char points[4096];
  const ssize_t n = ::readlink(link.c_str(), points, sizeof points);
  if (n >= 0 && std::string(points, static_cast<std::size_t>(n)) == target) ::unlink(link.c_str());
}

}  // namespace zintor::modem
