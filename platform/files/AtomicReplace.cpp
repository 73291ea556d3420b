/*
 * Resolves symbolic links and replaces a file by writing a temporary file beside it and renaming
 * it over the old one. FollowLinks gives the path to pass to ReplaceAtomically, so that a link is
 * kept and its target is replaced.
 */
#include "platform/files/AtomicReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files/FileRules.h"

namespace zintor {

std::optional<std::string> FollowLinks(std::string path) {
  constexpr int kMostLinks = 40;
  // Gives up after 40 links, so a loop of links ends with ELOOP.
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n < 0) return std::nullopt;
    to.resize(static_cast<std::size_t>(n));
    // A relative target is taken from the link's own folder: a link "a/b" that holds "c" leads to
    // "a/c".
    path = !to.empty() && to.front() == '/' ? to : SplitName(path).first + to;
  }
  errno = ELOOP;
  return std::nullopt;
}

bool ReplaceAtomically(const std::string& path, mode_t mode,
                       const std::function<bool(int)>& write) {
  const auto [folder, base] = SplitName(path);
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  std::string temp = folder + "." + base + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Only root may give a file away (an owner may pass it to a group of its own): where the
    // process may not, the new file stays its own.
  }
  bool ok = ::fchmod(fd, mode) == 0 && write(fd) && ::fsync(fd) == 0;
  // errno is saved before close can overwrite it, so the caller sees the first failure.
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = error;
    return false;
  }
  // The folder is flushed too, so the rename survives a crash; if that fails, the file is still
  // replaced.
  const int dirFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace zintor
