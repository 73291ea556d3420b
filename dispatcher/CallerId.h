#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zintor {

// Who rang, as a modem with caller ID switched on reports it, mostly between the first and the
// second ring. Every field came from the telephone line and is not to be trusted: the texts kept
// hold printable ASCII only (CleanCallerText), and only `digits` ever reaches a dial command.
struct Caller {
  enum class Number { kUnknown, kGiven, kPrivate, kOutOfArea };
  Number kind = Number::kUnknown;  // withheld is private; unavailable is out of the area
  std::string number;              // kGiven only: as the line gave it, cleaned
  std::string digits;              // kGiven only: the first kCallerDigitsLimit digits of it
  std::string name;                // empty: none given
  std::string called;              // the number that was called (ISDN): shown, never dialled
  bool failedCheck = false;        // a caller-ID message failed its checksum and was ignored
};

// The most digits of a caller's number that a dial command carries.
inline constexpr std::size_t kCallerDigitsLimit = 20;
// A text shown of a caller keeps at most this many characters.
inline constexpr std::size_t kCallerFieldLimit = 32;
// Of a longer line only the first this many bytes are read, so that a line that never ends cannot
// grow memory; the longest on-hook message written as hex (516 digits) fits.
inline constexpr std::size_t kCallerLineLimit = 600;

// What the caller-ID lines have said: the caller of the latest block, and which fields that block
// has given (one bit each), so that a field given twice starts the next caller's block.
struct CallerBlock {
  Caller caller;
  unsigned fields = 0;
};

// Reads caller-ID lines out of the modem's output, chunk by chunk, lines split across chunks
// anywhere, and passes on the rest of the output for the ring watcher to count rings in.
struct CallerIdReader {
  CallerBlock block;
  std::string line;        // the line being received: its first kCallerLineLimit bytes
  std::string start;       // its start from the first byte that is not a blank, while undecided
  std::size_t passed = 0;  // the bytes of `start` already passed on
  enum class Line { kUndecided, kOther, kCallerId } kind = Line::kUndecided;
  bool lastWasCr = false;  // the byte before was a carriage return
  bool crLf = false;       // the modem has been seen to end its lines with CR LF
  bool crInLine = false;   // a CR came inside a caller-ID line of a CR LF modem: the end, or not
};

// Takes the bytes of one pass. Lines end at CR or LF; once the modem has ended a line with CR LF,
// a lone CR inside a caller-ID line (in a name, say) is part of it. A line in one of the forms of
// the caller-ID table (CallerIdForms.h) updates the caller. Gives back the bytes in which rings
// are to be counted: all of them in order, less the caller-ID lines, so a caller named "RINGO" is
// no ring; a line "RING;5551234" gives its "RING". The bytes of a line that may still become a
// caller-ID line wait for the next byte of that line; any other byte is passed on at once.
std::string ReadCallerId(CallerIdReader& r, std::string_view chunk);

// Forgets the caller: the next one starts with nothing known. The line being received goes on.
void ForgetCaller(CallerIdReader& r);

// A text from the line as it may be shown: runs of control bytes, quotes and bytes that are not
// printable ASCII become one '?', blanks and such bytes at the ends are dropped, and the text is
// cut to `limit` characters.
std::string CleanCallerText(std::string_view raw, std::size_t limit = kCallerFieldLimit);

// The caller as the ring's event line names it: "from 5551234 JOHN DOE", "from a private number",
// "from 5551234 to 35655023"; empty when nothing is known. A failed message is said after it.
std::string CallerText(const Caller& c);

}  // namespace zintor
