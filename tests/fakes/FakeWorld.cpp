/*
 * Runs a unit test's outside world on a virtual clock that moves only when the program sleeps,
 * waits or the test advances it. Keys, shift changes and serial bytes are queued at virtual times
 * and handed over once the clock reaches them. WaitForNext jumps the clock to the earliest of
 * these or the wait's limit, and throws ScriptEnded when nothing more will come. Dates are start
 * plus the virtual time, in UTC.
 */
#include "tests/fakes/FakeWorld.h"

#include <cmath>
#include <ctime>

namespace zintor::fake {

// ---- Serial ----

void Serial::Deliver(double delay, std::string bytes) {
  DeliverAt(world_.Seconds() + delay, std::move(bytes));
}

void Serial::DeliverAt(double at, std::string bytes) {
  // Chunks due at the same instant are joined into one string.
  pending_[World::At(at)] += bytes;
}

void Serial::Open(const std::string& p, const std::string& o) {
  port = p;
  options = o;
  // An open is counted even when it then throws, and the line stays closed.
  ++opens;
  if (openError) throw *openError;
  open_ = true;
}

std::size_t Serial::BytesWaiting() {
  // From failAt on, both reads fail whatever is pending; BytesWaiting only counts due bytes and
  // takes none.
  if (takeError && world_.Seconds() >= failAt) throw *takeError;
  std::size_t n = 0;
  for (auto it = pending_.begin(); it != pending_.end() && it->first <= world_.MonotonicNow(); ++it)
    n += it->second.size();
  return n;
}

std::string Serial::TakeBytes() {
  if (takeError && world_.Seconds() >= failAt) throw *takeError;
  std::string out;
  while (!pending_.empty() && pending_.begin()->first <= world_.MonotonicNow()) {
    out += pending_.begin()->second;
    pending_.erase(pending_.begin());
  }
  return out;
}

void Serial::SendLine(std::string_view text) {
  sent.push_back({world_.Seconds(), std::string(text)});
  // onSend runs after the line is recorded, so it can queue the modem's answer with Deliver.
  if (onSend) onSend(*this, std::string(text));
}

void Serial::Close() {
  if (open_) ++closes;
  open_ = false;
}

std::optional<MonotonicTime> Serial::NextArrival() const {
  if (pending_.empty()) return std::nullopt;
  return pending_.begin()->first;
}

// ---- World ----

namespace {

// `t` without its hundredths as seconds of the epoch, the fake's local time being UTC.
std::time_t WholeSeconds(const DateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // timegm reads the fields as UTC, which matches the gmtime_r in Now.
  return timegm(&tm);
}

}  // namespace

World::World() {
  // This entry at the start means ShiftFlags finds an entry at or before any time from the start
  // on.
  shifts_[kStart] = 0;
}

MonotonicTime World::At(double seconds) {
  // Rounded to the nearest microsecond: for example, 1.25 s becomes 1250000 microseconds.
  return kStart + std::chrono::microseconds(std::llround(seconds * 1e6));
}

void World::KeyAt(double at, KeyCode k) {
  keys_.push_back({At(at), k});
}

void World::Keys(std::initializer_list<KeyCode> ks) {
  for (KeyCode k : ks) keys_.push_back({now_, k});
}

void World::Type(const std::string& text) {
  // Going through uint8_t makes bytes above 127 key codes 128 to 255 rather than negative numbers.
  for (char c : text) keys_.push_back({now_, static_cast<KeyCode>(static_cast<std::uint8_t>(c))});
}

void World::ShiftAt(double at, std::uint8_t flags) {
  shifts_[At(at)] = flags;
}

void World::Present(const ScreenImage& image) {
  shown = image;
  ++presents;
  if (keepFrames) frames.push_back(image);
}

void World::Echo(std::string_view cp437, bool lineEnd) {
  echo += cp437;
  if (lineEnd) echo += '\n';
}

std::optional<KeyCode> World::TakeKey() {
  if (keyboardGoneAt && Seconds() >= *keyboardGoneAt) throw MakeError(err::kDeviceIoError, "tty");
  // Only the front key is looked at, so keys come in the order scripted even when a later one has
  // an earlier time.
  if (keysIgnored || keys_.empty() || keys_.front().at > now_) return std::nullopt;
  KeyCode k = keys_.front().key;
  keys_.pop_front();
  // Taking a key counts as progress, so the stuck-wait counter starts again from zero.
  idleSpins_ = 0;
  return k;
}

void World::DiscardKeys() {
  if (keysIgnored) return;
  while (!keys_.empty() && keys_.front().at <= now_) keys_.pop_front();
}

std::uint8_t World::ShiftFlags() {
  // The last shift entry at or before now applies.
  auto it = shifts_.upper_bound(now_);
  --it;
  return it->second;
}

double World::SecondsSinceMidnight() {
  const DateTime t = Now();
  return (t.hour * 60 + t.minute) * 60 + t.second + t.hundredths / 100.0;
}

DateTime World::Now() {
  const std::int64_t hundredths =
      start.hundredths + (now_ - kStart) / std::chrono::milliseconds(10);
  const std::time_t t = WholeSeconds(start) + static_cast<std::time_t>(hundredths / 100);
  std::tm out{};
  gmtime_r(&t, &out);
  return DateTime{out.tm_year + 1900,
                  out.tm_mon + 1,
                  out.tm_mday,
                  out.tm_hour,
                  out.tm_min,
                  out.tm_sec,
                  static_cast<int>(hundredths % 100)};
}

void World::LineAt(EventLevel level, std::string_view cp437, const DateTime& at) {
  // The wall time is turned back into virtual seconds from start, and a time before start gives a
  // negative value.
  const double seconds = static_cast<double>(WholeSeconds(at) - WholeSeconds(start)) +
                         (at.hundredths - start.hundredths) / 100.0;
  events.push_back({seconds, std::string(cp437), level});
}

void World::SleepUntil(MonotonicTime until) {
  if (until > now_) now_ = until;
}

void World::WaitForInput(SerialLine* line, WaitLimit limit) {
  WaitForNext(true, line, limit);
}

void World::WaitForSerial(SerialLine& line, WaitLimit limit) {
  WaitForNext(false, &line, limit);
}

void World::WaitForNext(bool keys, SerialLine* line, WaitLimit limit) {
  std::optional<MonotonicTime> next;
  auto consider = [&](MonotonicTime t) {
    if (!next || t < *next) next = t;
  };
  // Keys, the keyboard's loss and shift changes wake only WaitForInput, and none of them does so
  // once keys are ignored.
  if (keys && !keysIgnored) {
    if (!keys_.empty()) consider(keys_.front().at);
    if (keyboardGoneAt) consider(At(*keyboardGoneAt));
    auto shift = shifts_.upper_bound(now_);
    if (shift != shifts_.end()) consider(shift->first);
  }
  if (line && line->IsOpen()) {
    if (auto arrival = serial.NextArrival()) consider(*arrival);
  }
  if (limit) consider(now_ + *limit);
  // With nothing left to come, or with the next event past scriptEndsAt, the test ends.
  if (!next || (scriptEndsAt && *next > At(*scriptEndsAt))) throw ScriptEnded();
  if (*next <= now_) {
    // Input is already there; a caller that keeps waiting without taking it is stuck.
    if (++idleSpins_ > 100000) throw ScriptEnded();
    return;
  }
  idleSpins_ = 0;
  ++wakeUps;
  now_ = *next;
}

}  // namespace zintor::fake
