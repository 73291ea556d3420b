#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/process/StreamEventLog.h"
#include "tests/fakes/FakeWorld.h"

namespace zintor {
namespace {

// What JOURNAL_STREAM holds when the log starts.
enum class Journal {
  kUnset,
  kThisOutput,  // the device and inode of the log's own output: the journal's stream
  kAnother,     // those of another stream, handed down by a parent whose output was the journal
  kEmpty,
};

struct LogCase {
  const char* name;
  bool terminal;  // the output is a pseudo-terminal, else a pipe
  Journal journal;
  EventLevel level;     // of the first line
  std::string text;     // CP437
  std::string written;  // UTF-8
};

void PrintTo(const LogCase& c, std::ostream* out) {
  *out << c.name;
}

class StreamEventLogTest : public testing::TestWithParam<LogCase> {};

// The output as a program's standard output would be, read back after the log is gone.
TEST_P(StreamEventLogTest, StampsEachLineUnlessItIsTheJournalsWhichTakesLevelsInstead) {
  const LogCase& c = GetParam();
  int fds[2] = {-1, -1};  // read end, write end
  if (c.terminal) {
    ASSERT_EQ(openpty(&fds[0], &fds[1], nullptr, nullptr, nullptr), 0);
  } else {
    ASSERT_EQ(pipe(fds), 0);
  }
  struct stat st {};
  ASSERT_EQ(fstat(fds[1], &st), 0);
  switch (c.journal) {
    case Journal::kUnset:
      unsetenv("JOURNAL_STREAM");
      break;
    case Journal::kThisOutput:
      setenv("JOURNAL_STREAM",
             (std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)).c_str(), 1);
      break;
    case Journal::kAnother:
      setenv("JOURNAL_STREAM", (std::to_string(st.st_dev) + ":12345").c_str(), 1);
      break;
    case Journal::kEmpty:
      setenv("JOURNAL_STREAM", "", 1);
      break;
  }
  fake::World world;  // 2026-03-05 10:00:00 at virtual second 0
  world.Advance(7.6);
  {
    StreamEventLog log(world, fds[1]);
    unsetenv("JOURNAL_STREAM");
    log.Line(c.level, c.text);
    world.Advance(3600);
    log.Line("NO CARRIER");
  }
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  EXPECT_EQ(out, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreamEventLogTest,
    testing::Values(
        // The stamp is the clock's local time, to the whole second; no level is written.
        LogCase{"StampedOnAPipe", false, Journal::kUnset, EventLevel::kError, "RINGS 1 of 2",
                "2026-03-05 10:00:07 RINGS 1 of 2\n2026-03-05 11:00:07 NO CARRIER\n"},
        LogCase{"TheJournalStampsItsOwnAndTakesLevels", false, Journal::kThisOutput,
                EventLevel::kError, "File not found in LoadConfig (PAGER.DAT)",
                "<3>File not found in LoadConfig (PAGER.DAT)\n<6>NO CARRIER\n"},
        LogCase{"AWarningForTheJournal", false, Journal::kThisOutput, EventLevel::kWarning,
                "ATZ CASUED AN ERROR", "<4>ATZ CASUED AN ERROR\n<6>NO CARRIER\n"},
        LogCase{"AnotherStreamIsNotTheJournal", false, Journal::kAnother, EventLevel::kNotice,
                "RINGS 1 of 2",
                "2026-03-05 10:00:07 RINGS 1 of 2\n2026-03-05 11:00:07 NO CARRIER\n"},
        LogCase{"SetButEmptyIsNoJournal", false, Journal::kEmpty, EventLevel::kInfo, "RINGS 1 of 2",
                "2026-03-05 10:00:07 RINGS 1 of 2\n2026-03-05 11:00:07 NO CARRIER\n"},
        // A setting's line ends and control bytes show as their glyphs and cannot split a line.
        LogCase{"ControlBytesStayInTheirLine", false, Journal::kThisOutput, EventLevel::kInfo,
                "Sending;AT\r\nZ\x01\xB0",
                "<6>Sending;AT\u266A\u25D9Z\u263A\u2591\n<6>NO CARRIER\n"},
        LogCase{"NothingOnATerminal", true, Journal::kUnset, EventLevel::kInfo, "RINGS 1 of 2",
                ""}),
    [](const testing::TestParamInfo<LogCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zintor
