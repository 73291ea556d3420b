// Processor time zintor takes while it waits: at the main menu, and in the ring wait on zinmodem.
// Reads /proc before and after a quiet stretch (10 s unless ZINTOR_BENCH_IDLE_SECONDS says
// otherwise) during which nothing is typed and nothing rings.
#include <iostream>

#include "bench/ProcStats.h"
#include "bench/Programs.h"
#include "bench/Report.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::bench {
namespace {

using e2e::PtySession;
using e2e::VtScreen;

// Watches `s` for `seconds` (reading its output, so that it could never block on it) and reports
// its processor use over that time.
void MeasureIdle(PtySession& s, std::string_view where, long seconds) {
  // The stretch starts once zintor has gone to sleep after drawing what the bench waited for.
  Require(s.WaitUntil([&] { return AwaitingEvents(s.pid()); }, "zintor asleep"), "zintor asleep");
  const CpuUse before = ReadCpuUse(s.pid());
  const double start = NowMicros();
  // Nothing is to come: the wait ends at its deadline.
  (void)s.WaitFor([](const VtScreen&) { return false; }, "nothing", std::chrono::seconds(seconds));
  const CpuUse after = ReadCpuUse(s.pid());
  const double elapsed = (NowMicros() - start) / 1e6;
  if (s.exited()) throw std::runtime_error("zintor ended during the idle measurement");

  const double tickShare = static_cast<double>(after.ticks - before.ticks) /
                           static_cast<double>(TicksPerSecond()) / elapsed * 100.0;
  const double runShare =
      static_cast<double>(after.runNanos - before.runNanos) / 1e9 / elapsed * 100.0;
  const auto wakeups = after.wakeups - before.wakeups;
  ReportRow("Idle CPU, " + std::string(where) + " (" + Fixed(elapsed, 1) + " s)",
            Fixed(tickShare, 3) + " % of a core by utime+stime (" +
                std::to_string(after.ticks - before.ticks) + " ticks); " + Fixed(runShare, 4) +
                " % by schedstat; " + std::to_string(wakeups) + " wake-ups",
            "< 0.1 %", tickShare < 0.1 && runShare < 0.1);
}

void AtMainMenu(long seconds) {
  e2e::TempFolder folder;
  folder.Write("pager.dat",
               e2e::SettingsFile({"COM1", "9600", "555,,,", "2463", "Pager.log", " 5 ", "ATZ"}));
  PtySession s(ZintorLaunch(folder));
  Require(e2e::WaitForMenu(s), "main menu");
  MeasureIdle(s, "main menu", seconds);
}

void InRingWait(long seconds) {
  e2e::TempFolder folder;
  e2e::ModemProcess modem(folder.path());
  folder.Write("pager.dat", e2e::SettingsFile({modem.device(), "9600", "555,,,", "2463",
                                               "Pager.log", " 0 ", "ATZ"}));
  PtySession s(ZintorLaunch(folder, {"/W"}));
  Require(s.WaitForTextAt(3, 4, e2e::kWaitingText), "the ring wait");
  MeasureIdle(s, "ring wait on zinmodem", seconds);
}

}  // namespace
}  // namespace zintor::bench

int main() {
  try {
    const long seconds = zintor::bench::Setting("ZINTOR_BENCH_IDLE_SECONDS", 10);
    zintor::bench::AtMainMenu(seconds);
    zintor::bench::InRingWait(seconds);
  } catch (const std::exception& e) {
    std::cerr << "bench_idle: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
