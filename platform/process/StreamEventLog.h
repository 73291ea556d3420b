#pragma once
#include "platform/Clock.h"
#include "platform/EventLog.h"

namespace zintor {

// Event lines on an output that is not a terminal (on a terminal the screen shows what happens,
// and nothing is written): the local date and time ("2026-12-13 03:15:07 "), the text in UTF-8
// and a line end. The stamp is left out when the environment variable JOURNAL_STREAM is set: the
// system journal stamps the lines itself. Each line goes out in one write, so that the lines of
// several programs sharing the output never mix.
class StreamEventLog : public EventLog {
 public:
  // `fd` stays the caller's to close.
  StreamEventLog(Clock& clock, int fd);

  void Line(std::string_view cp437) override;
  void LineAt(std::string_view cp437, const DateTime& at) override;

 private:
  Clock& clock_;
  int fd_;
  bool active_;
  bool stamped_;
};

}  // namespace zintor
