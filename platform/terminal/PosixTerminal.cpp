#include "platform/terminal/PosixTerminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

#ifdef __linux__
#include <linux/tiocl.h>
#endif

#include "platform/SerialLine.h"
#include "platform/keys/KeyboardReader.h"
#include "platform/process/FatalError.h"
#include "platform/process/WriteAll.h"
#include "platform/terminal/TerminalGuard.h"
#include "platform/terminal/TerminalModes.h"
#include "platform/terminal/TerminalWriter.h"
#include "platform/text/Cp437.h"
#include "platform/time/PollTimeout.h"

namespace zintor {
namespace {

// Keyboard protocol flags pushed on a terminal that answers the query for them: every key as an
// escape code with press, repeat and release events (so a lone Alt or Ctrl shows) and the text
// each key types.
constexpr std::string_view kPushProtocol = "\x1b[>27u";
constexpr std::string_view kPopProtocol = "\x1b[<u";
constexpr std::string_view kHideCursor = "\x1b[?25l";

// On a Linux virtual console the cursor's shift state is read, not reported: waits are cut to
// this so that a lone Alt or Ctrl press is seen.
constexpr std::chrono::microseconds kShiftPoll = std::chrono::milliseconds(50);

std::string DeviceName(int fd) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) == 0) return name;
  return "standard input";
}

bool IsLinuxConsole(int fd) {
#ifdef __linux__
  char arg = TIOCL_GETSHIFTSTATE;
  return ioctl(fd, TIOCLINUX, &arg) == 0;
#else
  (void)fd;
  return false;
#endif
}

std::uint8_t LinuxConsoleShiftFlags(int fd) {
#ifdef __linux__
  char arg = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd, TIOCLINUX, &arg) != 0) return 0;
  const unsigned state = static_cast<unsigned char>(arg);
  std::uint8_t flags = 0;
  if (state & 0x08) flags |= shift::kAlt;   // KG_ALT
  if (state & 0xC4) flags |= shift::kCtrl;  // KG_CTRL, KG_CTRLL, KG_CTRLR
  return flags;
#else
  (void)fd;
  return 0;
#endif
}

// The shorter of two limits; none is longer than any.
WaitLimit Sooner(WaitLimit a, std::chrono::microseconds b) {
  return a ? std::min(*a, b) : b;
}

}  // namespace

bool MonochromeTerminal(const char* noColor, const char* term) {
  if (noColor != nullptr && *noColor != '\0') return true;
  if (term == nullptr) return true;
  const std::string_view t = term;
  return t.empty() || t == "dumb" || t == "vt100" || t == "vt52";
}

struct PosixTerminal::Impl {
  Impl(Clock& c, int inFd, int outFd)
      : clock(c),
        in(inFd),
        out(outFd),
        inTty(isatty(inFd) == 1),
        outTty(isatty(outFd) == 1),
        mono(MonochromeTerminal(std::getenv("NO_COLOR"), std::getenv("TERM"))),
        linuxConsole(inTty && IsLinuxConsole(inFd)),
        writer({.monochrome = mono, .linuxConsole = linuxConsole}),
        modesOn(terminal_modes::On(linuxConsole)),
        modesOff(terminal_modes::Off(linuxConsole)),
        guard(inTty ? in : -1, outTty ? out : -1),
        keys(in, guard.EraseChar()) {}

