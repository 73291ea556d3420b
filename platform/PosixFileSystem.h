#pragma once
#include <string>

#include "platform/FileSystem.h"

namespace zintor {

// The files of the machine, by names relative to the current folder.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<InFile> OpenForReading(const std::string& name) override;
  void ReplaceFile(const std::string& name, std::string_view data) override;
  std::unique_ptr<OutFile> CreateFile(const std::string& name) override;
  std::unique_ptr<OutFile> OpenForAppend(const std::string& name) override;
};

// The name on disk that `name` reaches (its folder part kept), or `name` when no file of its
// folder matches; FileRules.h has the rule.
std::string ResolveName(const std::string& name);

}  // namespace zintor
