// The command layer's built-in copy of every file of the current folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/AtomicReplace.h"
#include "platform/files/CommandLayer.h"
#include "platform/files/FileRules.h"
#include "platform/files/PosixFileSystem.h"
#include "platform/process/WriteAll.h"
#include "platform/text/PrintableName.h"

namespace zintor {
namespace {

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The regular files of the current folder (links to regular files included), sorted by name;
// nothing when the folder cannot be read. Names are matched without regard to case, so of
// several that differ only in case the one a program here reads is the file of that name.
std::optional<std::vector<std::string>> FilesHere() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  if (!dir) return std::nullopt;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (::stat(entry->d_name, &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  // In byte order the first of several case variants is the one ChooseCaseVariant picks.
  std::sort(names.begin(), names.end());
  std::vector<std::string> files;
  std::set<std::string> folded;
  for (const auto& name : names)
    if (folded.insert(FoldCase(name)).second) files.push_back(name);
  return files;
}

bool CopyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
  }
}

enum class Outcome { kCopied, kOntoItself, kFailed };

// Copies the file `name` of the current folder into `folder` (which ends in '/'); `error` tells
// why it failed.
Outcome CopyOne(const std::string& name, const std::string& folder, int& error) {
  const int from = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    error = errno;
    return Outcome::kFailed;
  }
  // A symbolic link at the destination stays a link: the copy replaces its target.
  const auto target = FollowLinks(ResolveName(folder + name));
  struct stat source {};
  struct stat existing {};
  Outcome outcome = Outcome::kCopied;
  if (!target || ::fstat(from, &source) != 0) {
    outcome = Outcome::kFailed;
  } else if (::stat(target->c_str(), &existing) == 0 && existing.st_dev == source.st_dev &&
             existing.st_ino == source.st_ino) {
    outcome = Outcome::kOntoItself;
  } else if (!ReplaceAtomically(*target, source.st_mode & 0777,
                                [&](int to) { return CopyContents(from, to); })) {
    outcome = Outcome::kFailed;
  }
  error = errno;
  ::close(from);
  return outcome;
}

}  // namespace

bool CopyAllFiles(CommandOutput& out, std::string destination) {
  if (HasDriveLetter(destination)) {
    out.Line(kNoDriveMessage);
    return false;
  }
  std::replace(destination.begin(), destination.end(), '\\', '/');
  std::string folder = destination.empty() ? "./" : destination;
  if (folder.back() != '/') folder += '/';
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    out.Line("Path not found");
    return false;
  }
  const auto names = FilesHere();
  if (!names) {
    out.Line(std::string("Cannot read the current folder: ") + std::strerror(errno));
    return false;
  }
  std::size_t copied = 0;
  for (const std::string& name : *names) {
    out.Line(PrintableName(name));
    int error = 0;
    switch (CopyOne(name, folder, error)) {
      case Outcome::kCopied:
        ++copied;
        break;
      case Outcome::kOntoItself:
        out.Line("File cannot be copied onto itself");
        break;
      case Outcome::kFailed:
        out.Line(std::string("Cannot copy: ") + std::strerror(error));
        break;
    }
  }
  out.Line(std::to_string(copied) + " file(s) copied");
  return copied == names->size();
}

}  // namespace zintor
