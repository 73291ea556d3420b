// What the service's own features cost while zintor waits for rings, each in a run of its own:
//   - the watchdog: with the service manager's socket and WATCHDOG_USEC set, one wake-up per half
//     period (the keep-alive message) and nothing else;
//   - a notify program: named with --notify, it costs nothing while none runs;
//   - the text-message page: with --sms, the 2nd RING to the first byte of AT+CMGF=1 (the bench
//     plays the GSM modem and answers the whole message);
//   - the peak resident memory through all of them.
// `bench_features --probe` measures the liveness probe instead: zintor without a keyboard on a
// silent line for ZINTOR_BENCH_PROBE_SECONDS (660 unless set), the exchanges it makes and its
// wake-ups. ZINTOR_BENCH_IDLE_SECONDS (10) for each idle stretch, ZINTOR_BENCH_SMS_PAGES (20) pages
// by text message (each takes some 3 s: the pause after the result).
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include "bench/FakeModem.h"
#include "bench/ProcStats.h"
#include "bench/Programs.h"
#include "bench/Report.h"
#include "tests/e2e/ModemProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::bench {
namespace {

using e2e::PtySession;
using e2e::VtScreen;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr milliseconds kStepTimeout(10000);
constexpr std::string_view kRing = "\r\nRING\r\n";
constexpr long kWatchdogMicros = 2'000'000;

double peakKiB = 0;  // the highest VmHWM seen in any run of this program

void NotePeak(pid_t pid) {
  peakKiB = std::max(peakKiB, static_cast<double>(PeakResidentKiB(pid)));
}

std::vector<std::string> Settings(const std::string& device, const std::string& pager) {
  return {device, "9600", pager, "2463", "Pager.log", " 0 ", "ATZ"};
}

// The service manager's end of the notification socket: a datagram socket at a path of its own.
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& path) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("no notification socket at " + path);
    }
  }
  ~NotifySocket() {
    close(fd_);
    unlink(path_.c_str());
  }
  NotifySocket(const NotifySocket&) = delete;
  NotifySocket& operator=(const NotifySocket&) = delete;

  // The messages that have come since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> messages;
    char buffer[4096];
    for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
      messages.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return messages;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// Reads the session's output for `secs` seconds and gives back zintor's processor use over them,
// from the moment it is asleep.
CpuUse QuietStretch(PtySession& s, long secs, double& elapsed) {
  Require(s.WaitUntil([&] { return AwaitingEvents(s.pid()); }, "zintor asleep"), "zintor asleep");
  const CpuUse before = ReadCpuUse(s.pid());
  const double start = NowMicros();
  (void)s.WaitFor([](const VtScreen&) { return false; }, "nothing", seconds(secs));
  const CpuUse after = ReadCpuUse(s.pid());
  elapsed = (NowMicros() - start) / 1e6;
  if (s.exited()) throw std::runtime_error("zintor ended while it should wait\n" + s.Dump());
  NotePeak(s.pid());
  return {after.ticks - before.ticks, after.runNanos - before.runNanos,
          after.wakeups - before.wakeups, after.preempted - before.preempted};
}

void Watchdog(long secs) {
  e2e::TempFolder folder;
  e2e::ModemProcess modem(folder.path());
  folder.Write("pager.dat", e2e::SettingsFile(Settings(modem.device(), "555,,,")));
  NotifySocket manager(folder.path() / "notify");
  e2e::Launch launch = ZintorLaunch(folder, {"/W"});
  launch.noTerminal = true;  // as the service manager starts it
  launch.env = {{"NOTIFY_SOCKET", (folder.path() / "notify").string()},
                {"WATCHDOG_USEC", std::to_string(kWatchdogMicros)}};
  PtySession s(launch);
  Require(s.WaitUntil(
              [&] {
                const auto m = manager.Take();
                return std::any_of(m.begin(), m.end(),
                                   [](const std::string& x) { return x.find("READY=1") == 0; });
              },
              "READY=1", seconds(10)),
          "readiness");
  double elapsed = 0;
  manager.Take();
  const CpuUse use = QuietStretch(s, secs, elapsed);
  const auto messages = manager.Take();
  const auto keepAlives = std::count(messages.begin(), messages.end(), "WATCHDOG=1");
  const double halfPeriods = elapsed / (kWatchdogMicros / 2e6);
  ReportRow("Ring wait with the watchdog (WATCHDOG_USEC 2 s, " + Fixed(elapsed, 1) + " s)",
            std::to_string(use.wakeups) + " wake-ups, " + std::to_string(keepAlives) +
                " keep-alive messages, " + Fixed(halfPeriods, 1) + " half periods; " +
                Fixed(static_cast<double>(use.runNanos) / 1e3, 0) + " us of processor",
            "1 wake-up per half period, nothing else",
            use.wakeups <= keepAlives + 1 && static_cast<double>(keepAlives) <= halfPeriods + 1);
}

