#include "platform/keys/KeyboardReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace zintor {

void KeyboardReader::Pump(MonotonicTime now) {
  std::string bytes;
  // At most 64 KiB at a time, so that a large file on the input cannot fill the memory.
  while (!ended_ && bytes.size() < 65536) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) break;
    if (ready < 0 || (p.revents & POLLNVAL)) {
      ended_ = fresh_ = true;
      break;
    }
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      ended_ = true;  // ready but nothing to read, or an error: end of input, a hung-up terminal
    }
    if (ended_) fresh_ = true;  // news for a waiting caller too
  }
  if (!bytes.empty()) decoder_.Feed(bytes, now);
  decoder_.Tick(now);
  for (KeyCode key; decoder_.Next(key);) {
    ready_.push_back(key);
    fresh_ = true;
  }
}

bool KeyboardReader::Next(KeyCode& key) {
  if (ready_.empty()) return false;
  key = ready_.front();
  ready_.pop_front();
  if (ready_.empty()) fresh_ = false;  // the caller has seen them all
  return true;
}

void KeyboardReader::Clear() {
  decoder_.Clear();
  ready_.clear();
}

bool KeyboardReader::TakeFresh() {
  const bool fresh = fresh_;
  fresh_ = false;
  return fresh;
}

bool KeyboardReader::TakeProtocolAnswer() {
  if (protocolTaken_ || !decoder_.KittyAnswered()) return false;
  protocolTaken_ = true;
  return true;
}

}  // namespace zintor
