/*
 * Turns zinmodem's command-line arguments into a ModemOptions and writes its help text, both from
 * the one table kOptions, so an option's name, value, help and action sit together.
 * ParseModemOptions looks each argument up in the table and takes its value from "--name=value" or
 * from the next argument. It then lets the entry's action check and store that value. An action
 * that refuses returns a phrase naming what it wanted, and that phrase becomes the error. Seconds,
 * Period, Count and ReadAnswers with its name functions do the checking, and ModemHelp walks the
 * same table, so a new entry appears in --help by itself.
 */
#include "tools/modem/ModemOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/text/TrimBlanks.h"
#include "tools/modem/ControlCommand.h"
#include "tools/modem/HelpColumns.h"

namespace zintor::modem {
namespace {

// Each char goes through unsigned char before std::toupper, which is undefined for negative values
// other than EOF.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Accepts only text that strtod reads to its very end: "1.5" gives 1.5, while "1.5s", "inf", "nan"
// and "-1" give nullopt. The empty check comes first because strtod would read "" as 0 with `end`
// already on the terminator.
std::optional<double> Seconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

// Reads a period of `text` seconds into `to`; returns what was wanted instead, or nullptr. A
// period is 0.05 s at least, so that a timer cannot flood the line, and a day at most; 0, where
// allowed, means at once.
template <class Target>
const char* Period(const std::string& text, Target& to, bool zeroAllowed) {
  // The limits are in seconds; 24 * 60 * 60 is the 86400 named in the messages below.
  constexpr double kShortest = 0.05, kLongest = 24 * 60 * 60;
  const auto seconds = Seconds(text);
  if (!seconds) return "seconds";
  // An exact 0 is taken apart from the range check, since it lies below kShortest.
  if (*seconds == 0) {
    // A timer that rings every 0 seconds would never ring at all.
    if (!zeroAllowed) return "seconds above 0";
  } else if (*seconds < kShortest || *seconds > kLongest) {
    return zeroAllowed ? "0 or seconds from 0.05 to 86400" : "seconds from 0.05 to 86400";
  }
  // The cast truncates to whole microseconds: "0.5" gives 500000 and "0.05" gives 50000.
  to = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::duration<double>(*seconds));
  return nullptr;
}

// Takes only plain decimal digits, at most six, so the largest value, 999999, fits an int and
// std::stoi cannot throw. A sign, a blank or empty text gives nullopt, and "007" gives 7.
std::optional<int> Count(const std::string& text) {
  if (text.empty() || text.size() > 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoi(text);
}

// One instantiation per string field lets the table name a field while the action stays a plain
// function pointer; it accepts any value, the empty one included.
template <std::string ModemOptions::*Field>
const char* Store(ModemOptions& o, const std::string& value) {
  o.*Field = value;
  return nullptr;
}

// Ignores the value: the parser has already refused "--name=value" for any entry with an empty
// value column, so only "" arrives here.
template <bool ModemOptions::*Field>
const char* Switch(ModemOptions& o, const std::string&) {
  o.*Field = true;
  return nullptr;
}

// One option: its name (and short name), the value it takes (none for a switch), its help, and
// what it does with the value. The action returns what was wanted when the value is not that.
struct OptionEntry {
  std::string_view name;
  // Empty when there is none; FindOption skips empty aliases, so an empty argument never matches
  // one.
  std::string_view alias;
  // Empty for a switch, and the parser then refuses a value; otherwise it requires one, and the
  // help prints this placeholder after the name.
  std::string_view value;
  std::string_view help;
  // Returns nullptr on success; captureless lambdas convert to this pointer type, which lets them
  // sit in the constexpr table.
  const char* (*action)(ModemOptions& o, const std::string& value);
};

// The order here is both the order of --help and FindOption's search order; all names are
// distinct, so the first match is the only one.
constexpr OptionEntry kOptions[] = {
    {"--link", "", "PATH",
     "also make PATH a symbolic link to the device (an existing link is\n"
     "replaced; the link is removed on exit)",
     Store<&ModemOptions::link>},
    {"--control", "", "PATH",
     "read control commands, one per line, from the FIFO at PATH (made if\n"
     "missing, and then removed on exit)",
     Store<&ModemOptions::control>},
    {"--log", "", "FILE",
     "append one line per command heard: the monotonic clock in seconds\n"
     "with milliseconds, a blank, the command (\\r, \\n, \\xHH for others)",
     Store<&ModemOptions::log>},
    {"--refuse", "", "TEXT",
     "answer ERROR to the command TEXT (any case; a final * matches every\n"
     "command that begins with the rest); may be given more than once",
     [](ModemOptions& o, const std::string& v) -> const char* {
       // An empty pattern is refused; each valid one is appended, so repeated --refuse options add
       // up and none replaces another.
       if (v.empty()) return "a command";
       o.refuse.push_back(v);
       return nullptr;
     }},
    {"--result", "", "TEXT[,TEXT]...",
     "final result after ATH (or ATZ) ends a call: \"NO CARRIER\" (default),\n"
     "\"BUSY\", \"NO DIAL TONE\", or none to send nothing; given a list, the\n"
     "first dials end with its results in turn, and every later one with\n"
     "the last (BUSY,BUSY,NO CARRIER)",
     [](ModemOptions& o, const std::string& v) -> const char* {
       // ReadAnswers changes nothing when it fails, so a refused list keeps the default or an
       // earlier --result; a later valid --result replaces both nextResults and result.
       if (ReadAnswers(v, FinalResultName, o.nextResults, o.result)) return nullptr;
       return "\"NO CARRIER\", \"BUSY\", \"NO DIAL TONE\" or none";
     }},
    {"--result-delay", "", "SEC",
     "seconds from the OK of the hang-up to the final result (default 0.5)",
     [](ModemOptions& o, const std::string& v) { return Period(v, o.resultDelay, true); }},
    {"--ring-every", "", "SEC",
     "send RING every SEC seconds (0.05 to 86400) while on hook; the first\n"
     "comes SEC seconds after the first command heard",
     [](ModemOptions& o, const std::string& v) { return Period(v, o.ringEvery, false); }},
    {"--rings", "", "N", "stop the timed rings after N of them (default: no limit)",
     [](ModemOptions& o, const std::string& v) -> const char* {
       // "--rings 3" stores 3, and "--rings 0" stores 0, which is the same as the default, no
       // limit; signs and seven-digit counts are refused by Count.
       const auto count = Count(v);
       if (!count) return "a count";
       o.rings = *count;
       return nullptr;
     }},
    {"--ring-gap", "", "SEC",
     "seconds between the rings of the control command \"ring N\" (default 1)",
     [](ModemOptions& o, const std::string& v) { return Period(v, o.ringGap, true); }},
    {"--vanish-after", "", "SEC",
     "close the pseudo-terminal SEC seconds after the first command heard,\n"
     "as if the modem were unplugged",
     [](ModemOptions& o, const std::string& v) { return Period(v, o.vanishAfter, true); }},
    {"--caller-id", "", "NUMBER[,NAME]",
     "announce this caller after the first RING of each ring series (the\n"
     "first RING after the start and after each dial); NUMBER P is a\n"
     "private caller, O one out of the area",
     [](ModemOptions& o, const std::string& v) -> const char* {
       // "5551234,Front Desk" splits at the first comma into number "5551234" and name "Front
       // Desk"; with no comma the whole text is the number and the name is empty, and any later
       // comma stays in the name.
       const std::string_view text = v;
       const auto comma = text.find(',');
       o.callerId = MakeCallerIdCall(text.substr(0, comma),
                                     comma == text.npos ? "" : text.substr(comma + 1));
       return o.callerId ? nullptr
                         : "NUMBER[,NAME] in printable characters, no blank in the number";
     }},
    {"--caller-id-format", "", "FORM",
     "announce callers in FORM (default block); the forms are listed below",
     [](ModemOptions& o, const std::string& v) -> const char* {
       // A later --caller-id-format overrides an earlier one; on an unknown form the field becomes
       // null, but the parse then returns nullopt, so that null never leaves ParseModemOptions.
       o.callerIdFormat = FindCallerIdFormat(v);
       return o.callerIdFormat ? nullptr : "a form listed under Caller-ID forms";
     }},
    {"--caller-id-compact", "", "", "the same as --caller-id-format compact",
     [](ModemOptions& o, const std::string&) -> const char* {
       // Whatever FindCallerIdFormat gives for "compact" is stored unchecked, so this switch never
       // fails.
       o.callerIdFormat = FindCallerIdFormat("compact");
       return nullptr;
     }},
    {"--gsm", "", "",
     "play a GSM modem: short messages in text mode (AT+CMGF=1, then\n"
     "AT+CMGS=\"NUMBER\", the \"> \" prompt, the text, Ctrl-Z; Esc cancels)\n"
     "and +CLIP naming the caller after each RING",
     Switch<&ModemOptions::gsm>},
    {"--sms-result", "", "ANSWER[,ANSWER]...",
     "with --gsm, the answer to a message: sent (default: +CMGS: <reference>\n"
     "and OK), ERROR, a number N for +CMS ERROR: N, or none for no answer at\n"
     "all; given a list, the first messages get its answers in turn, and\n"
     "every later one the last",
     [](ModemOptions& o, const std::string& v) -> const char* {
       // Same list rule as --result: "ERROR,302,sent" answers the first message with ERROR, the
       // second with +CMS ERROR: 302, and every later one with SENT.
       if (ReadAnswers(v, SmsAnswerName, o.nextSmsAnswers, o.smsAnswer)) return nullptr;
       return "sent, ERROR, a number from 0 to 511 or none";
     }},
    {"--verbose", "-v", "", "report on standard error what the modem hears and sends",
     Switch<&ModemOptions::verbose>},
    {"--help", "-h", "", "show this text", Switch<&ModemOptions::help>},
    {"--version", "", "", "show the version", Switch<&ModemOptions::version>},
};

// Searches the table in order; the long name and any alias match only whole, so no abbreviation is
// accepted and "--verb" is unknown.
const OptionEntry* FindOption(std::string_view name) {
  for (const OptionEntry& entry : kOptions) {
    if (name == entry.name || (!entry.alias.empty() && name == entry.alias)) return &entry;
  }
  return nullptr;
}

}  // namespace

// Compared in upper case, so "busy" and "Busy" both give "BUSY"; "none" becomes the empty string,
// which the options take as sending no final result.
std::optional<std::string> FinalResultName(std::string_view name) {
  const std::string upper = Upper(name);
  if (upper == "NONE") return std::string();
  if (upper == "NO CARRIER" || upper == "BUSY" || upper == "NO DIAL TONE") return upper;
  return std::nullopt;
}

std::optional<std::string> SmsAnswerName(std::string_view name) {
  const std::string upper = Upper(name);
  if (upper == "NONE") return std::string();
  if (upper == "SENT" || upper == "ERROR") return upper;
  // Numbers go through Count, so "0302" gives "302", while "512", "-1" or "3 02" give nullopt; a
  // number that passes comes back in decimal with no leading zeros.
  const auto number = Count(upper);
  if (number && *number <= 511) return std::to_string(*number);
  return std::nullopt;
}

bool ReadAnswers(std::string_view text, std::optional<std::string> (*name)(std::string_view),
                 std::vector<std::string>& next, std::string& standing) {
  std::vector<std::string> names;
  for (std::size_t start = 0;;) {
    // std::min turns npos into the text's end, so the last piece is cut like the others. An empty
    // text or an empty piece, as in "BUSY,", reaches `name` as "" and is refused by both name
    // functions.
    const auto comma = std::min(text.find(',', start), text.size());
    auto one = name(TrimBlanks(text.substr(start, comma - start), " \t"));
    // Returns before writing either output, so a failed list leaves `next` and `standing` as they
    // were.
    if (!one) return false;
    names.push_back(std::move(*one));
    if (comma == text.size()) break;
    start = comma + 1;
  }
  // `names` holds at least one entry, since each pass pushes before it can break. For
  // "BUSY,BUSY,NO CARRIER", `standing` becomes NO CARRIER and `next` becomes BUSY, BUSY.
  standing = std::move(names.back());
  names.pop_back();
  next = std::move(names);
  return true;
}

std::optional<ModemOptions> ParseModemOptions(const std::vector<std::string>& args,
                                              std::string& error) {
  ModemOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // The "=" form is split only for arguments starting with "--": "--link=/tmp/m" gives name
    // "--link" and value "/tmp/m". "-v=1" stays whole and is reported as an unknown option, and
    // "--log=" yields an empty value.
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.erase(eq);
    }
    const OptionEntry* entry = FindOption(name);
    if (entry == nullptr) {
      // Text not starting with "-" is called an argument, since no entry takes a positional
      // argument.
      error = (name.rfind("-", 0) == 0 ? "unknown option " : "unknown argument ") + name;
      return std::nullopt;
    }
    if (entry->value.empty() && value) {
      error = name + " takes no value";
      return std::nullopt;
    }
    if (!entry->value.empty() && !value) {
      if (i + 1 == args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken as the value even if it starts with "-", so "--log --verbose"
      // logs to a file named --verbose.
      value = args[++i];
    }
    if (const char* wanted = entry->action(o, value.value_or(""))) {
      // `value` is always set here, because only entries that take a value have actions that can
      // refuse.
      error = name + ": " + wanted + ", not \"" + *value + "\"";
      return std::nullopt;
    }
    // Arguments after the first --help or --version are never read, not even malformed ones, so at
    // most one of the two flags is set.
    if (o.help || o.version) return o;  // as in GNU programs, the first of them answers
  }
  return o;
}

