#!/usr/bin/env bash
# Builds the benchmarks (build-bench/, RelWithDebInfo like an ordinary build) and runs them all:
# idle processor use, latencies, bytes on the terminal, start-up time and memory, the parser
# micro-benchmarks, and zintor beside mgetty on one simulated modem (where mgetty is installed and
# the run is root's: the machine's set-up installs it). The figures go into the "Latest run"
# section of bench/RESULTS.md, with the machine, the date and the load, and to standard output.
#
# Every benchmark runs three times (ZINTOR_BENCH_REPEAT), one run after the other, and each figure
# is reported as the median of the runs and their range; a goal holds only if it held in every run.
#
#   bench/run.sh            the full run (about 25 minutes, 15 of them beside mgetty)
#   bench/run.sh --quick    a short smoke run (fewer events); prints, leaves RESULTS.md alone
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1
if ((quick)); then
  export ZINTOR_BENCH_IDLE_SECONDS=2 ZINTOR_BENCH_EVENTS=20 ZINTOR_BENCH_RUNS=5
  export ZINTOR_BENCH_PEER_TRIALS=6 ZINTOR_BENCH_PEER_IDLE_SECONDS=2 ZINTOR_BENCH_PROBE_SECONDS=5 ZINTOR_BENCH_SMS_PAGES=3
fi

tools/setup-machine.sh --bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINTOR_BENCH=ON \
  -DZINTOR_TESTS=OFF >/dev/null
cmake --build build-bench --parallel "${ZINTOR_BENCH_JOBS:-2}"

load() { cut -d' ' -f1-3 /proc/loadavg; }
# Clock ticks the hypervisor took from this machine's processors (steal, /proc/stat).
steal() { awk '$1 == "cpu" { print $9 }' /proc/stat; }
runs=${ZINTOR_BENCH_REPEAT:-3}
work=$(mktemp -d)
out=$work/merged.md
trap 'rm -rf "$work"' EXIT

# One run of every benchmark into $work/run-<N>.md; its load and steal into $work/loads.md.
one_run() {
  local n=$1 file=$work/run-$1.md started steal_before
  started=$(date -u '+%H:%M')
  steal_before=$(steal)
  local load_before
  load_before=$(load)
  : >"$file"
  for bench in idle latency bytes startup features; do
    echo "== run $n of $runs: bench_$bench" >&2
    build-bench/bench_$bench | tee -a "$file"
  done
  {
    echo
    echo "Parser and writer micro-benchmarks (Google Benchmark):"
    echo
    echo '```'
    build-bench/bench_micro --benchmark_min_time=0.5 2>&1 | grep -E '^(BM_|Benchmark|-)'
    echo '```'
  } >>"$file"
  if [ -x /sbin/mgetty ] && [ "$(id -u)" = 0 ]; then
    echo "== run $n of $runs: bench_peer" >&2
    {
      echo
      echo "zintor beside mgetty on one simulated modem (bench_peer):"
      echo
    } >>"$file"
    build-bench/bench_peer | tee -a "$file"
  else
    echo "bench_peer left out: it needs /sbin/mgetty (tools/setup-machine.sh --bench) and root" >&2
  fi
  echo "| $n | $started-$(date -u '+%H:%M') UTC | $load_before | $(load) |" \
    "$(($(steal) - steal_before)) |" >>"$work/loads.md"
}

# The liveness probe waits ten minutes of silence: it is measured once, beside the runs (it is
# asleep but for its probe and disturbs nothing).
echo "== bench_features --probe, beside the runs" >&2
build-bench/bench_features --probe >"$work/probe.md" 2>&1 &
probe=$!
for ((n = 1; n <= runs; n++)); do one_run "$n"; done
wait "$probe" || echo "bench_features --probe failed: $(cat "$work/probe.md")" >&2
{
  echo "Date: $(date -u '+%Y-%m-%d'); machine: $(nproc) processors," \
    "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//');" \
    "kernel $(uname -r); $(c++ --version | head -1); build RelWithDebInfo."
  echo
  echo "$runs runs, one after the other. Each figure that moved between them is the median of"
  echo "the runs with their range in brackets, \"0.120 (0.099-0.150)\"; a goal counts as met only"
  echo "when it was met in every run. The runs, each with its load average (1, 5, 15 min) and the"
  echo "clock ticks of $(getconf CLK_TCK) a second that the hypervisor stole from the processors:"
  echo
  echo "| run | time | load at the start | load at the end | steal |"
  echo "|---|---|---|---|---|"
  cat "$work/loads.md"
  echo
  echo "| figure | value | goal | met |"
  echo "|---|---|---|---|"
  awk -f bench/merge-runs.awk "$work"/run-?.md
  echo
  echo "Measured once, beside the runs:"
  echo
  echo "| figure | value | goal | met |"
  echo "|---|---|---|---|"
  grep '^|' "$work/probe.md" || true
} >"$out"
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
