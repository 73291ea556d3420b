#include "tools/modem/ControlCommand.h"

#include <algorithm>
#include <cctype>

#include "platform/text/TrimBlanks.h"
#include "tools/modem/EscapedText.h"
#include "tools/modem/ModemOptions.h"

namespace zintor::modem {
namespace {

std::string_view Trim(std::string_view s) {
  return TrimBlanks(s, " \t\r");
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<ControlCommand> ParseControlCommand(std::string_view line, std::string& error) {
  error.clear();
  line = Trim(line);
  if (line.empty()) return std::nullopt;
  const auto space = std::min(line.find_first_of(" \t"), line.size());
  const std::string word = Lower(line.substr(0, space));
  const std::string_view rest = Trim(line.substr(space));
  using Kind = ControlCommand::Kind;
  ControlCommand c;

  const auto noArgument = [&](Kind kind) -> std::optional<ControlCommand> {
    if (!rest.empty()) {
      error = word + " takes nothing after it";
      return std::nullopt;
    }
    c.kind = kind;
    return c;
  };
  const auto needsText = [&](Kind kind) -> std::optional<ControlCommand> {
    if (rest.empty()) {
      error = word + " needs a text";
      return std::nullopt;
    }
    c.kind = kind;
    c.text = rest;
    return c;
  };

  if (word == "ring") {
    c.kind = Kind::kRing;
    if (rest.empty()) return c;
    const bool digits =
        std::all_of(rest.begin(), rest.end(), [](char d) { return d >= '0' && d <= '9'; });
    c.count = digits && rest.size() <= 4 ? std::stoi(std::string(rest)) : 0;
    if (c.count == 0) {
      error = "ring takes a count from 1 to 9999";
      return std::nullopt;
    }
    return c;
  }
  if (word == "result") {
    const auto result = FinalResultName(rest);
    if (!result) {
      error = "result is NO CARRIER, BUSY, NO DIAL TONE or none";
      return std::nullopt;
    }
    c.kind = Kind::kResult;
    c.text = *result;
    return c;
  }
  if (word == "send") {
    auto bytes = UnescapeBytes(rest);
    if (!bytes || bytes->empty()) {
      error = "send needs a text (escapes \\r \\n \\t \\\\ \\xHH)";
      return std::nullopt;
    }
    c.kind = Kind::kSend;
    c.text = std::move(*bytes);
    return c;
  }
  if (word == "caller-id") {
    const auto blank = std::min(rest.find_first_of(" \t"), rest.size());
    const auto caller = MakeCallerIdCall(rest.substr(0, blank), Trim(rest.substr(blank)));
    if (!caller) {
      error = "caller-id takes a number (P private, O out of the area) and a name, if any";
      return std::nullopt;
    }
    c.kind = Kind::kCallerId;
    c.caller = *caller;
    return c;
  }
  if (word == "hangup-line") return noArgument(Kind::kHangupLine);
  if (word == "vanish") return noArgument(Kind::kVanish);
  if (word == "quit") return noArgument(Kind::kQuit);
  if (word == "refuse") return needsText(Kind::kRefuse);
  if (word == "accept") return needsText(Kind::kAccept);
  error = "unknown control command \"" + std::string(line) + "\"";
  return std::nullopt;
}

}  // namespace zintor::modem
