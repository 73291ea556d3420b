#include "bench/ProcStats.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace zintor::bench {
namespace {

std::string ReadProc(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The fields of /proc/<pid>/stat after the command name (which may hold blanks and parentheses):
// the first is the state (field 3).
std::istringstream StatFields(pid_t pid) {
  const std::string stat = ReadProc(pid, "stat");
  const auto close = stat.rfind(')');
  return std::istringstream(close == std::string::npos ? std::string() : stat.substr(close + 2));
}

// The number after "name:" in /proc/<pid>/status, or -1.
long StatusNumber(pid_t pid, const std::string& name) {
  std::istringstream status(ReadProc(pid, "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

}  // namespace

CpuUse ReadCpuUse(pid_t pid) {
  CpuUse use;
  std::istringstream fields = StatFields(pid);
  std::string field;
  // Fields 3-13 come before utime (14) and stime (15).
  for (int i = 3; i <= 13 && fields >> field; ++i) {
  }
  std::int64_t utime = 0, stime = 0;
  fields >> utime >> stime;
  use.ticks = utime + stime;
  std::istringstream(ReadProc(pid, "schedstat")) >> use.runNanos;
  use.wakeups = StatusNumber(pid, "voluntary_ctxt_switches");
  use.preempted = StatusNumber(pid, "nonvoluntary_ctxt_switches");
  return use;
}

long TicksPerSecond() {
  return sysconf(_SC_CLK_TCK);
}

long PeakResidentKiB(pid_t pid) {
  return StatusNumber(pid, "VmHWM");
}

char ProcessState(pid_t pid) {
  char state = 0;
  StatFields(pid) >> state;
  return state;
}

long CurrentSyscall(pid_t pid) {
  long number = -1;
  // "running" when it is on a processor: the number stays -1.
  std::istringstream(ReadProc(pid, "syscall")) >> number;
  return number;
}

bool BlockedIn(pid_t pid, std::initializer_list<long> calls) {
  if (ProcessState(pid) != 'S') return false;
  return std::find(calls.begin(), calls.end(), CurrentSyscall(pid)) != calls.end();
}

bool AwaitingEvents(pid_t pid) {
  return BlockedIn(pid, {
#ifdef SYS_select
                            SYS_select,
#endif
#ifdef SYS_poll
                            SYS_poll,
#endif
                            SYS_pselect6, SYS_ppoll});
}

}  // namespace zintor::bench
