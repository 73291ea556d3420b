/*
 * Speaks the service manager's notification protocol. The constructor reads and removes the
 * environment variables, builds the address in the global gTo, opens a datagram socket and
 * registers StoppingStep, so that an ending signal sends STOPPING=1 through the same descriptor;
 * the address is global because a step receives only an int. Send never blocks and drops a message
 * that cannot go at once.
 */
#include "platform/process/NotifySocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/process/EndingSignals.h"
#include "platform/text/Cp437.h"

namespace zintor {
namespace {

// A decimal number from the environment; nullopt when unset or not wholly digits.
std::optional<unsigned long long> Number(const char* name) {
  const char* text = std::getenv(name);
  // Rejects empty text and a leading sign or space, which strtoull would otherwise accept: "-1"
  // would wrap to a huge value.
  if (text == nullptr || *text < '0' || *text > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // Trailing characters reject the value, and overflow sets errno to ERANGE.
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

// Where the messages go, kept in plain memory for the signal handler's STOPPING=1.
struct Destination {
  sockaddr_un address{};
  socklen_t length = 0;
};
Destination gTo;

void Send(int fd, std::string_view message) {
  if (fd < 0) return;
  ssize_t n;
  do {
    // MSG_DONTWAIT keeps a full socket from blocking, and MSG_NOSIGNAL keeps a gone listener from
    // raising SIGPIPE.
    n = sendto(fd, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&gTo.address), gTo.length);
  } while (n < 0 && errno == EINTR);
}

void StoppingStep(int fd) {
  Send(fd, "STOPPING=1");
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
  // A name must start with '/' or '@' and have at least one more character.
  if (name.size() < 2 || (name[0] != '/' && name[0] != '@')) return;
  // The check leaves room for a path's closing null in sun_path.
  if (name.size() >= sizeof(sockaddr_un::sun_path)) return;
  const bool abstract = name[0] == '@';
  // A leading '@' stands for the abstract namespace's null first byte.
  if (abstract) name[0] = '\0';
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  gTo = {};
  gTo.address.sun_family = AF_UNIX;
  std::memcpy(gTo.address.sun_path, name.data(), name.size());
  gTo.length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 0 : 1));
  endingStep_ = AddEndingStep(EndingStep::kServiceManager, StoppingStep, fd_);
  // Without WATCHDOG_PID the watchdog is taken as meant for this process.
  const bool forUs = !watchdogPid || *watchdogPid == static_cast<unsigned long long>(getpid());
  if (watchdogUsec && *watchdogUsec > 0 && forUs) {
    // Example: WATCHDOG_USEC=30000000 gives WATCHDOG=1 every 15 seconds.
    aliveEvery_ = std::chrono::microseconds(*watchdogUsec / 2);
  }
}

NotifySocket::~NotifySocket() {
  RemoveEndingStep(endingStep_);
  if (fd_ >= 0) close(fd_);
}

void NotifySocket::Ready() {
  // READY=1 is sent at most once per object.
  if (ready_) return;
  ready_ = true;
  Send(fd_, "READY=1");
}

void NotifySocket::Status(std::string_view cp437) {
  // Control characters become their PC glyphs: a line end cannot start another assignment.
  Send(fd_, "STATUS=" + Cp437ToUtf8(cp437));
}

void NotifySocket::Alive() {
  Send(fd_, "WATCHDOG=1");
}

void NotifySocket::Stopping() {
  Send(fd_, "STOPPING=1");
}

}  // namespace zintor
