// Any bytes from the modem, split into reads at any points: the caller-ID reader's memory stays
// bounded, the bytes it passes on for ring counting do not depend on how the reads were split,
// and whatever the caller's fields hold, only digits are ever to be dialled and only printable
// ASCII without quotes is ever shown, within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dispatcher/CallerId.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Shown(const std::string& text) {
  for (char c : text)
    if (c < ' ' || c > '~' || c == '"' || c == '\'' || c == '`') return false;
  return text.size() <= zintor::kCallerFieldLimit;
}

// Reads `bytes` in reads that end after each 0xFE byte (kept in the bytes) when `split`, else in
// one.
std::string Passed(std::string_view bytes, bool split, zintor::Caller& caller) {
  zintor::CallerIdReader r;
  std::string passed;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (split && static_cast<unsigned char>(bytes[i]) == 0xFE) {
      passed += zintor::ReadCallerId(r, bytes.substr(start, i + 1 - start));
      start = i + 1;
    }
    Check(r.line.size() <= zintor::kCallerLineLimit);
  }
  passed += zintor::ReadCallerId(r, bytes.substr(start));
  Check(r.line.size() <= zintor::kCallerLineLimit &&
        r.start.size() <= zintor::kCallerLineLimit + 1);
  caller = r.block.caller;
  return passed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zintor::Caller whole, split;
  const std::string passed = Passed(bytes, false, whole);
  Check(Passed(bytes, true, split) == passed);
  Check(passed.size() <= bytes.size());
  Check(split.digits == whole.digits && split.number == whole.number && split.name == whole.name);
  for (const zintor::Caller* c : {&whole, &split}) {
    Check(c->digits.size() <= zintor::kCallerDigitsLimit);
    for (char d : c->digits) Check(d >= '0' && d <= '9');
    Check(Shown(c->number) && Shown(c->name) && Shown(c->called));
    Check(c->kind == zintor::Caller::Number::kGiven || (c->number.empty() && c->digits.empty()));
  }
  return 0;
}
