#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace zintor {

// Small text files by a name relative to the current folder, matched without regard to case:
// opening finds an existing file of any case; creating reuses the name of an existing file of
// any case, else takes the name as given. Every failure throws FatalError naming the file.

// The whole contents of an existing file.
std::string ReadWholeFile(const std::string& name);

// Replaces the file with `data` atomically: a new file beside it, flushed, renamed over it.
void ReplaceFile(const std::string& name, std::string_view data);

// A file open for writing; closed (and its descriptor released) when destroyed.
class OutFile {
 public:
  virtual ~OutFile() = default;
  virtual void Write(std::string_view data) = 0;  // one write; throws on failure
  virtual void Sync() = 0;                        // fsync
};

// Creates the file empty (an existing one of any case is emptied).
std::unique_ptr<OutFile> CreateFile(const std::string& name);

// Opens the file for appending (creating it), positioned at its end, or at the first byte 1Ah
// within its last 128 bytes when there is one.
std::unique_ptr<OutFile> OpenForAppend(const std::string& name);

// The name as found on disk for `name` (its folder part kept), or `name` when none matches.
std::string ResolveName(const std::string& name);

}  // namespace zintor
