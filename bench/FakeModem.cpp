/*
 * Plays the modem's end of a pseudo-terminal whose slave path zintor opens as its serial port.
 * Read moves everything waiting on the master into heard_. TakeCommand, AwaitEnd and AwaitCommand
 * then consume heard_ from the front, so unclaimed bytes stay there for the next call. AwaitBytes
 * stamps the time before it reads.
 */
#include "bench/FakeModem.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "bench/Report.h"

namespace zintor::bench {

FakeModem::FakeModem() {
  // O_NONBLOCK lets Read stop on EAGAIN instead of blocking once the line is empty.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal for the modem");
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("ptsname_r");
  device_ = name;
  slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + device_);
}

FakeModem::~FakeModem() {
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

void FakeModem::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    // On a full line this non-blocking write fails with EAGAIN, and the loop retries at once until
    // zintor reads.
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      throw std::runtime_error("writing to the modem line failed");
    }
  }
}

void FakeModem::Read() {
  char buf[512];
  for (;;) {
    // A return of 0, or EAGAIN on the non-blocking master, ends the drain; only EINTR retries.
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      heard_.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

std::size_t FakeModem::Unread() const {
  int queued = 0;
  // Asked on the slave, FIONREAD counts bytes the modem wrote that zintor has not read yet.
  if (ioctl(slave_, FIONREAD, &queued) != 0) throw std::runtime_error("FIONREAD");
  return static_cast<std::size_t>(queued);
}

std::optional<double> FakeModem::AwaitBytes(std::chrono::milliseconds timeout) {
  pollfd p{master_, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return std::nullopt;
  // Stamped before Read, so copying the bytes is not counted in the measured time.
  const double seen = NowMicros();
  Read();
  return seen;
}

std::optional<std::string> FakeModem::TakeCommand() {
  const auto end = heard_.find('\r');
  if (end == std::string::npos) return std::nullopt;
  std::string command = heard_.substr(0, end);
  // Erases through the CR: "AT\rATZ" returns "AT" and leaves "ATZ" until its CR arrives.
  heard_.erase(0, end + 1);
  return command;
}

bool FakeModem::AwaitEnd(char end, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    Read();
    const auto at = heard_.find(end);
    if (at != std::string::npos) {
      heard_.erase(0, at + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Truncation to milliseconds makes any remainder under 1 ms count as expired.
    if (left.count() <= 0) return false;
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

bool FakeModem::AwaitCommand(e2e::PtySession& s, std::string_view command,
                             std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const std::string wanted = std::string(command) + "\r";
  for (;;) {
    Read();
    const auto at = heard_.find(wanted);
    if (at != std::string::npos) {
      // Everything before the match is dropped with it, including any earlier commands.
      heard_.erase(0, at + wanted.size());
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The modem line wakes this at once; zintor's screen is read at least every 10 ms meanwhile,
    // so that zintor never blocks on a full terminal.
    s.Drain();
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, 10);
  }
}

}  // namespace zintor::bench
