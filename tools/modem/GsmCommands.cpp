/*
 * Adds text-mode short messages and the +CLIP caller line to the emulated Hayes modem.
 * RunGsmCommand answers AT+CMGF and AT+CMGS. A valid AT+CMGS sets messageTo and prompts "> ",
 * after which HearByte hands each byte to HearMessageByte until Ctrl-Z or Esc clears messageTo
 * again. The answer to a sent message comes from nextSmsAnswers before smsAnswer, and a sent one
 * advances messageReference modulo 256.
 */
#include "tools/modem/GsmCommands.h"

#include <algorithm>
#include <utility>

#include "platform/text/Ascii.h"

namespace zintor::modem {
namespace {

constexpr char kCtrlZ = '\x1A';
constexpr char kEsc = '\x1B';
constexpr std::size_t kMessageLimit = 160;  // characters of one text-mode message
constexpr std::size_t kTypedLimit = 1024;   // a longer text is cut as it is typed

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c); });
}

// An information line of an answer, before its final result.
std::string InfoBytes(const HayesModem& m, std::string_view text) {
  // In numeric form (V0) the leading CR LF is left out and the trailing one kept.
  return (m.verbal ? "\r\n" : "") + std::string(text) + "\r\n";
}

// The number of AT+CMGS="<number>"[,<type>]: digits, with '+', '*' or '#' among them.
std::optional<std::string> Recipient(std::string_view args) {
  // For example, "\"+4912\",145" gives "+4912". A comma with no digits after it is rejected, since
  // IsDigits is false on an empty text.
  if (args.size() < 2 || args.front() != '"') return std::nullopt;
  const auto close = args.find('"', 1);
  if (close == args.npos) return std::nullopt;
  const std::string_view number = args.substr(1, close - 1);
  const std::string_view rest = args.substr(close + 1);
  const bool numberOk = !number.empty() && number.find_first_not_of("0123456789+*#") == number.npos;
  if (!numberOk || (!rest.empty() && (rest[0] != ',' || !IsDigits(rest.substr(1))))) {
    return std::nullopt;
  }
  return std::string(number);
}

// The answer to a message ended with Ctrl-Z.
std::string AnswerMessage(HayesModem& m) {
  // A queued answer is used once and removed; the standing answer serves when the queue is empty.
  std::string answer = m.smsAnswer;
  if (!m.nextSmsAnswers.empty()) {
    answer = m.nextSmsAnswers.front();
    m.nextSmsAnswers.erase(m.nextSmsAnswers.begin());
  }
  // An over-long text overrides the chosen answer, though a queued one is still used up. CRs typed
  // between lines count toward the 160.
  if (m.message.size() > kMessageLimit) answer = "305";  // invalid text mode parameter
  // An empty answer sends nothing at all; any answer other than ERROR and SENT becomes a +CMS
  // ERROR number.
  if (answer.empty()) return {};
  if (answer == "ERROR") return ResultBytes(m, "ERROR");
  if (answer != "SENT") return ResultBytes(m, "+CMS ERROR: " + answer);
  // References run 1 to 255, then wrap to 0.
  m.messageReference = (m.messageReference + 1) % 256;
  return InfoBytes(m, "+CMGS: " + std::to_string(m.messageReference)) + ResultBytes(m, "OK");
}

}  // namespace

bool RunGsmCommand(HayesModem& m, std::string_view upper, HayesReply& reply) {
  // rfind at position 0 is a prefix test, and substr(7) is what follows the seven-character name.
  if (upper.rfind("AT+CMGF", 0) == 0) {
    const std::string_view args = upper.substr(7);
    if (args == "=0" || args == "=1") {
      // Setting the mode falls through to OK, as the queries do.
      m.textMode = args == "=1";
    } else if (args == "?") {
      reply.now += InfoBytes(m, m.textMode ? "+CMGF: 1" : "+CMGF: 0");
    } else if (args == "=?") {
      reply.now += InfoBytes(m, "+CMGF: (0,1)");
    } else {
      reply.now += ResultBytes(m, "ERROR");
      return true;
    }
    reply.now += ResultBytes(m, "OK");
    return true;
  }
  if (upper.rfind("AT+CMGS", 0) == 0) {
    const std::string_view args = upper.substr(7);
    if (args == "=?") {
      reply.now += ResultBytes(m, "OK");
      return true;
    }
    // The arguments must begin with '='; anything else gives ERROR.
    const auto number = args.empty() || args[0] != '=' ? std::nullopt : Recipient(args.substr(1));
    if (!number) {
      reply.now += ResultBytes(m, "ERROR");
    } else if (!m.textMode) {
      reply.now += ResultBytes(m, "+CMS ERROR: 302");  // operation not allowed: PDU mode
    } else {
      m.messageTo = *number;
      m.message.clear();
      // From here on messageTo is set, so the following bytes go to HearMessageByte.
      reply.now += "\r\n> ";
    }
    return true;
  }
  return false;
}

void HearMessageByte(HayesModem& m, char byte, HayesReply& reply) {
  if (byte == kCtrlZ || byte == kEsc) {
    // The terminator is logged with the text, so the log shows whether the message was sent or
    // dropped.
    reply.heard.push_back(m.message + byte);
    // Esc answers OK without using up any queued answer.
    reply.now += byte == kEsc ? ResultBytes(m, "OK") : AnswerMessage(m);
    m.messageTo.reset();
    m.message.clear();
    return;
  }
  if (m.echo) reply.echo += byte;
  // A backspace is echoed but removes a byte rather than adding one.
  if (byte == '\b' || byte == '\x7F') {
    if (!m.message.empty()) m.message.pop_back();
    return;
  }
  // Bytes past 1024 are still echoed but dropped. A CR is kept in the text and brings a further
  // prompt; with echo on, the echoed CR is already sent, so only "\n> " follows.
  if (m.message.size() < kTypedLimit) m.message += byte;
  if (byte == '\r') reply.now += m.echo ? "\n> " : "\r\n> ";  // a line more of the message
}

std::string ClipLine(const CallerIdCall& caller) {
  std::string fields;
  if (caller.number == "P" || caller.number == "O") {
    // A withheld number is an empty string of type 128, with the last field saying why: 1 for P, 2
    // for O.
    fields = "\"\",128,,,,";
    fields += caller.number == "P" ? '1' : '2';
  } else {
    const bool international = caller.number[0] == '+';
    // A leading '+' gives type 145, any other number 129. An empty name leaves its field blank.
    fields = "\"" + caller.number + "\"," + (international ? "145" : "129") + ",,,";
    if (!caller.name.empty()) fields += "\"" + caller.name + "\"";
    fields += ",0";
  }
  return "\r\n+CLIP: " + fields + "\r\n";
}

}  // namespace zintor::modem
