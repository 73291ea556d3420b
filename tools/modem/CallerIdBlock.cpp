/*
 * Builds the text a modem sends to announce an incoming caller, in any of a fixed table of forms.
 * Each table entry pairs a name and a help line with a function that renders a caller and a local
 * time as lines framed by CR LF. CallerIdBlock just calls that function. FindCallerIdFormat and
 * CallerIdFormatNames search and list the table in its order, and MakeCallerIdCall checks the
 * number and name before any form sees them. The hex forms assemble on-hook messages from
 * type-length-value parameters closed by a checksum.
 */
#include "tools/modem/CallerIdBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/text/Ascii.h"
#include "platform/text/TrimBlanks.h"
#include "tools/modem/GsmCommands.h"

namespace zintor::modem {
namespace {

bool Printable(std::string_view text) {
  // Only bytes from space to tilde pass, so CR, LF, tabs and every byte above 126 are refused.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

std::string Two(int n) {
  char digits[8];
  // The value is taken modulo 100, and a month of 3 becomes "03".
  std::snprintf(digits, sizeof digits, "%02d", n % 100);
  return digits;
}

std::string MonthDay(const DateTime& t, std::string_view between = "") {
  return Two(t.month) + std::string(between) + Two(t.day);
}

std::string HourMinute(const DateTime& t, std::string_view between = "") {
  return Two(t.hour) + std::string(between) + Two(t.minute);
}

std::string Line(std::string_view text) {
  return "\r\n" + std::string(text);
}

// The lines, each between CR LF as a modem sends them.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines)
    if (!line.empty()) out += Line(line);
  return out + "\r\n";
}

bool Withheld(const CallerIdCall& call) {
  // Only these two exact strings count as reasons; any other number is sent as a number.
  return call.number == "P" || call.number == "O";
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char digits[3];
  for (char c : bytes) {
    // Each byte becomes two uppercase hex digits; the buffer holds both plus the terminator.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

// A parameter of a caller-ID message: type byte, length byte, the bytes.
std::string Parameter(unsigned type, std::string_view value) {
  // Example: the number 5551234 gives the bytes 02, 07, then the seven digit characters.
  return std::string{static_cast<char>(type), static_cast<char>(value.size())} + std::string(value);
}

// The parameters of the number and the name: 02 the number, or 04 why there is none; 07 the
// name, or 08 why there is none.
std::string CallerParameters(const CallerIdCall& call) {
  // A withheld call sends its "P" or "O" as the reason value, and a missing name always gives
  // reason "O".
  std::string out = Withheld(call) ? Parameter(0x04, call.number) : Parameter(0x02, call.number);
  out += call.name.empty() ? Parameter(0x08, "O") : Parameter(0x07, call.name);
  return out;
}

// A whole on-hook message: type, length, body, and the checksum that makes the bytes add up to 0
// modulo 256 (off by one when `damaged`).
std::string Message(unsigned type, std::string_view body, bool damaged = false) {
  std::string bytes{static_cast<char>(type), static_cast<char>(body.size())};
  bytes += body;
  std::uint8_t sum = 0;
  // Summing in uint8_t wraps modulo 256. Example: bytes totalling 0x1A3 leave sum 0xA3, and the
  // checksum 0x5D brings the total to 0x200, which is 0 modulo 256.
  for (char c : bytes) sum = static_cast<std::uint8_t>(sum + static_cast<unsigned char>(c));
  // A damaged message adds one to the checksum, so its bytes total 1 modulo 256 instead of 0.
  bytes += static_cast<char>(static_cast<std::uint8_t>(-sum + (damaged ? 1 : 0)));
  return Lines({Hex(bytes)});
}

std::string MultipleData(const CallerIdCall& call, const DateTime& t, bool damaged) {
  // The date-time parameter holds eight digits, MMDD then HHMM, ahead of the number and name
  // parameters.
  return Message(0x80, Parameter(0x01, MonthDay(t) + HourMinute(t)) + CallerParameters(call),
                 damaged);
}

// Rockwell's block, with blanks around '=' or without.
std::string Block(const CallerIdCall& call, const DateTime& t, std::string_view equals) {
  const auto field = [&](std::string_view tag, std::string_view value) {
    return std::string(tag) + std::string(equals) + std::string(value);
  };
  return Lines({field("DATE", MonthDay(t)), field("TIME", HourMinute(t)),
                field("NMBR", call.number), call.name.empty() ? "" : field("NAME", call.name)});
}

const CallerIdFormat kFormats[] = {
    {"block", "DATE = MMDD, TIME = HHMM, NMBR = ..., NAME = ... (Rockwell)",
     [](const CallerIdCall& c, const DateTime& t) { return Block(c, t, " = "); }},
    {"compact", "the same without blanks around = (NMBR=5551234)",
     [](const CallerIdCall& c, const DateTime& t) { return Block(c, t, "="); }},
    {"ddn", "DDN_NMBR= NUMBER (Rockwell)",
     [](const CallerIdCall& c, const DateTime&) { return Lines({"DDN_NMBR= " + c.number}); }},
    {"mesg", "DATE, then MESG = hex parameters: number, name (Bell Canada)",
     [](const CallerIdCall& c, const DateTime& t) {
       const std::string parameters = CallerParameters(c);
       // parameters[1] is the length byte of the first parameter, the number or its reason. Split
       // therefore falls just past it, and the second MESG line carries the name parameter.
       // Example: a 7-digit number gives split 9.
       const std::size_t split = 2 + static_cast<unsigned char>(parameters[1]);
       return Lines({"DATE = " + MonthDay(t), "MESG = " + Hex(parameters.substr(0, split)),
                     "MESG = " + Hex(parameters.substr(split))});
     }},
    {"zyxel", "TIME: MM-DD HH:MM, CALLER NUMBER: ..., CALLER NAME: ... (ZyXEL)",
     [](const CallerIdCall& c, const DateTime& t) {
       return Lines(
           {"TIME: " + MonthDay(t, "-") + " " + HourMinute(t, ":"),
            Withheld(c) ? "REASON FOR NO CALLER NUMBER: " + c.number : "CALLER NUMBER: " + c.number,
            c.name.empty() ? "REASON FOR NO CALLER NAME: O" : "CALLER NAME: " + c.name});
     }},
    {"zyxel-isdn", "FM:NUMBER TO:35655023 (ZyXEL ISDN)",
     [](const CallerIdCall& c, const DateTime&) {
       return Lines({"FM:" + c.number + " TO:" + std::string(kCalledNumber)});
     }},
    {"called", "CALLED NUMBER: 35655023 only, no caller (ISDN adapters)",
     [](const CallerIdCall&, const DateTime&) {
       return Lines({"CALLED NUMBER: " + std::string(kCalledNumber)});
     }},
    {"elsa", "RING;NUMBER;35655023 in place of the RING (ELSA)",
     [](const CallerIdCall& c, const DateTime&) {
       // The trailing true marks this form inRing, so it is sent in place of the RING line instead
       // of after it.
       return Lines({"RING;" + c.number + ";" + std::string(kCalledNumber)});
     },
     true},
    {"callers-number", "CALLER'S NUMBER: NUMBER",
     [](const CallerIdCall& c, const DateTime&) {
       return Lines({"CALLER'S NUMBER: " + c.number});
     }},
    {"nbr", "NBR=NUMBER",
     [](const CallerIdCall& c, const DateTime&) { return Lines({"NBR=" + c.number}); }},
    {"callerid", "CallerID: NUMBER",
     [](const CallerIdCall& c, const DateTime&) { return Lines({"CallerID: " + c.number}); }},
    {"diverting", "Diverting number: NUMBER",
     [](const CallerIdCall& c, const DateTime&) {
       return Lines({"Diverting number: " + c.number});
     }},
    {"ndid", "NDID=35655023 only, no caller (Digi, Patton)",
     [](const CallerIdCall&, const DateTime&) {
       return Lines({"NDID=" + std::string(kCalledNumber)});
     }},
    {"clip", "+CLIP: \"NUMBER\",129,,,\"NAME\",0 (GSM)",
     [](const CallerIdCall& c, const DateTime&) { return ClipLine(c); }},
    {"digits", "the number alone on its line (ELINK)",
     [](const CallerIdCall& c, const DateTime&) { return Lines({c.number}); }},
    {"sdmf", "the single-data message in hex, unformatted (AT+VCID=2)",
     [](const CallerIdCall& c, const DateTime& t) {
       // The single-data body is MMDD, HHMM and the number, with no parameter bytes, so neither a
       // withheld reason nor the name is marked apart.
       return Message(0x04, MonthDay(t) + HourMinute(t) + c.number);
     }},
    {"mdmf", "the multiple-data message in hex, unformatted (AT+VCID=2)",
     [](const CallerIdCall& c, const DateTime& t) { return MultipleData(c, t, false); }},
    {"mdmf-damaged", "the same with its checksum off by one, as noise makes it",
     [](const CallerIdCall& c, const DateTime& t) { return MultipleData(c, t, true); }},
};

}  // namespace

std::optional<CallerIdCall> MakeCallerIdCall(std::string_view number, std::string_view name) {
  // Trimming comes first, so blanks at the ends neither fail the blank check nor reach the output.
  number = TrimBlanks(number);
  name = TrimBlanks(name);
  if (number.empty() || number.find(' ') != std::string_view::npos || !Printable(number) ||
      !Printable(name)) {
    return std::nullopt;
  }
  return CallerIdCall{std::string(number), std::string(name)};
}

std::span<const CallerIdFormat> CallerIdFormats() {
  // The span views the static table, so it stays valid for the whole run.
  return kFormats;
}

const CallerIdFormat* FindCallerIdFormat(std::string_view name) {
  for (const CallerIdFormat& format : kFormats) {
    // Only the given name is lowered, and every table name is lowercase, so any case matches.
    // Passing both ranges to std::equal also compares lengths, so a prefix does not match.
    if (std::equal(name.begin(), name.end(), format.name.begin(), format.name.end(),
                   [](char a, char b) { return ToLower(a) == b; }))
      return &format;
  }
  return nullptr;
}

std::string CallerIdFormatNames(std::string_view between) {
  std::string names;
  for (const CallerIdFormat& format : kFormats) {
    // The separator goes only between names, never before the first or after the last.
    if (!names.empty()) names += between;
    names += format.name;
  }
  return names;
}

std::string CallerIdBlock(const CallerIdCall& call, const DateTime& t,
                          const CallerIdFormat& format) {
  return format.write(call, t);
}

}  // namespace zintor::modem
