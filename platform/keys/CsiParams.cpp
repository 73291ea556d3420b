/*
 * Parse resets every slot to -1, so an absent part stays apart from a zero, then fills parameters
 * and parts from the digits; Parts reads a parameter's run of present parts.
 */
#include "platform/keys/CsiParams.h"

namespace zintor {

bool CsiParams::Parse(std::string_view bytes) {
  for (auto& param : v_)
    for (int& part : param) part = -1;
  if (!bytes.empty() && bytes[0] >= '<' && bytes[0] <= '?') {
    private_ = static_cast<std::uint8_t>(bytes[0]);
    bytes.remove_prefix(1);
  }
  int p = 0, part = 0;
  for (const char c : bytes) {
    if (c >= '0' && c <= '9') {
      if (p < kParams && part < kParts) {
        int& x = v_[p][part];
        // The first digit turns -1 into 0: "12;3:4" gives v_[0][0]=12, v_[1][0]=3, v_[1][1]=4.
        x = (x < 0 ? 0 : x) * 10 + (c - '0');
        if (x > kLargest) x = kLargest;
      }
    } else if (c == ':') {
      ++part;
    } else if (c == ';') {
      ++p;
      part = 0;
    } else {
      return false;
    }
  }
  return true;
}

std::span<const int> CsiParams::Parts(int param) const {
  int n = 0;
  while (n < kParts && v_[param][n] >= 0) ++n;
  return {v_[param], static_cast<std::size_t>(n)};
}

}  // namespace zintor
