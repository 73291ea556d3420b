#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/KeyCode.h"
#include "platform/ScreenImage.h"

namespace zintor {

// The console as the toolkit sees it: a place to show the screen image, a keyboard that never
// waits, and the BIOS data bytes. The real one drives a POSIX terminal; tests use a memory fake.
class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows `image`: only what changed since the last call reaches the terminal, in one write.
  virtual void Present(const ScreenImage& image) = 0;
  // Called for every piece of text the program writes, in order (`lineEnd` after it when the
  // program ends the line): a terminal that cannot show cells shows this stream instead.
  virtual void Echo(std::string_view cp437, bool lineEnd) = 0;
  // Sounds the bell.
  virtual void Bell() = 0;

  // One key if one is waiting, else nothing; never waits.
  virtual std::optional<KeyCode> TakeKey() = 0;
  // Drops every key typed so far.
  virtual void DiscardKeys() = 0;
  // For a program that is to run on its own: keys that would not come from a terminal (a file, a
  // pipe, /dev/null) are not read at all, and a wait for a key lasts until a signal ends the
  // program. Keys from a terminal are read as before. True when keys are now ignored: the
  // program has no keyboard.
  virtual bool IgnoreRedirectedKeys() = 0;
  // Byte 0040:0017: bit 3 an Alt key is down, bit 2 a Ctrl key is down.
  virtual std::uint8_t ShiftFlags() = 0;
  // Byte 0040:0010: the low byte of the equipment word (30h in bits 4-5: monochrome).
  virtual std::uint8_t EquipmentByte() = 0;
  // Byte 0040:0063: the low byte of the CRT controller port (B4h: monochrome adapter).
  virtual std::uint8_t CrtPortByte() = 0;
  // True when standard input and output are a terminal (the fatal report waits for a key only
  // then).
  virtual bool Interactive() = 0;
};

}  // namespace zintor
