#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/FatalError.h"

// The rules every file system of the programs follows, the real one and a test's alike.
namespace zintor {

// The error for a failed call on the file `name` that failed with `error` (an errno value).
// A missing file is "File not found", or "Path not found" when its folder is missing too.
FatalError FileError(int error, const std::string& name, bool folderMissing = false);

// The errno that stands for a name that is not a regular file (a FIFO, a device, a socket):
// "Bad file name". A folder stands for itself (EISDIR).
int NotARegularFile(bool isFolder);

// Throws for a name no file can have: empty, or holding a NUL byte.
void CheckFileName(const std::string& name);

// The folder part of `name` ("" for a bare name, else up to and with its last '/') and its last
// part.
std::pair<std::string, std::string> SplitName(const std::string& name);

// Whether two names are the same without regard to (ASCII) letter case.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The name with its ASCII capitals made small: names are the same without regard to case exactly
// when their folded forms are equal.
std::string FoldCase(std::string_view name);

// Which of a folder's `names` the name `wanted` reaches: of those that are the same without
// regard to case, the byte-wise smallest, whatever the case asked for; none when none is.
std::optional<std::string> ChooseCaseVariant(const std::vector<std::string>& names,
                                             std::string_view wanted);

// The byte that marks the end of a file's data, where there is one: the settings end there, and
// a record added to a log overwrites it.
inline constexpr char kEndOfFileMark = '\x1A';

// How far writing a record goes back from the end of a file whose last bytes are `tail`
// (at most 128): to the first end-of-file mark (1Ah) in them, or 0 when there is none.
std::size_t BackToMark(std::string_view tail);

// How many of a file's last bytes are looked at for an end-of-file mark.
inline constexpr std::size_t kMarkWindow = 128;

}  // namespace zintor
