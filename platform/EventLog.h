#pragma once
#include <string_view>

namespace zintor {

// What happens in a program, a line per event, for a reader who cannot see its screen: a file, a
// pipe, the system journal.
class EventLog {
 public:
  virtual ~EventLog() = default;
  // One event: CP437 text without a line end.
  virtual void Line(std::string_view cp437) = 0;
};

}  // namespace zintor
