/*
 * Mounts a tmpfs of the requested size on its own fresh TempFolder, so tests can provoke a full
 * disk or a read-only file system. The constructor records success in mounted_ or a reason in
 * error_. FillUp and MakeReadOnly act on that mount, and the destructor detaches it before folder_
 * is destroyed.
 */
#include "tests/e2e/SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zintor::e2e {

SmallDisk::SmallDisk(int kilobytes) {
  // For example, SmallDisk(256) gives "size=256k,mode=0755".
  const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
  if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) ==
      0) {
    mounted_ = true;
  } else {
    // Without root the mount usually fails; mounted_ stays false and the strerror text lets the
    // test skip with a reason.
    error_ = std::string("cannot mount a tmpfs (root is needed): ") + std::strerror(errno);
  }
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH detaches even while files are still open, leaving the mount point empty for the
  // TempFolder to remove.
  if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
}

bool SmallDisk::FillUp() const {
  const std::string path = (folder_ / "filler").string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A zero-filled 4 KiB block is written again and again. EINTR is retried, and the loop stops on
  // a zero-byte write or any other error.
  static const char block[4096] = {};
  ssize_t n;
  do {
    n = ::write(fd, block, sizeof block);
  } while (n > 0 || (n < 0 && errno == EINTR));
  // Only ENOSPC counts as full; a zero-byte write or any other error reports false.
  const bool full = n < 0 && errno == ENOSPC;
  ::close(fd);
  return full;
}

bool SmallDisk::MakeReadOnly() {
  // The remount restates MS_NOSUID | MS_NODEV beside MS_RDONLY so they stay set; false at once
  // when nothing was mounted.
  return mounted_ && ::mount(nullptr, folder_.path().c_str(), nullptr,
                             MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

}  // namespace zintor::e2e
