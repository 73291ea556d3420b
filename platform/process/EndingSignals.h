#pragma once
#include <signal.h>

namespace zintor {

// The one owner of every signal whose default action ends the process: from outside (SIGHUP,
// SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
// SIGPOLL, SIGPWR, SIGSTKFLT and the real-time signals) and crashes (SIGSEGV, SIGBUS, SIGABRT,
// SIGFPE, SIGILL, SIGSYS, SIGTRAP). Such a signal gives back what the process holds, in the order
// of EndingStep whatever order it was taken in, then ends the process by that same signal, so
// that whoever waits for it learns which.
//
// A signal from outside that the program was started to ignore (nohup, a background job) stays
// ignored. A handler the program had set before the signals were taken is its own say: it runs
// instead, and when it returns the program goes on holding everything. A crash signal always
// ends the process by its default action, whatever handler was there before.
//
// SIGPIPE is taken as well: it does nothing, and a write to a reader that has gone fails with
// EPIPE instead of ending the process. (A handler rather than SIG_IGN: a program started from
// here gets the default back.)

// What is done, in this order: the service manager told that the program stops, the terminal
// given back (its modes and the bytes that restore it), then the port (its output dropped and DTR
// lowered, so the modem hangs up), then the files that say what the process held (the port's lock
// file) removed.
enum class EndingStep { kServiceManager, kTerminal, kPort, kFiles };

// Takes the signals, once per process; later calls do nothing. AddEndingStep takes them too.
void TakeEndingSignals();

// Has `undo(arg)` run before a signal ends the process; `undo` must be safe in a signal handler.
// Returns the step's handle, or -1 when all eight places are taken.
int AddEndingStep(EndingStep step, void (*undo)(int), int arg);
// Forgets the step; -1 is ignored.
void RemoveEndingStep(int handle);

// While a child program has the terminal, its interrupt keys (SIGINT, SIGQUIT) are the child's
// alone: this process neither ends by them nor gives anything back.
void LendInterruptKeys(bool lent);

// Holds off the signals from outside while it lives, so that what a step reads cannot change
// under it half-way.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

}  // namespace zintor
