// zintor beside the ring counter Debian users otherwise run on a modem line, mgetty (it answers
// after N rings where zintor dials after N), on the same simulated modem: each program on a
// pseudo-terminal of its own, this one process playing the modem on both and stamping every RING
// it writes and the first byte of each program's reaction on the monotonic clock. Both programs
// are started afresh for each trial, as init restarts a getty, and the two take turns in each
// trial, the first of them changing from trial to trial.
//
// Figures: the Nth (here the 2nd) RING to the first byte of the reaction (zintor's dial command
// with Delay 0, mgetty's ATA), the processor time each ring costs, wake-ups and clock ticks while
// both wait for a ring, peak resident memory; and, for zintor, the first RING to its counter on
// the screen. The peer must be installed (bench/run.sh installs it) and this run must be root's:
// mgetty opens its line by a name under /dev, where the bench links the pseudo-terminal.
//
// ZINTOR_BENCH_PEER_TRIALS trials (100 unless set), ZINTOR_BENCH_PEER_IDLE_SECONDS of waiting
// (60), ZINTOR_BENCH_RING_GAP_MS between a program settling and the next RING (200).
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>

#include "bench/FakeModem.h"
#include "bench/ProcStats.h"
#include "bench/Programs.h"
#include "bench/Report.h"
#include "bench/ServiceProcess.h"
#include "tests/e2e/ZintorSession.h"

namespace zintor::bench {
namespace {

using e2e::PtySession;
using e2e::VtScreen;
using std::chrono::milliseconds;

constexpr const char* kPeer = "/sbin/mgetty";
constexpr double kPeerSleepMicros = 50'000;  // mgetty sleeps 50 ms between the ring and its ATA
constexpr std::string_view kRing = "\r\nRING\r\n";
constexpr std::string_view kDialCommand = "ATDT5552463";
constexpr std::string_view kAnswerCommand = "ATA";
constexpr milliseconds kStepTimeout(10000);

// ---- what a program is doing, as /proc shows it ----

// Asleep in a wait for its line (mgetty reads the line between two rings) or in a timed sleep
// (zintor's pause after dialling).
bool WaitingOrSleeping(pid_t pid) {
  return AwaitingEvents(pid) || BlockedIn(pid, {SYS_read, SYS_clock_nanosleep,
#ifdef SYS_nanosleep
                                                SYS_nanosleep
#endif
                                               });
}

void Rest(milliseconds time) {
  poll(nullptr, 0, static_cast<int>(time.count()));
}

// Stamps the first bytes that arrive on each of `fds` (-1: nothing to watch there), each at the
// poll() that brings them, before anything is read or parsed: both rings and both programs are
// timed alike. Nothing is read here.
std::vector<std::optional<double>> StampFirstBytes(const std::vector<int>& fds,
                                                   milliseconds timeout) {
  std::vector<std::optional<double>> stamps(fds.size());
  const double deadline = NowMicros() + 1e3 * static_cast<double>(timeout.count());
  for (;;) {
    std::vector<pollfd> watched;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i] < 0 || stamps[i]) continue;
      watched.push_back({fds[i], POLLIN, 0});
      which.push_back(i);
    }
    const double left = deadline - NowMicros();
    if (watched.empty() || left <= 0) return stamps;
    const int ready = poll(watched.data(), watched.size(), static_cast<int>(left / 1e3) + 1);
    const double now = NowMicros();
    if (ready < 0 && errno != EINTR) return stamps;
    for (std::size_t k = 0; ready > 0 && k < watched.size(); ++k) {
      if (watched[k].revents != 0) stamps[which[k]] = now;
    }
  }
}

// ---- the simulated modem ----

// OK to every AT command; NO CARRIER to the answer command (mgetty then ends, as after a call
// that failed); nothing to the dial command (the trial ends with it). Gives back how many
// commands it answered.
int Answer(FakeModem& modem) {
  int answered = 0;
  while (const auto command = modem.TakeCommand()) {
    if (*command == kAnswerCommand) {
      modem.Write("\r\nNO CARRIER\r\n");
    } else if (command->starts_with("AT") && !command->starts_with("ATD")) {
      modem.Write("\r\nOK\r\n");
    } else {
      continue;
    }
    ++answered;
  }
  return answered;
}