std::string ModemHelp() {
  std::string help = R"(Usage: zinmodem [OPTION]...
Plays a Hayes modem on a pseudo-terminal, so that zintor can be tried without one.
The first line on standard output is the device to use as zintor's port.

Options:
)";
  // Each row's left side reads like "-v, --verbose" or "--rings N": the alias first, then the
  // name, then the value placeholder.
  for (const OptionEntry& entry : kOptions) {
    std::string left = entry.alias.empty() ? "" : std::string(entry.alias) + ", ";
    left += entry.name;
    if (!entry.value.empty()) left += " " + std::string(entry.value);
    help += HelpEntry(left, entry.help);
  }
  help += R"(
Keys, when standard input is a terminal: r rings once, v vanishes, q quits.

Control commands:
)";
  help += ControlCommandHelp();
  // The called number is taken from kCalledNumber rather than written into the text.
  help += "\nCaller-ID forms (the number called, where a form tells it, is " +
          std::string(kCalledNumber) + "):\n";
  // Forms are listed in CallerIdFormats order, whose first entry is the default that ModemOptions
  // starts with.
  for (const CallerIdFormat& format : CallerIdFormats())
    help += HelpEntry(format.name, format.help);
  help += R"(
The modem: characters are taken one at a time, a command ends at CR, LF is ignored and
backspace deletes. Echo is on (ATE0 and ATE1 switch it); results are words (ATV0 numbers,
ATQ1 none). Every AT command is answered OK (AT+VCID=1 and AT#CID=1, which switch caller ID
on in real modems, among them), except a refused one (ERROR). ATD dials and stays off hook
with no result until "+++" (three or more plus signs, a CR after them is swallowed), which
answers OK; ATH then answers OK and, after --result-delay, the final result. ATZ restores
echo, words and results. RING is "\r\nRING\r\n". A caller is announced half a --ring-gap
after its RING, by default as
"\r\nDATE = MMDD\r\nTIME = HHMM\r\nNMBR = NUMBER\r\nNAME = NAME\r\n" (no NAME line without a
name); the form elsa names the caller in the RING itself. The last close of the device is DTR dropping: the modem
goes on hook without a result, back to command mode and its start-up settings, and what it
sent that was not read is dropped; nothing is sent while the device is closed.
With --gsm: the modem starts in PDU mode, where AT+CMGS is "+CMS ERROR: 302"; AT+CMGF=1
switches to text mode. AT+CMGS="NUMBER" answers "\r\n> " and takes the text up to Ctrl-Z (a
CR in it gets a further prompt; Esc cancels, answered OK), then answers as --sms-result says;
a text over 160 characters is "+CMS ERROR: 305". The log has the text with its Ctrl-Z (\x1A)
or Esc (\x1B). After each RING the caller is named at once:
"\r\n+CLIP: \"NUMBER\",129,,,\"NAME\",0\r\n" (145 for a number with +; P and O as
"\"\",128,,,,1" and ",2").
Ends on quit, q, SIGINT, SIGTERM or SIGHUP.
)";
  return help;
}

}  // namespace zintor::modem
