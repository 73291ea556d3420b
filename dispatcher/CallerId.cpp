#include "dispatcher/CallerId.h"

#include "dispatcher/CallerIdForms.h"

namespace zintor {
namespace {

using Line = CallerIdReader::Line;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A byte never shown as it came: a control byte, a quote, or one that is not printable ASCII.
bool IsUnfit(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < ' ' || u > '~' || c == '"' || c == '\'' || c == '`';
}

void AddToLine(CallerIdReader& r, char c) {
  if (r.line.size() < kCallerLineLimit) r.line += c;
}

// The line has ended: read it, and pass on what of it was held back while it might still have
// become a caller-ID line.
void EndLine(CallerIdReader& r, std::string& out) {
  TakeCallerIdLine(r.block, r.line);
  if (r.kind == Line::kUndecided) out.append(r.start, r.passed);
  r.line.clear();
  r.start.clear();
  r.passed = 0;
  r.kind = Line::kUndecided;
}

// One byte of a line for the ring watcher: passed on, held back, or dropped as part of a
// caller-ID line.
void PassOn(CallerIdReader& r, char c, std::string& out) {
  if (r.kind == Line::kCallerId) return;
  if (r.kind == Line::kOther || (r.start.empty() && IsBlank(c))) {
    out += c;
    return;
  }
  r.start += c;
  bool ring = false;
  const Opening opening =
      r.start.size() > kCallerLineLimit ? Opening::kNo : CallerIdOpening(r.start, ring);
  if (opening == Opening::kYes) {
    r.kind = Line::kCallerId;
    return;
  }
  if (opening == Opening::kNo || ring) {
    out.append(r.start, r.passed);
    r.passed = r.start.size();
  }
  if (opening == Opening::kNo) r.kind = Line::kOther;
}

}  // namespace

std::string ReadCallerId(CallerIdReader& r, std::string_view chunk) {
  std::string out;
  out.reserve(chunk.size());
  for (char c : chunk) {
    if (r.crInLine) {
      r.crInLine = false;
      if (c == '\n') {
        EndLine(r, out);
        out += "\r\n";
        continue;
      }
      AddToLine(r, '\r');  // not the line's end: a byte of the line
    }
    if (c == '\r' && r.kind == Line::kCallerId && r.crLf) {
      r.crInLine = true;
      continue;
    }
    if (c == '\r' || c == '\n') {
      r.crLf = r.crLf || (c == '\n' && r.lastWasCr);
      r.lastWasCr = c == '\r';
      EndLine(r, out);
      out += c;
      continue;
    }
    r.lastWasCr = false;
    PassOn(r, c, out);
    AddToLine(r, c);
  }
  return out;
}

void ForgetCaller(CallerIdReader& r) {
  r.block = {};
}

std::string CleanCallerText(std::string_view raw, std::size_t limit) {
  const auto dropped = [](char c) { return c == ' ' || IsUnfit(c); };
  while (!raw.empty() && dropped(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && dropped(raw.back())) raw.remove_suffix(1);
  std::string text;
  bool unfitBefore = false;
  for (char c : raw) {
    if (text.size() == limit) break;
    const bool unfit = IsUnfit(c);
    if (!unfit) {
      text += c;
    } else if (!unfitBefore) {
      text += '?';
    }
    unfitBefore = unfit;
  }
  return text;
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
  std::string text = who.empty() ? who : "from " + who;
  const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  if (!c.called.empty()) add("to " + c.called);
  if (c.failedCheck) add("(a caller-ID message failed its check and was ignored)");
  return text;
}

}  // namespace zintor
