#include "platform/serial/PosixSerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/process/EndingSignals.h"
#include "platform/process/FatalError.h"
#include "platform/serial/FlockHolder.h"
#include "platform/serial/MarkedInput.h"
#include "platform/serial/SerialDescription.h"
#include "platform/serial/UucpLock.h"
#include "platform/time/PollTimeout.h"

#if defined(__linux__)
#include <linux/serial.h>
#endif

namespace zintor {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::microseconds kDsrWait = 10s;     // after raising DTR and RTS
constexpr std::chrono::microseconds kByteWait = 1s;     // for CTS and DSR, per byte sent
constexpr std::chrono::microseconds kDrainWait = 2s;    // for queued output at close
constexpr std::chrono::microseconds kLineCheck = 10ms;  // between two looks at the modem lines
constexpr std::size_t kQueueLimit = 65536;              // received bytes nobody has taken

speed_t SpeedCode(int bps) {
  switch (bps) {
    case 75:
      return B75;
    case 110:
      return B110;
    case 150:
      return B150;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    default:
      return B300;
  }
}

// The ioctl is not for this kind of device: a pseudo-terminal has no modem lines or counters.
bool NotForThisDevice(int error) {
  return error == ENOTTY || error == EINVAL;
}

// The port's step on the way out by a signal: what is queued is dropped (it would hold up the
// close the kernel makes) and DTR and RTS go down, so the modem hangs up at once.
void DropLine(int fd) {
  ::tcflush(fd, TCOFLUSH);
  int drop = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIC, &drop);
}

}  // namespace

struct PosixSerialLine::Impl {
  Impl(Clock& c, std::vector<std::string> lockFolders) : clock(c), lock(std::move(lockFolders)) {}

  Clock& clock;
  UucpLock lock;
  int fd = -1;
  int endingStep = -1;  // DropLine's, while the port is open
  std::string device;
  bool modemLines = false;  // DTR, RTS, CTS and DSR exist
  bool counters = false;    // the driver counts overruns
  long overruns = 0;        // the count when the line was opened
  MarkedInput marks;
  std::string queue;  // received bytes not yet taken

  FatalError Fail(int code) const { return MakeError(code, device); }

  void Open(const std::string& port, const std::string& options);
  void TakeLockFile();
  [[noreturn]] void Unavailable(std::optional<long> holder) const;
  void Configure(int bps);
  int Lines();
  void WaitForLines(int wanted, MonotonicTime deadline);
  void Fill();
  void CheckOverruns();
  void WriteByte(char byte, MonotonicTime deadline);
  void Drain();
  void Release();
};

void PosixSerialLine::Impl::Open(const std::string& port, const std::string& options) {
  const auto path = SerialDevicePath(port);
  if (!path) throw MakeError(err::kDeviceUnavailable, port);
  device = *path;
  const auto bps = SerialLineSpeed(port, options);
  if (!bps) {
    throw MakeError(err::kBadFileName,
                    device + ": speed " + SerialSpeedText(port, options).value_or(""));
  }

  do {
    fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    switch (errno) {
      case EACCES:
      case EPERM:
      case EROFS:
        throw Fail(err::kPermissionDenied);
      default:  // EIO too: a port name without its hardware
        throw Fail(err::kDeviceUnavailable);
    }
  }
  endingStep = AddEndingStep(EndingStep::kPort, DropLine, fd);
  try {
    if (!::isatty(fd)) throw Fail(err::kDeviceUnavailable);
    // The device's own lock first: of several zintors only the one holding it goes on to the lock
    // file, so they never remove each other's.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) Unavailable(FlockHolder(fd));
    TakeLockFile();
    Configure(*bps);
    WaitForLines(TIOCM_DSR, clock.MonotonicNow() + kDsrWait);
  } catch (...) {
    Release();
    throw;
  }
}

