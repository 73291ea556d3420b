#include "tools/modem/ModemOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace zintor::modem {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::optional<double> Seconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value) || value < 0 || value > 1e6) return std::nullopt;
  return value;
}

// The options that take a value.
bool TakesValue(const std::string& name) {
  static constexpr std::string_view kNames[] = {
      "--link",       "--control", "--log",      "--refuse",       "--result",   "--result-delay",
      "--ring-every", "--rings",   "--ring-gap", "--vanish-after", "--caller-id"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::optional<int> Count(const std::string& text) {
  if (text.empty() || text.size() > 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoi(text);
}

}  // namespace

std::optional<std::string> FinalResultName(std::string_view name) {
  const std::string upper = Upper(name);
  if (upper == "NONE") return std::string();
  if (upper == "NO CARRIER" || upper == "BUSY" || upper == "NO DIAL TONE") return upper;
  return std::nullopt;
}

std::optional<ModemOptions> ParseModemOptions(const std::vector<std::string>& args,
                                              std::string& error) {
  ModemOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.erase(eq);
    }
    if (name == "--help" || name == "-h") {
      o.help = true;
      continue;
    }
    if (name == "--verbose" || name == "-v") {
      o.verbose = true;
      continue;
    }
    if (name == "--caller-id-compact") {
      o.callerIdCompact = true;
      continue;
    }
    if (!TakesValue(name)) {
      error = (name.rfind("-", 0) == 0 ? "unknown option " : "unknown argument ") + name;
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 == args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    }
    const auto bad = [&](const char* what) {
      error = name + ": " + what + ", not \"" + *value + "\"";
      return std::nullopt;
    };
    if (name == "--link") {
      o.link = *value;
    } else if (name == "--control") {
      o.control = *value;
    } else if (name == "--log") {
      o.log = *value;
    } else if (name == "--caller-id") {
      const std::string_view text = *value;
      const auto comma = text.find(',');
      o.callerId =
          MakeCallerIdCall(text.substr(0, comma), comma == text.npos ? "" : text.substr(comma + 1));
      if (!o.callerId) return bad("NUMBER[,NAME] in printable characters, no blank in the number");
    } else if (name == "--refuse") {
      if (value->empty()) return bad("a command");
      o.refuse.push_back(*value);
    } else if (name == "--result") {
      const auto result = FinalResultName(*value);
      if (!result) return bad("\"NO CARRIER\", \"BUSY\", \"NO DIAL TONE\" or none");
      o.result = *result;
    } else if (name == "--result-delay" || name == "--ring-every" || name == "--ring-gap" ||
               name == "--vanish-after") {
      const auto seconds = Seconds(*value);
      if (!seconds) return bad("seconds");
      // A timer that rings every 0 seconds would never ring at all.
      if (name == "--ring-every" && *seconds == 0) return bad("seconds above 0");
      const auto time = std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::duration<double>(*seconds));
      if (name == "--result-delay") {
        o.resultDelay = time;
      } else if (name == "--ring-every") {
        o.ringEvery = time;
      } else if (name == "--ring-gap") {
        o.ringGap = time;
      } else {
        o.vanishAfter = time;
      }
    } else {  // --rings
      const auto count = Count(*value);
      if (!count) return bad("a count");
      o.rings = *count;
    }
  }
  return o;
}

std::string ModemHelp() {
  return R"(Usage: zinmodem [OPTION]...
Plays a Hayes modem on a pseudo-terminal, so that zintor can be tried without one.
The first line on standard output is the device to use as zintor's port.

Options:
  --link PATH          also make PATH a symbolic link to the device (an existing link is
                       replaced; the link is removed on exit)
  --control PATH       read control commands, one per line, from the FIFO at PATH (made if
                       missing, and then removed on exit)
  --log FILE           append one line per command heard: the monotonic clock in seconds
                       with milliseconds, a blank, the command (\r, \n, \xHH for others)
  --refuse TEXT        answer ERROR to the command TEXT (any case; a final * matches every
                       command that begins with the rest); may be given more than once
  --result TEXT        final result after ATH (or ATZ) ends a call: "NO CARRIER" (default),
                       "BUSY", "NO DIAL TONE", or none to send nothing
  --result-delay SEC   seconds from the OK of the hang-up to the final result (default 0.5)
  --ring-every SEC     send RING every SEC seconds (more than 0) while on hook; the first
                       comes SEC seconds after the first command heard
  --rings N            stop the timed rings after N of them (default: no limit)
  --ring-gap SEC       seconds between the rings of the control command "ring N" (default 1)
  --vanish-after SEC   close the pseudo-terminal SEC seconds after the first command heard,
                       as if the modem were unplugged
  --caller-id NUMBER[,NAME]
                       announce this caller after the first RING of each ring series (the
                       first RING after the start and after each dial); NUMBER P is a
                       private caller, O one out of the area
  --caller-id-compact  write the caller-ID lines without blanks around = (NMBR=5551234)
  -v, --verbose        report on standard error what the modem hears and sends
  -h, --help           show this text
  --version            show the version (given alone)

Keys, when standard input is a terminal: r rings once, v vanishes, q quits.

Control commands:
  ring                 send RING now
  ring N               send N rings, --ring-gap seconds apart
  result TEXT          set the final result: NO CARRIER, BUSY, NO DIAL TONE or none
  hangup-line          the far end hangs up: a modem off hook goes on hook and sends the
                       final result at once
  refuse TEXT          answer ERROR to TEXT from now on (as --refuse)
  accept TEXT          stop refusing TEXT
  send TEXT            send TEXT to the computer as it stands (\r, \n, \t, \\, \xHH escapes)
  caller-id NUMBER [NAME]
                       announce this caller after the next RING (P private, O out of the
                       area), in place of --caller-id
  vanish               close the pseudo-terminal, as if the modem were unplugged
  quit                 end zinmodem

The modem: characters are taken one at a time, a command ends at CR, LF is ignored and
backspace deletes. Echo is on (ATE0 and ATE1 switch it); results are words (ATV0 numbers,
ATQ1 none). Every AT command is answered OK (AT+VCID=1 and AT#CID=1, which switch caller ID
on in real modems, among them), except a refused one (ERROR). ATD dials and stays off hook
with no result until "+++" (three or more plus signs, a CR after them is swallowed), which
answers OK; ATH then answers OK and, after --result-delay, the final result. ATZ restores
echo, words and results. RING is "\r\nRING\r\n". A caller is announced half a --ring-gap
after its RING: "\r\nDATE = MMDD\r\nTIME = HHMM\r\nNMBR = NUMBER\r\nNAME = NAME\r\n"
(no NAME line without a name).
Ends on quit, q, SIGINT, SIGTERM or SIGHUP.
)";
}

}  // namespace zintor::modem
