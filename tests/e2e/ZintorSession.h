#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "tests/e2e/PtySession.h"
#include "tests/e2e/TempFolder.h"

// Starting zintor in a folder with a settings file, and the screen places it writes to.
namespace zintor::e2e {

// The seven settings lines, each ended CR LF.
std::string SettingsFile(const std::vector<std::string>& lines);

Launch ZintorIn(const TempFolder& folder, std::vector<std::string> args = {});

// The menu is up once its last piece, the ring counter inside the rings window, is drawn.
testing::AssertionResult WaitForMenu(PtySession& s);

// The fatal report naming `report` (its message, routine and object) with its key prompt, then
// a key pressed until the program ends.
testing::AssertionResult EndsWithFatalReport(PtySession& s, std::string_view report,
                                             milliseconds timeout = seconds(5));

// The log holds nothing but whole records of a page: each the separator line and the dated line,
// both ended CR LF (83 bytes).
testing::AssertionResult OnlyWholeRecords(const std::string& log);

// The local time a log record of one page names, as seconds since the epoch; -1 when `record` is
// not one whole record.
std::time_t RecordTime(const std::string& record);

// The idle status line: 8 blanks, "IDLE", 29 blanks.
inline const std::string kIdleStatus = std::string(8, ' ') + "IDLE" + std::string(29, ' ');
inline constexpr std::string_view kWaitingText = "Now Waiting For RINGS  ATL-Q to Exit";
inline constexpr std::string_view kThankYou = "Thank You for Using Zintor";

}  // namespace zintor::e2e
