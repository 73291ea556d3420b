#!/usr/bin/env bash
# Builds Zintor and runs every test: unit tests on fakes, end-to-end tests on pseudo-terminals.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-machine.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure --timeout 120 -j2
