#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/FatalError.h"

namespace zintor::test {

// A pseudo-terminal for the serial driver to open: the test plays the far end on the master.
struct PtyPair {
  PtyPair() {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
      path = name;
      ::close(slave);  // the driver opens the slave by its path
      ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
  }
  ~PtyPair() { CloseMaster(); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  void CloseMaster() {
    if (master >= 0) ::close(master);
    master = -1;
  }

  void Write(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads what the driver sends until `want` bytes have come or the deadline passes.
  std::string Read(std::size_t want, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < want) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
      char chunk[256];
      const ssize_t n = ::read(master, chunk, sizeof chunk);
      if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
    }
    const std::string out = got.substr(0, std::min(want, got.size()));
    got.erase(0, out.size());
    return out;
  }

  int master = -1;
  std::string path;
  std::string got;
};

// Lock folders for a serial line that holds its port by its flock alone: the machine's own lock
// folder is left untouched.
inline const std::vector<std::string> kFlockOnly = {"/nonexistent/lock-folder"};

// Blocks on `fd` until `done` holds or the deadline passes; `done` is checked before each wait.
inline bool WaitUntil(int fd, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left.count()) + 1);
  }
}

// The FatalError that `body` throws, if any.
template <class F>
std::optional<FatalError> FatalFrom(F&& body) {
  try {
    body();
  } catch (const FatalError& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace zintor::test
