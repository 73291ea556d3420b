#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zintor {

// The modem's output as the ring watcher and the pager call keep it. Each keeps at most
// kModemTextLimit bytes as text between passes: beyond that the head is dropped, and what the
// dropped bytes still mean is kept as a number, so a modem that floods the line cannot grow
// memory and no decision comes out differently from keeping every byte. The text left is never
// shorter than the longest word looked for, so a word split across two chunks is still found.
inline constexpr std::size_t kModemTextLimit = 4096;

// The ring watcher's response buffer.
struct ResponseBuffer {
  std::string text;
  std::int64_t heldRings = 0;  // whole "RING"s dropped from the head and not yet counted
};

// Adds the bytes of one pass.
void AppendResponse(ResponseBuffer& r, std::string_view chunk);
// Whether `word` is in the text, case and all.
bool ResponseHas(const ResponseBuffer& r, std::string_view word);
// Takes the first "RING" not yet counted: drops everything up to and including its "R". False,
// and nothing dropped, when there is none.
bool TakeRing(ResponseBuffer& r);
// Drops the head beyond kModemTextLimit; called at the end of each pass that appended.
void LimitResponse(ResponseBuffer& r);
void ClearResponse(ResponseBuffer& r);

// The final results of a dial, as the modem words them.
inline constexpr std::string_view kNoDialTone = "NO DIAL TONE";
inline constexpr std::string_view kNoCarrier = "NO CARRIER";
inline constexpr std::string_view kBusy = "BUSY";

// The pager call's line buffer.
struct LineBuffer {
  std::string text;
  std::int64_t heldLineEnds = 0;  // carriage returns dropped from the head, their lines not yet
  std::string_view heldResult;    // the first final result dropped from the head, if any
  std::string_view result;        // once FinalResultArrived: the final result that came
};

// Adds the bytes of one pass. When the buffer then holds a carriage return: true if it also holds
// "NO DIAL TONE", "NO CARRIER" or "BUSY" anywhere (`result` is then the one that comes first),
// else its first line is dropped.
bool FinalResultArrived(LineBuffer& b, std::string_view chunk);

}  // namespace zintor