// A name under /dev for a pseudo-terminal, as the peer opens its line; removed at the end with
// the pid file the peer leaves behind and the lock file of a peer that was killed.
class DeviceLink {
 public:
  DeviceLink() : name_("ttyzb" + std::to_string(getpid())), path_("/dev/" + name_) {}
  ~DeviceLink() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    std::filesystem::remove("/var/run/mgetty.pid." + name_, ignored);
    std::filesystem::remove("/var/lock/LCK.." + name_, ignored);
  }
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  void PointAt(const std::string& device) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    std::filesystem::create_symlink(device, path_);
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_, path_;
};

// ---- the two programs ----

// zintor on a terminal of its own, started with /W /R2, Delay 0.
class ZintorRun {
 public:
  static constexpr std::string_view kName = "zintor";

  ZintorRun() {
    folder_.Write("pager.dat", e2e::SettingsFile({modem_.device(), "9600", "555", "2463",
                                                  "Pager.log", " 0 ", "ATZ"}));
    session_.emplace(ZintorLaunch(folder_, {"/W", "/R2"}));
  }
  pid_t pid() const { return session_->pid(); }
  FakeModem& modem() { return modem_; }
  std::string_view reaction() const { return kDialCommand; }
  void Look() {
    session_->Drain();
    modem_.Read();
    if (session_->exited()) throw std::runtime_error("zintor ended\n" + session_->Dump());
  }
  void Serve() {
    Look();
    Answer(modem_);
  }
  bool ReadyForFirstRing() {
    return session_->screen().Text(3, 4, static_cast<int>(e2e::kWaitingText.size())) ==
               e2e::kWaitingText &&
           modem_.Unread() == 0 && AwaitingEvents(pid());
  }
  // Where the program's own reaction can be seen besides the modem line: zintor's terminal.
  int screenFd() const { return session_->master(); }
  // After the stamps: the ring counter shows `count`.
  void CheckCounter(int count) {
    const std::string shown = " " + std::to_string(count) + " ";
    Require(session_->WaitFor([&](const VtScreen& v) { return v.Text(8, 6, 3) == shown; },
                              "the ring counter at " + std::to_string(count)),
            "the ring counter");
  }
  void Finish() {
    session_->Signal(SIGTERM);
    Require(session_->WaitForExit(), "zintor's end");
  }

 private:
  e2e::TempFolder folder_;
  FakeModem modem_;
  std::optional<PtySession> session_;
};

// mgetty as init starts it, on a line it opens by a name under /dev.
class PeerRun {
 public:
  static constexpr std::string_view kName = "mgetty";

  explicit PeerRun(DeviceLink& link) {
    link.PointAt(modem_.device());
    process_.emplace(
        std::vector<std::string>{kPeer, "-x", "0", "-D", "-n", "2", "-s", "9600", link.name()});
  }
  pid_t pid() const { return process_->pid(); }
  FakeModem& modem() { return modem_; }
  std::string_view reaction() const { return kAnswerCommand; }
  void Look() {
    modem_.Read();
    if (process_->AwaitExit(milliseconds(0))) throw std::runtime_error("mgetty ended");
  }
  void Serve() {
    Look();
    if (Answer(modem_) > 0) initialised_ = true;
  }
  bool ReadyForFirstRing() {
    // It waits for a ring once it has initialised the modem and emptied the line.
    return initialised_ && modem_.Unread() == 0 && AwaitingEvents(pid());
  }
  int screenFd() const { return -1; }  // nothing shows it but the modem line
  void CheckCounter(int) {}
  void Finish() {
    modem_.Write("\r\nNO CARRIER\r\n");  // the answer to its ATA: it ends
    if (!process_->AwaitExit(kStepTimeout)) throw std::runtime_error("mgetty does not end");
  }
  // Ends it while it waits for a ring.
  void Stop() {
    process_->Signal(SIGTERM);
    if (!process_->AwaitExit(kStepTimeout)) throw std::runtime_error("mgetty does not end");
  }
  long MaxRssKiB() const { return process_->usage().ru_maxrss; }

 private:
  FakeModem modem_;
  std::optional<ServiceProcess> process_;
  bool initialised_ = false;
};

