/*
 * Owns the signals that end the process. TakeEndingSignals installs OnEnding for each, keeping the
 * action it replaced in gPrevious; AddEndingStep fills a slot of the fixed gSteps table with an
 * undo callback. When such a signal arrives, OnEnding either hands it to the earlier handler
 * (never for a crash) or runs the steps grouped by EndingStep, then RaiseDefault ends the process
 * by the same signal. A slot's argument and order are written before its callback is stored
 * atomically, so the handler sees a slot empty or complete. gOwner has the signals taken once per
 * process.
 */
#include "platform/process/EndingSignals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/process/RaiseDefault.h"

namespace zintor {
namespace {

constexpr int kFromOutside[] = {
    SIGHUP,    SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGSYS, SIGTRAP};

struct Step {
  std::atomic<void (*)(int)> undo{nullptr};
  int arg = 0;
  EndingStep order = EndingStep::kTerminal;
};

// AddEndingStep returns -1 once all eight slots hold a callback.
constexpr int kSteps = 8;
Step gSteps[kSteps];
// Indexed by signal number; Take rejects numbers outside 1 to _NSIG - 1.
struct sigaction gPrevious[_NSIG] = {};  // what was there before each signal was taken
// The process that took the signals: a child made by fork() takes them again for itself.
std::atomic<pid_t> gOwner{0};
std::atomic<bool> gLent{false};

bool IsCrash(int sig) {
  for (int crash : kCrashes) {
    if (crash == sig) return true;
  }
  return false;
}

bool HasHandler(const struct sigaction& a) {
  // With SA_SIGINFO the sa_sigaction member is the one in use; otherwise SIG_DFL and SIG_IGN count
  // as no handler.
  if ((a.sa_flags & SA_SIGINFO) != 0) return a.sa_sigaction != nullptr;
  return a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN;
}

void CallHandler(const struct sigaction& a, int sig, siginfo_t* info, void* context) {
  if ((a.sa_flags & SA_SIGINFO) != 0) {
    a.sa_sigaction(sig, info, context);
  } else {
    a.sa_handler(sig);
  }
}

// Steps run by group whatever slot they occupy; within a group, in slot order.
void RunSteps() {
  for (EndingStep order : {EndingStep::kServiceManager, EndingStep::kTerminal, EndingStep::kPort,
                           EndingStep::kFiles}) {
    for (Step& s : gSteps) {
      void (*undo)(int) = s.undo.load();
      if (undo != nullptr && s.order == order) undo(s.arg);
    }
  }
}

void OnEnding(int sig, siginfo_t* info, void* context) {
  // The steps and an earlier handler may change errno under the interrupted code.
  const int savedErrno = errno;
  // While lent, SIGINT and SIGQUIT are dropped outright, not passed to an earlier handler.
  if (gLent.load() && (sig == SIGINT || sig == SIGQUIT)) return;
  const struct sigaction& previous = gPrevious[sig];
  if (!IsCrash(sig) && HasHandler(previous)) {
    CallHandler(previous, sig, info, context);
    errno = savedErrno;
    return;
  }
  RunSteps();
  RaiseDefault(sig);
  errno = savedErrno;
}

void OnPipe(int) {}

bool Ours(const struct sigaction& a) {
  return (a.sa_flags & SA_SIGINFO) != 0 && a.sa_sigaction == OnEnding;
}

void Take(int sig, bool evenIfIgnored) {
  if (sig <= 0 || sig >= _NSIG) return;
  struct sigaction now {};
  // Already OnEnding, as in a child after fork(): gPrevious, copied from the parent, is kept, so
  // the handler never chains to itself.
  if (sigaction(sig, nullptr, &now) != 0 || Ours(now)) return;  // taken before a fork()
  // Crash signals pass evenIfIgnored and are taken even when ignored.
  if (!evenIfIgnored && !HasHandler(now) && now.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_sigaction = OnEnding;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  // Every other signal is blocked while OnEnding runs, so a second one cannot start the steps
  // again half-way.
  sigfillset(&action.sa_mask);
  // Saved before installing, so a signal arriving right after finds the action it replaced.
  gPrevious[sig] = now;
  sigaction(sig, &action, nullptr);
}

void ForEachFromOutside(void (*use)(int, sigset_t&), sigset_t& set) {
  for (int sig : kFromOutside) use(sig, set);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) use(sig, set);
}

}  // namespace

void TakeEndingSignals() {
  // exchange returns the previous owner: this process's own ID means already done, while a forked
  // child differs and goes on.
  if (gOwner.exchange(getpid()) == getpid()) return;
  sigset_t unused;
  ForEachFromOutside([](int sig, sigset_t&) { Take(sig, false); }, unused);
  for (int sig : kCrashes) Take(sig, true);
  struct sigaction pipe {};
  sigaction(SIGPIPE, nullptr, &pipe);
  // A plain SIG_IGN for SIGPIPE is left in place.
  if (pipe.sa_handler != SIG_IGN || (pipe.sa_flags & SA_SIGINFO) != 0) {
    struct sigaction action {};
    action.sa_handler = OnPipe;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
  }
}

int AddEndingStep(EndingStep step, void (*undo)(int), int arg) {
  TakeEndingSignals();
  // Holds off outside signals while a slot is chosen and filled.
  EndingSignalsHeld held;
  for (int i = 0; i < kSteps; ++i) {
    Step& s = gSteps[i];
    // RemoveEndingStep frees a slot by storing null, so it can be reused here.
    if (s.undo.load() != nullptr) continue;
    s.arg = arg;
    s.order = step;
    s.undo.store(undo);
    return i;
  }
  return -1;
}

void RemoveEndingStep(int handle) {
  if (handle < 0 || handle >= kSteps) return;
  gSteps[handle].undo.store(nullptr);
}

void LendInterruptKeys(bool lent) {
  gLent.store(lent);
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  ForEachFromOutside([](int sig, sigset_t& s) { sigaddset(&s, sig); }, set);
  // The destructor restores old_, which also delivers any signal held off meanwhile.
  sigprocmask(SIG_BLOCK, &set, &old_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace zintor
