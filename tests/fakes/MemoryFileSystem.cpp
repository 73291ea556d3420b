/*
 * Keeps files, folders, links and special names in maps and sets, and serves them through the
 * FileSystem opening calls. Each opening call first throws any failure set for its kind of call.
 * It then resolves the name with Reach, notes the resolved name in `opened`, and acts on `files_`.
 * A reader gets its own copy of the bytes at open, while a writer changes `files_` in place at its
 * own position, so a later open sees what was written. Failures set with Fail also reach In and
 * Out, which check them on every read, write and sync.
 */
#include "tests/fakes/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/files/FileRules.h"

namespace zintor::fake {

class MemoryFileSystem::In : public InFile {
 public:
  In(MemoryFileSystem& fs, std::string name, std::string bytes)
      : fs_(fs), name_(std::move(name)), bytes_(std::move(bytes)) {}

  std::size_t Read(std::span<char> into) override {
    fs_.MayFail(Call::kRead, name_);
    // Gives the least of the room in `into`, `readPiece` and what is left: with 10 bytes left,
    // `readPiece` 4 and 16 bytes of room, 4 bytes come; at the end it gives 0.
    const std::size_t n = std::min({into.size(), fs_.readPiece, bytes_.size() - at_});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, into.begin());
    at_ += n;
    fs_.bytesRead += n;
    return n;
  }

 private:
  MemoryFileSystem& fs_;
  std::string name_;
  std::string bytes_;
  std::size_t at_ = 0;
};

class MemoryFileSystem::Out : public OutFile {
 public:
  Out(MemoryFileSystem& fs, std::string name, std::string here, std::size_t at, bool append)
      : fs_(fs), name_(std::move(name)), here_(std::move(here)), at_(at) {
    // The copy is taken once, at open, so a failure puts the file back as it was before any of
    // this writer's writes, not only the last one.
    if (append) before_ = fs_.files_[here_];
  }

  void Write(std::string_view data) override {
    MayFail(Call::kWrite);
    std::string& bytes = fs_.files_[here_];
    // Overwrites from `at_` and extends the file with whatever runs past its end: at 5 in an
    // 8-byte file, 6 bytes replace 3 and add 3, leaving 11.
    bytes.replace(at_, std::min(data.size(), bytes.size() - at_), data);
    at_ += data.size();
  }
  void Sync() override { MayFail(Call::kSync); }
  bool Unlocked() const override { return unlocked; }

  bool unlocked = false;

 private:
  // As on disk, a failed append is taken back; a created file keeps what was written.
  void MayFail(Call call) {
    try {
      fs_.MayFail(call, name_);
    } catch (const FatalError&) {
      if (before_) fs_.files_[here_] = *before_;
      throw;
    }
  }

  MemoryFileSystem& fs_;
  std::string name_;  // as asked for, for the reports
  std::string here_;  // as it is here
  std::size_t at_;
  std::optional<std::string> before_;  // an append's file as it was
};

void MemoryFileSystem::Write(const std::string& name, std::string bytes) {
  const std::string folder = SplitName(name).first;
  // The folder part ends in '/', which is cut off before AddFolder: "a/b/c" adds the folders "a"
  // and "a/b".
  if (!folder.empty()) AddFolder(folder.substr(0, folder.size() - 1));
  files_[name] = std::move(bytes);
}

std::string MemoryFileSystem::Read(const std::string& name) const {
  const auto file = files_.find(name);
  return file == files_.end() ? "" : file->second;
}

std::string MemoryFileSystem::List() const {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files_) names.insert(name);
  for (const auto& folder : folders_) names.insert(folder.substr(0, folder.size() - 1));
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

void MemoryFileSystem::AddFolder(const std::string& folder) {
  const std::string parent = SplitName(folder).first;
  if (!parent.empty()) AddFolder(parent.substr(0, parent.size() - 1));
  folders_.insert(folder + "/");
}

std::vector<std::string> MemoryFileSystem::NamesIn(const std::string& folder) const {
  std::vector<std::string> names;
  auto add = [&](const std::string& path) {
    const auto [in, base] = SplitName(path);
    if (in == folder) names.push_back(base);
  };
  for (const auto& [name, bytes] : files_) add(name);
  for (const auto& f : folders_) add(f.substr(0, f.size() - 1));
  for (const auto& [name, to] : links) add(name);
  for (const auto& name : unusual) add(name);
  return names;
}

