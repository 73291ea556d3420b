#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace zintor::modem {

// A caller the emulated line announces: a number ("P" for a private caller, "O" for one out of
// the area) and a name, which may be empty.
struct CallerIdCall {
  std::string number;
  std::string name;
};

// The caller of `number` and `name`, blanks at their ends left out: nullopt when the number is
// empty or holds a blank, or either holds anything but printable ASCII (the block's lines must
// stay lines).
std::optional<CallerIdCall> MakeCallerIdCall(std::string_view number, std::string_view name);

// The block a modem with caller ID switched on sends between the first and the second ring, for
// a call at the local time `t`: DATE (month, day), TIME (hours, minutes), NMBR and, when there is
// a name, NAME, each on a line of its own, written "NMBR = 5551234", or "NMBR=5551234" when
// `compact`.
std::string CallerIdBlock(const CallerIdCall& call, const DateTime& t, bool compact);

}  // namespace zintor::modem
