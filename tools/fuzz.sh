#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 30) on its corpus.
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
tools/setup-machine.sh --fuzz
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZINTOR_FUZZ=ON -DZINTOR_TESTS=OFF >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in tests/fuzz/*Fuzz.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi
cmake --build build-fuzz --target "${targets[@]}"
for target in "${targets[@]}"; do
  name=$(echo "${target%Fuzz}" | tr '[:upper:]' '[:lower:]')
  seeds=tests/fuzz/corpus/$name
  work=build-fuzz/corpus/$name
  mkdir -p "$work" "$seeds"
  echo "== $target for ${seconds}s"
  log=build-fuzz/$name.log
  if ! build-fuzz/"$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
    -print_final_stats=1 "$work" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target failed; the input that broke it is named above"
    exit 1
  fi
  grep -E "^(Done|stat::number_of_executed_units)" "$log"
done