// Plays the modem for both programs until both wait for their first ring.
void AwaitBothReady(ZintorRun& zintor, PeerRun& peer) {
  const double deadline = NowMicros() + 1e3 * static_cast<double>(kStepTimeout.count());
  for (;;) {
    zintor.Serve();
    peer.Serve();
    if (zintor.ReadyForFirstRing() && peer.ReadyForFirstRing()) return;
    if (NowMicros() > deadline) throw std::runtime_error("the programs do not wait for rings");
    Rest(milliseconds(1));
  }
}

// ---- one trial's rings ----

struct Figures {
  std::vector<double> reaction;     // the Nth RING to the reaction's first byte, us
  std::vector<double> reactionCpu;  // processor time for that ring, us
  std::vector<double> reactionWakeups;
  std::vector<double> reactionPreempted;  // involuntary context switches during the 2nd ring
  std::vector<double> firstShown;   // the 1st RING to what shows it (zintor's counter "1"), us
  std::vector<double> secondShown;  // the 2nd RING to zintor's counter "2", us
  std::vector<double> firstCpu;
  std::vector<double> peakKiB;
  std::vector<double> runCpu;  // processor time from the start to the end of the reaction, us
  CpuUse idle;                 // over the idle stretch
  double idleSeconds = 0;
};

// Waits until `ready` holds, then lets `gap` pass; ready again after it, the program has had its
// rest and the next ring may come.
template <class Run, class Ready>
void AwaitRested(Run& run, Ready ready, milliseconds gap, std::string_view what) {
  const double deadline = NowMicros() + 1e3 * static_cast<double>(kStepTimeout.count());
  for (;;) {
    run.Look();
    if (ready()) {
      Rest(gap);
      run.Look();
      if (ready()) return;
    }
    if (NowMicros() > deadline) throw std::runtime_error(std::string(what) + ": timed out");
    Rest(milliseconds(1));
  }
}

double CpuMicrosSince(pid_t pid, const CpuUse& before) {
  return static_cast<double>(ReadCpuUse(pid).runNanos - before.runNanos) / 1e3;
}

template <class Run>
void MeasureRings(Run& run, milliseconds gap, Figures& f) {
  const pid_t pid = run.pid();
  FakeModem& modem = run.modem();
  const auto waitingForRing = [&] { return run.ReadyForFirstRing(); };
  AwaitRested(run, waitingForRing, gap, "waiting for the first ring");

  CpuUse before = ReadCpuUse(pid);
  double rung = NowMicros();
  modem.Write(kRing);
  if (const auto shown = StampFirstBytes({run.screenFd()}, kStepTimeout)[0]) {
    f.firstShown.push_back(*shown - rung);
  }
  run.CheckCounter(1);
  const auto waitingForNext = [&] { return modem.Unread() == 0 && WaitingOrSleeping(pid); };
  AwaitRested(run, waitingForNext, gap, "waiting for the second ring");
  f.firstCpu.push_back(CpuMicrosSince(pid, before));

  before = ReadCpuUse(pid);
  rung = NowMicros();
  modem.Write(kRing);
  const auto stamps = StampFirstBytes({modem.fd(), run.screenFd()}, kStepTimeout);
  if (!stamps[0]) throw std::runtime_error(std::string(Run::kName) + " did not react to the ring");
  f.reaction.push_back(*stamps[0] - rung);
  if (stamps[1]) f.secondShown.push_back(*stamps[1] - rung);
  modem.Read();
  run.CheckCounter(2);
  std::optional<std::string> command;
  while (!(command = modem.TakeCommand())) {
    if (!modem.AwaitBytes(kStepTimeout)) throw std::runtime_error("the command is cut short");
  }
  if (*command != run.reaction()) {
    throw std::runtime_error(std::string(Run::kName) + " sent " + *command + " instead of " +
                             std::string(run.reaction()));
  }
  const double deadline = NowMicros() + 1e3 * static_cast<double>(kStepTimeout.count());
  while (!WaitingOrSleeping(pid)) {
    if (NowMicros() > deadline) throw std::runtime_error("no rest after the reaction");
    Rest(milliseconds(1));
  }
  f.reactionCpu.push_back(CpuMicrosSince(pid, before));
  f.runCpu.push_back(CpuMicrosSince(pid, CpuUse{}));
  const CpuUse after = ReadCpuUse(pid);
  f.reactionWakeups.push_back(static_cast<double>(after.wakeups - before.wakeups));
  f.reactionPreempted.push_back(static_cast<double>(after.preempted - before.preempted));
  f.peakKiB.push_back(static_cast<double>(PeakResidentKiB(pid)));
}