void NotifyIdle(long secs) {
  e2e::TempFolder folder;
  e2e::ModemProcess modem(folder.path());
  folder.Write("pager.dat", e2e::SettingsFile(Settings(modem.device(), "555,,,")));
  PtySession s(ZintorLaunch(folder, {"/W", "--notify", "/bin/true"}));
  Require(s.WaitForTextAt(3, 4, e2e::kWaitingText), "the ring wait");
  double elapsed = 0;
  const CpuUse use = QuietStretch(s, secs, elapsed);
  ReportRow("Ring wait with --notify, none running (" + Fixed(elapsed, 1) + " s)",
            std::to_string(use.ticks) + " ticks, " + std::to_string(use.wakeups) + " wake-ups",
            "0 wake-ups", use.wakeups == 0 && use.ticks == 0);
}

// Plays a GSM modem in text mode: OK to every command, the "> " prompt to AT+CMGS and the
// message's reference once it ends with Ctrl-Z. Gives back whether a message has been sent.
bool AnswerGsm(FakeModem& modem) {
  bool sent = false;
  while (const auto command = modem.TakeCommand()) {
    if (command->starts_with("AT+CMGS=")) {
      modem.Write("\r\n> ");
      if (!modem.AwaitEnd('\x1a', kStepTimeout)) throw std::runtime_error("no Ctrl-Z");
      modem.Write("\r\n+CMGS: 7\r\n\r\nOK\r\n");
      sent = true;
    } else if (command->starts_with("AT")) {
      modem.Write("\r\nOK\r\n");
    }
  }
  return sent;
}

// The 2nd RING to the first byte of the text-message page (AT+CMGF=1), `events` pages.
void SmsLatency(long events) {
  e2e::TempFolder folder;
  FakeModem modem;
  folder.Write("pager.dat", e2e::SettingsFile(Settings(modem.device(), "5552463")));
  PtySession s(ZintorLaunch(folder, {"--sms", "/W", "/R2"}));
  std::vector<double> reaction, cpu;
  const auto serveUntilWaiting = [&] {
    const double deadline = NowMicros() + 1e3 * static_cast<double>(kStepTimeout.count());
    for (;;) {
      s.Drain();
      modem.Read();
      AnswerGsm(modem);
      if (s.exited()) throw std::runtime_error("zintor ended\n" + s.Dump());
      if (modem.Unread() == 0 && AwaitingEvents(s.pid()) &&
          s.screen().Text(3, 4, static_cast<int>(e2e::kWaitingText.size())) == e2e::kWaitingText) {
        return;
      }
      if (NowMicros() > deadline) throw std::runtime_error("zintor does not wait for rings");
      poll(nullptr, 0, 1);
    }
  };
  for (long i = 0; i < events; ++i) {
    serveUntilWaiting();
    modem.Write(kRing);
    Require(s.WaitFor([](const VtScreen& v) { return v.Text(8, 6, 3) == " 1 "; }, "counter 1"),
            "the first ring");
    while (!(modem.Unread() == 0 && AwaitingEvents(s.pid()))) poll(nullptr, 0, 1);
    const CpuUse before = ReadCpuUse(s.pid());
    const double rung = NowMicros();
    modem.Write(kRing);
    const auto seen = modem.AwaitBytes(kStepTimeout);
    if (!seen) throw std::runtime_error("no text-message page after the 2nd ring");
    reaction.push_back(*seen - rung);
    std::optional<std::string> command;
    while (!(command = modem.TakeCommand())) {
      if (!modem.AwaitBytes(kStepTimeout)) throw std::runtime_error("the command is cut short");
    }
    if (*command != "AT+CMGF=1") throw std::runtime_error("the page began with " + *command);
    modem.Write("\r\nOK\r\n");
    const double deadline = NowMicros() + 1e3 * static_cast<double>(kStepTimeout.count());
    for (bool sent = false; !sent;) {
      modem.AwaitBytes(milliseconds(100));
      sent = AnswerGsm(modem);
      s.Drain();
      if (NowMicros() > deadline) throw std::runtime_error("the message never came whole");
    }
    serveUntilWaiting();
    cpu.push_back(static_cast<double>(ReadCpuUse(s.pid()).runNanos - before.runNanos) / 1e3);
    NotePeak(s.pid());
  }
  const Summary r = Summarise(reaction), c = Summarise(cpu);
  ReportRow("Text-message page (--sms): 2nd RING to AT+CMGF=1, p50 / p99 (" +
                std::to_string(r.count) + " pages)",
            Fixed(r.p50 / 1000, 3) + " / " + Fixed(r.p99 / 1000, 3) + " ms", "p50 < 1 ms",
            r.p50 < 1000);
  ReportRow("Text-message page: zintor's processor time for the page, p50 / p99",
            Fixed(c.p50, 0) + " / " + Fixed(c.p99, 0) + " us", "none", std::nullopt);
}

