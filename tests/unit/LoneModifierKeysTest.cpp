// A lone Alt or Ctrl press, end to end through the real terminal: a pseudo-terminal whose far
// side plays a terminal that speaks the kitty keyboard protocol. Its modifier events reach
// ReadKey as the shift flags, so a released lone Alt reads as 256 and a lone Ctrl as 257.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/terminal/PosixTerminal.h"
#include "platform/time/SystemClock.h"
#include "toolkit/Console.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

// The terminal's side of the pair: types bytes and takes whatever the program writes.
struct FarSide {
  int master = -1, slave = -1;
  std::string written;
  FarSide() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
  }
  ~FarSide() {
    close(master);
    close(slave);
  }
  void Take() {
    pollfd p{master, POLLIN, 0};
    char buffer[4096];
    while (poll(&p, 1, 0) > 0) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      written.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Types the bytes and waits (up to a second) until they are all in the program's input queue,
  // so that the next poll of ReadKey takes them together.
  void Type(std::string_view bytes) const {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    int queued = 0;
    for (int i = 0; i < 100; ++i) {
      if (ioctl(slave, FIONREAD, &queued) == 0 && queued >= static_cast<int>(bytes.size())) return;
      pollfd p{slave, POLLIN, 0};
      poll(&p, 1, 10);
    }
    ADD_FAILURE() << "the typed bytes did not arrive";
  }
};

struct Step {
  std::string typed;         // what the terminal sends before the poll
  std::vector<KeyCode> got;  // what the polls of ReadKey give, one per poll
};

// The steps after the protocol answer: each waits for its bytes, then polls ReadKey.
std::vector<KeyCode> Polls(const std::vector<Step>& steps, bool answer) {
  FarSide far;
  SystemClock clock;
  PosixTerminal term(clock, far.slave, far.slave);
  Console con(term, clock, term);
  far.Take();
  EXPECT_EQ(far.written, "\x1b[?1h\x1b=\x1b[?1036s\x1b[?1036h\x1b[?u\x1bP$q q\x1b\\\x1b[c");
  if (answer) {
    far.Type("\x1b[?0u");
    for (int i = 0; i < 100 && far.written.find("\x1b[>27u") == std::string::npos; ++i) {
      term.WaitForInput(nullptr, 10ms);
      EXPECT_EQ(ReadKey(con), key::kNone);
      far.Take();
    }
    EXPECT_NE(far.written.find("\x1b[>27u"), std::string::npos) << "the protocol taken up";
  }
  std::vector<KeyCode> got;
  for (const Step& step : steps) {
    far.Type(step.typed);
    for (std::size_t i = 0; i < step.got.size(); ++i) got.push_back(ReadKey(con));
    far.Take();
  }
  return got;
}

std::vector<KeyCode> Expected(const std::vector<Step>& steps) {
  std::vector<KeyCode> all;
  for (const Step& step : steps) all.insert(all.end(), step.got.begin(), step.got.end());
  return all;
}

TEST(LoneModifierKeys, ReachReadKeyFromAKittyTerminal) {
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"lone Alt", {{"\x1b[57443u", {0, 0}}, {"\x1b[57443;3:3u", {256, 0}}}},
      {"lone right Alt", {{"\x1b[57449u", {0}}, {"\x1b[57449;3:3u", {256, 0}}}},
      {"lone Ctrl", {{"\x1b[57442u", {0, 0}}, {"\x1b[57442;5:3u", {257, 0}}}},
      {"Ctrl+A keeps the Ctrl latch",
       {{"\x1b[57442u", {0}}, {"\x1b[97;5u\x1b[97;5:3u", {1, 0}}, {"\x1b[57442;5:3u", {257}}}},
      {"Alt+Q, Alt still down, then released",
       {{"\x1b[57443u\x1b[113;3u\x1b[113;3:3u", {-16, 0}}, {"\x1b[57443;3:3u", {256, 0}}}},
      {"Alt and Ctrl together: Alt only",
       {{"\x1b[57443u\x1b[57442;3u", {0}}, {"\x1b[57443;7:3u\x1b[57442;5:3u", {256, 0}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Polls(c.steps, true), Expected(c.steps)) << c.what;
  }
}

TEST(LoneModifierKeys, NeverComeFromATerminalThatDidNotAnswer) {
  const std::vector<Step> steps = {{"\x1b[57443u", {0}}, {"\x1b[57443;3:3u", {0, 0}}};
  EXPECT_EQ(Polls(steps, false), Expected(steps));
}

}  // namespace
}  // namespace zintor
