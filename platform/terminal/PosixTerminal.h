#pragma once
#include <memory>

#include "platform/Clock.h"
#include "platform/Terminal.h"
#include "platform/time/Waiter.h"

namespace zintor {

// The real console: standard input and output of a POSIX terminal. Puts the terminal in raw
// mode for the program's life and restores it on every way out (destruction, a fatal signal).
class PosixTerminal : public Terminal, public Waiter {
 public:
  explicit PosixTerminal(Clock& clock);
  // The same on other descriptors (a pseudo-terminal in tests); they stay the caller's to close.
  PosixTerminal(Clock& clock, int in, int out);
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void Present(const ScreenImage& image) override;
  void Echo(std::string_view cp437, bool lineEnd) override;
  void Bell() override;
  std::optional<KeyCode> TakeKey() override;
  void DiscardKeys() override;
  bool IgnoreRedirectedKeys() override;
  std::uint8_t ShiftFlags() override;
  std::uint8_t EquipmentByte() override;
  std::uint8_t CrtPortByte() override;
  bool Interactive() override;
  void WaitForInput(SerialLine* serial, WaitLimit limit) override;
  void WaitForSerial(SerialLine& serial, WaitLimit limit) override;

  // Whether, with standard output not a terminal, the text the program prints goes out as a stream
  // (so by default). A program that reports its events as lines of their own turns it off.
  void SetTextStream(bool on);

  // Hands the terminal to a child program (cooked mode, cursor shown) and takes it back; the
  // next Present draws everything again. Present the screen before suspending. Until that
  // Present the terminal's cursor stays where the child left it: a second child, and the end of
  // the program, carry on from there.
  void Suspend();
  void Resume();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when the terminal is to be driven without colours: NO_COLOR set and not empty, or TERM
// unset, dumb, vt100 or vt52.
bool MonochromeTerminal(const char* noColor, const char* term);

}  // namespace zintor
