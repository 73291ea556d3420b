/*
 * Checks NotifySocket against a real datagram listener. Each case binds a Unix socket at a file
 * path or an abstract name, sets NOTIFY_SOCKET and the watchdog variables, then builds a
 * NotifySocket. The test expects the constructor to read and remove all three variables and to
 * work out the watchdog pace, and each later call to arrive as one datagram, in call order. The
 * last test covers an environment with no socket.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/process/NotifySocket.h"
#include "tests/fakes/TempFolder.h"

namespace zintor {
namespace {

using std::chrono::seconds;

// aliveEvery is the pace that AliveEvery() should report; nullopt means no watchdog.
struct NotifyCase {
  const char* name;
  bool abstract;                     // NOTIFY_SOCKET names the abstract namespace ("@...")
  const char* watchdogUsec;          // nullptr: unset
  std::optional<pid_t> watchdogPid;  // 0 stands for this process
  WaitLimit aliveEvery;
};

void PrintTo(const NotifyCase& c, std::ostream* out) {
  *out << c.name;
}

class NotifySocketTest : public testing::TestWithParam<NotifyCase> {};

// Each message arrives as one datagram at the socket NOTIFY_SOCKET names; the watchdog's pace is
// half of WATCHDOG_USEC, where WATCHDOG_PID (if set) is this process; the variables are gone
// from the environment afterwards.
TEST_P(NotifySocketTest, SendsEachMessageAsOneDatagram) {
  const NotifyCase& c = GetParam();
  fake::TempFolder folder;
  const int listener = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  std::string name =
      c.abstract ? "@zintor-test-" + std::to_string(getpid()) : (folder.path() / "notify").string();
  std::memcpy(at.sun_path, name.data(), name.size());
  // The length counts only the bytes used. For an abstract name the leading '@' becomes a NUL and
  // no terminator is counted; for a path the increment adds the NUL that at{} left after the name.
  socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  if (c.abstract) {
    at.sun_path[0] = '\0';
  } else {
    ++length;
  }
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), length), 0) << strerror(errno);
  setenv("NOTIFY_SOCKET", name.c_str(), 1);
  if (c.watchdogUsec) {
    setenv("WATCHDOG_USEC", c.watchdogUsec, 1);
  } else {
    unsetenv("WATCHDOG_USEC");
  }
  if (c.watchdogPid) {
    // A pid of 1 names some other process, so that case expects no pace.
    setenv("WATCHDOG_PID", std::to_string(*c.watchdogPid == 0 ? getpid() : *c.watchdogPid).c_str(),
           1);
  } else {
    unsetenv("WATCHDOG_PID");
  }

  NotifySocket notify;
  EXPECT_EQ(getenv("NOTIFY_SOCKET"), nullptr);
  EXPECT_EQ(getenv("WATCHDOG_USEC"), nullptr);
  EXPECT_EQ(getenv("WATCHDOG_PID"), nullptr);
  // A WATCHDOG_USEC of 20000000 is 20 s, so the expected pace is 10 s; "0" gives none.
  EXPECT_EQ(notify.AliveEvery(), c.aliveEvery);
  notify.Ready();
  notify.Ready();  // told once
  // Carriage return, line feed and the byte 0xB0 are expected back as the three characters in the
  // list below, so the status stays on one line.
  notify.Status("CALLING ; 555,,,2463\r\n\xB0");
  notify.Alive();
  notify.Stopping();

  std::vector<std::string> got;
  for (;;) {
    pollfd p{listener, POLLIN, 0};
    // A second without data ends the loop, so a lost message shows up as a shorter list instead of
    // a hang.
    if (poll(&p, 1, 1000) != 1) break;
    char buffer[512];
    const ssize_t n = recv(listener, buffer, sizeof buffer, 0);
    if (n < 0) break;
    got.emplace_back(buffer, static_cast<std::size_t>(n));
    if (got.back() == "STOPPING=1") break;
  }
  close(listener);
  EXPECT_EQ(got,
            (std::vector<std::string>{"READY=1", "STATUS=CALLING ; 555,,,2463\u266A\u25D9\u2591",
                                      "WATCHDOG=1", "STOPPING=1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotifySocketTest,
    testing::Values(NotifyCase{"APath", false, nullptr, std::nullopt, std::nullopt},
                    NotifyCase{"TheAbstractNamespace", true, nullptr, std::nullopt, std::nullopt},
                    NotifyCase{"AWatchdogAtHalfItsTime", false, "20000000", std::nullopt,
                               seconds(10)},
                    NotifyCase{"AWatchdogForThisProcess", true, "20000000", 0, seconds(10)},
                    NotifyCase{"AWatchdogForAnotherProcess", false, "20000000", 1, std::nullopt},
                    NotifyCase{"AWatchdogOfNoTime", false, "0", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<NotifyCase>& p) { return std::string(p.param.name); });

TEST(NotifySocket, WithoutNotifySocketNothingIsSentNorAsked) {
  unsetenv("NOTIFY_SOCKET");
  // WATCHDOG_USEC alone gives no pace, yet the test still expects it to be removed.
  setenv("WATCHDOG_USEC", "20000000", 1);
  NotifySocket notify;
  EXPECT_EQ(notify.AliveEvery(), std::nullopt);
  notify.Ready();
  notify.Alive();
  EXPECT_EQ(getenv("WATCHDOG_USEC"), nullptr);
}

}  // namespace
}  // namespace zintor
