// Any bytes from a terminal, split into feeds at random times: every key that comes out is a
// valid key code, the decoder's memory stays bounded, an ESC always settles, and no sequence
// holds more than its bound: after it, a typed key is a key again.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/keys/KeyDecoder.h"

namespace {

bool ValidKey(zintor::KeyCode k) {
  return (k >= 1 && k <= 255) || (k <= -1 && k >= -255) || k == 256 || k == 257;
}

// Takes every key waiting; the last one, or 0.
zintor::KeyCode Drain(zintor::KeyDecoder& decoder) {
  zintor::KeyCode key, last = 0;
  while (decoder.Next(key)) {
    if (!ValidKey(key)) std::abort();
    last = key;
  }
  return last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte is the erase character; the rest is split into feeds: a byte 0xFE followed by
  // a delay byte (milliseconds) lets time pass, so the ESC timing is explored too.
  zintor::KeyDecoder decoder(data[0]);
  zintor::MonotonicTime now{};
  std::size_t start = 1;
  for (std::size_t i = 1; i <= size; ++i) {
    if (i == size || (data[i] == 0xFE && i + 1 < size)) {
      decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + start), i - start), now);
      Drain(decoder);
      if (i == size) break;
      now += std::chrono::milliseconds(data[i + 1]);
      decoder.Tick(now);
      Drain(decoder);
      start = i + 2;
      ++i;
    }
  }
  // Long after the last byte nothing may still be pending.
  now += std::chrono::seconds(1);
  decoder.Tick(now);
  Drain(decoder);
  if (decoder.Deadline()) std::abort();
  if ((decoder.ShiftFlags() & ~0x0C) != 0) std::abort();
  // Whatever is under way, more bytes than a sequence may hold that would carry it on, then x.
  decoder.Feed(std::string(zintor::KeyDecoder::kMaxSequence + 1, '0') + "x", now);
  if (Drain(decoder) != (data[0] == 'x' ? zintor::key::kBackspace : 'x')) std::abort();
  return 0;
}
