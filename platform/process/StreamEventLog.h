#pragma once
#include <string>

#include "platform/Clock.h"
#include "platform/EventLog.h"

namespace zintor {

// Event lines on an output that is not a terminal (on a terminal the screen shows what happens,
// and nothing is written): the local date and time ("2026-12-13 03:15:07 "), the text in UTF-8
// and a line end. When the output is the system journal's (JOURNAL_STREAM names the device and
// inode of this very output, not of one it was handed down from), the journal stamps the lines
// itself: each starts with its level instead ("<3>" for an error, "<6>" for information). Each
// line goes out in one write, so that the lines of several programs sharing the output never mix.
//
// A line never waits for its reader: the output is written without blocking, and a line that
// the output cannot take now (a full pipe nobody reads) is dropped and counted; the next line
// that gets through comes after one that says how many were dropped. Once the reader has gone
// (EPIPE), nothing more is written. The program's work goes on whatever becomes of its output.
class StreamEventLog : public EventLog {
 public:
  // `fd` stays the caller's to close.
  StreamEventLog(Clock& clock, int fd);
  ~StreamEventLog() override;
  StreamEventLog(const StreamEventLog&) = delete;
  StreamEventLog& operator=(const StreamEventLog&) = delete;

  using EventLog::Line;
  void Line(EventLevel level, std::string_view cp437) override;
  void LineAt(EventLevel level, std::string_view cp437, const DateTime& at) override;

 private:
  // The stamp or the level, the text and the line end.
  std::string Stamped(EventLevel level, std::string_view utf8, const DateTime& at);
  // Writes as much of `bytes` as the output takes now and erases that much; true once all of it
  // is out.
  bool Put(std::string& bytes);
  long WriteNow(std::string_view bytes);

  Clock& clock_;
  int fd_;
  int twin_ = -1;        // a pipe's own non-blocking open of the same pipe
  bool socket_ = false;  // written with send(), which need not block
  bool active_;
  bool journal_ = false;
  bool gone_ = false;  // the reader has gone
  std::string tail_;   // the end of a line that was written only in part
  long dropped_ = 0;   // lines dropped since the last that got through
};

}  // namespace zintor
