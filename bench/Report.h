#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the bench programs hand their figures to bench/run.sh: one Markdown table row per figure,
// on standard output; notes and progress go to standard error.
namespace zintor::bench {

// | figure | value | goal | met |; a figure without a goal of its own (a reference beside
// another) says so in the last column.
void ReportRow(std::string_view figure, std::string_view value, std::string_view goal,
               std::optional<bool> met);
// A number with `decimals` places.
std::string Fixed(double value, int decimals);

// Stops the program with the harness's explanation when a wait failed.
void Require(const testing::AssertionResult& result, std::string_view what);

// The monotonic clock in microseconds, as both sides of a latency are stamped.
double NowMicros();

// Order statistics of a set of samples (nearest rank).
struct Summary {
  std::size_t count = 0;
  double p50 = 0, p90 = 0, p99 = 0, min = 0, max = 0, mean = 0;
};
Summary Summarise(std::vector<double> samples);

// A number of the environment (how long a bench runs, how many events), or `fallback`.
long Setting(const char* name, long fallback);

}  // namespace zintor::bench
