#include "tools/modem/ModemLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/time/PollTimeout.h"
#include "platform/time/SystemClock.h"
#include "tools/modem/ControlCommand.h"
#include "tools/modem/ControlPipe.h"
#include "tools/modem/EscapedText.h"
#include "tools/modem/GsmCommands.h"
#include "tools/modem/HayesModem.h"
#include "tools/modem/ModemPty.h"

namespace zintor::modem {
namespace {

int gSignalWrite = -1;  // the write end of the pipe that turns a signal into input

void OnSignal(int) {
  const int saved = errno;
  const char c = 's';
  (void)!::write(gSignalWrite, &c, 1);
  errno = saved;
}

// The descriptors one wait watches, each found again by the slot Add gave it.
struct PollSet {
  pollfd fds[5] = {};
  nfds_t count = 0;

  // A slot for `fd` when it is to be watched; none when it is not.
  std::optional<nfds_t> Add(int fd, bool watched) {
    if (!watched) return std::nullopt;
    fds[count] = {fd, POLLIN, 0};
    return count++;
  }
  bool Ready(std::optional<nfds_t> slot) const { return slot && fds[*slot].revents != 0; }
};

struct Loop {
  explicit Loop(const ModemOptions& o) : options(o) {
    modem.finalResult = o.result;
    modem.nextResults = o.nextResults;
    modem.gsm = o.gsm;
    modem.smsAnswer = o.smsAnswer;
    modem.nextSmsAnswers = o.nextSmsAnswers;
    modem.refused = o.refuse;
  }

  const ModemOptions& options;
  SystemClock clock;
  HayesModem modem;
  ModemPty pty;
  ControlPipe control;
  std::FILE* log = nullptr;
  int signals[2] = {-1, -1};
  bool keys = false;  // standard input is a terminal whose keys ring, vanish and quit
  termios savedKeys{};

  std::optional<MonotonicTime> firstHeard;  // when the first command came; the timers count from it
  std::optional<MonotonicTime> nextRing;
  int timedRings = 0;
  std::multimap<MonotonicTime, std::string> scheduled;  // bytes to send at a time
  bool inRingSeries = false;               // a RING has come since the start or the last dial
  std::optional<CallerIdCall> nextCaller;  // announced after the next RING
  const CallerIdFormat* callerIdFormat = options.callerIdFormat;  // as "caller-id-format" sets it
  std::optional<CallerIdCall> ringCaller;  // with --gsm: named after every RING of the series
  bool held = false;                       // the computer has the device open: DTR is up
  bool vanished = false;
  bool quit = false;

  void Say(const std::string& what) const {
    if (options.verbose) std::fprintf(stderr, "zinmodem: %s\n", what.c_str());
  }

  // Sends `bytes` to the computer; `echo` marks an echo, left out of the verbose report.
  void Send(const std::string& bytes, bool echo = false) {
    // With nobody holding the device the bytes are lost, as on a real line.
    if (vanished || !held || bytes.empty()) return;
    if (!echo) Say("sends " + EscapeBytes(bytes));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(pty.master, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        // Nobody is reading and the line's buffer is full: like a real line, the bytes are lost.
        Say("the computer is not reading; lost " + std::to_string(bytes.size() - done) + " bytes");
        return;
      }
    }
  }

  void Heard(const std::string& command, MonotonicTime now) {
    if (!firstHeard) firstHeard = now;
    Say("heard " + EscapeBytes(command));
    if (log == nullptr) return;
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    std::fprintf(log, "%.3f %s\n", seconds, EscapeBytes(command).c_str());
    std::fflush(log);
  }

  // Sends one RING. The caller told with "caller-id", else on the first RING of a series the one
  // of --caller-id, is announced half a ring gap later, before any further RING; a form that
  // names the caller in the RING is sent in its place. A GSM modem names the series' caller at
  // once after every RING.
  void SendRing(MonotonicTime now) {
    std::optional<CallerIdCall> caller = std::exchange(nextCaller, std::nullopt);
    if (!caller && !inRingSeries) caller = options.callerId;
    if (!inRingSeries || caller) ringCaller = caller;
    inRingSeries = true;
    const CallerIdFormat& format = *callerIdFormat;
    if (options.gsm || !caller || !format.inRing) Send(ResultBytes(modem, "RING"));
    if (options.gsm) {
      if (ringCaller) Send(ClipLine(*ringCaller));
      return;
    }
    if (!caller) return;
    const std::string block = CallerIdBlock(*caller, clock.Now(), format);
    if (format.inRing || options.ringGap <= std::chrono::microseconds::zero()) {
      Send(block);
    } else {
      scheduled.emplace(now + options.ringGap / 2, block);
    }
  }

