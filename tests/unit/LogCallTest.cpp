/*
 * Checks how LogCall appends a pager record to the fake working mode's log file. Each record is
 * the separator followed by one CRLF-ended line holding the call's date and time, and the same
 * line goes out as an event. When the log can be read, the record replaces a trailing end-of-file
 * mark. When the log is write-only or locked, the record lands after that mark, and a locked log
 * also raises a warning. Two tables pin how the time is rounded and which message each failure
 * cause gives.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

using LogCallTest = fake::WorkingMode;

using fake::kSeparator;
using fake::MemoryFileSystem;

TEST_F(LogCallTest, TheFirstPageCreatesTheLogWithOneRecord) {
  LogCall(d);
  EXPECT_EQ(Log(), kSeparator + "Pager was called on 03-05-2026 10:00:00\r\n");
  // The record line is 41 bytes (20 of text, 19 of date and time, 2 of CRLF), so the total of 83
  // fixes the separator at 42 bytes.
  EXPECT_EQ(Log().size(), 83u);
}

TEST_F(LogCallTest, EachPageAddsItsRecordAtTheEnd) {
  LogCall(d);
  // Advancing 61.5 s from 10:00:00 gives 10:01:01.5, which rounds to the 10:01:02 of the second
  // record.
  h.world.Advance(61.5);
  LogCall(d);
  EXPECT_EQ(Log(), kSeparator + "Pager was called on 03-05-2026 10:00:00\r\n" + kSeparator +
                       "Pager was called on 03-05-2026 10:01:02\r\n");
}

TEST_F(LogCallTest, TheRecordOverwritesAnEndOfFileMark) {
  // The log ends in two end-of-file marks and a line break; everything from the first mark on is
  // replaced by the record.
  files.Write("PAGER.LOG", "old\r\n\x1A\x1A\r\n");
  LogCall(d);
  // Only PAGER.LOG exists afterwards: the record went into the file already there, not into a new
  // one.
  EXPECT_EQ(files.List(), "PAGER.LOG");
  EXPECT_EQ(files.Read("PAGER.LOG"),
            "old\r\n" + kSeparator + "Pager was called on 03-05-2026 10:00:00\r\n");
}

TEST_F(LogCallTest, ALogThatCannotBeReadGetsTheRecordAtItsEnd) {
  files.Write("Pager.log", "old\r\n\x1A");
  // A write-only log cannot be searched for the mark, so the record is appended after it.
  files.writeOnly.insert("Pager.log");
  LogCall(d);
  EXPECT_EQ(Log(), "old\r\n\x1A" + kSeparator + "Pager was called on 03-05-2026 10:00:00\r\n");
}

TEST_F(LogCallTest, ALogKeptLockedByAnotherProgramGetsTheRecordAtItsEndAndSaysSo) {
  files.Write("Pager.log", "old\r\n\x1A");
  files.keptLocked.insert("Pager.log");
  LogCall(d);
  EXPECT_EQ(Log(), "old\r\n\x1A" + kSeparator + "Pager was called on 03-05-2026 10:00:00\r\n");
  // Both events are stamped at 0: the record's line as a notice, the lock as a warning.
  EXPECT_EQ(h.world.events,
            (std::vector<fake::World::Event>{
                {0, "Pager was called on 03-05-2026 10:00:00", EventLevel::kNotice},
                {0,
                 "Pager.log kept locked by another program: the record was added at its end, "
                 "its end-of-file mark not checked",
                 EventLevel::kWarning}}));
}

TEST_F(LogCallTest, APageThatNeverGotThroughIsRecordedAsNotReachedWithItsLastResult) {
  // The second argument is the last result of a page that never got through; it appears in
  // parentheses and turns the event into a warning.
  LogCall(d, "NO DIAL TONE");
  EXPECT_EQ(Log(), kSeparator + "Pager NOT reached on 03-05-2026 10:00:00 (NO DIAL TONE)\r\n");
  EXPECT_EQ(
      h.world.events,
      (std::vector<fake::World::Event>{
          {0, "Pager NOT reached on 03-05-2026 10:00:00 (NO DIAL TONE)", EventLevel::kWarning}}));
}

struct TimeCase {
  DateTime now;
  const char* written;
  double stampedAt;  // the event line's stamp, in seconds from `now`
};

class LoggedTime : public fake::WorkingMode, public testing::WithParamInterface<TimeCase> {};

// The event line is stamped with the record's instant: they never differ by a second.
TEST_P(LoggedTime, IsRoundedToTheNearestSecondWithinItsDayForTheRecordAndItsEvent) {
  h.world.start = GetParam().now;
  LogCall(d);
  EXPECT_EQ(Log(), kSeparator + "Pager was called on " + GetParam().written + "\r\n");
  ASSERT_EQ(h.world.events.size(), 1u);
  EXPECT_EQ(h.world.events[0].at, GetParam().stampedAt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoggedTime,
    testing::Values(TimeCase{{2026, 12, 31, 23, 59, 59, 40}, "12-31-2026 23:59:59", -0.4},
                    TimeCase{{2026, 12, 31, 23, 59, 59, 60}, "12-31-2026 23:59:59", -0.6},
                    TimeCase{{2026, 3, 5, 14, 5, 9, 62}, "03-05-2026 14:05:10", 0.38},
                    TimeCase{{2026, 3, 5, 14, 5, 9, 49}, "03-05-2026 14:05:09", -0.49},
                    TimeCase{{2026, 3, 5, 10, 59, 59, 50}, "03-05-2026 11:00:00", 0.5},
                    TimeCase{{2026, 1, 9, 0, 0, 0, 0}, "01-09-2026 00:00:00", 0}));

using Call = MemoryFileSystem::Call;

struct FailureCase {
  const char* name;
  std::string logFile;
  std::string failure;
  Call call = Call::kAppend;  // the call that fails with `error`, if one is set
  // Zero injects nothing, so the failure must come from the name itself.
  int error = 0;
};

class LogFailure : public fake::WorkingMode, public testing::WithParamInterface<FailureCase> {};

TEST_P(LogFailure, EndsWithTheMessageOfItsCauseAndLeavesTheLogAsItWas) {
  // A folder with a log-like name lets the AFolder case point LogFile at something that is not a
  // file.
  files.AddFolder("folder.log");
  files.Write("Pager.log", "old\r\n");
  if (GetParam().error != 0) files.Fail(GetParam().call, GetParam().error);
  d.config.LogFile = GetParam().logFile;
  EXPECT_EQ(fake::FailureOf([&] { LogCall(d); }), GetParam().failure);
  // No file is created and the old log keeps its content, even when the write or the sync is the
  // call that fails.
  EXPECT_EQ(files.List(), "Pager.log folder.log");
  EXPECT_EQ(Log(), "old\r\n");
}

// An empty name gives the message without a name in parentheses. EROFS gives the generic access
// error rather than Permission denied, and ENOSPC gives Disk full whether the write or the sync
// fails.
INSTANTIATE_TEST_SUITE_P(
    Table, LogFailure,
    testing::Values(
        FailureCase{"Empty", "", "Bad file name or number in LogCall"},
        FailureCase{"TooLong", std::string(300, 'x'),
                    "Bad file name in LogCall (" + std::string(300, 'x') + ")", Call::kAppend,
                    ENAMETOOLONG},
        FailureCase{"MissingFolder", "nofolder/Pager.log",
                    "Path not found in LogCall (nofolder/Pager.log)"},
        FailureCase{"AFolder", "folder.log", "Path/File access error in LogCall (folder.log)"},
        FailureCase{"ReadOnly", "Pager.log", "Permission denied in LogCall (Pager.log)",
                    Call::kAppend, EACCES},
        FailureCase{"ReadOnlyDisk", "Pager.log", "Path/File access error in LogCall (Pager.log)",
                    Call::kAppend, EROFS},
        FailureCase{"DiskFull", "Pager.log", "Disk full in LogCall (Pager.log)", Call::kWrite,
                    ENOSPC},
        FailureCase{"DiskFullOnSync", "Pager.log", "Disk full in LogCall (Pager.log)", Call::kSync,
                    ENOSPC}),
    fake::CaseName{});

}  // namespace
}  // namespace zintor
