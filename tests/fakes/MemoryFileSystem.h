#pragma once
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace zintor::fake {

// Files in memory for unit tests. Names reach files by the same rule as on disk, a record is
// placed by the same end-of-file-mark rule, and failures bring the same reports. It records what
// the program opened and read, and can fail any kind of call with a chosen error number.
class MemoryFileSystem : public FileSystem {
 public:
  enum class Call { kOpenForReading, kRead, kReplace, kCreate, kAppend, kWrite, kSync };

  // --- the files ---
  // Writes `bytes` as the whole of the file of exactly that name; its folder comes to exist.
  void Write(const std::string& name, std::string bytes);
  // The bytes of the file of exactly that name ("" when there is none).
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const { return files_.count(name) > 0; }
  // The names of every file and folder, sorted, separated by blanks.
  std::string List() const;
  // A folder (with its folder part) comes to exist; the current folder always does.
  void AddFolder(const std::string& folder);
  // Files that may be written but not read: a record goes at their end.
  std::set<std::string> writeOnly;
  // Files that may be read but not written.
  std::set<std::string> readOnly;
  // Symbolic links: the name, and the name it stands for, from the link's folder.
  std::map<std::string, std::string> links;
  // Names that are neither a file nor a folder (a FIFO, a device).
  std::set<std::string> unusual;
  // Every name with what it is, sorted, separated by blanks: "name=bytes" for a file, "name/" for
  // a folder, "name->target" for a link, "name|" for anything else.
  std::string Contents() const;
  // Files whose lock another program keeps beyond the wait: a record goes at their end, unlocked.
  std::set<std::string> keptLocked;

  // --- failures ---
  // Every later call of that kind fails with `error` (an errno value).
  void Fail(Call call, int error) { failures_[call] = error; }

  // --- what the program did ---
  // One entry per file opened: "read NAME", "replace NAME", "create NAME" or "append NAME", with
  // the name the file has here.
  std::vector<std::string> opened;
  std::size_t bytesRead = 0;
  // The most that one read gives, to try a reader on pieces.
  std::size_t readPiece = std::numeric_limits<std::size_t>::max();

  // FileSystem
  std::unique_ptr<InFile> OpenForReading(const std::string& name) override;
  void ReplaceFile(const std::string& name, std::string_view data) override;
  std::unique_ptr<OutFile> CreateFile(const std::string& name) override;
  std::unique_ptr<OutFile> OpenForAppend(const std::string& name) override;

 private:
  class In;
  class Out;

  // The last parts of the names of the files and folders in `folder` ("" or ending in '/').
  std::vector<std::string> NamesIn(const std::string& folder) const;
  // Throws the failure set for `call`, if any.
  void MayFail(Call call, const std::string& name) const;
  // The name here of the file `name` reaches, links followed, after the checks every open makes:
  // a good name, an existing folder, a regular file (`mustExist`) or none yet; `forWriting`
  // also wants it writable.
  std::string Reach(const std::string& name, bool mustExist, bool forWriting) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;  // each with its trailing '/'
  std::map<Call, int> failures_;
};

}  // namespace zintor::fake
