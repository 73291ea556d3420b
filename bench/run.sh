#!/usr/bin/env bash
# Builds the benchmarks (build-bench/, RelWithDebInfo like an ordinary build) and runs them all:
# idle processor use, latencies, bytes on the terminal, start-up time and memory, and the parser
# micro-benchmarks. The figures go into the "Latest run" section of bench/RESULTS.md, with the
# machine, the date and the load, and to standard output.
#
#   bench/run.sh            the full run (about two minutes)
#   bench/run.sh --quick    a short smoke run (fewer events); prints, leaves RESULTS.md alone
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1
if ((quick)); then
  export ZINTOR_BENCH_IDLE_SECONDS=2 ZINTOR_BENCH_EVENTS=20 ZINTOR_BENCH_RUNS=5
fi

tools/setup-machine.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINTOR_BENCH=ON \
  -DZINTOR_TESTS=OFF >/dev/null
cmake --build build-bench --parallel "${ZINTOR_BENCH_JOBS:-2}"

load() { cut -d' ' -f1-3 /proc/loadavg; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
{
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC'); machine: $(nproc) processors," \
    "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//');" \
    "kernel $(uname -r); $(c++ --version | head -1); build RelWithDebInfo."
  echo "Load average (1, 5, 15 min) at the start: $(load)."
  echo
  echo "| figure | value | goal | met |"
  echo "|---|---|---|---|"
} >"$out"
for bench in idle latency bytes startup; do
  echo "== bench_$bench" >&2
  build-bench/bench_$bench | tee -a "$out"
done
{
  echo
  echo "Load average at the end of the process benchmarks: $(load)."
  echo
  echo "Parser and writer micro-benchmarks (Google Benchmark):"
  echo
  echo '```'
  build-bench/bench_micro --benchmark_min_time=0.5 2>&1 | grep -E '^(BM_|Benchmark|-)'
  echo '```'
} >>"$out"

cat "$out"
((quick)) && exit 0

# The section between the markers is replaced; the rest of RESULTS.md is kept as written.
results=bench/RESULTS.md
begin='<!-- bench/run.sh: latest run begins -->'
end='<!-- bench/run.sh: latest run ends -->'
[ -f "$results" ] || printf '# Zintor benchmark results\n\n## Latest run\n\n%s\n%s\n' "$begin" "$end" >"$results"
if ! grep -qF "$begin" "$results"; then
  printf '\n## Latest run\n\n%s\n%s\n' "$begin" "$end" >>"$results"
fi
awk -v begin="$begin" -v end="$end" -v file="$out" '
  $0 == begin { print; while ((getline line < file) > 0) print line; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }
' "$results" >"$results.new"
mv "$results.new" "$results"
echo "Written to $results" >&2
