#include "dispatcher/CallerIdForms.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dispatcher/CallerIdMessage.h"
#include "platform/text/Ascii.h"
#include "platform/text/TrimBlanks.h"

namespace zintor {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kToTag = "TO:";
constexpr std::size_t kShortestNumberAlone = 3;  // shorter lines of digits are result codes

// The fields of a block, one bit each.
enum Bit : unsigned { kDateBit = 1, kTimeBit = 2, kNumberBit = 4, kNameBit = 8, kCalledBit = 16 };

// The parameter types of caller-ID messages.
enum Parameter : unsigned {
  kDateTime = 0x01,
  kCallerNumber = 0x02,
  kDialableNumber = 0x03,
  kNoNumberReason = 0x04,
  kCallerName = 0x07,
  kNoNameReason = 0x08,
};

std::string_view Trim(std::string_view text) {
  return TrimBlanks(text, kBlanks);
}

// Marks `bits` as given by the block; a field the block already has starts a new one, as does a
// date, forgetting the caller before it.
void Give(CallerBlock& b, unsigned bits, bool startsBlock = false) {
  if (startsBlock || (b.fields & bits) != 0) b = {};
  b.fields |= bits;
}

void SetNumber(Caller& c, std::string_view raw) {
  const std::string_view value = Trim(raw);
  c.number.clear();
  c.digits.clear();
  if (value == "P") {
    c.kind = Caller::Number::kPrivate;
  } else if (value == "O") {
    c.kind = Caller::Number::kOutOfArea;
  } else if (value.empty()) {
    c.kind = Caller::Number::kUnknown;
  } else {
    c.kind = Caller::Number::kGiven;
    c.number = CleanCallerText(value);
    for (char d : value)
      if (IsDigit(d) && c.digits.size() < kCallerDigitsLimit) c.digits += d;
  }
}

// Why there is no number: "P" is a private caller, anything else one out of the area.
void SetNoNumber(Caller& c, std::string_view reason) {
  SetNumber(c, Trim(reason) == "P" ? "P" : "O");
}

void SetName(Caller& c, std::string_view raw) {
  const std::string_view value = Trim(raw);
  // A name withheld or not known comes as the same letters as such a number.
  c.name = value == "P" || value == "O" ? std::string() : CleanCallerText(value);
}

void TakeParameter(CallerBlock& b, const CallerIdParameter& p) {
  switch (p.type) {
    case kDateTime:
      b.fields |= kTimeBit;
      break;
    case kCallerNumber:
    case kDialableNumber:
      b.fields |= kNumberBit;
      SetNumber(b.caller, p.value);
      break;
    case kNoNumberReason:
      b.fields |= kNumberBit;
      SetNoNumber(b.caller, p.value);
      break;
    case kCallerName:
      b.fields |= kNameBit;
      SetName(b.caller, p.value);
      break;
    case kNoNameReason:
      b.fields |= kNameBit;
      b.caller.name.clear();
      break;
    default:
      break;
  }
}

// The fields of a +CLIP line: split at the commas outside quotes, quotes dropped.
std::vector<std::string> ClipFields(std::string_view value) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : value) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

void TakeClip(CallerBlock& b, std::string_view value) {
  const std::vector<std::string> f = ClipFields(value);
  const auto field = [&](std::size_t i) { return i < f.size() ? Trim(f[i]) : std::string_view(); };
  Give(b, kNumberBit | kNameBit);
  const std::string_view validity = field(5);
  if (validity == "1") {
    SetNumber(b.caller, "P");
  } else if (validity == "2") {
    SetNumber(b.caller, "O");
  } else {
    SetNumber(b.caller, field(0));
  }
  SetName(b.caller, field(4));
}

// A caller's number, then (after `mark`) the number called.
void TakeNumberAndCalled(CallerBlock& b, std::string_view value, std::string_view mark) {
  const auto at = value.find(mark);
  const std::string_view called = at == value.npos ? "" : Trim(value.substr(at + mark.size()));
  Give(b, called.empty() ? kNumberBit : kNumberBit | kCalledBit);
  SetNumber(b.caller, value.substr(0, at));
  b.caller.called = CleanCallerText(called);
}

