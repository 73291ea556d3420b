#!/usr/bin/env bash
# Builds Zintor and starts the dispatcher on a sample settings file.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-machine.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
demo=build/demo
mkdir -p "$demo"
printf 'COM1\r\n9600\r\n555,,,\r\n2463\r\nPager.log\r\n 5 \r\nATZ\r\n' >"$demo/pager.dat"
cd "$demo" && exec ../zintor "$@"
