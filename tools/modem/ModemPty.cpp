/*
 * Sets up and watches the pseudo-terminal the modem answers on. OpenModemPty makes both sides raw,
 * keeps only the nonblocking master and starts an inotify watch on the device path.
 * TakeDeviceChanges drains that watch into the open count, and falls back on DeviceClosed, which
 * asks the master directly whether the computer's side has hung up. The link helpers publish the
 * device under a chosen path.
 */
#include "tools/modem/ModemPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zintor::modem {

bool OpenModemPty(ModemPty& pty, std::string& error) {
  char name[256] = {};
  int slave = -1;
  if (::openpty(&pty.master, &slave, name, nullptr, nullptr) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  pty.path = name;
  for (int fd : {pty.master, slave}) {
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(fd, TCSANOW, &t);
    }
  }
  ::close(slave);  // the settings stay with the device while the master is open
  ::fcntl(pty.master, F_SETFD, FD_CLOEXEC);
  ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  // The slave closed just above was closed before the watch existed, so the count starts from the
  // computer's first open.
  pty.opened = 0;
  pty.watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (pty.watch < 0 ||
      ::inotify_add_watch(pty.watch, name, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
    error = std::string("cannot watch the device's opens: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void CloseModemPty(ModemPty& pty) {
  for (int* fd : {&pty.master, &pty.watch}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  pty.opened = 0;
}

bool TakeDeviceChanges(ModemPty& pty) {
  bool cameToNone = false;  // the count came down to 0
  bool reopened = false;    // and went up again after it
  alignas(inotify_event) char events[4096];
  ssize_t n;
  // The watch is nonblocking, so the loop ends once no events are left; each event is its header
  // plus `len` name bytes, which is how `at` steps on.
  while ((n = ::read(pty.watch, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const bool open = (event->mask & IN_OPEN) != 0;
      const bool close = (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) != 0;
      if (open) {
        // Once set, this stays true until a later drop to 0 clears it: for close then open, the
        // count goes 1, 0, 1 and the result is true; a close at 0 is ignored.
        reopened = reopened || (cameToNone && pty.opened == 0);
        ++pty.opened;
      } else if (close && pty.opened > 0 && --pty.opened == 0) {
        cameToNone = true;
        reopened = false;
      }
    }
  }
  if (!cameToNone) return false;
  if (reopened || DeviceClosed(pty)) return true;
  pty.opened = 1;  // still open: an open went unreported, told as one with another
  return false;
}

bool DeviceClosed(ModemPty& pty) {
  pollfd p{pty.master, POLLIN, 0};
  // With a zero timeout, poll only reports; the master gets POLLHUP while no descriptor of the
  // computer's side is open.
  const bool closed = ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
  if (closed) pty.opened = 0;
  return closed;
}

void DropUnreadOutput(const ModemPty& pty) {
  ::tcflush(pty.master, TCOFLUSH);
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
  // symlink fails on an existing name, hence the removal of a leftover temporary just before;
  // rename then replaces the old link in one step.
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
  // readlink adds no terminator, so the string is built from n bytes; a link that now points
  // elsewhere is kept.
  if (n >= 0 && std::string(points, static_cast<std::size_t>(n)) == target) ::unlink(link.c_str());
}

}  // namespace zintor::modem
