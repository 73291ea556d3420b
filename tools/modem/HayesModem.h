#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zintor::modem {

// What the emulator is told to do, by its options and control commands, and what outlasts a drop
// of DTR: no setting of the computer's is here.
struct ModemBehaviour {
  std::string finalResult = "NO CARRIER";  // sent after a hang-up; empty: none
  std::vector<std::string> nextResults;    // the final results of the next dials, in turn
  bool gsm = false;                        // a GSM modem: the short-message commands are understood
  std::string smsAnswer = "SENT";          // the answer to a message (zinmodem's --sms-result)
  std::vector<std::string> nextSmsAnswers;  // the answers to the next messages, in turn
  int messageReference = 0;  // of the last message sent; it counts on, as the network's does
  std::vector<std::string> refused;  // commands answered with ERROR
};

// The state of an emulated Hayes modem as the computer's side of the line sees it. Everything
// but its behaviour is what the computer set and did: DTR dropping brings back these start-up
// values.
struct HayesModem : ModemBehaviour {
  // Settings the computer changes with commands; ATZ brings back these defaults.
  bool echo = true;    // E1: characters typed in command mode are sent back
  bool verbal = true;  // V1: results as words ("OK"), V0 as numbers ("0")
  bool quiet = false;  // Q1: no results at all

  // The call: off hook after a dial until a hang-up; online (data passes, no commands) from the
  // dial until the escape "+++".
  bool offHook = false;
  bool online = false;
  std::optional<std::string> callResult;  // the call's own final result, taken at its dial

  bool textMode = false;                 // +CMGF=1: messages are typed as text
  std::optional<std::string> messageTo;  // a message is being typed after "> ", to this number
  std::string message;                   // its text so far

  std::string line;         // command being typed
  int plusRun = 0;          // plus signs in a row while online
  bool escapeTail = false;  // after "+++": more plus signs and one CR are swallowed
  std::string escapeHeard;  // the plus signs of the escape, logged once the run ends
};

// What the modem does in answer to one received byte.
struct HayesReply {
  std::string echo;                // the byte sent back as typed, when echo is on
  std::string now;                 // results to send back at once, after the echo
  std::string afterHangup;         // the final result, sent after the hang-up delay
  std::vector<std::string> heard;  // commands completed, for the log
};

// The modem receives one byte from the computer.
void HearByte(HayesModem& modem, char byte, HayesReply& reply);

// The bytes of a result ("OK", "RING", "NO CARRIER"...) in the modem's current result form.
std::string ResultBytes(const HayesModem& modem, std::string_view word);

// The far end drops the call: a modem off hook goes on hook and reports its final result (the
// bytes returned); on hook nothing happens.
std::string DropCall(HayesModem& modem);

// The computer lets go of the line (DTR drops, as with the last close of the device): the modem
// goes on hook without a result, back to command mode with its start-up settings; its behaviour
// stays.
void DropDtr(HayesModem& modem);

// Whether `command` is refused: `pattern` matches it without regard to case, wholly, or as a
// prefix when it ends in '*'.
bool CommandMatches(std::string_view pattern, std::string_view command);

}  // namespace zintor::modem
