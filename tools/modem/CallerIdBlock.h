#pragma once
#include <optional>
#include <span>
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

// The number the emulated line was called on, for the forms that tell it (ISDN).
inline constexpr std::string_view kCalledNumber = "35655023";

// A form in which modems announce the caller: its name, a line of help, and the bytes it sends
// for a call at the local time `t`, each line between CR LF. A form `inRing` is sent in place of
// the RING that the caller follows; the others half a ring gap after that RING.
struct CallerIdFormat {
  std::string_view name;
  std::string_view help;
  std::string (*write)(const CallerIdCall& call, const DateTime& t);
  bool inRing = false;
};

// Every form zinmodem can announce a caller in; the first, the spaced DATE/TIME/NMBR/NAME block,
// is the default.
std::span<const CallerIdFormat> CallerIdFormats();
// The form of that name, in any case; nullptr for none.
const CallerIdFormat* FindCallerIdFormat(std::string_view name);
// The names of the forms, separated by `between`.
std::string CallerIdFormatNames(std::string_view between);

// What a modem with caller ID switched on sends for `call` at the local time `t` in `format`.
std::string CallerIdBlock(const CallerIdCall& call, const DateTime& t,
                          const CallerIdFormat& format = CallerIdFormats().front());

}  // namespace zintor::modem
