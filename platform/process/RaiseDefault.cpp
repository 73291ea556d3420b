/*
 * Puts a signal's default action back and unblocks it before raising it, so a handled or blocked
 * signal still takes its default course.
 */
#include "platform/process/RaiseDefault.h"

#include <signal.h>

namespace zintor {

void RaiseDefault(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace zintor
