#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/process/StreamEventLog.h"
#include "tests/fakes/FakeWorld.h"

namespace zintor {
namespace {

struct LogCase {
  const char* name;
  bool terminal;                       // the output is a pseudo-terminal, else a pipe
  std::optional<const char*> journal;  // JOURNAL_STREAM, if set
  std::string text;                    // CP437
  std::string written;                 // UTF-8
};

class StreamEventLogTest : public testing::TestWithParam<LogCase> {};

// The output as a program's standard output would be, read back after the log is gone.
TEST_P(StreamEventLogTest, Stamps) {
  const LogCase& c = GetParam();
  int fds[2] = {-1, -1};  // read end, write end
  if (c.terminal) {
    ASSERT_EQ(openpty(&fds[0], &fds[1], nullptr, nullptr, nullptr), 0);
  } else {
    ASSERT_EQ(pipe(fds), 0);
  }
  if (c.journal) {
    setenv("JOURNAL_STREAM", *c.journal, 1);
  } else {
    unsetenv("JOURNAL_STREAM");
  }
  fake::World world;  // 2026-03-05 10:00:00 at virtual second 0
  world.Advance(7.6);
  {
    StreamEventLog log(world, fds[1]);
    unsetenv("JOURNAL_STREAM");
    log.Line(c.text);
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
    , StreamEventLogTest,
    testing::Values(
        // The stamp is the clock's local time, to the whole second.
        LogCase{"StampedOnAPipe", false, std::nullopt, "RINGS 1 of 2",
                "2026-03-05 10:00:07 RINGS 1 of 2\n2026-03-05 11:00:07 NO CARRIER\n"},
        LogCase{"TheJournalStampsItsOwn", false, "8:12345", "RINGS 1 of 2",
                "RINGS 1 of 2\nNO CARRIER\n"},
        LogCase{"SetButEmptyIsSet", false, "", "RINGS 1 of 2", "RINGS 1 of 2\nNO CARRIER\n"},
        // A setting's line ends and control bytes show as their glyphs and cannot split a line.
        LogCase{"ControlBytesStayInTheirLine", false, "1:1", "Sending;AT\r\nZ\x01\xB0",
                "Sending;AT\u266A\u25D9Z\u263A\u2591\nNO CARRIER\n"},
        LogCase{"NothingOnATerminal", true, std::nullopt, "RINGS 1 of 2", ""}),
    [](const testing::TestParamInfo<LogCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace zintor