void Trials(long trials, milliseconds gap, DeviceLink& link, Figures& zf, Figures& pf) {
  for (long i = 0; i < trials; ++i) {
    ZintorRun zintor;
    PeerRun peer(link);
    AwaitBothReady(zintor, peer);
    if (i % 2 == 0) {
      MeasureRings(zintor, gap, zf);
      MeasureRings(peer, gap, pf);
    } else {
      MeasureRings(peer, gap, pf);
      MeasureRings(zintor, gap, zf);
    }
    zintor.Finish();
    peer.Finish();
    pf.peakKiB.back() = std::max(pf.peakKiB.back(), static_cast<double>(peer.MaxRssKiB()));
    if ((i + 1) % 10 == 0) std::cerr << "bench_peer: " << i + 1 << " trials\n";
  }
}

// Both programs waiting for a ring, side by side, for `seconds`.
void Idle(long seconds, DeviceLink& link, Figures& zf, Figures& pf) {
  ZintorRun zintor;
  PeerRun peer(link);
  AwaitBothReady(zintor, peer);
  const CpuUse z0 = ReadCpuUse(zintor.pid()), p0 = ReadCpuUse(peer.pid());
  const double start = NowMicros();
  Rest(milliseconds(seconds * 1000));
  const CpuUse z1 = ReadCpuUse(zintor.pid()), p1 = ReadCpuUse(peer.pid());
  zf.idleSeconds = pf.idleSeconds = (NowMicros() - start) / 1e6;
  zintor.Look();  // both still there
  peer.Look();
  zintor.Finish();
  peer.Stop();
  const auto spent = [](const CpuUse& a, const CpuUse& b) {
    return CpuUse{b.ticks - a.ticks, b.runNanos - a.runNanos, b.wakeups - a.wakeups,
                  b.preempted - a.preempted};
  };
  zf.idle = spent(z0, z1);
  pf.idle = spent(p0, p1);
}

// ---- the table ----

std::string Quantiles(const Summary& s, double scale, int decimals) {
  return Fixed(s.p50 / scale, decimals) + " / " + Fixed(s.p90 / scale, decimals) + " / " +
         Fixed(s.p99 / scale, decimals) + " / " + Fixed(s.max / scale, decimals);
}

std::string Ratio(double a, double b) {
  if (b <= 0) return a <= 0 ? "equal (both 0)" : "-";
  return Fixed(a / b, 2);
}

std::string Ratios(const Summary& a, const Summary& b) {
  return Ratio(a.p50, b.p50) + " / " + Ratio(a.p90, b.p90) + " / " + Ratio(a.p99, b.p99) + " / " +
         Ratio(a.max, b.max);
}

std::vector<double> Less(std::vector<double> samples, double amount) {
  for (double& s : samples) s -= amount;
  return samples;
}

void Row(std::string_view figure, std::string_view zintor, std::string_view peer,
         std::string_view ratio) {
  std::cout << "| " << figure << " | " << zintor << " | " << peer << " | " << ratio << " |\n";
}