// The device is held by another program: "Device unavailable", naming the holder where it is
// known (the process holding its flock, else the live one its lock file names).
void PosixSerialLine::Impl::Unavailable(std::optional<long> holder) const {
  if (!holder) {
    char resolved[PATH_MAX];
    if (::realpath(device.c_str(), resolved) != nullptr) holder = lock.LiveHolder(resolved);
  }
  if (!holder) throw Fail(err::kDeviceUnavailable);
  throw MakeError(err::kDeviceUnavailable, device + ": held by PID " + std::to_string(*holder));
}

// Takes the UUCP lock file of the device the port name leads to.
void PosixSerialLine::Impl::TakeLockFile() {
  char resolved[PATH_MAX];
  if (::realpath(device.c_str(), resolved) == nullptr) return;
  struct stat st {};
  if (::stat(resolved, &st) != 0 || !S_ISCHR(st.st_mode)) return;
  const UucpLock::Outcome got = lock.Take(resolved);
  if (got.state != UucpLock::State::Held) return;
  if (got.holder > 0) Unavailable(got.holder);
  throw MakeError(err::kDeviceUnavailable, device + ": held by " + got.file);
}

void PosixSerialLine::Impl::Configure(int bps) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) throw Fail(err::kDeviceUnavailable);
  ::cfmakeraw(&t);
  // HUPCL: the driver drops DTR and RTS at the last close, also the one the kernel makes for a
  // program ended by a signal, so the modem hangs up whatever way zintor ends.
  t.c_cflag |= CREAD | CLOCAL | CS8 | HUPCL;
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB);
#ifdef CRTSCTS
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
  // Line errors come in marked, breaks included, so that a taken byte can report them.
  t.c_iflag |= INPCK | PARMRK;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | IGNBRK | BRKINT | ISTRIP | IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 1;  // with O_NONBLOCK: an empty queue reads as EAGAIN, a hang-up as 0
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, SpeedCode(bps));
  ::cfsetospeed(&t, SpeedCode(bps));
  if (::tcsetattr(fd, TCSANOW, &t) != 0) throw Fail(err::kDeviceIoError);
  ::tcflush(fd, TCIOFLUSH);  // a freshly opened port starts with empty queues

  int bits = 0;
  if (::ioctl(fd, TIOCMGET, &bits) == 0) {
    modemLines = true;
  } else if (!NotForThisDevice(errno)) {
    throw Fail(err::kDeviceIoError);
  }
#if defined(TIOCGICOUNT)
  serial_icounter_struct count{};
  if (::ioctl(fd, TIOCGICOUNT, &count) == 0) {
    counters = true;
    overruns = static_cast<long>(count.overrun) + count.buf_overrun;
  }
#endif
  if (modemLines) {
    int raise = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIS, &raise) != 0) throw Fail(err::kDeviceIoError);
  }
}

// The modem status lines; a device without them counts as having DSR and CTS raised.
int PosixSerialLine::Impl::Lines() {
  if (!modemLines) return TIOCM_DSR | TIOCM_CTS;
  int bits = 0;
  if (::ioctl(fd, TIOCMGET, &bits) != 0) throw Fail(err::kDeviceIoError);
  return bits;
}

void PosixSerialLine::Impl::WaitForLines(int wanted, MonotonicTime deadline) {
  while ((Lines() & wanted) != wanted) {
    const MonotonicTime now = clock.MonotonicNow();
    if (now >= deadline) throw Fail(err::kDeviceTimeout);
    clock.SleepUntil(std::min(now + kLineCheck, deadline));
  }
}

void PosixSerialLine::Impl::Fill() {
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      if (!marks.Decode({chunk, static_cast<std::size_t>(n)}, queue)) {
        throw Fail(err::kDeviceIoError);
      }
      if (queue.size() > kQueueLimit) throw Fail(err::kCommBufferOverflow);
      if (static_cast<std::size_t>(n) < sizeof chunk) break;
      continue;
    }
    if (n == 0) throw Fail(err::kDeviceIoError);  // hung up: the device has gone
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    throw Fail(err::kDeviceIoError);
  }
  CheckOverruns();
}

