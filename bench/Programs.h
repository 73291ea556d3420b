#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/PtySession.h"
#include "tests/e2e/TempFolder.h"

namespace zintor::bench {

// The path of a program under measurement: from the folder ZINTOR_BENCH_PROGRAMS names (to
// measure another build, say the one before a change), else from this build.
std::string Program(std::string_view name);

// zintor of the build under measurement, in `folder` with its settings file.
e2e::Launch ZintorLaunch(const e2e::TempFolder& folder, std::vector<std::string> args = {});

}  // namespace zintor::bench
