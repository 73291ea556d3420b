/*
 * Turns one line from the control FIFO into a ControlCommand, and builds the control commands'
 * help text, both from a single table. Each table entry pairs a lower-case name with its help
 * text, the Kind it sets and a reader function. The reader fills the command's fields from
 * whatever follows the name and returns a message when that is wrong. ParseControlCommand trims
 * the line, matches its first word against the table without regard to case, and hands the trimmed
 * rest to that entry's reader. ControlCommandHelp walks the same table in order, so a command
 * added there is both understood and listed.
 */
#include "tools/modem/ControlCommand.h"

#include <algorithm>
#include <cctype>

#include "platform/text/TrimBlanks.h"
#include "tools/modem/EscapedText.h"
#include "tools/modem/HelpColumns.h"
#include "tools/modem/ModemOptions.h"

namespace zintor::modem {
namespace {

using Kind = ControlCommand::Kind;

std::string_view Trim(std::string_view s) {
  // The blanks stripped include CR, so a line ended with CR LF loses its CR as well.
  return TrimBlanks(s, " \t\r");
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads what follows a command's name into `c`; returns what is wrong with it, or nullptr.
using ReadArgument = const char* (*)(std::string_view rest, ControlCommand& c);

const char* NoArgument(std::string_view rest, ControlCommand&) {
  return rest.empty() ? nullptr : "takes nothing after it";
}

const char* Text(std::string_view rest, ControlCommand& c) {
  // The text is stored even when empty, but the error returned then makes ParseControlCommand drop
  // the command.
  c.text = rest;
  return rest.empty() ? "needs a text" : nullptr;
}

// One control command: its name, what follows it, its help, and how that is read.
struct ControlEntry {
  std::string_view name;
  std::string_view value;
  std::string_view help;
  Kind kind;
  ReadArgument read;
};

// The help list follows this order. Names must be lower case, because the word looked up is
// lowered before matching.
constexpr ControlEntry kCommands[] = {
    {"ring", "N", "send N rings (without N one), --ring-gap seconds apart", Kind::kRing,
     [](std::string_view rest, ControlCommand& c) -> const char* {
       // A bare "ring" keeps the count of 1 that ControlCommand starts with.
       if (rest.empty()) return nullptr;
       const bool digits =
           std::all_of(rest.begin(), rest.end(), [](char d) { return d >= '0' && d <= '9'; });
       // At most four digits bounds the value to 9999, so stoi cannot overflow. Any other
       // character, a sign, a longer run or "0" itself gives 0 and the same error. For example,
       // "12" gives 12 and "12345" gives 0.
       c.count = digits && rest.size() <= 4 ? std::stoi(std::string(rest)) : 0;
       return c.count == 0 ? "takes a count from 1 to 9999" : nullptr;
     }},
    {"result", "TEXT[,TEXT]...",
     "set the final result: NO CARRIER, BUSY, NO DIAL TONE or none; given\n"
     "a list, the next dials end with its results in turn, and every later\n"
     "one with the last",
     Kind::kResult,
     [](std::string_view rest, ControlCommand& c) -> const char* {
       if (ReadAnswers(rest, FinalResultName, c.before, c.text)) return nullptr;
       return "is NO CARRIER, BUSY, NO DIAL TONE or none, or a list of them";
     }},
    {"sms-result", "ANSWER[,ANSWER]...",
     "set the answer to a message (--gsm): sent, ERROR, a number N for\n"
     "+CMS ERROR: N, or none; a list as for result",
     Kind::kSmsResult,
     [](std::string_view rest, ControlCommand& c) -> const char* {
       if (ReadAnswers(rest, SmsAnswerName, c.before, c.text)) return nullptr;
       return "is sent, ERROR, a number from 0 to 511 or none, or a list of them";
     }},
    {"hangup-line", "",
     "the far end hangs up: a modem off hook goes on hook and sends the\n"
     "final result at once",
     Kind::kHangupLine, NoArgument},
    {"refuse", "TEXT", "answer ERROR to TEXT from now on (as --refuse)", Kind::kRefuse, Text},
    {"accept", "TEXT", "stop refusing TEXT", Kind::kAccept, Text},
    {"send", "TEXT", "send TEXT to the computer as it stands (\\r, \\n, \\t, \\\\, \\xHH escapes)",
     Kind::kSend,
     [](std::string_view rest, ControlCommand& c) -> const char* {
       auto bytes = UnescapeBytes(rest);
       // A broken escape and a text that decodes to no bytes are refused alike.
       if (!bytes || bytes->empty()) return "needs a text (escapes \\r \\n \\t \\\\ \\xHH)";
       c.text = std::move(*bytes);
       return nullptr;
     }},
    {"caller-id", "NUMBER [NAME]",
     "announce this caller after the next RING (P private, O out of the\n"
     "area), in place of --caller-id",
     Kind::kCallerId,
     [](std::string_view rest, ControlCommand& c) -> const char* {
       // The number ends at the first blank. With no blank, find_first_of gives npos, min clamps
       // it to the size, and the whole rest is the number with an empty name. For example,
       // "5551234 JOHN DOE" gives "5551234" and "JOHN DOE".
       const auto blank = std::min(rest.find_first_of(" \t"), rest.size());
       const auto caller = MakeCallerIdCall(rest.substr(0, blank), Trim(rest.substr(blank)));
       if (!caller) return "takes a number (P private, O out of the area) and a name, if any";
       c.caller = *caller;
       return nullptr;
     }},
    {"caller-id-format", "FORM", "announce callers in FORM from now on (as --caller-id-format)",
     Kind::kCallerIdFormat,
     [](std::string_view rest, ControlCommand& c) -> const char* {
       c.format = FindCallerIdFormat(rest);
       // A null format means the name matched no listed form.
       return c.format ? nullptr : "takes a form listed under Caller-ID forms";
     }},
    {"vanish", "", "close the pseudo-terminal, as if the modem were unplugged", Kind::kVanish,
     NoArgument},
    {"quit", "", "end zinmodem", Kind::kQuit, NoArgument},
};

}  // namespace

std::optional<ControlCommand> ParseControlCommand(std::string_view line, std::string& error) {
  error.clear();
  line = Trim(line);
  // Since error was just cleared, a blank line is told apart from a bad one by the empty error.
  if (line.empty()) return std::nullopt;
  // As in caller-id, a line with no blank is all name and has an empty rest.
  const auto space = std::min(line.find_first_of(" \t"), line.size());
  const std::string word = Lower(line.substr(0, space));
  const auto entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const ControlEntry& e) { return e.name == word; });
  if (entry == std::end(kCommands)) {
    // The message quotes the whole trimmed line in its own case, not just the lowered name.
    error = "unknown control command \"" + std::string(line) + "\"";
    return std::nullopt;
  }
  ControlCommand c;
  c.kind = entry->kind;
  // A fresh ControlCommand carries the defaults, so each reader sets only the fields its kind
  // uses. The rest is trimmed first, so "ring   3 " hands "3" to the reader.
  if (const char* wrong = entry->read(Trim(line.substr(space)), c)) {
    // The reader's message follows the lowered name, for example "ring takes a count from 1 to
    // 9999".
    error = word + " " + wrong;
    return std::nullopt;
  }
  return c;
}

std::string ControlCommandHelp() {
  std::string help;
  for (const ControlEntry& entry : kCommands) {
    std::string left(entry.name);
    // A command that takes nothing shows its name alone.
    if (!entry.value.empty()) left += " " + std::string(entry.value);
    help += HelpEntry(left, entry.help);
  }
  return help;
}

}  // namespace zintor::modem
