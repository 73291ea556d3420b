#include <cstdio>
#include <string>

#include "dispatcher/Dispatcher.h"
#include "platform/process/FatalError.h"

namespace zintor {
namespace {

constexpr int kLastSecondOfDay = 24 * 60 * 60 - 1;

// `t` rounded to the nearest second, carrying into the minutes and hours, except that the day's
// last second is never rounded into the next day: the date has already been taken.
DateTime WholeSecond(DateTime t) {
  int second = (t.hour * 60 + t.minute) * 60 + t.second + (t.hundredths >= 50 ? 1 : 0);
  if (second > kLastSecondOfDay) second = kLastSecondOfDay;
  t.hour = second / 3600;
  t.minute = second / 60 % 60;
  t.second = second % 60;
  t.hundredths = 0;
  return t;
}

// The record's dated line, without its line end: "Pager was called on ..." for a page made, or
// "Pager NOT reached on ... (BUSY)" with the last result of a page that never got through.
std::string DatedLine(const DateTime& t, std::string_view notReached) {
  char line[128];
  std::snprintf(line, sizeof line, "%s on %02d-%02d-%04d %02d:%02d:%02d",
                notReached.empty() ? "Pager was called" : "Pager NOT reached", t.month, t.day,
                t.year, t.hour, t.minute, t.second);
  std::string text = line;
  if (!notReached.empty()) ((text += " (") += notReached) += ')';
  return text;
}

// The two lines of one page's record, each ended by CR LF.
std::string CallRecord(const std::string& datedLine) {
  std::string record;
  for (int i = 0; i < 20; ++i) record += "=-";
  return record + "\r\n" + datedLine + "\r\n";
}

}  // namespace

void LogCall(Dispatcher& d, std::string_view notReached) {
  InRoutine("LogCall", [&] {
    const auto file = d.files.OpenForAppend(d.config.LogFile);
    // One reading gives the date and the time together, so they cannot straddle midnight; the
    // record and its event line both carry this instant.
    const DateTime now = WholeSecond(d.con.clock.Now());
    const std::string dated = DatedLine(now, notReached);
    // One write, then the disk: a record that was written survives a power cut.
    file->Write(CallRecord(dated));
    file->Sync();
    d.events.LineAt(notReached.empty() ? EventLevel::kNotice : EventLevel::kWarning, dated, now);
    if (file->Unlocked()) {
      d.events.Line(EventLevel::kWarning,
                    d.config.LogFile +
                        " kept locked by another program: the record was added at its end, its "
                        "end-of-file mark not checked");
    }
  });
}

}  // namespace zintor
