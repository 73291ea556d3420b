#pragma once
#include <memory>

#include "platform/Clock.h"
#include "platform/Terminal.h"
#include "platform/Waiter.h"

namespace zintor {

// The real console: standard input and output of a POSIX terminal. Puts the terminal in raw
// mode for the program's life and restores it on every way out (destruction, a fatal signal).
class PosixTerminal : public Terminal, public Waiter {
 public:
  explicit PosixTerminal(Clock& clock);
  ~PosixTerminal() override;
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  void Present(const ScreenImage& image) override;
  void Echo(std::string_view cp437, bool lineEnd) override;
  void Bell() override;
  std::optional<KeyCode> TakeKey() override;
  void DiscardKeys() override;
  std::uint8_t ShiftFlags() override;
  std::uint8_t EquipmentByte() override;
  std::uint8_t CrtPortByte() override;
  bool Interactive() override;
  void WaitForInput(SerialLine* serial, double seconds) override;

  // Hands the terminal to a child program (cooked mode, cursor shown) and takes it back.
  void Suspend();
  void Resume();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zintor
