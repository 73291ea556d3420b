// Start-up time of zintor (spawn on a pseudo-terminal to the finished main menu, as the screen
// shows it) and of zinsetup (to its first question), and the peak resident memory of each over a
// whole run. ZINTOR_BENCH_RUNS runs each (20 unless set); ZINTOR_BENCH_MEMORY=0 leaves the
// memory runs out.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>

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

constexpr std::string_view kFirstQuestion = "What Com Port will you use (1 or 2)";

const std::vector<std::string> kSettings = {"COM1",      "9600", "555,,,", "2463",
                                            "Pager.log", " 5 ",  "ATZ"};

e2e::Launch SetupIn(const e2e::TempFolder& folder) {
  e2e::Launch launch;
  launch.program = Program("zinsetup");
  launch.folder = folder.str();
  return launch;
}

void StartupTimes(long runs) {
  std::vector<double> zintor, zintorCpu, zinsetup;
  for (long i = 0; i < runs; ++i) {
    e2e::TempFolder folder;
    folder.Write("pager.dat", e2e::SettingsFile(kSettings));
    const double start = NowMicros();
    PtySession s(ZintorLaunch(folder));
    Require(e2e::WaitForMenu(s), "main menu");
    zintor.push_back(NowMicros() - start);
    zintorCpu.push_back(static_cast<double>(ReadCpuUse(s.pid()).runNanos) / 1e3);
    s.Send("q");
    Require(s.WaitForExit(), "zintor's end");
  }
  for (long i = 0; i < runs; ++i) {
    e2e::TempFolder folder;
    const double start = NowMicros();
    PtySession s(SetupIn(folder));
    Require(s.WaitForText(8, kFirstQuestion), "zinsetup's first question");
    zinsetup.push_back(NowMicros() - start);
  }  // zinsetup is ended by the session
  // The floor under both: a small program started the same way, to its one line on the screen.
  std::vector<double> floor;
  for (long n = 0; n < runs; ++n) {
    e2e::Launch echo;
    echo.program = "/bin/echo";
    echo.args = {"started"};
    const double start = NowMicros();
    PtySession s(echo);
    Require(s.WaitForText(1, "started"), "echo's line");
    floor.push_back(NowMicros() - start);
  }
  const Summary f = Summarise(floor);
  ReportRow(
      "Floor: /bin/echo started the same way, to its line (median of " + std::to_string(runs) + ")",
      Fixed(f.p50 / 1000, 2) + " ms (min " + Fixed(f.min / 1000, 2) + ", max " +
          Fixed(f.max / 1000, 2) + ")",
      "none (the cost of starting any program)", std::nullopt);

  const Summary z = Summarise(zintor), i = Summarise(zinsetup), cpu = Summarise(zintorCpu);
  ReportRow("zintor start-up to the finished main menu (median of " + std::to_string(runs) + ")",
            Fixed(z.p50 / 1000, 2) + " ms (min " + Fixed(z.min / 1000, 2) + ", max " +
                Fixed(z.max / 1000, 2) + "); zintor's own processor time to the menu " +
                Fixed(cpu.p50 / 1000, 2) + " ms",
            "< 20 ms", z.p50 < 20000);
  ReportRow("zinsetup start-up to its first question (median of " + std::to_string(runs) + ")",
            Fixed(i.p50 / 1000, 2) + " ms (min " + Fixed(i.min / 1000, 2) + ", max " +
                Fixed(i.max / 1000, 2) + ")",
            "< 20 ms", i.p50 < 20000);
}

// Runs `scenario` in a process of its own and returns the largest peak resident memory of the
// programs it ran and reaped (getrusage RUSAGE_CHILDREN), in KiB. `scenario` hands back the
// VmHWM it read just before the program's last key, as a cross-check.
std::pair<long, long> PeakOfRun(const std::function<long()> scenario) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    long figures[2] = {-1, -1};
    try {
      figures[1] = scenario();
      rusage use{};
      getrusage(RUSAGE_CHILDREN, &use);
      figures[0] = use.ru_maxrss;
    } catch (const std::exception& e) {
      std::cerr << "bench_startup: " << e.what() << "\n";
    }
    (void)!write(out[1], figures, sizeof figures);
    _exit(0);
  }
  close(out[1]);
  long figures[2] = {-1, -1};
  (void)!read(out[0], figures, sizeof figures);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (figures[0] < 0) throw std::runtime_error("the memory run failed");
  return {figures[0], figures[1]};
}

