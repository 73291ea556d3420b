#include "platform/serial/UucpLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/files/KeptFiles.h"
#include "platform/serial/UucpLockName.h"

namespace zintor {
namespace {

constexpr int kAttempts = 3;  // stale files removed before giving up

std::optional<std::string> FirstFolder(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return folder;
  }
  return std::nullopt;
}

// The start of a lock file; nullopt when it has gone.
std::optional<std::string> ReadLockFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? std::nullopt : std::optional<std::string>("");
  char buffer[64];
  ssize_t n;
  do {
    n = read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  close(fd);
  return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool ProcessAlive(long pid) {
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A lock file naming `pid` is stale when that process has gone, or when it is this process and
// the file is not one it keeps (left behind in an earlier life under the same PID).
bool Stale(long pid, const std::string& file) {
  return pid == static_cast<long>(getpid()) ? !IsKeptFile(file) : !ProcessAlive(pid);
}

}  // namespace

std::vector<std::string> DefaultLockFolders() {
  return {"/var/lock", "/run/lock"};
}

UucpLock::UucpLock(std::vector<std::string> folders) : folders_(std::move(folders)) {}

UucpLock::~UucpLock() {
  Release();
}

UucpLock::Outcome UucpLock::Take(const std::string& resolvedPath) {
  Release();
  Outcome out;
  const auto folder = FirstFolder(folders_);
  if (!folder) return out;
  out.file = *folder + "/" + UucpLockName(resolvedPath);
  const long self = static_cast<long>(getpid());

  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int error = CreateKeptFile(out.file, UucpLockText(self), handle_);
    if (error == 0) {
      out.state = State::Taken;
      return out;
    }
    handle_ = -1;
    if (error != EEXIST) return out;  // a folder we may not write: the flock alone

    const auto content = ReadLockFile(out.file);
    if (!content) continue;  // gone meanwhile: try again
    const auto pid = UucpLockPid(*content);
    if (!pid || !Stale(*pid, out.file)) {
      out.state = State::Held;
      out.holder = pid.value_or(0);
      return out;
    }
    // Removed only when a second reading still names the same gone process: a file that another
    // program has put there meanwhile stays.
    const auto again = ReadLockFile(out.file);
    if (!again || UucpLockPid(*again) != pid) continue;
    if (unlink(out.file.c_str()) != 0 && errno != ENOENT) return out;
  }
  out.state = State::Held;  // the file keeps coming back: someone is taking it
  return out;
}

std::optional<long> UucpLock::LiveHolder(const std::string& resolvedPath) const {
  const auto folder = FirstFolder(folders_);
  if (!folder) return std::nullopt;
  const std::string file = *folder + "/" + UucpLockName(resolvedPath);
  const auto content = ReadLockFile(file);
  const auto pid = content ? UucpLockPid(*content) : std::nullopt;
  if (!pid || Stale(*pid, file)) return std::nullopt;
  return pid;
}

void UucpLock::Release() {
  if (handle_ < 0) return;
  RemoveKeptFile(handle_);
  handle_ = -1;
}

}  // namespace zintor
