#pragma once
#include <string>
#include <string_view>

#include "dispatcher/CallerId.h"

namespace zintor {

// What the Data setting dials: the setting with its first "%N" replaced by the caller's number, of
// which only the decimal digits are taken, at most kCallerDigitsLimit of them; any further "%N"
// stands for nothing, so the number is dialled once however often the setting names it. Without a
// number (none known, a private caller, one out of the area) "%N" stands for nothing. The dial
// string is a modem command: no other character of a number read from the line may reach it.
// Without "%N" the setting comes back as it stands.
std::string DialData(std::string_view data, std::string_view callerNumber);

}  // namespace zintor
