#include "dispatcher/CallerId.h"

#include <array>
#include <utility>

#include "platform/text/TrimBlanks.h"

namespace zintor {
namespace {

enum Field : unsigned { kDate = 1, kTime = 2, kNumber = 4, kName = 8 };

constexpr std::array<std::pair<std::string_view, Field>, 4> kFields{
    {{"DATE", kDate}, {"TIME", kTime}, {"NMBR", kNumber}, {"NAME", kName}}};

constexpr std::string_view kBlanks = " \t";

bool IsBlank(char c) {
  return kBlanks.find(c) != std::string_view::npos;
}

// A field's value as kept: printable ASCII only, without blanks at its ends, cut to the limit.
std::string FieldValue(std::string_view raw) {
  std::string printable;
  for (char c : raw)
    if (c >= ' ' && c <= '~') printable += c;
  std::string value(TrimBlanks(printable, kBlanks));
  if (value.size() > kCallerFieldLimit) value.resize(kCallerFieldLimit);
  return value;
}

void TakeField(CallerIdReader& r, Field field, std::string value) {
  if (field == kDate || (r.blockFields & field) != 0) {
    r.caller = {};
    r.blockFields = 0;
  }
  r.blockFields |= field;
  Caller& c = r.caller;
  if (field == kNumber) {
    c.number.clear();
    if (value == "P") {
      c.kind = Caller::Number::kPrivate;
    } else if (value == "O") {
      c.kind = Caller::Number::kOutOfArea;
    } else if (value.empty()) {
      c.kind = Caller::Number::kUnknown;
    } else {
      c.kind = Caller::Number::kGiven;
      c.number = std::move(value);
    }
  } else if (field == kName) {
    // A name withheld or not known comes as the same letters as such a number.
    c.name = value == "P" || value == "O" ? std::string() : std::move(value);
  }
}

void TakeLine(CallerIdReader& r, std::string_view line) {
  line = TrimBlanks(line, kBlanks);
  for (const auto& [tag, field] : kFields) {
    if (line.substr(0, tag.size()) != tag) continue;
    const std::string_view rest = TrimBlanks(line.substr(tag.size()), kBlanks);
    if (rest.empty() || rest.front() != '=') return;
    TakeField(r, field, FieldValue(rest.substr(1)));
    return;
  }
}

// Whether `start` (a line's start, blanks in front left out) opens a field: a tag, then blanks,
// then '='. A start that may still grow into one is `kMaybe`.
enum class Opening { kNo, kMaybe, kYes };
Opening FieldOpening(std::string_view start) {
  for (const auto& entry : kFields) {
    const std::string_view tag = entry.first;
    const std::size_t shared = std::min(start.size(), tag.size());
    if (start.substr(0, shared) != tag.substr(0, shared)) continue;
    if (start.size() <= tag.size()) return Opening::kMaybe;
    const std::string_view rest = TrimBlanks(start.substr(tag.size()), kBlanks);
    if (rest.empty()) return Opening::kMaybe;
    if (rest == "=") return Opening::kYes;
  }
  return Opening::kNo;
}

// One byte of a line for the ring watcher: passed on, held back, or dropped as part of a field.
void PassOn(CallerIdReader& r, char c, std::string& out) {
  if (r.inField) return;
  if (r.held.empty() && IsBlank(c)) {
    out += c;
    return;
  }
  r.held += c;
  switch (r.held.size() > kCallerLineLimit ? Opening::kNo : FieldOpening(r.held)) {
    case Opening::kYes:
      r.inField = true;
      r.held.clear();
      break;
    case Opening::kNo:
      out += r.held;
      r.held.clear();
      break;
    case Opening::kMaybe:
      break;
  }
}

}  // namespace

std::string ReadCallerId(CallerIdReader& r, std::string_view chunk) {
  std::string out;
  out.reserve(chunk.size());
  for (char c : chunk) {
    if (c == '\r' || c == '\n') {
      if (!r.lineTooLong) TakeLine(r, r.line);
      r.line.clear();
      r.lineTooLong = false;
      out += r.held;  // a line that ended before it could open a field
      r.held.clear();
      r.inField = false;
      out += c;
      continue;
    }
    PassOn(r, c, out);
    if (r.lineTooLong) {
      continue;
    } else if (r.line.size() == kCallerLineLimit) {
      r.line.clear();
      r.lineTooLong = true;
    } else {
      r.line += c;
    }
  }
  return out;
}

std::string CallerText(const Caller& c) {
  std::string who;
  switch (c.kind) {
    case Caller::Number::kGiven:
      who = c.number;
      break;
    case Caller::Number::kPrivate:
      who = "a private number";
      break;
    case Caller::Number::kOutOfArea:
      who = "a number out of the area";
      break;
    case Caller::Number::kUnknown:
      break;
  }
  if (!c.name.empty()) who += (who.empty() ? "" : " ") + c.name;
  return who.empty() ? who : "from " + who;
}

}  // namespace zintor
