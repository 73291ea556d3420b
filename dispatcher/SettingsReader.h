#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace zintor {

// The settings file's values, read from the file a piece at a time and only as far as they go.
// The data end at the end of the file or at the first byte 1Ah; NUL bytes are passed over.
// Whatever the file holds, the reader keeps no more than a piece of it, the part of a line it was
// asked to keep, and the bounded part of a number that decides its value.
class SettingsReader {
 public:
  explicit SettingsReader(InFile& file) : file_(file) {}

  // Everything up to the next CR (which is consumed, with a LF right after it), of which the
  // first `keep` characters are kept. A LF that does not follow a CR belongs to the value, and
  // so does a CR right after such a LF. "Input past end of file" when the data have ended.
  std::string ReadLine(std::size_t keep);

  // A number: blanks skipped, its text up to a blank, comma or CR, then what follows consumed:
  // further blanks, then a comma, or a CR with a LF right after it. "Input past end of file" when
  // the data have ended, "Overflow" outside -32768..32767.
  std::int16_t ReadNumber();

 private:
  // The next byte of the data without taking it; none once the data have ended.
  std::optional<char> Peek();
  void Take() { ++at_; }
  // Takes the next byte when it is `c`.
  bool TakeIf(char c);

  InFile& file_;
  std::array<char, 4096> piece_;
  std::size_t at_ = 0, end_ = 0;
  bool ended_ = false;
};

}  // namespace zintor
