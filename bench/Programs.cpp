/*
 * Resolves which zintor binary the bench runs: a non-empty ZINTOR_BENCH_PROGRAMS folder overrides
 * this build's own, and ZintorLaunch puts that path into the harness's launch.
 */
#include "bench/Programs.h"

#include <cstdlib>

#include "tests/e2e/ZintorSession.h"

namespace zintor::bench {

std::string Program(std::string_view name) {
  const char* folder = std::getenv("ZINTOR_BENCH_PROGRAMS");
  if (folder == nullptr || *folder == '\0') return e2e::Binary(name);
  return std::string(folder) + "/" + std::string(name);
}

e2e::Launch ZintorLaunch(const e2e::TempFolder& folder, std::vector<std::string> args) {
  e2e::Launch launch = e2e::ZintorIn(folder, std::move(args));
  launch.program = Program("zintor");
  return launch;
}

}  // namespace zintor::bench
