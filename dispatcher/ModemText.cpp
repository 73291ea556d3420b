#include "dispatcher/ModemText.h"

#include <algorithm>
#include <array>

namespace zintor {
namespace {

constexpr std::string_view kRing = "RING";
constexpr std::array<std::string_view, 3> kFinalResults = {kNoDialTone, kNoCarrier, kBusy};

// How many bytes from the head of `text` go so that kModemTextLimit remain (0 within the limit).
// Every word that starts in the dropped part still ends inside the text, since the words looked
// for are far shorter than the limit.
std::size_t Excess(const std::string& text) {
  return text.size() > kModemTextLimit ? text.size() - kModemTextLimit : 0;
}

// The final result that starts first in `text`, if one starts before `end`; "" when none does.
std::string_view FirstFinalResult(const std::string& text, std::size_t end = std::string::npos) {
  std::string_view first;
  for (std::string_view word : kFinalResults) {
    const auto at = text.find(word);
    if (at < end) {
      first = word;
      end = at;
    }
  }
  return first;
}

}  // namespace

void AppendResponse(ResponseBuffer& r, std::string_view chunk) {
  r.text += chunk;
}

bool ResponseHas(const ResponseBuffer& r, std::string_view word) {
  return r.text.find(word) != std::string::npos;
}

bool TakeRing(ResponseBuffer& r) {
  // Rings held as a number came before all of the text.
  if (r.heldRings > 0) {
    --r.heldRings;
    return true;
  }
  const auto at = r.text.find(kRing);
  if (at == std::string::npos) return false;
  r.text.erase(0, at + 1);
  return true;
}

void LimitResponse(ResponseBuffer& r) {
  const std::size_t cut = Excess(r.text);
  if (cut == 0) return;
  // "RING" cannot overlap itself, so its occurrences are separate and each is one ring. One that
  // starts before the cut is held as a number; what stays of it holds no "R" and matches nothing.
  for (auto at = r.text.find(kRing); at != std::string::npos && at < cut;
       at = r.text.find(kRing, at + kRing.size()))
    ++r.heldRings;
  r.text.erase(0, cut);
}

void ClearResponse(ResponseBuffer& r) {
  r.text.clear();
  r.heldRings = 0;
}

bool FinalResultArrived(LineBuffer& b, std::string_view chunk) {
  b.text += chunk;
  const auto lineEnd = b.text.find('\r');
  if (b.heldLineEnds > 0 || lineEnd != std::string::npos) {
    b.result = b.heldResult.empty() ? FirstFinalResult(b.text) : b.heldResult;
    if (!b.result.empty()) return true;
    // No result is anywhere in the buffer, so dropping a line never loses one. The first line
    // ends at the first carriage return: in the dropped head when one is held there.
    if (b.heldLineEnds > 0) {
      --b.heldLineEnds;
    } else {
      b.text.erase(0, lineEnd + 1);
    }
  }
  const std::size_t cut = Excess(b.text);
  if (cut == 0) return false;
  b.heldLineEnds +=
      std::count(b.text.begin(), b.text.begin() + static_cast<std::ptrdiff_t>(cut), '\r');
  if (b.heldResult.empty()) b.heldResult = FirstFinalResult(b.text, cut);
  b.text.erase(0, cut);
  return false;
}

}  // namespace zintor
