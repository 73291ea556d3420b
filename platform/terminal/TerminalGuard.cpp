#include "platform/terminal/TerminalGuard.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "platform/process/EndingSignals.h"
#include "platform/process/RaiseDefault.h"
#include "platform/process/WriteAll.h"

namespace zintor {
namespace {

// A short byte string a signal handler can write: two buffers, the current one switched only
// after the other is complete.
struct HandlerBytes {
  static constexpr std::size_t kMax = 96;
  char data[2][kMax] = {};
  std::size_t size[2] = {0, 0};
  std::atomic<int> current{0};

  void Store(std::string_view bytes) {
    const int next = 1 - current.load();
    size[next] = std::min(bytes.size(), kMax);
    if (size[next] > 0) std::memcpy(data[next], bytes.data(), size[next]);
    current.store(next);
  }
  void WriteTo(int fd) const {
    const int i = current.load();
    if (fd >= 0 && size[i] > 0) WriteAll(fd, std::string_view(data[i], size[i]));
  }
};

// The signals of the terminal's own: a stop, a continue, a resize. The signals that end the
// process are EndingSignals' and give the terminal back through its step.
constexpr int kTerminalSignals[] = {SIGWINCH, SIGCONT, SIGTSTP};
constexpr std::size_t kSignalCount = std::size(kTerminalSignals);

// Everything the signal handlers need; set up before the handlers are installed.
struct GuardState {
  std::atomic<bool> installed{false};
  std::atomic<bool> owned{false};  // raw mode on: a way out must give the terminal back
  int in = -1, out = -1;
  termios saved{}, raw{};
  HandlerBytes restore, resume;
  int pipe[2] = {-1, -1};
  int signals[kSignalCount] = {};
  struct sigaction previous[kSignalCount] = {};
  std::size_t signalCount = 0;
  int endingStep = -1;
};
GuardState gGuard;  // one guard is active at a time

void GiveBack() {
  if (!gGuard.owned.exchange(false)) return;
  gGuard.restore.WriteTo(gGuard.out);
  if (gGuard.in >= 0) tcsetattr(gGuard.in, TCSANOW, &gGuard.saved);
}

void TakeAgain() {
  if (gGuard.in >= 0) tcsetattr(gGuard.in, TCSANOW, &gGuard.raw);
  gGuard.owned.store(true);
}

void AskRepaint() {
  const char byte = 'r';
  if (gGuard.pipe[1] >= 0) (void)!write(gGuard.pipe[1], &byte, 1);
}

void Install(int sig, void (*handler)(int), int flags);

void GiveBackStep(int) {
  GiveBack();
}

void OnStop(int) {
  const int savedErrno = errno;
  const bool wasOwned = gGuard.owned.load();
  GiveBack();
  RaiseDefault(SIGTSTP);  // stops here until continued
  Install(SIGTSTP, OnStop, SA_RESTART);
  if (wasOwned) {
    TakeAgain();
    gGuard.resume.WriteTo(gGuard.out);
  }
  AskRepaint();
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  // The shell may have set its own modes while the program was stopped.
  if (gGuard.owned.load() && gGuard.in >= 0) tcsetattr(gGuard.in, TCSANOW, &gGuard.raw);
  AskRepaint();
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  AskRepaint();
  errno = savedErrno;
}

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigfillset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void InstallAll() {
  gGuard.signalCount = 0;
  const auto remember = [](int sig) {
    gGuard.signals[gGuard.signalCount] = sig;
    sigaction(sig, nullptr, &gGuard.previous[gGuard.signalCount]);
    return gGuard.previous[gGuard.signalCount++].sa_handler;
  };
  for (int sig : kTerminalSignals) {
    const auto before = remember(sig);
    // A stop the program was started to ignore (a background job) stays ignored.
    if (sig == SIGTSTP && before == SIG_IGN) continue;
    Install(sig, sig == SIGWINCH ? OnResize : sig == SIGCONT ? OnContinue : OnStop, SA_RESTART);
  }
}

void RestoreHandlers() {
  for (std::size_t i = 0; i < gGuard.signalCount; ++i)
    sigaction(gGuard.signals[i], &gGuard.previous[i], nullptr);
  gGuard.signalCount = 0;
}

void AtExit() {
  GiveBack();
}

}  // namespace

TerminalGuard::TerminalGuard(int in, int out) {
  if (in < 0 && out < 0) return;
  if (gGuard.installed.exchange(true)) throw std::logic_error("a terminal guard is already active");
  active_ = true;
  gGuard.in = -1;
  gGuard.out = out;
  gGuard.restore.Store({});
  gGuard.resume.Store({});
  if (in >= 0 && tcgetattr(in, &gGuard.saved) == 0) {
    gGuard.in = in;
    if (gGuard.saved.c_cc[VERASE] != _POSIX_VDISABLE) erase_ = gGuard.saved.c_cc[VERASE];
    gGuard.raw = gGuard.saved;
    gGuard.raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    gGuard.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    gGuard.raw.c_cc[VMIN] = 0;
    gGuard.raw.c_cc[VTIME] = 0;
  }
  if (pipe2(gGuard.pipe, O_NONBLOCK | O_CLOEXEC) != 0) gGuard.pipe[0] = gGuard.pipe[1] = -1;
  InstallAll();
  gGuard.endingStep = AddEndingStep(EndingStep::kTerminal, GiveBackStep, 0);
  static bool atExitSet = false;
  if (!atExitSet) atExitSet = std::atexit(AtExit) == 0;
  TakeAgain();
}

TerminalGuard::~TerminalGuard() {
  if (!active_) return;
  GiveBack();
  RemoveEndingStep(gGuard.endingStep);
  gGuard.endingStep = -1;
  RestoreHandlers();
  for (int& fd : gGuard.pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  gGuard.in = gGuard.out = -1;
  LendInterruptKeys(false);
  gGuard.installed.store(false);
}

void TerminalGuard::SetRestoreBytes(std::string_view bytes) {
  if (active_) gGuard.restore.Store(bytes);
}

void TerminalGuard::SetResumeBytes(std::string_view bytes) {
  if (active_) gGuard.resume.Store(bytes);
}

void TerminalGuard::Release() {
  if (!active_) return;
  LendInterruptKeys(true);
  GiveBack();
}

void TerminalGuard::Retake() {
  if (!active_) return;
  TakeAgain();
  LendInterruptKeys(false);
}

int TerminalGuard::RepaintFd() const {
  return active_ ? gGuard.pipe[0] : -1;
}

bool TerminalGuard::TakeRepaint() {
  if (!active_ || gGuard.pipe[0] < 0) return false;
  bool any = false;
  char buffer[64];
  while (read(gGuard.pipe[0], buffer, sizeof buffer) > 0) any = true;
  return any;
}

}  // namespace zintor
