/*
 * Helpers for end-to-end tests that start zintor in a temporary folder and check what it shows or
 * writes. SettingsFile and ZintorIn set up a session, WaitForMenu and EndsWithFatalReport poll a
 * PtySession's emulated screen, and OnlyWholeRecords and RecordTime read the pager log as fixed
 * 83-byte records.
 */
#include "tests/e2e/ZintorSession.h"

#include <regex>

#include "tests/e2e/ScreenChecks.h"

namespace zintor::e2e {

std::string SettingsFile(const std::vector<std::string>& lines) {
  std::string out;
  // Every line gets CR LF, the last one too, and an empty list gives an empty file.
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

Launch ZintorIn(const TempFolder& folder, std::vector<std::string> args) {
  Launch launch;
  launch.program = Binary("zintor");
  launch.folder = folder.str();
  launch.args = std::move(args);
  return launch;
}

testing::AssertionResult WaitForMenu(PtySession& s) {
  return s.WaitFor(
      [](const VtScreen& v) {
        // The joint glyph takes one cell and "RINGS " takes six, which makes seven cells from
        // column 3; the counter " 0 " sits on row 8 below it.
        return v.Text(7, 3, 7) == std::string(glyph::kJointRight) + "RINGS " &&
               v.Text(8, 6, 3) == " 0 " && v.RowContains(17, "Configure Program");
      },
      "the main menu with its rings window");
}

testing::AssertionResult EndsWithFatalReport(PtySession& s, std::string_view report,
                                             milliseconds timeout) {
  const auto shown = s.WaitFor(
      [&](const VtScreen& v) {
        // Only the first row that holds the report counts, and the key prompt must be on the row
        // just below it.
        const int row = v.FindRow(report);
        return row > 0 && v.RowContains(row + 1, "Hit any key to return to system");
      },
      "the fatal report \"" + std::string(report) + "\" and its key prompt", timeout);
  if (!shown) return shown;
  return s.PressUntilExit(" ");
}

testing::AssertionResult OnlyWholeRecords(const std::string& log) {
  static const std::regex kRecord(
      "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
      "Pager was called on \\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n");
  // The 40 separator characters plus CR LF make 42, and "Pager was called on " with a 19-character
  // date and time plus CR LF make 41, so 83 in all.
  constexpr std::size_t kSize = 83;
  // A short tail fails the match, and an empty log passes.
  for (std::size_t at = 0; at < log.size(); at += kSize) {
    const std::string record = log.substr(at, kSize);
    if (!std::regex_match(record, kRecord)) {
      return testing::AssertionFailure() << "the log (" << log.size() << " bytes) holds "
                                         << testing::PrintToString(record) << " at byte " << at;
    }
  }
  return testing::AssertionSuccess();
}

// The local time a log record names, as seconds since the epoch; -1 when it does not parse.
std::time_t RecordTime(const std::string& record) {
  static const std::regex kRecord(
      "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n"
      "Pager was called on (\\d\\d)-(\\d\\d)-(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d)\r\n");
  std::smatch m;
  if (!std::regex_match(record, m, kRecord)) return -1;
  std::tm t{};
  // The record puts the month before the day; tm_isdst -1 lets mktime decide daylight saving for
  // that local time.
  t.tm_mon = std::stoi(m[1]) - 1;
  t.tm_mday = std::stoi(m[2]);
  t.tm_year = std::stoi(m[3]) - 1900;
  t.tm_hour = std::stoi(m[4]);
  t.tm_min = std::stoi(m[5]);
  t.tm_sec = std::stoi(m[6]);
  t.tm_isdst = -1;
  return std::mktime(&t);
}

}  // namespace zintor::e2e
