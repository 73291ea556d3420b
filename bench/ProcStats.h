#pragma once
#include <sys/types.h>

#include <cstdint>
#include <initializer_list>

// What /proc tells about another process: its processor time, its wake-ups and its memory.
namespace zintor::bench {

struct CpuUse {
  std::int64_t ticks = 0;      // utime + stime of /proc/<pid>/stat, in clock ticks
  std::int64_t runNanos = 0;   // time on a processor, /proc/<pid>/schedstat (nanoseconds)
  std::int64_t wakeups = 0;    // voluntary context switches, /proc/<pid>/status
  std::int64_t preempted = 0;  // involuntary context switches: taken off a processor it wanted
};

CpuUse ReadCpuUse(pid_t pid);
// Clock ticks per second (utime and stime count in these).
long TicksPerSecond();
// VmHWM of /proc/<pid>/status (peak resident memory so far) in KiB; -1 when unreadable.
long PeakResidentKiB(pid_t pid);
// The state letter of /proc/<pid>/stat ('R' running, 'S' asleep, ...); 0 when unreadable.
char ProcessState(pid_t pid);
// The number of the system call the process is blocked in (/proc/<pid>/syscall); -1 while it
// runs or when unreadable.
long CurrentSyscall(pid_t pid);
// Whether the process is asleep in one of the system calls `calls`.
bool BlockedIn(pid_t pid, std::initializer_list<long> calls);
// Whether it is asleep until something happens on one of its files (poll, select): a program
// waiting for a key or a ring.
bool AwaitingEvents(pid_t pid);

}  // namespace zintor::bench
