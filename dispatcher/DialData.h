#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zintor {

// The most digits of a caller's number that a dial command carries.
inline constexpr std::size_t kCallerDigitsLimit = 20;

// What the Data setting dials: the setting with each "%N" replaced by the caller's number, of
// which only the decimal digits are taken, at most kCallerDigitsLimit of them. Without a number
// (none known, a private caller, one out of the area) "%N" stands for nothing. The dial string is a
// modem command: no other character of a number read from the line may reach it. Without "%N"
// the setting comes back as it stands.
std::string DialData(std::string_view data, std::string_view callerNumber);

}  // namespace zintor
