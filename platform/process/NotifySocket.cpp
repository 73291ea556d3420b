#include "platform/process/NotifySocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/text/Cp437.h"

namespace zintor {
namespace {

// A decimal number from the environment; nullopt when unset or not wholly digits.
std::optional<unsigned long long> Number(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text < '0' || *text > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

NotifySocket::NotifySocket() {
  const char* socketName = std::getenv("NOTIFY_SOCKET");
  const auto watchdogUsec = Number("WATCHDOG_USEC");
  const auto watchdogPid = Number("WATCHDOG_PID");
  std::string name = socketName != nullptr ? socketName : "";
  unsetenv("NOTIFY_SOCKET");
  unsetenv("WATCHDOG_USEC");
  unsetenv("WATCHDOG_PID");
  if (name.size() < 2 || (name[0] != '/' && name[0] != '@')) return;
  if (name.size() >= sizeof(sockaddr_un::sun_path)) return;
  if (name[0] == '@') name[0] = '\0';
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  address_ = std::move(name);
  const bool forUs = !watchdogPid || *watchdogPid == static_cast<unsigned long long>(getpid());
  if (watchdogUsec && *watchdogUsec > 0 && forUs) {
    aliveEvery_ = std::chrono::microseconds(*watchdogUsec / 2);
  }
}

NotifySocket::~NotifySocket() {
  if (fd_ >= 0) close(fd_);
}

void NotifySocket::Send(std::string_view message) {
  if (fd_ < 0) return;
  sockaddr_un to{};
  to.sun_family = AF_UNIX;
  std::memcpy(to.sun_path, address_.data(), address_.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size() +
                                             (address_[0] == '\0' ? 0 : 1));
  ssize_t n;
  do {
    n = sendto(fd_, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&to), length);
  } while (n < 0 && errno == EINTR);
}

void NotifySocket::Ready() {
  if (ready_) return;
  ready_ = true;
  Send("READY=1");
}

void NotifySocket::Status(std::string_view cp437) {
  // Control characters become their PC glyphs: a line end cannot start another assignment.
  Send("STATUS=" + Cp437ToUtf8(cp437));
}

void NotifySocket::Alive() {
  Send("WATCHDOG=1");
}

void NotifySocket::Stopping() {
  Send("STOPPING=1");
}

}  // namespace zintor
