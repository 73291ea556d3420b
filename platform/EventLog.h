#pragma once
#include <string_view>

#include "platform/Clock.h"

namespace zintor {

// How much an event matters, as the system journal ranks its lines.
enum class EventLevel {
  kError = 3,    // the fatal report
  kWarning = 4,  // a page that failed, a device or initialisation problem
  kNotice = 5,   // a page made and logged
  kInfo = 6,     // rings and the status line's texts
};

// What happens in a program, a line per event, for a reader who cannot see its screen: a file, a
// pipe, the system journal.
class EventLog {
 public:
  virtual ~EventLog() = default;
  // One event: CP437 text without a line end.
  virtual void Line(EventLevel level, std::string_view cp437) = 0;
  void Line(std::string_view cp437) { Line(EventLevel::kInfo, cp437); }
  // One event that happened at `at`, local time: a stamped line carries that time, not the time
  // of writing, so that it agrees with a record made of the same instant.
  virtual void LineAt(EventLevel level, std::string_view cp437, const DateTime& at) {
    (void)at;
    Line(level, cp437);
  }
};

}  // namespace zintor
