#pragma once
#include <filesystem>
#include <string>

#include "tests/fakes/TempFolder.h"

namespace zintor::e2e {

using TempFolder = fake::TempFolder;

// The bytes of any file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& file) {
  return fake::FileBytes(file);
}

}  // namespace zintor::e2e
