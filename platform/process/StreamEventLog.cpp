#include "platform/process/StreamEventLog.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/process/EndingSignals.h"
#include "platform/text/Cp437.h"

namespace zintor {
namespace {

// JOURNAL_STREAM ("device:inode") names the output with this status.
bool IsJournalStream(const struct stat& st) {
  const char* stream = std::getenv("JOURNAL_STREAM");
  unsigned long long device = 0, inode = 0;
  char end = 0;
  if (stream == nullptr || std::sscanf(stream, "%llu:%llu%c", &device, &inode, &end) != 2) {
    return false;
  }
  return device == static_cast<unsigned long long>(st.st_dev) &&
         inode == static_cast<unsigned long long>(st.st_ino);
}

}  // namespace

StreamEventLog::StreamEventLog(Clock& clock, int fd)
    : clock_(clock), fd_(fd), active_(fd >= 0 && isatty(fd) != 1) {
  // A write to a reader that has gone must fail with EPIPE, not end the program.
  TakeEndingSignals();
  struct stat st {};
  if (!active_ || fstat(fd, &st) != 0) return;
  journal_ = IsJournalStream(st);
  socket_ = S_ISSOCK(st.st_mode);
  if (S_ISFIFO(st.st_mode)) {
    // Opened again, the pipe gets a description of its own whose non-blocking mode touches
    // nobody else who shares the output.
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    twin_ = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  }
}

StreamEventLog::~StreamEventLog() {
  if (twin_ >= 0) close(twin_);
}

std::string StreamEventLog::Stamped(EventLevel level, std::string_view utf8, const DateTime& t) {
  std::string line;
  if (journal_) {
    line = '<';
    line += std::to_string(static_cast<int>(level));
    line += '>';
  } else {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    line = stamp;
  }
  line += utf8;
  line += '\n';
  return line;
}

long StreamEventLog::WriteNow(std::string_view bytes) {
  for (;;) {
    ssize_t n;
    if (socket_) {
      n = send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    } else if (twin_ >= 0) {
      n = write(twin_, bytes.data(), bytes.size());
    } else {
      // A file or a device takes what it is given at once; anything else is asked first.
      pollfd ready{fd_, POLLOUT, 0};
      if (poll(&ready, 1, 0) == 0) {
        errno = EAGAIN;
        return -1;
      }
      n = write(fd_, bytes.data(), bytes.size());
    }
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool StreamEventLog::Put(std::string& bytes) {
  const long n = WriteNow(bytes);
  if (n > 0) bytes.erase(0, static_cast<std::size_t>(n));
  if (n < 0 && errno == EPIPE) gone_ = true;
  return bytes.empty();
}

void StreamEventLog::Line(EventLevel level, std::string_view cp437) {
  if (active_ && !gone_) LineAt(level, cp437, clock_.Now());
}

void StreamEventLog::LineAt(EventLevel level, std::string_view cp437, const DateTime& at) {
  if (!active_ || gone_) return;
  if (!tail_.empty() && !Put(tail_)) {
    ++dropped_;
    return;
  }
  std::string out;
  if (dropped_ > 0) {
    out = Stamped(EventLevel::kWarning,
                  std::to_string(dropped_) + (dropped_ == 1 ? " event line" : " event lines") +
                      " dropped: the output took no more",
                  at);
  }
  // Control characters become their PC glyphs: a line end inside the text cannot split the line.
  out += Stamped(level, Cp437ToUtf8(cp437), at);
  const std::size_t whole = out.size();
  Put(out);
  if (out.size() == whole) {
    ++dropped_;  // nothing went out: the count still waits to be told
    return;
  }
  dropped_ = 0;
  tail_ = std::move(out);
}

}  // namespace zintor
