#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modem/CallerIdBlock.h"

namespace zintor::modem {

// How zinmodem was asked to behave on its command line.
struct ModemOptions {
  std::string link;                         // symbolic link made to the device
  std::string control;                      // FIFO read for control commands
  std::string log;                          // file that gets one line per command heard
  std::vector<std::string> refuse;          // commands answered with ERROR
  std::string result = "NO CARRIER";        // final result after a hang-up; empty: none
  std::vector<std::string> nextResults;     // the final results of the first dials, before `result`
  bool gsm = false;                         // a GSM modem: short messages, +CLIP after each RING
  std::string smsAnswer = "SENT";           // the answer to a message (see SmsAnswerName)
  std::vector<std::string> nextSmsAnswers;  // the answers to the first messages, before it
  // From the hang-up's OK to the final result.
  std::chrono::microseconds resultDelay = std::chrono::milliseconds(500);
  std::optional<std::chrono::microseconds> ringEvery;  // between timed rings; none: no timer
  int rings = 0;  // timed rings before the timer stops; 0: no limit
  std::chrono::microseconds ringGap = std::chrono::seconds(1);  // between the rings of "ring N"
  std::optional<std::chrono::microseconds> vanishAfter;  // until the device vanishes; none: never
  std::optional<CallerIdCall> callerId;  // announced after the first RING of each ring series
  const CallerIdFormat* callerIdFormat = &CallerIdFormats().front();  // how it is announced
  bool verbose = false;  // report the line's traffic on standard error
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. On a mistake returns nullopt and says why in
// `error`.
std::optional<ModemOptions> ParseModemOptions(const std::vector<std::string>& args,
                                              std::string& error);

// The final result a name stands for, in any case: "NO CARRIER", "BUSY" or "NO DIAL TONE", or
// "" for "none". nullopt for anything else.
std::optional<std::string> FinalResultName(std::string_view name);

// How the modem answers a short message, by name in any case: "SENT" (+CMGS: <reference> and
// OK), "ERROR", a number from 0 to 511 for "+CMS ERROR: <number>", or "" for "none" (no answer
// at all). nullopt for anything else.
std::optional<std::string> SmsAnswerName(std::string_view name);

// Reads a list of answers "A,B,C", each read by `name` with the blanks around it dropped: all but
// the last into `next` (the answers to the next calls, in turn), the last into `standing` (the
// answer to every call after them). False, with nothing changed, when any is not understood.
bool ReadAnswers(std::string_view text, std::optional<std::string> (*name)(std::string_view),
                 std::vector<std::string>& next, std::string& standing);

// The text of --help.
std::string ModemHelp();

}  // namespace zintor::modem
