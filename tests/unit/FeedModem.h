#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/modem/HayesModem.h"

namespace zintor::modem::test {

// Everything the modem sends back for some input, the final results included, and the commands
// (and messages) it heard.
struct Heard {
  std::string sent;
  std::vector<std::string> commands;
};

// Feeds `input` to the modem one byte at a time.
inline Heard Feed(HayesModem& modem, std::string_view input) {
  Heard out;
  for (char byte : input) {
    HayesReply reply;
    HearByte(modem, byte, reply);
    out.sent += reply.echo + reply.now + reply.afterHangup;
    out.commands.insert(out.commands.end(), reply.heard.begin(), reply.heard.end());
  }
  return out;
}

}  // namespace zintor::modem::test
