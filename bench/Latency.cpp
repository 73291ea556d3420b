// Time from a cause written to zintor to its effect on zintor's screen, both stamped on the
// monotonic clock in this process: a RING on the modem line to the ring counter, and keys on the
// terminal to what they show. Before each cause zintor is back asleep, as it is when a real
// ring or key comes. ZINTOR_BENCH_EVENTS events per series (200 unless set).
#include <sched.h>

#include <functional>
#include <iostream>

#include "bench/FakeModem.h"
#include "bench/ProcStats.h"
#include "bench/Programs.h"
#include "bench/Report.h"
#include "tests/e2e/Keys.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::bench {
namespace {

using e2e::PtySession;
using e2e::VtScreen;
using std::chrono::seconds;
using Condition = std::function<bool(const VtScreen&)>;

constexpr int kRingsBeforePage = 9;  // zintor runs with /R9 and is stopped before the 9th ring
constexpr int kStatusRow = 3, kStatusCol = 4;
constexpr std::string_view kHint = "ESC OR F10 TO SAVE";
constexpr std::string_view kSaveQuestion = "Save New Config?(Y/N)";

const std::vector<std::string> kSettings = {"COM1",      "9600", "555,,,", "2463",
                                            "Pager.log", " 5 ",  "ATZ"};

// Waits until zintor is asleep (blocked in its wait for input), so that the next cause meets it
// as a real one does. Spins on /proc for the few microseconds this takes.
void AwaitAsleep(const PtySession& s) {
  const double deadline = NowMicros() + 1e6;
  while (ProcessState(s.pid()) != 'S') {
    if (NowMicros() > deadline) throw std::runtime_error("zintor does not go to sleep");
    sched_yield();
  }
}

// One series of events: how long each took to show, and the processor time zintor spent on
// each (which the machine's load does not change).
struct Series {
  std::vector<double> micros;
  std::vector<double> cpuMicros;
  std::size_t size() const { return micros.size(); }
};

// Causes one event and adds the microseconds until its effect is on the screen to `series`.
void Time(Series& series, PtySession& s, const std::function<void()>& cause,
          const Condition& effect, std::string_view what) {
  AwaitAsleep(s);
  const CpuUse before = ReadCpuUse(s.pid());
  const double start = NowMicros();
  cause();
  Require(s.WaitFor(effect, what, seconds(5)), what);
  series.micros.push_back(NowMicros() - start);
  AwaitAsleep(s);
  series.cpuMicros.push_back(static_cast<double>(ReadCpuUse(s.pid()).runNanos - before.runNanos) /
                             1e3);
}

void ReportLatency(std::string_view what, const Series& series) {
  const Summary m = Summarise(series.micros);
  const Summary cpu = Summarise(series.cpuMicros);
  ReportRow(std::string(what) + " (" + std::to_string(m.count) + " events)",
            "p50 " + Fixed(m.p50 / 1000, 3) + " ms, p99 " + Fixed(m.p99 / 1000, 3) + " ms (min " +
                Fixed(m.min / 1000, 3) + ", max " + Fixed(m.max / 1000, 3) +
                "); zintor's own processor time per event p50 " + Fixed(cpu.p50, 0) + " us",
            "p50 < 1 ms, p99 < 5 ms", m.p50 < 1000 && m.p99 < 5000);
}

Condition CounterShows(int rings) {
  const std::string text = " " + std::to_string(rings) + " ";
  return [text](const VtScreen& v) { return v.Text(8, 6, 3) == text; };
}

Condition StatusShows(std::string_view text) {
  return [text = std::string(text)](const VtScreen& v) {
    return v.Text(kStatusRow, kStatusCol, static_cast<int>(text.size())) == text;
  };
}

// Leaves the ring wait with Esc and starts it again with W: the counter is back at 0.
void RestartWait(PtySession& s) {
  s.Send(e2e::keys::kEsc);
  Require(s.WaitFor(StatusShows(e2e::kIdleStatus), "idle status", seconds(5)), "leaving the wait");
  s.Send("w");
}

// RINGs written on a line the bench plays the modem on.
Series RingsOnOwnLine(long events) {
  e2e::TempFolder folder;
  FakeModem modem;
  folder.Write("pager.dat", e2e::SettingsFile({modem.device(), "9600", "555,,,", "2463",
                                               "Pager.log", " 0 ", "ATZ"}));
  PtySession s(ZintorLaunch(folder, {"/W", "/R" + std::to_string(kRingsBeforePage)}));
  Series rings;
  while (static_cast<long>(rings.size()) < events) {
    if (!modem.AwaitCommand(s, "ATZ", std::chrono::milliseconds(10000))) {
      throw std::runtime_error("zintor sent no ATZ\n" + s.Dump());
    }
    modem.Write("\r\nOK\r\n");
    Require(s.WaitFor(StatusShows(e2e::kWaitingText), "waiting", seconds(5)), "ring wait");
    for (int ring = 1; ring < kRingsBeforePage && static_cast<long>(rings.size()) < events;
         ++ring) {
      Time(
          rings, s, [&] { modem.Write("\r\nRING\r\n"); }, CounterShows(ring), "ring counter");
    }
    RestartWait(s);
  }
  return rings;
}

// RINGs sent by zinmodem on a command to its control FIFO.
Series RingsFromZinmodem(long events) {
  e2e::TempFolder folder;
  e2e::ModemProcess modem(folder.path());
  folder.Write("pager.dat", e2e::SettingsFile({modem.device(), "9600", "555,,,", "2463",
                                               "Pager.log", " 0 ", "ATZ"}));
  PtySession s(ZintorLaunch(folder, {"/W", "/R" + std::to_string(kRingsBeforePage)}));
  Series rings;
  while (static_cast<long>(rings.size()) < events) {
    Require(s.WaitFor(StatusShows(e2e::kWaitingText), "waiting", seconds(10)), "ring wait");
    for (int ring = 1; ring < kRingsBeforePage && static_cast<long>(rings.size()) < events;
         ++ring) {
      Time(
          rings, s, [&] { modem.Control("ring"); }, CounterShows(ring), "ring counter");
    }
    RestartWait(s);
  }
  return rings;
}

void Keys(long events) {
  e2e::TempFolder folder;
  folder.Write("pager.dat", e2e::SettingsFile(kSettings));
  PtySession s(ZintorLaunch(folder));
  Require(e2e::WaitForMenu(s), "main menu");

  const auto send = [&](std::string_view key) { return [&s, key] { s.Send(key); }; };
  const Condition hintShown = [](const VtScreen& v) {
    return v.Text(18, 56, static_cast<int>(kHint.size())) == kHint;
  };

  // At the menu: C opens the editor, F10 leaves it with the question, N answers it.
  Series open, leave, answer;
  for (long i = 0; i < events; ++i) {
    Time(open, s, send("c"), hintShown, "the editor's hint");
    Time(leave, s, send(e2e::keys::kF10), StatusShows(kSaveQuestion), "the save question");
    Time(answer, s, send("n"), StatusShows(e2e::kIdleStatus), "the idle status");
  }

  // In the editor, on the first field: a character overwrites the first cell and the cursor
  // steps on; Left brings the cursor back.
  s.Send("c");
  Require(s.WaitFor(hintShown, "the editor's hint", seconds(5)), "editor");
  const int field = 61;
  Series typed, left;
  for (long i = 0; i < events; ++i) {
    const std::string ch = i % 2 == 0 ? "A" : "B";
    Time(
        typed, s, send(ch),
        [&](const VtScreen& v) { return v.Text(4, field, 1) == ch && v.CursorCol() == field + 1; },
        "the typed character");
    Time(
        left, s, send(e2e::keys::kLeft), [&](const VtScreen& v) { return v.CursorCol() == field; },
        "the cursor back");
  }
  s.Send(e2e::keys::kF10);
  Require(s.WaitFor(StatusShows(kSaveQuestion), "question", seconds(5)), "leaving the editor");
  s.Send("n");
  Require(s.WaitFor(StatusShows(e2e::kIdleStatus), "idle", seconds(5)), "menu");
  s.Send("q");
  Require(s.WaitForExit(), "the end");

  ReportLatency("Key C at the menu to the editor's hint", open);
  ReportLatency("Key F10 in the editor to the save question", leave);
  ReportLatency("Key N to the idle status line", answer);
  ReportLatency("Typed character in the editor to its echo", typed);
  ReportLatency("Key Left in the editor to the cursor's move", left);
}

}  // namespace
}  // namespace zintor::bench

int main() {
  using namespace zintor::bench;
  try {
    const long events = Setting("ZINTOR_BENCH_EVENTS", 200);
    ReportLatency("RING written on the modem line to the ring counter", RingsOnOwnLine(events));
    ReportLatency("RING by zinmodem (control FIFO) to the ring counter", RingsFromZinmodem(events));
    Keys(events);
  } catch (const std::exception& e) {
    std::cerr << "bench_latency: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
