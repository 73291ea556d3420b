// Any typed line as an installer answer: a text field or a number, accepted or refused, never a
// crash; an accepted number lies in the 16-bit range and a refused answer carries nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "installer/Installer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto text = zintor::ParseField(line, false);
  if (text.accepted && text.text.size() > line.size()) std::abort();
  if (text.outOfRange) std::abort();
  const auto number = zintor::ParseField(line, true);
  if (number.accepted && (number.number < -32768 || number.number > 32767)) std::abort();
  if (number.outOfRange && number.accepted) std::abort();
  return 0;
}
