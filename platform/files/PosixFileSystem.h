#pragma once
#include <chrono>
#include <string>

#include "platform/FileSystem.h"

namespace zintor {

// The files of the machine, by names relative to the current folder. A log is locked while a
// record is added, so that several programs can share it; one that another program keeps locked
// for longer than `lockPatience` gets the record appended at its end without the lock.
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::chrono::milliseconds lockPatience = std::chrono::seconds(5))
      : lockPatience_(lockPatience) {}

  std::unique_ptr<InFile> OpenForReading(const std::string& name) override;
  void ReplaceFile(const std::string& name, std::string_view data) override;
  std::unique_ptr<OutFile> CreateFile(const std::string& name) override;
  std::unique_ptr<OutFile> OpenForAppend(const std::string& name) override;

 private:
  std::chrono::milliseconds lockPatience_;
};

// The name on disk that `name` reaches (its folder part kept), or `name` when no file of its
// folder matches; FileRules.h has the rule.
std::string ResolveName(const std::string& name);

}  // namespace zintor