  void Ring(int count) {
    const MonotonicTime now = clock.MonotonicNow();
    SendRing(now);
    std::string later = ResultBytes(modem, "RING");
    if (options.gsm && ringCaller) later += ClipLine(*ringCaller);
    if (options.ringGap <= std::chrono::microseconds::zero()) {
      std::string all;
      for (int i = 1; i < count; ++i) all += later;
      Send(all);
      return;
    }
    for (int i = 1; i < count; ++i) scheduled.emplace(now + i * options.ringGap, later);
  }

  void Vanish() {
    if (vanished) return;
    Say("vanishes");
    CloseModemPty(pty);
    if (!options.link.empty()) RemoveDeviceLink(options.link, pty.path);
    scheduled.clear();
    held = false;
    vanished = true;
  }

  // The last close of the device: what DTR dropping does to a real modem. What the computer
  // sent before it is heard first, its answers lost; once the device is open again, what waits
  // is the next program's.
  void LetGo() {
    held = false;
    if (DeviceClosed(pty)) {
      while (HearChunk()) {
      }
    }
    Say("the device is closed: DTR drops");
    DropDtr(modem);
    scheduled.clear();
    DropUnreadOutput(pty);
  }

  // Follows the opens and closes of the device.
  void WatchDevice() {
    if (TakeDeviceChanges(pty)) LetGo();
    if (!held && pty.opened > 0) {
      Say("the device is open");
      held = true;
    }
  }

  void HearLine() {
    if (HearChunk()) return;
    // Nobody has the device open any more, unless an open is still to be told.
    WatchDevice();
    if (held && DeviceClosed(pty)) LetGo();
  }

  // Hears and answers what the computer sent; false when nothing is there now.
  bool HearChunk() {
    char chunk[4096];
    const ssize_t n = ::read(pty.master, chunk, sizeof chunk);
    if (n <= 0) return false;
    const MonotonicTime now = clock.MonotonicNow();
    for (ssize_t i = 0; i < n; ++i) {
      HayesReply reply;
      HearByte(modem, chunk[i], reply);
      for (const std::string& command : reply.heard) Heard(command, now);
      Send(reply.echo, true);
      Send(reply.now);
      if (modem.offHook) inRingSeries = false;  // the next RING is another call's
      if (reply.afterHangup.empty()) continue;
      if (options.resultDelay <= std::chrono::microseconds::zero()) {
        Send(reply.afterHangup);
      } else {
        scheduled.emplace(now + options.resultDelay, reply.afterHangup);
      }
    }
    return true;
  }

  void Obey(const ControlCommand& c) {
    using Kind = ControlCommand::Kind;
    switch (c.kind) {
      case Kind::kRing:
        Ring(c.count);
        break;
      case Kind::kResult:
        modem.finalResult = c.text;
        modem.nextResults = c.before;
        break;
      case Kind::kSmsResult:
        modem.smsAnswer = c.text;
        modem.nextSmsAnswers = c.before;
        break;
      case Kind::kHangupLine:
        Send(DropCall(modem));
        break;
      case Kind::kRefuse:
        modem.refused.push_back(c.text);
        break;
      case Kind::kAccept:
        std::erase_if(modem.refused,
                      [&](const std::string& r) { return CommandMatches(r, c.text); });
        break;
      case Kind::kSend:
        Send(c.text);
        break;
      case Kind::kCallerId:
        nextCaller = c.caller;
        break;
      case Kind::kCallerIdFormat:
        callerIdFormat = c.format;
        break;
      case Kind::kVanish:
        Vanish();
        break;
      case Kind::kQuit:
        quit = true;
        break;
    }
  }

  void ReadControl() {
    for (const std::string& line : ReadControlLines(control)) {
      std::string error;
      const auto command = ParseControlCommand(line, error);
      if (command) {
        Say("told " + EscapeBytes(line));
        Obey(*command);
      } else if (!error.empty()) {
        std::fprintf(stderr, "zinmodem: %s\n", error.c_str());
      }
    }
  }