  ~Impl() {
    // An answer to the queries still on its way must not reach the shell after the end.
    if (asked && !keys.AttributesAnswered()) keys.Pump(clock.MonotonicNow());
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void Send(std::string_view bytes);
  void UpdateSize();
  void UpdateRestoreBytes();
  std::string ResumeBytes() const;  // what takes the terminal again after a child or a stop
  bool CheckRepaint();
  void RedrawIfResized();
  void Pump();
  [[noreturn]] void KeyboardGone();

  Clock& clock;
  int in, out;
  bool inTty, outTty;
  bool mono;
  bool linuxConsole;
  bool asked = false;     // the terminal was asked the start-up queries
  bool protocol = false;  // the keyboard protocol flags are pushed
  bool ownStyle = false;  // the terminal's cursor style is known
  bool outputDead = false;
  bool textStream = true;    // without a terminal on the output, the printed text is written
  bool keysIgnored = false;  // the keys do not come from a terminal and are not read
  bool goneReported = false;
  std::string device;
  TerminalWriter writer;
  std::string modesOn, modesOff;
  TerminalGuard guard;
  KeyboardReader keys;
};

void PosixTerminal::Impl::Send(std::string_view bytes) {
  if (!outTty || outputDead || bytes.empty()) return;
  if (WriteAll(out, bytes)) return;
  if (errno == EIO || errno == EPIPE || errno == EBADF) outputDead = true;
  writer.RepaintAll();  // what reached the terminal is unknown
}

void PosixTerminal::Impl::UpdateSize() {
  winsize ws{};
  if (ioctl(out, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    writer.SetSize(ws.ws_row, ws.ws_col);
  } else {
    writer.SetSize(0, 0);
  }
}

void PosixTerminal::Impl::UpdateRestoreBytes() {
  std::string bytes = protocol ? std::string(kPopProtocol) : std::string();
  bytes += writer.RestoreBytes();
  bytes += modesOff;
  guard.SetRestoreBytes(bytes);
  guard.SetResumeBytes(ResumeBytes());
}

bool PosixTerminal::Impl::CheckRepaint() {
  if (!guard.TakeRepaint()) return false;
  UpdateSize();
  writer.RepaintAll();
  return true;
}

void PosixTerminal::Impl::RedrawIfResized() {
  if (!CheckRepaint()) return;
  const std::string bytes = writer.Redraw();
  if (bytes.empty()) return;  // nothing was drawn yet
  Send(bytes);
  UpdateRestoreBytes();
}

std::string PosixTerminal::Impl::ResumeBytes() const {
  return (protocol ? std::string(kPushProtocol) : std::string()) + modesOn;
}

void PosixTerminal::Impl::Pump() {
  keys.Pump(clock.MonotonicNow());
  if (const auto style = keys.CursorStyle(); style && !ownStyle) {
    ownStyle = true;
    writer.SetOwnCursorStyle(*style);
    if (outTty) UpdateRestoreBytes();
  }
  if (keys.TakeProtocolAnswer() && !protocol && outTty && !outputDead) {
    protocol = true;
    Send(kPushProtocol);
    UpdateRestoreBytes();
  }
}

void PosixTerminal::Impl::KeyboardGone() {
  goneReported = true;
  if (inTty) throw MakeError(err::kDeviceIoError, device);
  throw MakeError(err::kInputPastEnd, device);
}

PosixTerminal::PosixTerminal(Clock& clock) : PosixTerminal(clock, STDIN_FILENO, STDOUT_FILENO) {}

PosixTerminal::PosixTerminal(Clock& clock, int in, int out)
    : impl_(std::make_unique<Impl>(clock, in, out)) {
  Impl& t = *impl_;
  t.device = DeviceName(in);
  if (t.outTty) {
    t.UpdateSize();
    t.UpdateRestoreBytes();
  }
  // The answers come in with the keys; nothing waits for them, but until they are in an ESC waits
  // for what follows it, so that an answer split on its way is not taken for keys.
  t.asked = t.inTty && t.outTty && !t.linuxConsole;
  t.Send(t.asked ? t.modesOn + std::string(terminal_modes::kQueries) : t.modesOn);
  if (t.asked) t.keys.AwaitAnswer(clock.MonotonicNow());
}

PosixTerminal::~PosixTerminal() = default;

void PosixTerminal::Present(const ScreenImage& image) {
  Impl& t = *impl_;
  if (!t.outTty) return;
  t.CheckRepaint();
  const std::string bytes = t.writer.Frame(image);
  if (bytes.empty()) return;
  t.Send(bytes);
  t.UpdateRestoreBytes();
}

void PosixTerminal::Echo(std::string_view cp437, bool lineEnd) {
  Impl& t = *impl_;
  if (t.outTty || !t.textStream) return;  // the screen shows it, or nothing is to
  std::string text = Cp437ToUtf8(cp437);
  if (lineEnd) text += '\n';
  WriteAll(t.out, text);
}

void PosixTerminal::Bell() {
  impl_->Send("\a");
}

std::optional<KeyCode> PosixTerminal::TakeKey() {
  Impl& t = *impl_;
  if (t.keysIgnored) return std::nullopt;
  t.Pump();
  KeyCode key;
  if (t.keys.Next(key)) return key;
  if (t.inTty && t.keys.Ended()) {
    // The terminal is gone: end the program once, then let every wait for a key end.
    if (!t.goneReported) t.KeyboardGone();
    return key::kEsc;
  }
  return std::nullopt;
}

void PosixTerminal::DiscardKeys() {
  if (impl_->keysIgnored) return;
  impl_->Pump();
  impl_->keys.Clear();
}

bool PosixTerminal::IgnoreRedirectedKeys() {
  if (!impl_->inTty) impl_->keysIgnored = true;
  return impl_->keysIgnored;
}

std::uint8_t PosixTerminal::ShiftFlags() {
  const Impl& t = *impl_;
  if (t.linuxConsole) return LinuxConsoleShiftFlags(t.in);
  return t.protocol ? t.keys.ShiftFlags() : 0;
}

std::uint8_t PosixTerminal::EquipmentByte() {
  return impl_->mono ? 0x30 : 0x20;
}
std::uint8_t PosixTerminal::CrtPortByte() {
  return impl_->mono ? 0xB4 : 0xD4;
}

bool PosixTerminal::Interactive() {
  const Impl& t = *impl_;
  return t.inTty && t.outTty && !t.keys.Ended();
}

void PosixTerminal::WaitForInput(SerialLine* serial, WaitLimit limit) {
  Impl& t = *impl_;
  // Keys that came in since the caller last looked, or a lone ESC that has just settled.
  if (!t.keysIgnored) {
    t.Pump();
    if (t.keys.TakeFresh()) return;
  }

  pollfd fds[3];
  nfds_t count = 0;
  const int keyFd = t.keysIgnored ? -1 : t.keys.PollFd();
  if (keyFd >= 0) fds[count++] = {keyFd, POLLIN, 0};
  const int repaintFd = t.guard.RepaintFd();
  if (repaintFd >= 0) fds[count++] = {repaintFd, POLLIN, 0};
  const int serialFd = serial != nullptr && serial->IsOpen() ? serial->PollFd() : -1;
  if (serialFd >= 0) fds[count++] = {serialFd, POLLIN, 0};

  const bool openLine = serial != nullptr && serial->IsOpen();
  // No keyboard any more and nothing else that could end this wait. Without keys to read by
  // intent, the wait lasts until a signal.
  if (keyFd < 0 && !limit && !openLine && !t.goneReported && !t.keysIgnored) t.KeyboardGone();
  if (const auto deadline = t.keys.Deadline()) {
    limit = Sooner(limit, *deadline - t.clock.MonotonicNow());
  }
  if (t.linuxConsole) limit = Sooner(limit, kShiftPoll);

  if (poll(fds, count, PollTimeout(limit)) <= 0) return;  // timed out or interrupted
  t.RedrawIfResized();
  if (t.keysIgnored) return;
  // Take the keys in now, so that the same bytes do not end the next wait as well.
  t.Pump();
  t.keys.TakeFresh();
}

void PosixTerminal::WaitForSerial(SerialLine& serial, WaitLimit limit) {
  Impl& t = *impl_;
  pollfd fds[2];
  nfds_t count = 0;
  const int lineFd = serial.PollFd();
  if (lineFd >= 0) fds[count++] = {lineFd, POLLIN, 0};
  const int repaintFd = t.guard.RepaintFd();
  if (repaintFd >= 0) fds[count++] = {repaintFd, POLLIN, 0};
  // Keys are left where they are: only the line, or a resize to draw at once, ends this wait.
  if (poll(fds, count, PollTimeout(limit)) > 0) t.RedrawIfResized();
}

void PosixTerminal::SetTextStream(bool on) {
  impl_->textStream = on;
}

void PosixTerminal::Suspend() {
  Impl& t = *impl_;
  t.guard.Release();
  t.writer.RepaintAll();
}

void PosixTerminal::Resume() {
  Impl& t = *impl_;
  t.guard.Retake();
  std::string bytes = t.ResumeBytes();
  bytes += kHideCursor;
  t.Send(bytes);
  t.UpdateSize();
  // The cursor stays where the child left it, so that a second child's output follows the
  // first one's, until the next frame draws the screen again.
  t.writer.LentOut();
  t.UpdateRestoreBytes();
}

}  // namespace zintor
