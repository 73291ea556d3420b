#!/usr/bin/env bash
# Builds Zintor and runs every test: unit tests on fakes, end-to-end tests on pseudo-terminals.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-machine.sh
echo "Building Zintor and its tests in build/ (a few minutes the first time)..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINTOR_TESTS=ON >/dev/null
cmake --build build
echo "Running the tests (about a minute)..."
ctest --test-dir build --output-on-failure --timeout 120 -j2
