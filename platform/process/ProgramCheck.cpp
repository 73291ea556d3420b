/*
 * Explains why a path cannot be run: a failed stat, a file that is not regular, or no execute
 * permission.
 */
#include "platform/process/ProgramCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zintor {

std::string ProgramProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // AT_EACCESS makes the check use the effective IDs rather than the real ones.
  if (::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) return std::strerror(errno);
  return {};
}

}  // namespace zintor
