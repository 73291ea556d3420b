#include "platform/process/StreamEventLog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/process/WriteAll.h"
#include "platform/text/Cp437.h"

namespace zintor {

StreamEventLog::StreamEventLog(Clock& clock, int fd)
    : clock_(clock),
      fd_(fd),
      active_(fd >= 0 && isatty(fd) != 1),
      stamped_(std::getenv("JOURNAL_STREAM") == nullptr) {}

void StreamEventLog::Line(std::string_view cp437) {
  if (active_) LineAt(cp437, clock_.Now());
}

void StreamEventLog::LineAt(std::string_view cp437, const DateTime& t) {
  if (!active_) return;
  std::string line;
  if (stamped_) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    line = stamp;
  }
  // Control characters become their PC glyphs: a line end inside the text cannot split the line.
  line += Cp437ToUtf8(cp437);
  line += '\n';
  // A failed write loses the line; the program goes on with its work.
  (void)WriteAll(fd_, line);
}

}  // namespace zintor
