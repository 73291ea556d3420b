#pragma once
#include <string_view>

#include "platform/Clock.h"

namespace zintor {

// What happens in a program, a line per event, for a reader who cannot see its screen: a file, a
// pipe, the system journal.
class EventLog {
 public:
  virtual ~EventLog() = default;
  // One event: CP437 text without a line end.
  virtual void Line(std::string_view cp437) = 0;
  // One event that happened at `at`, local time: a stamped line carries that time, not the time
  // of writing, so that it agrees with a record made of the same instant.
  virtual void LineAt(std::string_view cp437, const DateTime& at) {
    (void)at;
    Line(cp437);
  }
};

}  // namespace zintor
