/*
 * Checks two console helpers against a fake world clock: how ReadKey latches and reports lone Alt
 * and Ctrl presses, and how Pause waits. Each latch case is a timeline with one poll per whole
 * second. The whole timeline is scheduled into the world first, and then the clock is stepped to
 * each second for a single ReadKey call. The Pause tests check that only positive durations move
 * the monotonic clock, that waiting shows the screen and leaves queued keys alone, and that the
 * calendar date rolls over.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "tests/fakes/Harness.h"
#include "tests/unit/CaseName.h"
#include "toolkit/Pause.h"
#include "toolkit/ReadKey.h"

namespace zintor {
namespace {

using namespace std::chrono_literals;

// kBoth stands for both shift keys held at once, as a single flags value.
constexpr std::uint8_t kAlt = shift::kAlt, kCtrl = shift::kCtrl, kBoth = kAlt | kCtrl;

// One poll of ReadKey: the shift flags at that moment, a key waiting (0: none), the result.
struct Poll {
  std::uint8_t flags;
  KeyCode waiting;
  KeyCode result;
};

// The name appears in each failed expectation, so a mismatch shows which timeline and which poll
// broke.
struct LatchCase {
  const char* name;
  std::vector<Poll> polls;
};

class Latches : public testing::TestWithParam<LatchCase> {};

// Every shift change and key is scheduled before any poll, because ReadKey must see the world's
// state at each second and not a state set while it runs.
TEST_P(Latches, ReportLoneAltAndCtrlOnRelease) {
  fake::Harness h;
  const auto& polls = GetParam().polls;
  for (std::size_t i = 0; i < polls.size(); ++i) {
    h.world.ShiftAt(static_cast<double>(i), polls[i].flags);
    if (polls[i].waiting != 0) h.world.KeyAt(static_cast<double>(i), polls[i].waiting);
  }
  for (std::size_t i = 0; i < polls.size(); ++i) {
    // The clock moves to second i before poll i, so the flags and key given for that second are
    // the ones in force.
    h.world.SleepUntil(fake::World::At(static_cast<double>(i)));
    EXPECT_EQ(ReadKey(h.con), polls[i].result) << GetParam().name << ", poll " << i;
  }
}

// In LoneAlt, Alt held for two polls gives 0 each time, its release gives 256, and the next poll
// gives 0, so a release is reported once. In AltReleasedFirst, letting go of Alt alone gives
// nothing while Ctrl is still down; releasing both then gives 256 and, at the next poll, 257.
INSTANTIATE_TEST_SUITE_P(
    , Latches,
    testing::Values(LatchCase{"Nothing", {{0, 0, 0}, {0, 0, 0}}},
                    LatchCase{"LoneAlt", {{kAlt, 0, 0}, {kAlt, 0, 0}, {0, 0, 256}, {0, 0, 0}}},
                    LatchCase{"LoneCtrl", {{kCtrl, 0, 0}, {0, 0, 257}, {0, 0, 0}}},
                    LatchCase{"AltQThenAltHeld", {{kAlt, -16, -16}, {kAlt, 0, 0}, {0, 0, 256}}},
                    LatchCase{"AltQReleasedAtOnce", {{kAlt, 0, 0}, {kAlt, -16, -16}, {0, 0, 0}}},
                    LatchCase{"CtrlAKeepsCtrl", {{kCtrl, 0, 0}, {kCtrl, 1, 1}, {0, 0, 257}}},
                    LatchCase{"AltAndCtrl", {{kBoth, 0, 0}, {0, 0, 256}, {0, 0, 0}}},
                    LatchCase{"AltReleasedFirst",
                              {{kBoth, 0, 0}, {kCtrl, 0, 0}, {0, 0, 256}, {0, 0, 257}, {0, 0, 0}}},
                    LatchCase{"CtrlThenAltAdded",
                              {{kCtrl, 0, 0}, {kBoth, 0, 0}, {0, 0, 256}, {0, 0, 257}}},
                    LatchCase{"BothBetweenPolls", {{kCtrl, 0, 0}, {0, 0, 257}, {0, 0, 0}}},
                    LatchCase{"ExtendedClearsAlt",
                              {{kBoth, 0, 0}, {kCtrl, 0, 0}, {kCtrl, -72, -72}, {0, 0, 257}}}),
    fake::CaseName{});

// 2 s moves the clock to 2.0, zero and -5 s leave it there, and 2500 ms moves it to 4.5, so a
// non-positive pause takes no time.
TEST(Pause, WaitsTheTimeOnTheMonotonicClock) {
  fake::Harness h;
  Pause(h.con, 2s);
  EXPECT_DOUBLE_EQ(h.world.Seconds(), 2.0);
  Pause(h.con, 0s);
  EXPECT_DOUBLE_EQ(h.world.Seconds(), 2.0);
  Pause(h.con, -5s);
  EXPECT_DOUBLE_EQ(h.world.Seconds(), 2.0);
  Pause(h.con, 2500ms);
  EXPECT_DOUBLE_EQ(h.world.Seconds(), 4.5);
}

// 'x' must appear on the shown screen even though nothing flushes it before the pause, and the 'a'
// queued beforehand is still waiting afterwards.
TEST(Pause, ReadsNoKeysAndShowsTheScreenFirst) {
  fake::Harness h;
  h.world.Keys({'a'});
  Print(h.con, "x");
  Pause(h.con, 1s);
  EXPECT_EQ(h.world.shown.at(1, 1).ch, 'x');
  EXPECT_EQ(ReadKey(h.con), 'a');
}

// Starting at 23:59:59 on the last day of the year, 3 s ends at second 2 of the following year.
TEST(Pause, SpansMidnight) {
  fake::Harness h;
  h.world.start = DateTime{2026, 12, 31, 23, 59, 59, 0};
  Pause(h.con, 3s);
  EXPECT_EQ(h.world.Now().second, 2);
  EXPECT_EQ(h.world.Now().year, 2027);
}

}  // namespace
}  // namespace zintor
