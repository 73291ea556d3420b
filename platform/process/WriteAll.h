#pragma once
#include <string_view>

namespace zintor {

// Writes all of `data` to the descriptor, going on after interruptions and short writes; false
// with errno set on failure. Safe in a signal handler.
bool WriteAll(int fd, std::string_view data);

}  // namespace zintor
