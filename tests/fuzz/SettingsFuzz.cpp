// Any bytes as a settings file: the reader either fills the record within its limits or ends in
// one of its own errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dispatcher/Dispatcher.h"
#include "platform/FatalError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zintor::PagerConfig config;
  try {
    zintor::ParseConfig(std::string_view(reinterpret_cast<const char*>(data), size), config);
  } catch (const zintor::FatalError& e) {
    if (e.message != "Input past end of file" && e.message != "Overflow") std::abort();
    return 0;
  }
  for (const auto* text : {&config.Port, &config.Baud, &config.PagerNumber, &config.Data,
                           &config.LogFile, &config.Init})
    if (text->size() > 17) std::abort();
  return 0;
}