// zintor without a keyboard on a line that stays silent after the initialisation: how many
// liveness probes it sends (AT, answered OK) and how often it wakes.
void Probe(long secs) {
  e2e::TempFolder folder;
  FakeModem modem;
  folder.Write("pager.dat", e2e::SettingsFile(Settings(modem.device(), "555,,,")));
  e2e::Launch launch = ZintorLaunch(folder, {"/W"});
  launch.noTerminal = true;
  PtySession s(launch);
  // The initialisation, answered; then silence.
  const double deadline = NowMicros() + 1e3 * static_cast<double>(kStepTimeout.count());
  while (!(s.output().find(std::string(e2e::kWaitingText)) != std::string::npos &&
           AwaitingEvents(s.pid()))) {
    s.Drain();
    modem.Read();
    while (const auto command = modem.TakeCommand()) {
      if (command->starts_with("AT")) modem.Write("\r\nOK\r\n");
    }
    if (NowMicros() > deadline) throw std::runtime_error("zintor does not wait for rings");
    poll(nullptr, 0, 1);
  }
  const CpuUse before = ReadCpuUse(s.pid());
  const double start = NowMicros();
  int probes = 0;
  while (NowMicros() - start < static_cast<double>(secs) * 1e6) {
    const auto seen = modem.AwaitBytes(milliseconds(1000));
    s.Drain();
    if (s.exited()) throw std::runtime_error("zintor ended on a silent line\n" + s.Dump());
    if (!seen) continue;
    while (const auto command = modem.TakeCommand()) {
      if (*command == "AT") {
        ++probes;
        modem.Write("\r\nOK\r\n");
      }
    }
  }
  const CpuUse after = ReadCpuUse(s.pid());
  NotePeak(s.pid());
  const double minutes = (NowMicros() - start) / 6e7;
  ReportRow(
      "Liveness probe, no keyboard, a silent line (" + Fixed(minutes, 1) + " min)",
      std::to_string(probes) + " probes, " + std::to_string(after.wakeups - before.wakeups) +
          " wake-ups, " + std::to_string(after.ticks - before.ticks) + " ticks",
      "1 exchange per 10 min of silence",
      probes == static_cast<int>(minutes / 10) && after.wakeups - before.wakeups <= 2 * probes);
}

void ReportPeak() {
  ReportRow("zintor peak resident memory through these runs", Fixed(peakKiB / 1024, 2) + " MiB",
            "< 1.5 MiB", peakKiB < 1.5 * 1024);
}

}  // namespace
}  // namespace zintor::bench

int main(int argc, char** argv) {
  using namespace zintor::bench;
  try {
    if (argc > 1 && std::string_view(argv[1]) == "--probe") {
      Probe(Setting("ZINTOR_BENCH_PROBE_SECONDS", 660));
    } else {
      const long secs = Setting("ZINTOR_BENCH_IDLE_SECONDS", 10);
      Watchdog(secs);
      NotifyIdle(secs);
      SmsLatency(Setting("ZINTOR_BENCH_SMS_PAGES", 20));
    }
    ReportPeak();
  } catch (const std::exception& e) {
    std::cerr << "bench_features: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
