/*
 * The settings reader works over one fixed buffer that is refilled from the file on demand. Peek
 * is the only place that refills it, passes over NULs and sees the end mark, so ReadLine and
 * ReadNumber only peek and take.
 */
#include "dispatcher/SettingsReader.h"

#include <cmath>

#include "dispatcher/NumberText.h"
#include "platform/files/FileRules.h"
#include "platform/process/FatalError.h"

namespace zintor {
namespace {

constexpr char kCr = '\r', kLf = '\n';

}  // namespace

std::optional<char> SettingsReader::Peek() {
  while (!ended_) {
    if (at_ == end_) {
      end_ = file_.Read(piece_);
      at_ = 0;
      // A read of zero bytes ends the data, and ended_ stays set.
      ended_ = end_ == 0;
      continue;
    }
    const char c = piece_[at_];
    if (c == kEndOfFileMark) {
      ended_ = true;
    } else if (c == '\0') {
      Take();
    } else {
      return c;
    }
  }
  return std::nullopt;
}

bool SettingsReader::TakeIf(char c) {
  if (Peek() != c) return false;
  Take();
  return true;
}

std::string SettingsReader::ReadLine(std::size_t keep) {
  if (!Peek()) throw MakeError(err::kInputPastEnd);
  std::string value;
  bool afterLf = false;
  while (const auto c = Peek()) {
    Take();
    if (*c == kCr && !afterLf) {
      TakeIf(kLf);
      return value;
    }
    if (value.size() < keep) value += *c;
    // Remembers a LF so that a CR right after it stays in the value instead of ending the line.
    afterLf = *c == kLf;
  }
  return value;
}

std::int16_t SettingsReader::ReadNumber() {
  while (TakeIf(' ')) {
  }
  if (!Peek()) throw MakeError(err::kInputPastEnd);
  NumberText number;
  for (auto c = Peek(); c && *c != ' ' && *c != ',' && *c != kCr; c = Peek()) {
    number.Add(*c);
    Take();
  }
  while (TakeIf(' ')) {
  }
  // A comma is taken alone; only without one is a CR taken, then a LF.
  if (!TakeIf(',') && TakeIf(kCr)) TakeIf(kLf);
  const double rounded = std::nearbyint(number.Value());
  if (!(rounded >= -32768 && rounded <= 32767)) throw MakeError(err::kOverflow);
  return static_cast<std::int16_t>(rounded);
}

}  // namespace zintor
