#pragma once
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/EventLog.h"
#include "platform/SerialLine.h"
#include "platform/ServiceManager.h"
#include "platform/Terminal.h"
#include "platform/process/FatalError.h"
#include "platform/time/Waiter.h"
#include "tests/fakes/FakeChildren.h"
#include "tests/fakes/MemoryFileSystem.h"

namespace zintor::fake {

// Thrown when a program waits for input that the script will never bring: the test's end.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the script has no more input") {}
};

class World;

// A serial line that delivers scripted chunks at virtual times and records every line sent.
class Serial : public SerialLine {
 public:
  explicit Serial(World& world) : world_(world) {}

  struct Sent {
    double at;  // virtual seconds
    std::string line;
  };

  // Bytes that arrive `delay` seconds from now (virtual time).
  void Deliver(double delay, std::string bytes);
  // Bytes that arrive at virtual second `at`.
  void DeliverAt(double at, std::string bytes);
  // Called for every line sent, to script the modem's answers.
  std::function<void(Serial&, const std::string& line)> onSend;
  // Open fails with this error, if set.
  std::optional<FatalError> openError;
  // Taking bytes fails with this error once the virtual clock reaches `failAt`.
  std::optional<FatalError> takeError;
  double failAt = 0;

  void Open(const std::string& port, const std::string& options) override;
  bool IsOpen() const override { return open_; }
  std::size_t BytesWaiting() override;
  std::string TakeBytes() override;
  void SendLine(std::string_view text) override;
  // Recorded as a line of its own too.
  void SendBytes(std::string_view text) override { SendLine(text); }
  void Close() override;

  // The first time at which undelivered bytes become due, if any.
  std::optional<MonotonicTime> NextArrival() const;

  std::vector<Sent> sent;
  std::string port, options;
  int opens = 0, closes = 0;

 private:
  World& world_;
  bool open_ = false;
  std::map<MonotonicTime, std::string> pending_;  // arrival time -> bytes (joined)
};

// The memory console, scripted keyboard, virtual clock, waiter, event log and service manager of a
// unit test.
class World : public Terminal, public Clock, public Waiter, public EventLog, public ServiceManager {
 public:
  World();

  // --- script ---
  // A key that arrives at virtual second `at` (keys arrive in the order scripted).
  void KeyAt(double at, KeyCode k);
  // Keys that are already typed, in order.
  void Keys(std::initializer_list<KeyCode> ks);
  // Ordinary keys for each character of `text`, already typed.
  void Type(const std::string& text);
  // Keyboard shift flags from virtual second `at` on.
  void ShiftAt(double at, std::uint8_t flags);

  bool monochrome = false;
  std::optional<double> keyboardGoneAt;  // from then on, taking a key fails: the terminal hung up
  bool interactive = true;               // keys and screen are a terminal
  // A wait that would take the clock past this virtual second ends the script (ScriptEnded), also
  // where a timer would have woken the program.
  std::optional<double> scriptEndsAt;
  DateTime start{2026, 3, 5, 10, 0, 0, 0};  // the local time at virtual second 0

  // --- what the program did ---
  ScreenImage shown;  // the image last presented
  int presents = 0;
  bool keepFrames = false;  // keep every presented image in `frames`
  std::vector<ScreenImage> frames;
  int bells = 0;
  std::string echo;  // the text stream, lines ended by '\n'
  struct Event {
    double at;  // virtual seconds
    std::string text;
    EventLevel level = EventLevel::kInfo;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;  // the event lines
  // What the service manager was told ("READY=1", "STATUS=...", "WATCHDOG=1", "STOPPING=1"), at
  // what virtual second; its watchdog asks to hear every `aliveEvery`.
  std::vector<Event> notices;
  WaitLimit aliveEvery;
  bool keysIgnored = false;  // the program stopped reading keys that are not a terminal's
  int wakeUps = 0;           // waits that slept until something came or a limit passed
  Serial serial{*this};
  MemoryFileSystem files;
  Children children{*this};

  // The virtual clock: seconds since the test began.
  double Seconds() const { return std::chrono::duration<double>(now_ - kStart).count(); }
  // Moves the virtual clock on.
  void Advance(double seconds) {
    now_ += std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(seconds));
  }

  // Terminal
  void Present(const ScreenImage& image) override;
  void Echo(std::string_view cp437, bool lineEnd) override;
  void Bell() override { ++bells; }
  std::optional<KeyCode> TakeKey() override;
  void DiscardKeys() override;
  bool IgnoreRedirectedKeys() override {
    keysIgnored = keysIgnored || !interactive;
    return keysIgnored;
  }
  std::uint8_t ShiftFlags() override;
  std::uint8_t EquipmentByte() override { return monochrome ? 0x30 : 0x20; }
  std::uint8_t CrtPortByte() override { return monochrome ? 0xB4 : 0xD4; }
  bool Interactive() override { return interactive; }

  // EventLog
  using EventLog::Line;
  void Line(EventLevel level, std::string_view cp437) override {
    events.push_back({Seconds(), std::string(cp437), level});
  }
  // Recorded at the virtual second that `at` stands for.
  void LineAt(EventLevel level, std::string_view cp437, const DateTime& at) override;

  // ServiceManager
  void Ready() override { notices.push_back({Seconds(), "READY=1"}); }
  void Status(std::string_view cp437) override {
    notices.push_back({Seconds(), "STATUS=" + std::string(cp437)});
  }
  WaitLimit AliveEvery() const override { return aliveEvery; }
  void Alive() override { notices.push_back({Seconds(), "WATCHDOG=1"}); }
  void Stopping() override { notices.push_back({Seconds(), "STOPPING=1"}); }

  // Clock
  double SecondsSinceMidnight() override;
  DateTime Now() override;
  MonotonicTime MonotonicNow() override { return now_; }
  void SleepUntil(MonotonicTime until) override;

  // Waiter: jumps the virtual clock to the next scripted event (a running child's among them,
  // while the waits have a companion), then tends the companion.
  void WaitForInput(SerialLine* serial, WaitLimit limit) override;
  void WaitForSerial(SerialLine& serial, WaitLimit limit) override;

  // The virtual time `seconds` after the test began, to the nearest microsecond.
  static MonotonicTime At(double seconds);

 private:
  struct TimedKey {
    MonotonicTime at;
    KeyCode key;
  };
  void WaitForNext(bool keys, SerialLine* serial, WaitLimit limit);

  static constexpr MonotonicTime kStart{};  // the virtual clock when the test begins
  MonotonicTime now_ = kStart;
  std::deque<TimedKey> keys_;
  std::map<MonotonicTime, std::uint8_t> shifts_;
  int idleSpins_ = 0;
};

}  // namespace zintor::fake
