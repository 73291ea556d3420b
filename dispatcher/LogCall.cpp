#include <cstdio>
#include <string>

#include "dispatcher/Dispatcher.h"
#include "platform/process/FatalError.h"

namespace zintor {
namespace {

constexpr int kLastSecondOfDay = 24 * 60 * 60 - 1;

// The record's dated line, without its line end. The seconds are rounded to the nearest,
// carrying into the minutes and hours, except that the day's last second is never rounded into
// the next day: the date has already been taken.
std::string CalledLine(const DateTime& t) {
  int second = (t.hour * 60 + t.minute) * 60 + t.second + (t.hundredths >= 50 ? 1 : 0);
  if (second > kLastSecondOfDay) second = kLastSecondOfDay;
  char line[128];
  std::snprintf(line, sizeof line, "Pager was called on %02d-%02d-%04d %02d:%02d:%02d", t.month,
                t.day, t.year, second / 3600, second / 60 % 60, second % 60);
  return line;
}

// The two lines of one page's record, each ended by CR LF.
std::string CallRecord(const DateTime& t) {
  std::string record;
  for (int i = 0; i < 20; ++i) record += "=-";
  return record + "\r\n" + CalledLine(t) + "\r\n";
}

}  // namespace

void LogCall(Dispatcher& d) {
  InRoutine("LogCall", [&] {
    const auto file = d.files.OpenForAppend(d.config.LogFile);
    // One reading gives the date and the time together, so they cannot straddle midnight.
    const DateTime now = d.con.clock.Now();
    // One write, then the disk: a record that was written survives a power cut.
    file->Write(CallRecord(now));
    file->Sync();
    d.events.Line(EventLevel::kNotice, CalledLine(now));
  });
}

}  // namespace zintor
