#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "tools/modem/CallerIdBlock.h"

namespace zintor::modem {

// One line from zinmodem's control FIFO.
struct ControlCommand {
  enum class Kind {
    kRing,
    kResult,
    kHangupLine,
    kRefuse,
    kAccept,
    kSend,
    kCallerId,
    kVanish,
    kQuit
  };
  Kind kind = Kind::kRing;
  int count = 1;        // rings, for kRing
  std::string text;     // the result, command or bytes
  CallerIdCall caller;  // for kCallerId
};

// Reads a control line. A blank line gives nullopt with an empty `error`; a line not understood
// gives nullopt and says why in `error`.
std::optional<ControlCommand> ParseControlCommand(std::string_view line, std::string& error);

// The control commands' part of --help, one entry per command.
std::string ControlCommandHelp();

}  // namespace zintor::modem
