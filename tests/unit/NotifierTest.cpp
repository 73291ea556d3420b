// The --notify program on the virtual clock: it runs after each page without holding up the
// rings and pages, one run at a time, ended when it runs too long, its output and failures told
// in event lines.
#include <gtest/gtest.h>

#include <csignal>

#include "dispatcher/Notifier.h"
#include "tests/unit/WorkingMode.h"

namespace zintor {
namespace {

using Script = fake::Children::Script;
using Event = fake::World::Event;

constexpr const char* kProgram = "/usr/local/bin/page-me";

// A program that runs `seconds` by itself, writing `output` on the way.
Script Runs(double seconds, std::vector<std::pair<double, std::string>> output = {}) {
  Script s;
  s.runs = seconds;
  s.output = std::move(output);
  return s;
}
Script With(Script s, auto Script::*field, auto value) {
  s.*field = value;
  return s;
}
PageEvent Rings(int rings) {
  PageEvent e;
  e.rings = rings;
  return e;
}

// The ring watcher with a notify program, pages at every ring, without a pause before dialling: a
// ring at t is recorded as a page at t + 14.5 s.
struct NotifyWorking : fake::WorkingMode {
  fake::Children& children = h.world.children;
  Notifier notifier{kProgram, children, h.world, h.world, h.world};

  NotifyWorking() {
    d.notifier = &notifier;
    d.config.Delay = 0;
    d.RingsNeeded = 1;
  }
  // The event lines from `from` seconds on that are not the ring watcher's own.
  std::vector<Event> NotifyEvents() const {
    std::vector<Event> out;
    for (const auto& e : h.world.events) {
      if (e.text.starts_with("notify: ") || e.text.starts_with("Notify ")) out.push_back(e);
    }
    return out;
  }
};

TEST_F(NotifyWorking, PagesGoOnWhileAHungProgramRuns) {
  h.world.start.utcOffsetMinutes = -300;
  children.scripts = {With(Runs(1000, {{1, "calling out\n"}}), &Script::ignoresTerm, true),
                      With(Runs(2, {{1, "no route"}}), &Script::status, 3)};
  modem.DeliverAt(5, "\r\nRING\r\n");
  modem.DeliverAt(25, "\r\nNMBR = 5551234\r\nNAME = \"$(reboot)\"\r\n\r\nRING\r\n");
  h.world.KeyAt(100, key::kEsc);
  WaitForCalls(d);

  // Both pages were made and recorded, the second while the first page's program hung.
  EXPECT_EQ(TimesOf(fake::kDial), (std::vector<double>{5, 25}));
  ASSERT_EQ(children.runs.size(), 2u);
  EXPECT_EQ(children.runs[0].at, 19.5);
  EXPECT_EQ(children.runs[0].program, kProgram);
  EXPECT_EQ(
      children.runs[0].settings,
      (std::vector<std::string>{
          "ZINTOR_EVENT=page", "ZINTOR_RESULT=NO CARRIER", "ZINTOR_TIME=2026-03-05T10:00:19-05:00",
          "ZINTOR_RINGS=1", "ZINTOR_CALLER_NUMBER=", "ZINTOR_CALLER_NAME=", "ZINTOR_PORT=COM1"}));
  EXPECT_EQ(children.runs[0].signals,
            (std::vector<std::pair<double, int>>{{49.5, SIGTERM}, {54.5, SIGKILL}}));
  // The second page's event waited for the first run to end.
  EXPECT_EQ(children.runs[1].at, 54.5);
  EXPECT_EQ(children.runs[1].settings[4], "ZINTOR_CALLER_NUMBER=5551234");
  // The reader drops the quotes around a name; what is left reaches the program as text.
  EXPECT_EQ(children.runs[1].settings[5], "ZINTOR_CALLER_NAME=$(reboot)");
  EXPECT_TRUE(children.runs[1].signals.empty());

  EXPECT_EQ(NotifyEvents(),
            (std::vector<Event>{
                {20.5, "notify: calling out"},
                {49.5, "Notify program ran over 30 s: ending it (SIGTERM)"},
                {54.5, "Notify program still running 5 s after SIGTERM: killing it (SIGKILL)"},
                {56.5, "notify: no route"},
                {56.5, "Notify program failed: exit status 3"},
            }));
  const auto rings = std::count_if(h.world.events.begin(), h.world.events.end(),
                                   [](const Event& e) { return e.text.starts_with("RINGS 1"); });
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(h.world.Seconds(), 100);
}

TEST_F(NotifyWorking, WithoutTheProgramNothingRuns) {
  d.notifier = nullptr;
  modem.DeliverAt(5, "\r\nRING\r\n");
  h.world.KeyAt(30, key::kEsc);
  WaitForCalls(d);
  EXPECT_EQ(TimesOf(fake::kDial), std::vector<double>{5});
  EXPECT_TRUE(children.runs.empty());
}

// The notifier alone, paged by hand.
struct NotifierAlone : testing::Test {
  fake::Harness h;
  fake::Children& children = h.world.children;
  Notifier notifier{kProgram, children, h.world, h.world, h.world};