// zintor's whole day: the menu, a configuration edit saved, the ring wait on zinmodem with two
// rings and the page they start, the end. zinmodem is the parent's, so that only zintor counts.
long ZintorRun(const e2e::TempFolder& folder, const e2e::ModemProcess& modem) {
  PtySession s(ZintorLaunch(folder, {"/R2"}));
  Require(e2e::WaitForMenu(s), "main menu");
  s.Send("c");
  Require(s.WaitForTextAt(18, 56, "ESC OR F10 TO SAVE"), "editor");
  s.Send(e2e::keys::kDown);
  s.Send(e2e::keys::kDown);
  s.Send(e2e::keys::kDown);
  s.Send("9876");
  Require(s.WaitForTextAt(10, 61, "9876"), "the typed data");
  s.Send(e2e::keys::kF10);
  Require(s.WaitForTextAt(3, 4, "Save New Config?(Y/N)"), "save question");
  s.Send("y");
  Require(s.WaitForTextAt(3, 4, e2e::kIdleStatus), "idle status");
  s.Send("w");
  Require(s.WaitForTextAt(3, 4, e2e::kWaitingText, seconds(10)), "ring wait");
  modem.Control("ring");
  Require(s.WaitForTextAt(8, 6, " 1 "), "first ring");
  modem.Control("ring");
  Require(s.WaitForTextAt(3, 4, "CALLING"), "the page");
  Require(s.WaitForTextAt(3, 4, e2e::kWaitingText, seconds(30)), "the wait after the page");
  s.Send(e2e::keys::kEsc);
  Require(s.WaitForTextAt(3, 4, e2e::kIdleStatus), "idle status");
  const long hwm = PeakResidentKiB(s.pid());
  s.Send("q");
  Require(s.WaitForExit(), "zintor's end");
  return hwm;
}

// zinsetup's whole pass: every question answered, the copy confirmed, the end.
long ZinsetupRun(const e2e::TempFolder& source, const e2e::TempFolder& target) {
  PtySession s(SetupIn(source));
  const std::pair<std::string_view, std::string> answers[] = {
      {kFirstQuestion, "1"},
      {"Baud Rate for your Modem (300-9600)", "9600\r"},
      {"Pager Number (add commas after number to delay)", "555,,,\r"},
      {"Enter the number to page with (usually your home #)", "2463\r"},
      {" How Many Seconds to delay after getting two rings to call", "5\r"},
      {"Modem Init String (Must be AT LEAST 'AT')", "ATZ\r"},
      {"What Drive are you installing to:", "\r"},
      {"And the directory to install to:", target.str() + "\r"},
  };
  for (const auto& [question, answer] : answers) {
    Require(s.WaitForText(8, question), std::string(question));
    s.Send(answer);
  }
  Require(s.WaitForTextAt(11, 37, "Correct"), "the confirmation");
  const long hwm = PeakResidentKiB(s.pid());
  s.Send("y");
  Require(s.WaitForText(2, "Type Zintor to run", seconds(10)), "the closing lines");
  Require(s.WaitForExit(), "zinsetup's end");
  return hwm;
}

// The larger of the two readings counts: the kernel's peak at the end, and VmHWM shortly before.
void ReportPeak(std::string_view what, long maxrss, long hwm, std::string_view when) {
  const double peak = static_cast<double>(std::max(maxrss, hwm)) / 1024;
  ReportRow(what,
            Fixed(peak, 2) + " MiB (ru_maxrss " + Fixed(static_cast<double>(maxrss) / 1024, 2) +
                ", VmHWM " + std::string(when) + " " + Fixed(static_cast<double>(hwm) / 1024, 2) +
                ")",
            "< 4 MiB", peak < 4.0);
}

void PeakMemory() {
  e2e::TempFolder folder;
  e2e::ModemProcess modem(folder.path());
  folder.Write("pager.dat", e2e::SettingsFile({modem.device(), "9600", "555,,,", "2463",
                                               "Pager.log", " 0 ", "ATZ"}));
  const auto [zintor, zintorHwm] = PeakOfRun([&] { return ZintorRun(folder, modem); });
  ReportPeak("zintor peak resident memory (menu, edit, ring wait, a page)", zintor, zintorHwm,
             "before Q");

  e2e::TempFolder source, target;
  source.Write("ZINTOR.EXE", std::string(200000, 'x'));
  source.Write("Zintor.Doc", "How to use Zintor.\r\n");
  const auto [setup, setupHwm] = PeakOfRun([&] { return ZinsetupRun(source, target); });
  ReportPeak("zinsetup peak resident memory (a whole pass with the copy)", setup, setupHwm,
             "before Y");
}

}  // namespace
}  // namespace zintor::bench

int main() {
  using namespace zintor::bench;
  try {
    StartupTimes(Setting("ZINTOR_BENCH_RUNS", 20));
    if (Setting("ZINTOR_BENCH_MEMORY", 1) != 0) PeakMemory();
  } catch (const std::exception& e) {
    std::cerr << "bench_startup: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