void Report(const Figures& z, const Figures& p) {
  const Summary zr = Summarise(z.reaction), pr = Summarise(p.reaction);
  const Summary pLess = Summarise(Less(p.reaction, kPeerSleepMicros));
  const Summary zc = Summarise(z.reactionCpu), pc = Summarise(p.reactionCpu);
  const Summary zw = Summarise(z.reactionWakeups), pw = Summarise(p.reactionWakeups);
  const Summary zi = Summarise(z.reactionPreempted), pi = Summarise(p.reactionPreempted);
  const Summary z1 = Summarise(z.firstCpu), p1 = Summarise(p.firstCpu);
  const Summary zm = Summarise(z.peakKiB), pm = Summarise(p.peakKiB);
  const Summary zt = Summarise(z.runCpu), pt = Summarise(p.runCpu);
  const Summary shown = Summarise(z.firstShown), shown2 = Summarise(z.secondShown);

  std::cout << "| figure (" << zr.count << " trials each) | zintor | mgetty | zintor / mgetty |\n"
            << "|---|---|---|---|\n";
  Row("2nd RING to the reaction's first byte (zintor ATDT, Delay 0; mgetty ATA), ms, "
      "p50 / p90 / p99 / max: mgetty **raw**",
      Quantiles(zr, 1000, 3), Quantiles(pr, 1000, 3), Ratios(zr, pr));
  Row("the same, mgetty **less its fixed 50 ms sleep** before ATA", Quantiles(zr, 1000, 3),
      Quantiles(pLess, 1000, 3), Ratios(zr, pLess));
  Row("processor time for the 2nd ring (to asleep after the reaction), us, p50 / p90 / p99 / max",
      Quantiles(zc, 1, 0), Quantiles(pc, 1, 0), Ratios(zc, pc));
  Row("wake-ups (voluntary context switches) during the 2nd ring, p50 / p90 / p99 / max",
      Quantiles(zw, 1, 0), Quantiles(pw, 1, 0), Ratios(zw, pw));
  Row("involuntary context switches (preempted) during the 2nd ring, p50 / p90 / p99 / max",
      Quantiles(zi, 1, 0), Quantiles(pi, 1, 0), Ratios(zi, pi));
  Row("processor time for the 1st ring, us, p50 / p90 / p99 / max", Quantiles(z1, 1, 0),
      Quantiles(p1, 1, 0), Ratios(z1, p1));
  Row("processor time of the whole run (start-up, initialisation, both rings), ms, p50 / p90 / "
      "p99 / max",
      Quantiles(zt, 1000, 2), Quantiles(pt, 1000, 2), Ratios(zt, pt));
  const auto idle = [](const Figures& f) {
    return std::to_string(f.idle.ticks) + " ticks, " + std::to_string(f.idle.wakeups) +
           " wake-ups, " + std::to_string(f.idle.preempted) + " preempted, " +
           Fixed(static_cast<double>(f.idle.runNanos) / 1e3, 0) + " us";
  };
  Row("idle, both waiting for a ring, " + Fixed(z.idleSeconds, 1) + " s", idle(z), idle(p),
      "ticks " + Ratio(static_cast<double>(z.idle.ticks), static_cast<double>(p.idle.ticks)) +
          ", wake-ups " +
          Ratio(static_cast<double>(z.idle.wakeups), static_cast<double>(p.idle.wakeups)));
  Row("peak resident memory (VmHWM after the reaction; mgetty also ru_maxrss), MiB, p50 / max",
      Fixed(zm.p50 / 1024, 2) + " / " + Fixed(zm.max / 1024, 2),
      Fixed(pm.p50 / 1024, 2) + " / " + Fixed(pm.max / 1024, 2),
      Ratio(zm.p50, pm.p50) + " / " + Ratio(zm.max, pm.max));
  Row("zintor alone: 1st RING to the first byte of its counter on the terminal, ms, p50 / p90 / "
      "p99 / max",
      Quantiles(shown, 1000, 3), "(nothing shows it)", "-");
  Row("zintor alone: 2nd (paging) RING to the first byte of its counter, ms, p50 / p90 / p99 / "
      "max",
      Quantiles(shown2, 1000, 3), "(nothing shows it)", "-");
  Row("zintor alone, like for like: 2nd RING to counter 2 against 1st RING to counter 1, "
      "p50 / p90",
      Ratio(shown2.p50, shown.p50) + "x / " + Ratio(shown2.p90, shown.p90) + "x", "-", "-");
  Row("zintor alone: 2nd (paging) RING to its dial command against the 1st RING to its counter, "
      "p50 / p90",
      Ratio(zr.p50, shown.p50) + "x / " + Ratio(zr.p90, shown.p90) + "x", "-", "-");
}

}  // namespace
}  // namespace zintor::bench

int main() {
  using namespace zintor::bench;
  if (access(kPeer, X_OK) != 0) {
    std::cerr << "bench_peer: " << kPeer << " is not installed; nothing measured\n";
    return 0;
  }
  if (geteuid() != 0) {
    std::cerr << "bench_peer: mgetty's line is named under /dev: run as root\n";
    return 0;
  }
  try {
    const milliseconds gap(Setting("ZINTOR_BENCH_RING_GAP_MS", 200));
    DeviceLink link;
    Figures zintor, peer;
    Trials(Setting("ZINTOR_BENCH_PEER_TRIALS", 100), gap, link, zintor, peer);
    Idle(Setting("ZINTOR_BENCH_PEER_IDLE_SECONDS", 60), link, zintor, peer);
    Report(zintor, peer);
  } catch (const std::exception& e) {
    std::cerr << "bench_peer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
