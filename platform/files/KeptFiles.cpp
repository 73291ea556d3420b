#include "platform/files/KeptFiles.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/process/EndingSignals.h"
#include "platform/process/WriteAll.h"

namespace zintor {
namespace {

// One kept file, with everything a signal handler needs ready in plain memory.
struct Slot {
  std::atomic<bool> kept{false};
  pid_t owner = 0;  // a child made by fork() does not remove its parent's files
  char path[PATH_MAX] = {};
  char temp[PATH_MAX] = {};  // the file is written here first, then linked to `path`
  char content[32] = {};
  std::size_t size = 0;
};

constexpr int kSlots = 4;
Slot slots[kSlots];
int keptCount = 0;  // changed only with the signals held
int endingStep = -1;

// The file still holds what this process wrote (not a lock someone took over since).
bool StillOurs(const Slot& s) {
  const int fd = open(s.path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[sizeof s.content + 1];
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = read(fd, buffer + got, sizeof buffer - got);
    if (n > 0 && (got += static_cast<std::size_t>(n)) < sizeof buffer) continue;
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(fd);
  return got == s.size && std::memcmp(buffer, s.content, s.size) == 0;
}

// Creates the slot's file whole or not at all: written under its temporary name, mode 0644
// whatever the umask, then linked to its name, which fails if the name exists. So no reader ever
// finds it empty or half written, and two processes can never both create it. 0 or the errno.
int CreateFile(const Slot& s) {
  unlink(s.temp);  // left by an earlier life of this PID
  const int fd = open(s.temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  const bool written = fchmod(fd, 0644) == 0 && WriteAll(fd, std::string_view(s.content, s.size));
  int error = errno;
  close(fd);
  if (written) error = link(s.temp, s.path) == 0 ? 0 : errno;
  unlink(s.temp);
  return error;
}

// The temporary name beside `path` for the process `pid`: "<path>.<pid>". False when too long.
bool TempName(const char* path, pid_t pid, char (&temp)[PATH_MAX]) {
  char digits[16];
  int n = 0;
  for (auto v = static_cast<unsigned long>(pid); n == 0 || v > 0; v /= 10) {
    digits[n++] = static_cast<char>('0' + v % 10);
  }
  const std::size_t length = std::strlen(path);
  if (length + 1 + static_cast<std::size_t>(n) >= PATH_MAX) return false;
  std::memcpy(temp, path, length);
  std::size_t at = length;
  temp[at++] = '.';
  while (n > 0) temp[at++] = digits[--n];
  temp[at] = '\0';
  return true;
}

// Removes every file this process keeps; safe in a signal handler.
void RemoveAll() {
  const pid_t self = getpid();
  for (const Slot& s : slots) {
    if (s.kept.load() && s.owner == self && StillOurs(s)) unlink(s.path);
  }
}

void RemoveAllStep(int) {
  RemoveAll();
}

void AtExit() {
  RemoveAll();
}

}  // namespace

int CreateKeptFile(const std::string& path, std::string_view content, int& handle) {
  if (path.size() >= PATH_MAX) return ENAMETOOLONG;
  if (content.size() >= sizeof Slot::content) return EINVAL;
  static const bool atExitSet = std::atexit(AtExit) == 0;
  (void)atExitSet;

  EndingSignalsHeld held;
  int free = -1;
  for (int i = 0; i < kSlots && free < 0; ++i) {
    if (!slots[i].kept.load()) free = i;
  }
  if (free < 0) return EMFILE;
  Slot& s = slots[free];
  std::memcpy(s.path, path.c_str(), path.size() + 1);
  std::memcpy(s.content, content.data(), content.size());
  s.size = content.size();
  s.owner = getpid();
  if (!TempName(s.path, s.owner, s.temp)) return ENAMETOOLONG;
  const int error = CreateFile(s);
  if (error != 0) return error;
  s.kept.store(true);
  if (keptCount++ == 0) endingStep = AddEndingStep(EndingStep::kFiles, RemoveAllStep, 0);
  handle = free;
  return 0;
}

void RemoveKeptFile(int handle) {
  if (handle < 0 || handle >= kSlots) return;
  EndingSignalsHeld held;
  Slot& s = slots[handle];
  if (!s.kept.load()) return;
  if (s.owner == getpid() && StillOurs(s)) unlink(s.path);
  s.kept.store(false);
  if (--keptCount == 0) {
    RemoveEndingStep(endingStep);
    endingStep = -1;
  }
}

bool IsKeptFile(const std::string& path) {
  const pid_t self = getpid();
  for (const Slot& s : slots) {
    if (s.kept.load() && s.owner == self && path == s.path) return true;
  }
  return false;
}

}  // namespace zintor
