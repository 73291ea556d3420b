#pragma once
#include <string>

#include "tests/e2e/TempFolder.h"

namespace zintor::e2e {

// A small file system of its own (tmpfs) mounted on a fresh folder, for the faults of a full or
// read-only disk. Mounting needs root; when it cannot be done, mounted() is false and error()
// says why. Unmounted and removed at the end.
class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  const TempFolder& folder() const { return folder_; }

  // Writes a filler file until the disk has no room left; false when it could not.
  bool FillUp() const;
  // Makes the whole file system read-only; false when it could not.
  bool MakeReadOnly();

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace zintor::e2e
