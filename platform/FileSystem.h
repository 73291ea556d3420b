#pragma once
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zintor {

// A file open for reading; closed when destroyed.
class InFile {
 public:
  virtual ~InFile() = default;
  // Reads up to `into.size()` bytes into `into`; 0 at the end. Throws FatalError on failure.
  virtual std::size_t Read(std::span<char> into) = 0;
};

// A file open for writing; closed (and its descriptor released) when destroyed.
class OutFile {
 public:
  virtual ~OutFile() = default;
  virtual void Write(std::string_view data) = 0;  // one write; throws on failure
  virtual void Sync() = 0;                        // to the disk; throws on failure
  // Opened for a record without the file's lock, which another program kept beyond the wait:
  // the record goes at the end in one append, and no end-of-file mark was looked for.
  virtual bool Unlocked() const { return false; }
};

// Small files by a name relative to the current folder. The last part of a name is matched
// without regard to case (FileRules.h says which file a name reaches). Only regular files are
// read or written. Every failure throws FatalError naming the file as it was asked for.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading.
  virtual std::unique_ptr<InFile> OpenForReading(const std::string& name) = 0;

  // Replaces the file with `data` atomically: a new file beside it, flushed, renamed over it.
  virtual void ReplaceFile(const std::string& name, std::string_view data) = 0;

  // Creates the file empty (an existing one is emptied).
  virtual std::unique_ptr<OutFile> CreateFile(const std::string& name) = 0;

  // Opens the file for adding a record (creating it), positioned at its end, or at the first
  // byte 1Ah within its last 128 bytes when there is one. Holds the file's lock, waiting for
  // another holder a while; a lock kept longer is not waited for (the file is then Unlocked).
  virtual std::unique_ptr<OutFile> OpenForAppend(const std::string& name) = 0;
};

}  // namespace zintor