  void ReadKeys() {
    char chunk[64];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
      keys = false;  // the terminal has gone; carry on without it
      return;
    }
    for (ssize_t i = 0; i < n; ++i) {
      switch (chunk[i]) {
        case 'r':
        case 'R':
          Ring(1);
          break;
        case 'v':
        case 'V':
          Vanish();
          break;
        case 'q':
        case 'Q':
          quit = true;
          break;
        default:
          break;
      }
    }
  }

  // Sends what is due and returns the time of the next thing due, if anything is.
  std::optional<MonotonicTime> RunTimers(MonotonicTime now) {
    while (!scheduled.empty() && scheduled.begin()->first <= now) {
      Send(scheduled.begin()->second);
      scheduled.erase(scheduled.begin());
    }
    std::optional<MonotonicTime> next;
    if (!scheduled.empty()) next = scheduled.begin()->first;
    const auto consider = [&](MonotonicTime at) {
      if (!next || at < *next) next = at;
    };
    if (!firstHeard || vanished) return next;

    const bool timerOn = options.ringEvery && (options.rings == 0 || timedRings < options.rings);
    if (timerOn) {
      if (!nextRing) nextRing = *firstHeard + *options.ringEvery;
      if (now >= *nextRing) {
        if (!modem.offHook) {  // a line in use does not ring
          SendRing(now);
          ++timedRings;
        }
        nextRing = now + *options.ringEvery;
      }
      if (options.rings == 0 || timedRings < options.rings) consider(*nextRing);
    }
    if (options.vanishAfter) {
      const MonotonicTime at = *firstHeard + *options.vanishAfter;
      if (now >= at) {
        Vanish();
      } else {
        consider(at);
      }
    }
    return next;
  }

  bool SetUp() {
    std::string error;
    if (!OpenModemPty(pty, error)) return Fail(error);
    if (!options.link.empty() && !MakeDeviceLink(options.link, pty.path, error)) return Fail(error);
    if (!options.control.empty() && !OpenControlPipe(control, options.control, error)) {
      return Fail(error);
    }
    if (!options.log.empty()) {
      log = std::fopen(options.log.c_str(), "a");
      if (log == nullptr)
        return Fail("cannot open the log " + options.log + ": " + std::strerror(errno));
    }
    if (::pipe(signals) != 0) return Fail(std::string("no pipe: ") + std::strerror(errno));
    for (int fd : signals) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    gSignalWrite = signals[1];
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &savedKeys) == 0) {
      termios t = savedKeys;
      t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
      keys = ::tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0;
      if (keys) std::fprintf(stderr, "zinmodem: keys r ring, v vanish, q quit\n");
    }
    std::printf("%s\n", pty.path.c_str());
    std::fflush(stdout);
    return true;
  }

  bool Fail(const std::string& error) {
    std::fprintf(stderr, "zinmodem: %s\n", error.c_str());
    return false;
  }

  void Run() {
    while (!quit) {
      const MonotonicTime now = clock.MonotonicNow();
      const auto next = RunTimers(now);
      PollSet set;
      const auto signalAt = set.Add(signals[0], true);
      const auto lineAt = set.Add(pty.master, !vanished && held);
      const auto watchAt = set.Add(pty.watch, !vanished);
      const auto controlAt = set.Add(control.fd, control.fd >= 0);
      const auto keysAt = set.Add(STDIN_FILENO, keys);
      const WaitLimit limit = next ? WaitLimit(*next - now) : std::nullopt;
      if (::poll(set.fds, set.count, PollTimeout(limit)) <= 0) continue;
      if (set.Ready(signalAt)) {
        quit = true;
        break;
      }
      if (set.Ready(watchAt)) WatchDevice();      // a close before what follows it
      if (set.Ready(lineAt) && held) HearLine();  // not a next program's, before its open is told
      if (set.Ready(controlAt)) ReadControl();
      if (set.Ready(keysAt)) ReadKeys();
    }
  }

  void TearDown() {
    if (keys) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedKeys);
    if (!options.link.empty() && !pty.path.empty()) RemoveDeviceLink(options.link, pty.path);
    CloseControlPipe(control);
    if (log != nullptr) std::fclose(log);
    CloseModemPty(pty);
  }
};

}  // namespace

int RunModem(const ModemOptions& options) {
  Loop loop(options);
  const bool ready = loop.SetUp();
  if (ready) loop.Run();
  loop.TearDown();
  return ready ? 0 : 1;
}

}  // namespace zintor::modem
