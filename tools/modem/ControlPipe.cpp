/*
 * Keeps the control FIFO open for reading without ever blocking and cuts what arrives into lines.
 * OpenControlPipe makes the FIFO when the path is free, then opens a reader and a writer of its
 * own. ReadControlLines drains everything waiting into the partial buffer and returns the finished
 * lines. CloseControlPipe closes both descriptors and removes the FIFO only when it was made here.
 */
#include "tools/modem/ControlPipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zintor::modem {

bool OpenControlPipe(ControlPipe& pipe, const std::string& path, std::string& error) {
  pipe.path = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (::mkfifo(path.c_str(), 0600) != 0) {
      error = "cannot make the FIFO " + path + ": " + std::strerror(errno);
      return false;
    }
    pipe.made = true;
  } else if (!S_ISFIFO(st.st_mode)) {
    error = path + " exists and is not a FIFO";
    return false;
  }
  // The reader is opened first, because a non-blocking write-only open of a FIFO fails while no
  // reader has it open.
  pipe.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (pipe.fd >= 0) pipe.keep = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (pipe.fd < 0 || pipe.keep < 0) {
    error = "cannot open the FIFO " + path + ": " + std::strerror(errno);
    CloseControlPipe(pipe);
    return false;
  }
  return true;
}

std::vector<std::string> ReadControlLines(ControlPipe& pipe) {
  char chunk[1024];
  for (;;) {
    const ssize_t n = ::read(pipe.fd, chunk, sizeof chunk);
    if (n > 0) {
      pipe.partial.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  std::vector<std::string> lines;
  std::string::size_type end;
  while ((end = pipe.partial.find('\n')) != std::string::npos) {
    lines.push_back(pipe.partial.substr(0, end));
    pipe.partial.erase(0, end + 1);
  }
  if (pipe.partial.size() > 65536) pipe.partial.clear();  // no line is that long
  return lines;
}

void CloseControlPipe(ControlPipe& pipe) {
  for (int* fd : {&pipe.fd, &pipe.keep}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (pipe.made) ::unlink(pipe.path.c_str());
  pipe.made = false;
}

}  // namespace zintor::modem
