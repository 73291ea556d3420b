// Throughput of the pure parsers, to catch regressions: the settings reader and the key decoder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "dispatcher/Dispatcher.h"
#include "platform/keys/KeyDecoder.h"
#include "platform/terminal/TerminalWriter.h"
#include "tests/fakes/MemoryFileSystem.h"

namespace zintor {
namespace {

// ---- the settings reader ----

const std::string kTypicalSettings =
    "COM1\r\n9600\r\n555-1234,,,\r\n5551212\r\nPager.log\r\n 5 \r\nATZ\r\n";

// Every line far longer than the 17 characters kept, a number with exponent, a Ctrl-Z and bytes
// after it: the reader's slow paths.
std::string LongSettings() {
  const std::string line(1000, 'x');
  std::string data;
  for (int i = 0; i < 5; ++i) data += line + "\r\n";
  data += "  1.5E+1 ,\r\n" + line + "\r\n\x1A" + std::string(1000, 'y');
  return data;
}

void ParseSettings(benchmark::State& state, const std::string& data) {
  PagerConfig config;
  fake::MemoryFileSystem files;
  files.Write("PAGER.DAT", data);
  for (auto _ : state) {
    ReadConfig(*files.OpenForReading("PAGER.DAT"), config);
    benchmark::DoNotOptimize(config);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(data.size()));
}

void BM_ParseConfig_Typical(benchmark::State& state) {
  ParseSettings(state, kTypicalSettings);
}
BENCHMARK(BM_ParseConfig_Typical);

void BM_ParseConfig_LongLines(benchmark::State& state) {
  ParseSettings(state, LongSettings());
}
BENCHMARK(BM_ParseConfig_LongLines);

// ---- the key decoder ----

// What a user types into the editor: letters and digits.
std::string TypedText() {
  std::string text;
  while (text.size() < 4096) text += "The quick brown fox 0123456789 ";
  return text;
}

// What the keys the programs use send: cursor keys in both forms, Home/End, function keys,
// modified keys, Alt with a letter, UTF-8 characters, kitty events with and without modifiers.
std::string KeySequences() {
  const char* keys[] = {"\x1b[A",       "\x1bOB",     "\x1b[C",        "\x1b[D",
                        "\x1b[H",       "\x1b[4~",    "\x1b[21~",      "\x1bOP",
                        "\x1b[1;5A",    "\x1b[3;2~",  "\x1bq",         "\xc3\xa9",
                        "\xe2\x96\x91", "\x1b[97;1u", "\x1b[57443;3u", "\x1b[57443;1:3u",
                        "\r",           "\t",         "\x1b[Z",        "a"};
  std::string text;
  while (text.size() < 4096) {
    for (const char* k : keys) text += k;
  }
  return text;
}

void Decode(benchmark::State& state, const std::string& bytes) {
  KeyDecoder decoder;
  MonotonicTime now{};
  std::int64_t keys = 0;
  for (auto _ : state) {
    decoder.Feed(bytes, now);
    for (KeyCode key; decoder.Next(key);) ++keys;
    now += std::chrono::milliseconds(1);
  }
  benchmark::DoNotOptimize(keys);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
  state.counters["keys/s"] =
      benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}

void BM_KeyDecoder_TypedText(benchmark::State& state) {
  Decode(state, TypedText());
}
BENCHMARK(BM_KeyDecoder_TypedText);

void BM_KeyDecoder_EscapeSequences(benchmark::State& state) {
  Decode(state, KeySequences());
}
BENCHMARK(BM_KeyDecoder_EscapeSequences);

// One key at a time, as a terminal delivers keys typed by hand: the per-call overhead.
void BM_KeyDecoder_OneKeyPerFeed(benchmark::State& state) {
  KeyDecoder decoder;
  MonotonicTime now{};
  for (auto _ : state) {
    decoder.Feed("\x1b[B", now);
    KeyCode key;
    benchmark::DoNotOptimize(decoder.Next(key));
    now += std::chrono::milliseconds(1);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 3);
}
BENCHMARK(BM_KeyDecoder_OneKeyPerFeed);

// ---- the terminal writer ----

// A frame in which one cell changed (a typed character): the work of every keystroke.
void BM_TerminalWriter_OneCellFrame(benchmark::State& state) {
  TerminalWriter writer;
  ScreenImage image;
  for (auto& cell : image.cells) cell = {0xB0, 0x78};
  writer.Frame(image);
  std::uint8_t ch = 'A';
  std::int64_t bytes = 0;
  for (auto _ : state) {
    image.at(4, 61).ch = ch;
    ch = ch == 'A' ? 'B' : 'A';
    bytes += static_cast<std::int64_t>(writer.Frame(image).size());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_TerminalWriter_OneCellFrame);

}  // namespace
}  // namespace zintor

BENCHMARK_MAIN();
