/*
 * Gives each test a unique folder under the system temp directory, removed with all its contents
 * at destruction. Write, Read and Exists resolve names against that folder, and ReadFile returns a
 * file's raw bytes.
 */
#include "tests/e2e/TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace zintor::e2e {

TempFolder::TempFolder() {
  // mkdtemp replaces the six X's in place, so the pattern must be a writable buffer reached
  // through data().
  std::string pattern = (std::filesystem::temp_directory_path() / "zintor-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing; whatever cannot be removed is left
  // behind.
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(std::string_view name, std::string_view bytes) const {
  // Binary and trunc: bytes go out untranslated, and any old content is replaced. Empty bytes give
  // an empty file.
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check after the write covers both a failed open and a failed write.
  if (!out) throw std::runtime_error("cannot write " + (path_ / name).string());
}

std::string TempFolder::Read(std::string_view name) const {
  return ReadFile(path_ / name);
}

bool TempFolder::Exists(std::string_view name) const {
  return std::filesystem::exists(path_ / name);
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file leaves the stream failed, the iterators compare equal at once,
  // and the result is empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace zintor::e2e
