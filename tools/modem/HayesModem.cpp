#include "tools/modem/HayesModem.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/text/Ascii.h"
#include "tools/modem/GsmCommands.h"

namespace zintor::modem {
namespace {

constexpr std::size_t kLineLimit = 255;  // a longer command is cut, as a modem's buffer would

// The number after a command letter; none is 0.
int TakeNumber(std::string_view text, std::size_t& i) {
  int value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    value = std::min(value * 10 + (text[i] - '0'), 999);
    ++i;
  }
  return value;
}

// The final result of the call ending now: its own, else the standing one.
std::string CallResult(HayesModem& m) {
  return std::exchange(m.callResult, std::nullopt).value_or(m.finalResult);
}

// Goes on hook; returns the final result when a call ended.
std::optional<std::string> HangUp(HayesModem& m) {
  const bool inCall = m.offHook;
  m.offHook = m.online = false;
  if (!inCall) return std::nullopt;
  return CallResult(m);
}

enum class Outcome { kOk, kError, kDialling };

// Carries out the commands after "AT" in `text` (upper case), one letter at a time.
Outcome RunCommands(HayesModem& m, std::string_view text, std::optional<std::string>& ended) {
  std::size_t i = 2;
  while (i < text.size()) {
    const char letter = text[i++];
    switch (letter) {
      case ' ':
        break;
      case 'E':
      case 'V':
      case 'Q': {
        const int value = TakeNumber(text, i);
        if (value > 1) return Outcome::kError;
        (letter == 'E' ? m.echo : letter == 'V' ? m.verbal : m.quiet) = value == 1;
        break;
      }
      case 'Z':
        TakeNumber(text, i);
        m.echo = m.verbal = true;
        m.quiet = false;
        if (auto result = HangUp(m)) ended = result;
        break;
      case 'H':
        if (TakeNumber(text, i) == 0) {  // H1 takes the line: nothing to do
          if (auto result = HangUp(m)) ended = result;
        }
        break;
      case 'D': {
        // The rest of the line is the number. A trailing ';' stays in command mode.
        const bool stay = text.back() == ';';
        m.offHook = true;
        m.online = !stay;
        m.plusRun = 0;
        m.callResult.reset();
        if (!m.nextResults.empty()) {
          m.callResult = m.nextResults.front();
          m.nextResults.erase(m.nextResults.begin());
        }
        return stay ? Outcome::kOk : Outcome::kDialling;
      }
      case '&':
        if (i < text.size()) ++i;
        TakeNumber(text, i);
        break;
      case 'S':
        TakeNumber(text, i);
        if (i < text.size() && (text[i] == '=' || text[i] == '?')) ++i;
        TakeNumber(text, i);
        break;
      case '+':
      case '%':
      case '\\':
      case '#':
        return Outcome::kOk;  // extended commands take the rest of the line
      default:
        if (letter < 'A' || letter > 'Z') return Outcome::kError;
        TakeNumber(text, i);
    }
  }
  return Outcome::kOk;
}

void RunLine(HayesModem& m, std::string command, HayesReply& reply) {
  if (command.empty()) return;
  const std::string upper = ToUpper(command);
  reply.heard.push_back(std::move(command));
  if (upper.size() < 2 || upper[0] != 'A' || upper[1] != 'T') return;  // not for the modem

  const bool refused = std::any_of(m.refused.begin(), m.refused.end(), [&](const auto& pattern) {
    return CommandMatches(pattern, upper);
  });
  if (refused) {
    reply.now += ResultBytes(m, "ERROR");
    return;
  }
  if (m.gsm && RunGsmCommand(m, upper, reply)) return;
  std::optional<std::string> ended;  // the final result of a call that ended
  switch (RunCommands(m, upper, ended)) {
    case Outcome::kOk:
      reply.now += ResultBytes(m, "OK");
      break;
    case Outcome::kError:
      reply.now += ResultBytes(m, "ERROR");
      break;
    case Outcome::kDialling:
      break;  // the call's own result comes at its end
  }
  if (ended && !ended->empty()) reply.afterHangup += ResultBytes(m, *ended);
}

}  // namespace

void HearByte(HayesModem& m, char byte, HayesReply& reply) {
  if (m.messageTo) {
    HearMessageByte(m, byte, reply);
    return;
  }
  if (m.online) {
    // Data for the far end; only a run of three plus signs means something to the modem.
    if (byte != '+') {
      m.plusRun = 0;
    } else if (++m.plusRun == 3) {
      m.online = false;
      m.plusRun = 0;
      m.escapeTail = true;
      m.escapeHeard = "+++";
      reply.now += ResultBytes(m, "OK");
    }
    return;
  }
  if (m.escapeTail) {
    if (byte == '+') {
      m.escapeHeard += byte;
      return;
    }
    m.escapeTail = false;
    reply.heard.push_back(std::exchange(m.escapeHeard, {}));
    if (byte == '\r') return;
  }
  if (byte == '\n') return;
  if (m.echo) reply.echo += byte;
  if (byte == '\r') {
    RunLine(m, std::exchange(m.line, {}), reply);
  } else if (byte == '\b' || byte == '\x7F') {
    if (!m.line.empty()) m.line.pop_back();
  } else if (m.line.size() < kLineLimit) {
    m.line += byte;
  }
}

std::string ResultBytes(const HayesModem& m, std::string_view word) {
  if (m.quiet) return {};
  if (m.verbal) return "\r\n" + std::string(word) + "\r\n";
  static constexpr std::array<std::pair<std::string_view, int>, 7> kCodes{{{"OK", 0},
                                                                           {"CONNECT", 1},
                                                                           {"RING", 2},
                                                                           {"NO CARRIER", 3},
                                                                           {"ERROR", 4},
                                                                           {"NO DIAL TONE", 6},
                                                                           {"BUSY", 7}}};
  for (const auto& [name, code] : kCodes) {
    if (name == word) return std::to_string(code) + "\r";
  }
  return std::string(word) + "\r";
}

std::string DropCall(HayesModem& m) {
  if (!m.offHook) return {};
  m.offHook = m.online = m.escapeTail = false;
  m.plusRun = 0;
  const std::string result = CallResult(m);
  return result.empty() ? std::string() : ResultBytes(m, result);
}

void DropDtr(HayesModem& m) {
  HayesModem fresh;
  static_cast<ModemBehaviour&>(fresh) = std::move(static_cast<ModemBehaviour&>(m));
  m = std::move(fresh);
}

bool CommandMatches(std::string_view pattern, std::string_view command) {
  const std::string p = ToUpper(pattern);
  const std::string c = ToUpper(command);
  if (!p.empty() && p.back() == '*') return c.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0;
  return p == c;
}

}  // namespace zintor::modem
