#pragma once
#include <string>

namespace zintor {

// Why `path` cannot be run as a program ("No such file or directory", "Permission denied", "not a
// regular file"); empty when it can.
std::string ProgramProblem(const std::string& path);

}  // namespace zintor
