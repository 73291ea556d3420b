#include "platform/files/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/files/AtomicReplace.h"
#include "platform/files/FileRules.h"
#include "platform/process/WriteAll.h"

namespace zintor {
namespace {

bool FolderMissing(const std::string& name) {
  const std::string folder = SplitName(name).first;
  if (folder.empty()) return false;
  struct stat st {};
  return stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// The error for a system call on `path`, the file `name` reaches, that failed with `error`.
FatalError ErrorFor(int error, const std::string& name, const std::string& path) {
  return FileError(error, name, error == ENOENT && FolderMissing(path));
}
FatalError ErrorFor(int error, const std::string& name) {
  return ErrorFor(error, name, name);
}

class PosixInFile : public InFile {
 public:
  PosixInFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~PosixInFile() override { ::close(fd_); }

  std::size_t Read(std::span<char> into) override {
    for (;;) {
      const ssize_t n = ::read(fd_, into.data(), into.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw ErrorFor(errno, name_);
    }
  }

 private:
  int fd_;
  std::string name_;
};

class PosixOutFile : public OutFile {
 public:
  PosixOutFile(int fd, std::string name, off_t keepOnFailure, bool unlocked = false)
      : fd_(fd), name_(std::move(name)), keepOnFailure_(keepOnFailure), unlocked_(unlocked) {}
  ~PosixOutFile() override { ::close(fd_); }

  void Write(std::string_view data) override {
    if (!WriteAll(fd_, data)) Fail(errno);
  }
  void Sync() override {
    if (::fsync(fd_) != 0 && errno != EINVAL) Fail(errno);
  }
  bool Unlocked() const override { return unlocked_; }

 private:
  // A failed append is taken back, so no half-written text stays at the end of the file.
  [[noreturn]] void Fail(int error) {
    if (keepOnFailure_ >= 0 && ::ftruncate(fd_, keepOnFailure_) == 0) ::fsync(fd_);
    throw ErrorFor(error, name_);
  }

  int fd_;
  std::string name_;
  off_t keepOnFailure_;  // the length to cut the file back to on failure, or -1
  bool unlocked_;
};

// Takes the file's lock, waiting up to `patience` for another holder to let go; false with errno
// set when it is still held then. Where the file system keeps no locks, goes on without one.
bool LockWithin(int fd, std::chrono::milliseconds patience) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  std::chrono::milliseconds pause = 1ms;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= 0ms) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, left));
    pause = std::min(pause * 2, 32ms);
  }
}

// Opens `path` with `flags` (and O_CREAT's mode 0666), never waiting on a FIFO or a device, and
// refuses anything but a regular file; -1 with errno set on failure.
int OpenRegular(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (known && S_ISREG(st.st_mode)) return fd;
  const int error = known ? NotARegularFile(S_ISDIR(st.st_mode)) : errno;
  ::close(fd);
  errno = error;
  return -1;
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string ResolveName(const std::string& name) {
  auto [folder, base] = SplitName(name);
  if (base.empty()) return name;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return name;
  std::vector<std::string> variants;
  while (const dirent* entry = ::readdir(dir))
    if (SameIgnoringCase(entry->d_name, base)) variants.emplace_back(entry->d_name);
  ::closedir(dir);
  return folder + ChooseCaseVariant(variants, base).value_or(base);
}

std::unique_ptr<InFile> PosixFileSystem::OpenForReading(const std::string& name) {
  CheckFileName(name);
  const int fd = OpenRegular(ResolveName(name), O_RDONLY);
  if (fd < 0) throw ErrorFor(errno, name);
  return std::make_unique<PosixInFile>(fd, name);
}

// The new file is written beside the file the name finally stands for and renamed over it, so a
// symbolic link stays a link. It gets the old file's owner and group where the program may give
// them, and its mode.
void PosixFileSystem::ReplaceFile(const std::string& name, std::string_view data) {
  CheckFileName(name);
  const auto path = FollowLinks(ResolveName(name));
  if (!path) throw ErrorFor(errno, name);
  struct stat old {};
  const bool exists = ::stat(path->c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) throw ErrorFor(NotARegularFile(S_ISDIR(old.st_mode)), name);
  // A read-only settings file stays as it is, as if it were written in place.
  if (exists && ::access(path->c_str(), W_OK) != 0) throw ErrorFor(errno, name, *path);
  const mode_t mode = exists ? (old.st_mode & 07777) : CreationMode();
  if (!ReplaceAtomically(*path, mode, [&](int fd) { return WriteAll(fd, data); }))
    throw ErrorFor(errno, name, *path);
}

std::unique_ptr<OutFile> PosixFileSystem::CreateFile(const std::string& name) {
  CheckFileName(name);
  const int fd = OpenRegular(ResolveName(name), O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) throw ErrorFor(errno, name);
  return std::make_unique<PosixOutFile>(fd, name, -1);
}

std::unique_ptr<OutFile> PosixFileSystem::OpenForAppend(const std::string& name) {
  CheckFileName(name);
  const std::string path = ResolveName(name);
  int fd = OpenRegular(path, O_RDWR | O_CREAT);
  // A log that may be written but not read: its end-of-file mark cannot be looked for.
  const bool readable = fd >= 0 || errno != EACCES;
  if (!readable) fd = OpenRegular(path, O_WRONLY | O_CREAT);
  if (fd < 0) throw ErrorFor(errno, name);
  auto fail = [&](int error) {
    ::close(fd);
    throw ErrorFor(error, name);
  };
  // Held until the file is closed, after the record is on the disk: another zintor sharing the
  // log neither writes in between the look for the mark and the write, nor cuts a record back.
  if (!LockWithin(fd, lockPatience_)) {
    // Kept locked by another program (a reader, say): the record is not lost for that. It goes
    // at the end in one append, which cannot split it; the mark is not looked for, and nothing is
    // cut back on failure, as others may be writing.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_APPEND) != 0) fail(errno);
    return std::make_unique<PosixOutFile>(fd, name, -1, true);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(errno);
  std::size_t back = 0;
  const off_t tail = std::min<off_t>(st.st_size, kMarkWindow);
  if (readable && tail > 0) {
    char buffer[kMarkWindow];
    const ssize_t n = ::pread(fd, buffer, static_cast<std::size_t>(tail), st.st_size - tail);
    if (n < 0) fail(errno);
    back = BackToMark(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  if (back > 0) {
    if (::lseek(fd, st.st_size - static_cast<off_t>(back), SEEK_SET) < 0) fail(errno);
    return std::make_unique<PosixOutFile>(fd, name, -1);
  }
  // At the end, as an append: a writer that takes no lock cannot overwrite the record either.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_APPEND) != 0) fail(errno);
  return std::make_unique<PosixOutFile>(fd, name, st.st_size);
}

}  // namespace zintor
