#include "platform/serial/MarkedInput.h"

namespace zintor {

bool MarkedInput::Decode(std::string_view raw, std::string& out) {
  constexpr char kMark = '\xFF';
  for (char c : raw) {
    switch (pending) {
      case 0:
        if (c == kMark) {
          pending = 1;
        } else {
          out += c;
        }
        break;
      case 1:
        if (c == '\0') {
          pending = 2;
        } else {
          // FF FF is one FF; anything else after a lone FF cannot come from the driver, so keep
          // both bytes as they stand.
          out += kMark;
          if (c != kMark) out += c;
          pending = 0;
        }
        break;
      default:
        pending = 0;
        return false;
    }
  }
  return true;
}

}  // namespace zintor