void TakeField(CallerBlock& b, CallerIdField field, std::string_view value) {
  Caller& c = b.caller;
  switch (field) {
    case CallerIdField::kDate:
      Give(b, kDateBit, true);
      break;
    case CallerIdField::kTime:
      Give(b, kTimeBit);
      break;
    case CallerIdField::kNumber:
      Give(b, kNumberBit);
      SetNumber(c, value);
      break;
    case CallerIdField::kName:
      Give(b, kNameBit);
      SetName(c, value);
      break;
    case CallerIdField::kNoNumber:
      Give(b, kNumberBit);
      SetNoNumber(c, value);
      break;
    case CallerIdField::kNoName:
      Give(b, kNameBit);
      c.name.clear();
      break;
    case CallerIdField::kCalled:
      Give(b, kCalledBit);
      c.called = CleanCallerText(value);
      break;
    case CallerIdField::kParameters:
      // Parameters add to the block they come in, a second line of them as well.
      if (const auto bytes = HexBytes(value))
        if (const auto parameters = ReadParameters(*bytes))
          for (const auto& p : *parameters) TakeParameter(b, p);
      break;
    case CallerIdField::kNumberToCalled:
      TakeNumberAndCalled(b, value, kToTag);
      break;
    case CallerIdField::kRingNumbers:
      TakeNumberAndCalled(b, value, ";");
      break;
    case CallerIdField::kClip:
      TakeClip(b, value);
      break;
    case CallerIdField::kMessage:
    case CallerIdField::kDigitsAlone:
      break;
  }
}

// A line that is a caller-ID line by what it holds as a whole.
bool TakeWholeLine(CallerBlock& b, CallerIdField field, std::string_view line) {
  if (field == CallerIdField::kMessage) {
    const auto message = ReadOnHookMessage(line);
    if (!message) return false;
    if (!message->checked) {
      b.caller.failedCheck = true;  // the message is ignored, and the ring's line says so
      return true;
    }
    b = {};
    for (const auto& p : message->parameters) TakeParameter(b, p);
    return true;
  }
  if (field == CallerIdField::kDigitsAlone) {
    if (line.size() < kShortestNumberAlone || !std::all_of(line.begin(), line.end(), IsDigit))
      return false;
    Give(b, kNumberBit);
    SetNumber(b.caller, line);
    return true;
  }
  return false;
}

}  // namespace

Opening CallerIdOpening(std::string_view start, bool& ring) {
  ring = false;
  Opening opening = Opening::kNo;
  for (const CallerIdForm& form : kCallerIdForms) {
    const std::string_view tag = form.tag;
    if (tag.empty()) continue;
    const std::size_t shared = std::min(start.size(), tag.size());
    if (start.substr(0, shared) != tag.substr(0, shared)) continue;
    if (start.size() < tag.size()) {
      opening = Opening::kMaybe;
      continue;
    }
    ring = ring || form.field == CallerIdField::kRingNumbers;
    const std::string_view rest = TrimBlanks(start.substr(tag.size()), kBlanks);
    if (rest.empty()) {
      opening = Opening::kMaybe;
    } else if (rest.front() == form.separator) {
      return Opening::kYes;
    }
  }
  return opening;
}

void TakeCallerIdLine(CallerBlock& b, std::string_view line) {
  line = Trim(line);
  for (const CallerIdForm& form : kCallerIdForms) {
    if (form.tag.empty()) {
      if (TakeWholeLine(b, form.field, line)) return;
      continue;
    }
    if (line.substr(0, form.tag.size()) != form.tag) continue;
    const std::string_view rest = Trim(line.substr(form.tag.size()));
    if (rest.empty() || rest.front() != form.separator) continue;
    TakeField(b, form.field, Trim(rest.substr(1)));
    return;
  }
}

}  // namespace zintor
