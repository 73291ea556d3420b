#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

// The UUCP lock files zintor takes for its ports on this machine.
namespace zintor::e2e {

// The folder zintor keeps them in: the first of /var/lock and /run/lock that exists, if it can
// write there; nullopt when it holds its ports by their flock alone.
inline std::optional<std::filesystem::path> MachineLockFolder() {
  for (const char* folder : {"/var/lock", "/run/lock"}) {
    struct stat st {};
    if (stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (access(folder, W_OK) != 0) return std::nullopt;
    return std::filesystem::path(folder);
  }
  return std::nullopt;
}

// The lock file of the pseudo-terminal /dev/pts/N: LCK..pts_N.
inline std::filesystem::path PtsLockFile(const std::filesystem::path& folder,
                                         const std::string& device) {
  return folder / ("LCK..pts_" + device.substr(device.rfind('/') + 1));
}

}  // namespace zintor::e2e