  // Waits, as the ring watcher does, until nothing is left to run.
  void RunAll() {
    while (children.Running()) h.world.WaitForInput(nullptr, std::nullopt);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& e : h.world.events) texts.push_back(e.text);
    return texts;
  }
};

TEST_F(NotifierAlone, EightEventsWaitAtMostAndEachOverflowIsTold) {
  children.scripts = {
      Runs(10), With(Runs(0), &Script::startFailure, std::string("No such file or directory")),
      With(Runs(0), &Script::signal, SIGSEGV)};
  for (int i = 0; i < 10; ++i) notifier.Page(Rings(i));
  const std::string busy = "Notify program busy, 8 events waiting: this page's event dropped";
  EXPECT_EQ(Texts(), std::vector<std::string>{busy});  // the first runs, eight wait

  RunAll();
  // The first, then the eight that waited: one could not start, the next went on at once.
  ASSERT_EQ(children.runs.size(), 9u);
  for (std::size_t i = 0; i < children.runs.size(); ++i) {
    EXPECT_EQ(children.runs[i].settings[3], "ZINTOR_RINGS=" + std::to_string(i));
  }
  EXPECT_EQ(children.runs[1].at, 10);
  EXPECT_EQ(children.runs[2].at, 10);
  EXPECT_EQ(Texts(), (std::vector<std::string>{busy,
                                               "Notify program could not start: No such file or "
                                               "directory",
                                               "Notify program failed: ended by signal 11"}));
  // Nothing runs and nothing waits: the waits have nothing more to wake for.
  EXPECT_EQ(notifier.WakeBy(), std::nullopt);
  EXPECT_EQ(notifier.WatchFds(), (std::array<int, 2>{-1, -1}));
  EXPECT_THROW(h.world.WaitForInput(nullptr, std::nullopt), fake::ScriptEnded);
}

TEST_F(NotifierAlone, TenLinesShownTheRestToldDropped) {
  std::string chatter;
  for (int i = 1; i <= 12; ++i) chatter += "line " + std::to_string(i) + "\n";
  children.scripts = {Runs(1, {{0.5, chatter}}), Runs(1, {{0.5, std::string(250, 'x') + "\n"}})};
  notifier.Page({});
  notifier.Page({});
  RunAll();
  std::vector<std::string> expected;
  for (int i = 1; i <= 10; ++i) expected.push_back("notify: line " + std::to_string(i));
  expected.push_back("Notify program wrote over 10 lines: the rest was dropped");
  expected.push_back("notify: " + std::string(kNotifyLineBytes, 'x'));
  EXPECT_EQ(Texts(), expected);
}

TEST_F(NotifierAlone, AProgramThatEndsOnSigtermIsNotKilled) {
  children.scripts = {Runs(100)};
  notifier.Page({});
  RunAll();
  EXPECT_EQ(children.runs[0].signals, (std::vector<std::pair<double, int>>{{30, SIGTERM}}));
  EXPECT_EQ(children.runs[0].endedAt, 30);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Notify program ran over 30 s: ending it (SIGTERM)"});
}

}  // namespace
}  // namespace zintor
