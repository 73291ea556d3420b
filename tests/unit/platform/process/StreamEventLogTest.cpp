#include <fcntl.h>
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
    // An event of a given instant (a record's, rounded) carries that instant, not the clock's.
    log.LineAt(EventLevel::kInfo, "NO CARRIER", DateTime{2026, 3, 5, 11, 0, 8, 0});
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
                "2026-03-05 10:00:07 RINGS 1 of 2\n2026-03-05 11:00:08 NO CARRIER\n"},
        LogCase{"TheJournalStampsItsOwnAndTakesLevels", false, Journal::kThisOutput,
                EventLevel::kError, "File not found in LoadConfig (PAGER.DAT)",
                "<3>File not found in LoadConfig (PAGER.DAT)\n<6>NO CARRIER\n"},
        LogCase{"AWarningForTheJournal", false, Journal::kThisOutput, EventLevel::kWarning,
                "ATZ CASUED AN ERROR", "<4>ATZ CASUED AN ERROR\n<6>NO CARRIER\n"},
        LogCase{"AnotherStreamIsNotTheJournal", false, Journal::kAnother, EventLevel::kNotice,
                "RINGS 1 of 2",
                "2026-03-05 10:00:07 RINGS 1 of 2\n2026-03-05 11:00:08 NO CARRIER\n"},
        LogCase{"SetButEmptyIsNoJournal", false, Journal::kEmpty, EventLevel::kInfo, "RINGS 1 of 2",
                "2026-03-05 10:00:07 RINGS 1 of 2\n2026-03-05 11:00:08 NO CARRIER\n"},
        // A setting's line ends and control bytes show as their glyphs and cannot split a line.
        LogCase{"ControlBytesStayInTheirLine", false, Journal::kThisOutput, EventLevel::kInfo,
                "Sending;AT\r\nZ\x01\xB0",
                "<6>Sending;AT\u266A\u25D9Z\u263A\u2591\n<6>NO CARRIER\n"},
        LogCase{"NothingOnATerminal", true, Journal::kUnset, EventLevel::kInfo, "RINGS 1 of 2",
                ""}),
    [](const testing::TestParamInfo<LogCase>& p) { return std::string(p.param.name); });

// Everything waiting in the pipe, read without blocking.
std::string Drain(int fd) {
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

// A full pipe nobody reads: the lines are dropped, not waited for; once the reader reads again,
// the next line comes after the count of those it missed. A reader that has gone ends nothing,
// and no more lines are tried.
TEST(StreamEventLogFaults, AFullPipeDropsAndCountsAndAGoneReaderEndsNothing) {
  unsetenv("JOURNAL_STREAM");
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  const std::string filler(512, '.');
  while (write(fds[1], filler.data(), filler.size()) > 0) {
  }
  fcntl(fds[1], F_SETFL, 0);  // as a program's output is, blocking
  fake::World world;
  StreamEventLog log(world, fds[1]);
  for (const char* text : {"RINGS 1 of 2", "RINGS 2 of 2", "CALLING ; 555"}) log.Line(text);
  EXPECT_EQ(Drain(fds[0]).find_first_not_of('.'), std::string::npos);
  log.Line("NO CARRIER");
  log.Line("RINGS 1 of 2");
  EXPECT_EQ(Drain(fds[0]),
            "2026-03-05 10:00:00 3 event lines dropped: the output took no more\n"
            "2026-03-05 10:00:00 NO CARRIER\n2026-03-05 10:00:00 RINGS 1 of 2\n");
  close(fds[0]);
  log.Line("RINGS 2 of 2");  // EPIPE, and no signal ends the test
  log.Line("RINGS 1 of 2");
  close(fds[1]);
}

}  // namespace
}  // namespace zintor
