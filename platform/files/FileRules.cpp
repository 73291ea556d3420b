/*
 * Turns a failed file call's errno into the program's report error, and holds the name rules:
 * splitting a path, comparing and folding ASCII case, picking one of several case variants, and
 * measuring back to an end-of-file mark. FileError searches a fixed table in order and falls back
 * to a path/file access error. The case helpers compare through ToLower, so only ASCII letters
 * count as differing in case.
 */
#include "platform/files/FileRules.h"

#include <algorithm>
#include <cerrno>

#include "platform/text/Ascii.h"

namespace zintor {
namespace {

// The error number of the report for each system error a file call can meet; any other is a
// "Path/File access error".
struct ErrnoCode {
  int error;
  int code;
};
constexpr ErrnoCode kFileErrors[] = {
    {ENOENT, err::kFileNotFound},
    {ENOTDIR, err::kPathNotFound},
    {ENOSPC, err::kDiskFull},
    {EDQUOT, err::kDiskFull},
    {EACCES, err::kPermissionDenied},
    {EPERM, err::kPermissionDenied},
    {ENAMETOOLONG, err::kBadFileName},
    {EINVAL, err::kBadFileName},
    {EILSEQ, err::kBadFileName},
    {ENXIO, err::kBadFileName},
    {ENODEV, err::kBadFileName},
    {EIO, err::kDeviceIoError},
    {EWOULDBLOCK, err::kPermissionDenied},  // locked by another program
};

}  // namespace

FatalError FileError(int error, const std::string& name, bool folderMissing) {
  // ENOENT alone means only the file is missing; when its folder is missing too, the caller's flag
  // turns the error into a missing path.
  if (error == ENOENT && folderMissing) return MakeError(err::kPathNotFound, name);
  for (const auto& e : kFileErrors)
    if (e.error == error) return MakeError(e.code, name);
  return MakeError(err::kPathFileAccess, name);
}

int NotARegularFile(bool isFolder) {
  return isFolder ? EISDIR : ENODEV;
}

void CheckFileName(const std::string& name) {
  // An empty name and a name holding a NUL byte are refused with different errors.
  if (name.empty()) throw MakeError(err::kBadFileNameOrNumber, name);
  if (name.find('\0') != std::string::npos) throw MakeError(err::kBadFileName, name);
}

std::pair<std::string, std::string> SplitName(const std::string& name) {
  const auto slash = name.rfind('/');
  // A bare name gets an empty folder, so folder plus name always rebuilds the input unchanged.
  if (slash == std::string::npos) return {"", name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return ToLower(x) == ToLower(y); });
}

std::string FoldCase(std::string_view name) {
  return ToLower(name);
}

std::optional<std::string> ChooseCaseVariant(const std::vector<std::string>& names,
                                             std::string_view wanted) {
  std::optional<std::string> chosen;
  for (const auto& name : names)
    if (SameIgnoringCase(name, wanted) && (!chosen || name < *chosen)) chosen = name;
  return chosen;
}

std::size_t BackToMark(std::string_view tail) {
  const auto mark = tail.find(kEndOfFileMark);
  // Counts from the first mark to the end: a five-byte tail with its mark at index 2 gives 3, the
  // mark and the two bytes after it.
  return mark == std::string_view::npos ? 0 : tail.size() - mark;
}

}  // namespace zintor
