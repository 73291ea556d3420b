/*
 * Helpers shared by the bench programs: Markdown table rows on standard output, fixed-point
 * formatting, turning a failed harness wait into an exception, a monotonic microsecond clock,
 * nearest-rank summaries of samples and numeric settings read from the environment.
 */
#include "bench/Report.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <numeric>
#include <stdexcept>

namespace zintor::bench {

void ReportRow(std::string_view figure, std::string_view value, std::string_view goal,
               std::optional<bool> met) {
  std::cout << "| " << figure << " | " << value << " | " << goal << " | "
            << (!met   ? "reference"
                : *met ? "met"
                       : "**missed**")
            << " |" << std::endl;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void Require(const testing::AssertionResult& result, std::string_view what) {
  if (result) return;
  throw std::runtime_error(std::string(what) + ": " + result.message());
}

double NowMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

Summary Summarise(std::vector<double> samples) {
  Summary s;
  s.count = samples.size();
  // An empty set returns zeros with count 0, so the rank lookup below never indexes an empty
  // vector.
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  const auto rank = [&](double q) {
    const auto n = static_cast<double>(samples.size());
    // Nearest rank: for 10 samples, p90 takes ceil(0.9 * 10) - 1 = index 8, the ninth smallest;
    // for one sample every quantile is index 0.
    const auto i = static_cast<std::size_t>(std::max(std::ceil(q * n), 1.0)) - 1;
    return samples[std::min(i, samples.size() - 1)];
  };
  s.p50 = rank(0.50);
  s.p90 = rank(0.90);
  s.p99 = rank(0.99);
  s.min = samples.front();
  s.max = samples.back();
  s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(s.count);
  return s;
}

long Setting(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  // Text that does not start with a number gives 0, and anything after the digits is ignored.
  return std::strtol(text, nullptr, 10);
}

}  // namespace zintor::bench
