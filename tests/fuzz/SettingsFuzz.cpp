// Any bytes as a settings file: the reader either fills the record within its limits or ends in
// one of its own errors, and it does exactly what the reader that holds the whole file in memory
// does, however the file comes in pieces. The first byte of the input sets the piece size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dispatcher/Dispatcher.h"
#include "platform/process/FatalError.h"
#include "tests/fakes/MemoryFileSystem.h"
#include "tests/fuzz/WholeBufferSettings.h"

namespace {

// The record read, or the error's message.
struct Outcome {
  zintor::PagerConfig config;
  std::string error;
};

template <class Read>
Outcome Run(Read read) {
  Outcome out;
  try {
    read(out.config);
  } catch (const zintor::FatalError& e) {
    out.error = e.message;
  }
  return out;
}

bool Same(const zintor::PagerConfig& a, const zintor::PagerConfig& b) {
  return a.Port == b.Port && a.Baud == b.Baud && a.PagerNumber == b.PagerNumber &&
         a.Data == b.Data && a.LogFile == b.LogFile && a.Delay == b.Delay && a.Init == b.Init;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = bytes[0] % 16 + 1;
  const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);

  const Outcome whole = Run([&](zintor::PagerConfig& c) { zintor::whole::ParseConfig(data, c); });
  const Outcome streamed = Run([&](zintor::PagerConfig& c) {
    zintor::fake::MemoryFileSystem files;
    files.Write("PAGER.DAT", std::string(data));
    files.readPiece = piece;  // the data in pieces of at most `piece` bytes
    zintor::ReadConfig(*files.OpenForReading("PAGER.DAT"), c);
  });
  if (streamed.error != whole.error) std::abort();
  if (!whole.error.empty()) {
    if (whole.error != "Input past end of file" && whole.error != "Overflow") std::abort();
    return 0;
  }
  if (!Same(streamed.config, whole.config)) std::abort();
  for (const auto* text :
       {&streamed.config.Port, &streamed.config.Baud, &streamed.config.PagerNumber,
        &streamed.config.Data, &streamed.config.LogFile, &streamed.config.Init})
    if (text->size() > 17) std::abort();
  return 0;
}
