#pragma once
#include <string>
#include <string_view>

namespace zintor {

// Reads bytes that the terminal driver marks for line errors: FF FF is the data byte FF, and
// FF 00 x is a byte x received with a framing or parity error (FF 00 00 is also a break). A mark
// may be split across reads; the state carries it over.
struct MarkedInput {
  int pending = 0;  // bytes of an unfinished mark seen: 0, 1 (FF) or 2 (FF 00)

  // Appends the data bytes of `raw` to `out`. Returns false at the first line error; the bytes
  // after it are dropped.
  bool Decode(std::string_view raw, std::string& out);
};

}  // namespace zintor