void MemoryFileSystem::MayFail(Call call, const std::string& name) const {
  const auto failure = failures_.find(call);
  if (failure != failures_.end()) throw FileError(failure->second, name);
}

std::string MemoryFileSystem::Reach(const std::string& name, bool mustExist,
                                    bool forWriting) const {
  CheckFileName(name);
  const auto [folder, base] = SplitName(name);
  if (!folder.empty() && folders_.count(folder) == 0) throw FileError(ENOENT, name, true);
  // When ChooseCaseVariant picks none of the folder's names, `base` is used as asked.
  std::string reached = folder + ChooseCaseVariant(NamesIn(folder), base).value_or(base);
  constexpr int kMostLinks = 40;
  // Follows links, relative targets from the link's own folder and absolute ones as written; 40
  // hops are allowed and a 41st link gives ELOOP.
  for (int hops = 0; links.count(reached) > 0; ++hops) {
    if (hops == kMostLinks) throw FileError(ELOOP, name);
    const std::string& to = links.at(reached);
    reached = to.front() == '/' ? to : SplitName(reached).first + to;
  }
  // The kind is checked before existence, so a folder or special name gets its own error rather
  // than ENOENT.
  if (folders_.count(reached + "/") > 0) throw FileError(NotARegularFile(true), name);
  if (unusual.count(reached) > 0) throw FileError(NotARegularFile(false), name);
  if (mustExist && files_.count(reached) == 0) throw FileError(ENOENT, name);
  if (forWriting && readOnly.count(reached) > 0) throw FileError(EACCES, name);
  return reached;
}

// Later loops overwrite earlier ones, so a name that is both a file and a link shows as the link.
std::string MemoryFileSystem::Contents() const {
  std::map<std::string, std::string> what;
  for (const auto& [name, bytes] : files_) what[name] = "=" + bytes;
  for (const auto& folder : folders_) what[folder.substr(0, folder.size() - 1)] = "/";
  for (const auto& [name, to] : links) what[name] = "->" + to;
  for (const auto& name : unusual) what[name] = "|";
  std::string out;
  for (const auto& [name, kind] : what) out += (out.empty() ? "" : " ") + name + kind;
  return out;
}

std::unique_ptr<InFile> MemoryFileSystem::OpenForReading(const std::string& name) {
  // The set failure comes before any name check, so a test can fail an open even for a name that
  // does not exist.
  MayFail(Call::kOpenForReading, name);
  const std::string here = Reach(name, true, false);
  if (writeOnly.count(here) > 0) throw FileError(EACCES, name);
  opened.push_back("read " + here);
  return std::make_unique<In>(*this, name, files_[here]);
}

void MemoryFileSystem::ReplaceFile(const std::string& name, std::string_view data) {
  MayFail(Call::kReplace, name);
  const std::string here = Reach(name, false, true);
  opened.push_back("replace " + here);
  files_[here] = data;
}

std::unique_ptr<OutFile> MemoryFileSystem::CreateFile(const std::string& name) {
  MayFail(Call::kCreate, name);
  const std::string here = Reach(name, false, true);
  opened.push_back("create " + here);
  // Empties an existing file or makes a new one; the writer starts at 0.
  files_[here].clear();
  return std::make_unique<Out>(*this, name, here, 0, false);
}

std::unique_ptr<OutFile> MemoryFileSystem::OpenForAppend(const std::string& name) {
  MayFail(Call::kAppend, name);
  const std::string here = Reach(name, false, true);
  opened.push_back("append " + here);
  const std::string& bytes = files_[here];
  std::size_t at = bytes.size();
  const bool unlocked = keptLocked.count(here) > 0;
  // Unless the file is write-only or kept locked, the writer starts before the end-of-file mark
  // that BackToMark finds in the last `kMarkWindow` bytes (the whole file when shorter), so the
  // new record covers it.
  if (writeOnly.count(here) == 0 && !unlocked)
    at -= BackToMark(
        std::string_view(bytes).substr(bytes.size() - std::min(bytes.size(), kMarkWindow)));
  // A kept-locked append takes no copy, so a failed write there is not taken back.
  auto out = std::make_unique<Out>(*this, name, here, at, !unlocked);
  out->unlocked = unlocked;
  return out;
}

}  // namespace zintor::fake
