// Several zintors logging pages to one file at the same moment, on the machine's real files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "dispatcher/Dispatcher.h"
#include "platform/files/PosixFileSystem.h"
#include "tests/fakes/Harness.h"
#include "tests/fakes/TempFolder.h"

namespace zintor {
namespace {

constexpr int kProcesses = 4;
constexpr int kRecordsEach = 50;
constexpr std::size_t kRecordSize = 83;

// One zintor's pages: `count` records logged through the real files, all dated at hour `hour`.
int LogPages(int hour, int count) {
  fake::Harness h;
  h.world.start.hour = hour;
  PosixFileSystem files;
  Dispatcher d(h.con, h.world.serial, files, h.world);
  d.config.LogFile = "Shared.log";
  try {
    for (int i = 0; i < count; ++i) LogCall(d);
  } catch (const FatalError&) {
    return 1;
  }
  return 0;
}

TEST(SharedLog, RecordsFromSeveralProcessesArriveWhole) {
  fake::TempFolder folder{true};
  folder.Write("shared.log", "earlier\r\n\x1A");  // the first record takes the mark's place
  // Every process waits at the gate until all have started, then they log together.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(gate[1]);
      char c;
      while (::read(gate[0], &c, 1) > 0) {
      }
      _exit(LogPages(p, kRecordsEach));
    }
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // the gate opens
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string log = folder.Read("shared.log");
  ASSERT_EQ(log.rfind("earlier\r\n", 0), 0u);
  const std::string records = log.substr(9);
  EXPECT_EQ(records.size(), kProcesses * kRecordsEach * kRecordSize);
  std::map<std::string, int> seen;  // each whole record and how often it came
  for (std::size_t at = 0; at + kRecordSize <= records.size(); at += kRecordSize)
    ++seen[records.substr(at, kRecordSize)];
  std::map<std::string, int> expected;
  for (int p = 0; p < kProcesses; ++p) {
    char line[64];
    std::snprintf(line, sizeof line, "Pager was called on 03-05-2026 %02d:00:00\r\n", p);
    expected["=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n" + std::string(line)] = kRecordsEach;
  }
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace zintor
