#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modem/CallerIdBlock.h"

namespace zintor::modem {

// One line from zinmodem's control FIFO.
struct ControlCommand {
  enum class Kind {
    kRing,
    kResult,
    kSmsResult,
    kHangupLine,
    kRefuse,
    kAccept,
    kSend,
    kCallerId,
    kCallerIdFormat,
    kVanish,
    kQuit
  };
  Kind kind = Kind::kRing;
  int count = 1;                           // rings, for kRing
  std::string text;                        // the result, command or bytes
  std::vector<std::string> before;         // kResult, kSmsResult: the answers to the next calls
  CallerIdCall caller;                     // for kCallerId
  const CallerIdFormat* format = nullptr;  // for kCallerIdFormat
};

// Reads a control line. A blank line gives nullopt with an empty `error`; a line not understood
// gives nullopt and says why in `error`.
std::optional<ControlCommand> ParseControlCommand(std::string_view line, std::string& error);

// The control commands' part of --help, one entry per command.
std::string ControlCommandHelp();

}  // namespace zintor::modem
