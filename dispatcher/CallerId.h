#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zintor {

// Who rang, as a modem with caller ID switched on reports it between the first and the second
// ring: a block of lines such as "DATE = 1213", "TIME = 0315", "NMBR = 5551234" and
// "NAME = JOHN DOE" (some modems leave out the blanks around '=').
struct Caller {
  enum class Number { kUnknown, kGiven, kPrivate, kOutOfArea };
  Number kind = Number::kUnknown;  // "NMBR = P" is private, "NMBR = O" out of the area
  std::string number;              // kGiven only: as the line gave it
  std::string name;                // empty: none given
};

// A line longer than this is dropped whole; a number or a name keeps at most kCallerFieldLimit
// characters, printable ASCII only. So a line that never ends cannot grow memory.
inline constexpr std::size_t kCallerLineLimit = 80;
inline constexpr std::size_t kCallerFieldLimit = 32;

// Reads caller-ID blocks out of the modem's output, chunk by chunk, lines split across chunks
// anywhere, and passes on the rest of the output for the ring watcher to count rings in.
struct CallerIdReader {
  Caller caller;             // what the latest block said
  std::string line;          // the line being received
  bool lineTooLong = false;  // the line being received is dropped when it ends
  unsigned blockFields = 0;  // the fields the latest block has given, one bit each
  std::string held;          // the start of the line, held back while it may open a field
  bool inField = false;      // the line being received is a field: nothing of it is passed on
};

// Takes the bytes of one pass. Lines end at CR or LF. A line "DATE", "TIME", "NMBR" or "NAME",
// with or without blanks around '=', is a field of a block; other lines are left alone. A DATE
// line, or a field the block already has, starts a new block and forgets the caller before it.
// Gives back the bytes in which rings are to be counted: all of them in order, less the fields,
// so a caller named "RINGO" is no ring. The bytes of a line that may still become a field wait
// for the next byte of that line; any other byte (a RING among them) is passed on at once.
std::string ReadCallerId(CallerIdReader& r, std::string_view chunk);

// The caller as the ring's event line names it: "from 5551234 JOHN DOE", "from a private number";
// empty when no block has said anything about the caller.
std::string CallerText(const Caller& c);

}  // namespace zintor
