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

#include "platform/files/CommandLayer.h"
#include "platform/files/FileRules.h"
#include "platform/files/PosixFileSystem.h"
#include "platform/process/WriteAll.h"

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

// The length of the well-formed UTF-8 character that starts at `at`; 0 when none starts there
// (a stray continuation byte, a cut or overlong form, a surrogate, a byte that is never UTF-8).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the byte after the lead
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// A file name as it may be shown: control characters (C0, DEL and C1, the last both as UTF-8
// and as single bytes) and bytes that are not UTF-8 become '?', so a name can never steer the
// terminal.
std::string Printable(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const std::size_t length = Utf8Length(name, i);
    const bool c1 = c == 0xC2 && length == 2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (length == 0 || c < 0x20 || c == 0x7F || c1) {
      out += '?';
      i += std::max<std::size_t>(length, 1);
    } else {
      out.append(name, i, length);
      i += length;
    }
  }
  return out;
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

// Writes the contents of `from` to `target` through a new file beside it that replaces the
// target only once it is whole: a failed copy leaves nothing behind and an older target as it
// was. False with errno set on failure.
bool WriteCopy(int from, mode_t mode, const std::string& folder, const std::string& target) {
  std::string temp = folder + ".zincopy.XXXXXX";
  const int to = ::mkostemp(temp.data(), O_CLOEXEC);
  if (to < 0) return false;
  bool ok = ::fchmod(to, mode & 0777) == 0 && CopyContents(from, to) && ::fsync(to) == 0;
  int error = errno;
  if (::close(to) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = error;
  }
  return ok;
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
  const std::string target = ResolveName(folder + name);
  struct stat source {};
  struct stat existing {};
  Outcome outcome = Outcome::kCopied;
  if (::fstat(from, &source) != 0) {
    outcome = Outcome::kFailed;
  } else if (::stat(target.c_str(), &existing) == 0 && existing.st_dev == source.st_dev &&
             existing.st_ino == source.st_ino) {
    outcome = Outcome::kOntoItself;
  } else if (!WriteCopy(from, source.st_mode, folder, target)) {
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
    out.Line(Printable(name));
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
