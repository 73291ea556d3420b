#pragma once
#include <string_view>

namespace zintor {

// The exit status of a program that refuses its command line.
inline constexpr int kRefusedExitStatus = 2;

// Writes "<program>: <why>" on standard error, before anything else is shown, and gives back
// kRefusedExitStatus.
int RefuseStart(std::string_view program, std::string_view why);

}  // namespace zintor