void PosixSerialLine::Impl::CheckOverruns() {
#if defined(TIOCGICOUNT)
  if (!counters) return;
  serial_icounter_struct count{};
  if (::ioctl(fd, TIOCGICOUNT, &count) != 0) return;
  if (static_cast<long>(count.overrun) + count.buf_overrun > overruns) {
    throw Fail(err::kCommBufferOverflow);
  }
#endif
}

void PosixSerialLine::Impl::WriteByte(char byte, MonotonicTime deadline) {
  for (;;) {
    const ssize_t n = ::write(fd, &byte, 1);
    if (n == 1) return;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) throw Fail(err::kDeviceIoError);
    // The output queue is full: wait for room until the byte's time is up.
    const MonotonicTime now = clock.MonotonicNow();
    if (now >= deadline) throw Fail(err::kDeviceTimeout);
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, PollTimeout(deadline - now)) > 0 &&
        (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      throw Fail(err::kDeviceIoError);
    }
  }
}

// Lets queued output go out, but never waits long on a device that has stopped sending.
void PosixSerialLine::Impl::Drain() {
  const MonotonicTime deadline = clock.MonotonicNow() + kDrainWait;
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
    const MonotonicTime now = clock.MonotonicNow();
    if (now >= deadline) break;
    clock.SleepUntil(std::min(now + kLineCheck, deadline));
  }
  ::tcflush(fd, TCOFLUSH);  // what is left would hold up the close
}

// Lets the port go: the lock file last, once nothing of this process holds the device.
void PosixSerialLine::Impl::Release() {
  if (fd < 0) {
    lock.Release();
    return;
  }
  if (modemLines) {
    int drop = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &drop);
  }
  RemoveEndingStep(endingStep);
  endingStep = -1;
  ::flock(fd, LOCK_UN);
  ::close(fd);
  fd = -1;
  modemLines = counters = false;
  overruns = 0;
  marks = {};
  queue.clear();
  lock.Release();
}

PosixSerialLine::PosixSerialLine(Clock& clock) : PosixSerialLine(clock, DefaultLockFolders()) {}

PosixSerialLine::PosixSerialLine(Clock& clock, std::vector<std::string> lockFolders)
    : impl_(std::make_unique<Impl>(clock, std::move(lockFolders))) {}

PosixSerialLine::~PosixSerialLine() {
  Close();
}

void PosixSerialLine::Open(const std::string& port, const std::string& options) {
  Close();
  impl_->Open(port, options);
}

bool PosixSerialLine::IsOpen() const {
  return impl_->fd >= 0;
}

std::size_t PosixSerialLine::BytesWaiting() {
  if (impl_->fd < 0) return 0;
  impl_->Fill();
  return impl_->queue.size();
}

std::string PosixSerialLine::TakeBytes() {
  if (impl_->fd < 0) return {};
  // The bytes BytesWaiting counted are taken as they are. Reading the device again would find
  // at most what arrived since, which the next pass takes anyway, and the read can put the program
  // to sleep until the kernel has finished handing over the chunk just read.
  if (impl_->queue.empty()) impl_->Fill();
  return std::exchange(impl_->queue, {});
}

void PosixSerialLine::SendLine(std::string_view text) {
  SendBytes(text);
  SendBytes("\r");
}

void PosixSerialLine::SendBytes(std::string_view text) {
  if (impl_->fd < 0) throw impl_->Fail(err::kBadFileNameOrNumber);
  for (char byte : text) {
    const MonotonicTime deadline = impl_->clock.MonotonicNow() + kByteWait;
    impl_->WaitForLines(TIOCM_CTS | TIOCM_DSR, deadline);
    impl_->WriteByte(byte, deadline);
  }
}

void PosixSerialLine::Close() {
  if (impl_->fd < 0) return;
  impl_->Drain();
  impl_->Release();
}

int PosixSerialLine::PollFd() const {
  return impl_->fd;
}

}  // namespace zintor
