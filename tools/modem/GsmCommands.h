#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "tools/modem/CallerIdBlock.h"
#include "tools/modem/HayesModem.h"

// What a GSM modem adds to a Hayes modem, for zinmodem --gsm: short messages in text mode
// (AT+CMGF=1, AT+CMGS="<number>", the "> " prompt, the text up to Ctrl-Z) and the +CLIP line
// naming the caller.
namespace zintor::modem {

// Carries out the command line `upper` (in upper case) when it is a short-message command,
// with its answer in `reply`; false for any other command.
bool RunGsmCommand(HayesModem& modem, std::string_view upper, HayesReply& reply);

// The modem receives one byte of the message being typed after the prompt: Ctrl-Z sends it,
// Esc drops it; the message as typed, with its last byte, is heard.
void HearMessageByte(HayesModem& modem, char byte, HayesReply& reply);

// The line after each RING that names `caller`:
// "\r\n+CLIP: \"5551234\",129,,,\"JOHN DOE\",0\r\n"; a private caller (P) is withheld (1), one
// out of the area (O) not available (2).
std::string ClipLine(const CallerIdCall& caller);

}  // namespace zintor::modem
