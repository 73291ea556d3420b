#!/usr/bin/env bash
# A long unattended run: zintor (/W /R1, Delay 0) on zinmodem, which rings every few seconds,
# with zintor's clock sped up ten times by libfaketime so that a page takes about 1.5 s. Then a
# quiet spell without rings. Prints what it finds:
#   - pages dialled (as zinmodem heard them) against whole records in the log;
#   - zintor's resident memory over the run;
#   - zintor's CPU time during the rings and during the quiet spell;
#   - the real time between the dial command and "+++++" (10 s on zintor's clock).
# Usage: bench/longrun.sh [seconds of rings, default 600] [quiet seconds, default 60]
# Needs: a build in build/ (zintor, zinmodem), libfaketime, script (util-linux).
set -euo pipefail
cd "$(dirname "$0")/.."
RING_SECONDS=${1:-600}
QUIET_SECONDS=${2:-60}
RING_EVERY=2  # real seconds; a page takes about 1.5 s of them
SPEED=10
BUILD=${BUILD:-build}

fail() { echo "longrun: $*" >&2; exit 1; }
[ -x "$BUILD/zintor" ] && [ -x "$BUILD/zinmodem" ] || fail "build zintor and zinmodem in $BUILD first"
find_faketime() { find /usr/lib /usr/local/lib -name libfaketime.so.1 2>/dev/null | grep -v MT | head -1; }
FAKETIME_LIB=$(find_faketime)
if [ -z "$FAKETIME_LIB" ] && [ "$(id -u)" = 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libfaketime >/dev/null
  FAKETIME_LIB=$(find_faketime)
fi
[ -n "$FAKETIME_LIB" ] || fail "libfaketime not found (apt-get install libfaketime)"
command -v script >/dev/null || fail "script (util-linux) not found"

WORK=$(mktemp -d /tmp/zintor-longrun-XXXXXX)
MODEM_PID=""
SCRIPT_PID=""
cleanup() {
  [ -n "$SCRIPT_PID" ] && kill "$SCRIPT_PID" 2>/dev/null || true
  [ -n "$MODEM_PID" ] && kill "$MODEM_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

RINGS=$(awk -v s="$RING_SECONDS" -v e="$RING_EVERY" 'BEGIN { printf "%d", s / e }')
"$BUILD/zinmodem" --control "$WORK/modem.ctl" --log "$WORK/modem.log" --ring-every "$RING_EVERY" \
  --rings "$RINGS" --result-delay 0.05 >"$WORK/modem.out" 2>"$WORK/modem.err" &
MODEM_PID=$!
for _ in $(seq 50); do [ -s "$WORK/modem.out" ] && break; sleep 0.1; done
DEVICE=$(head -1 "$WORK/modem.out")
[ -n "$DEVICE" ] || fail "zinmodem gave no device: $(cat "$WORK/modem.err")"
printf '%s\r\n' "$DEVICE" 9600 555 2463 Pager.log " 0 " ATZ >"$WORK/pager.dat"

# zintor on a pseudo-terminal of its own (script), its keyboard a FIFO held open here.
mkfifo "$WORK/keys"
exec 3<>"$WORK/keys"
ZINTOR_CMD="cd '$WORK' && stty rows 25 cols 80 && echo \$\$ >zintor.pid && \
exec env LD_PRELOAD='$FAKETIME_LIB' FAKETIME='+0 x$SPEED' TERM=xterm-256color \
'$PWD/$BUILD/zintor' /W /R1"
script -qfec "$ZINTOR_CMD" /dev/null <&3 >"$WORK/screen.out" 2>&1 &
SCRIPT_PID=$!
for _ in $(seq 50); do [ -s "$WORK/zintor.pid" ] && break; sleep 0.1; done
ZPID=$(cat "$WORK/zintor.pid")

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$ZPID/status"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$ZPID/stat"; }
count() { if [ -f "$2" ]; then grep -c "$1" "$2" || true; else echo 0; fi; }
pages() { count ' ATDT' "$WORK/modem.log"; }
records() { count '^Pager was called on ' "$WORK/Pager.log"; }
TICK=$(getconf CLK_TCK)

echo "longrun: zintor $ZPID on $DEVICE, a ring every $RING_EVERY s for $RING_SECONDS s, clock x$SPEED"
START=$(date +%s)
CPU0=$(cpu_ticks)
RSS_FIRST="" RSS_MIN=999999999 RSS_MAX=0
NEXT_REPORT=0
while :; do
  NOW=$(( $(date +%s) - START ))
  [ "$NOW" -ge "$RING_SECONDS" ] && break
  kill -0 "$ZPID" 2>/dev/null || fail "zintor ended during the run: $(tail -c 300 "$WORK/screen.out")"
  R=$(rss)
  [ "$NOW" -ge 30 ] && [ -z "$RSS_FIRST" ] && RSS_FIRST=$R
  [ "$R" -lt "$RSS_MIN" ] && RSS_MIN=$R
  [ "$R" -gt "$RSS_MAX" ] && RSS_MAX=$R
  if [ "$NOW" -ge "$NEXT_REPORT" ]; then
    echo "  t=${NOW}s pages=$(pages) records=$(records) VmRSS=${R} kB cpu=$(( $(cpu_ticks) - CPU0 )) ticks"
    NEXT_REPORT=$(( NEXT_REPORT + 60 ))
  fi
  sleep 2
done
CPU_RINGS=$(( $(cpu_ticks) - CPU0 ))
ELAPSED=$(( $(date +%s) - START ))

# The last page ends; then nothing rings any more.
for _ in $(seq 100); do [ "$(pages)" = "$(records)" ] && break; sleep 0.1; done
CPU1=$(cpu_ticks)
sleep "$QUIET_SECONDS"
CPU_QUIET=$(( $(cpu_ticks) - CPU1 ))
RSS_LAST=$(rss)

# Esc leaves the watcher, Q ends zintor.
printf '\033' >&3
sleep 0.5
printf 'q' >&3
for _ in $(seq 50); do kill -0 "$ZPID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$ZPID" 2>/dev/null && fail "zintor did not end on Esc and Q"

PAGES=$(pages)
RECORDS=$(records)
LOG_BYTES=$(stat -c %s "$WORK/Pager.log" 2>/dev/null || echo 0)
WHOLE=$(( LOG_BYTES == RECORDS * 83 ))
DIAL=$(awk '$2 ~ /^ATDT/ { t = $1 } $2 ~ /^[+][+][+]/ && t { d = $1 - t; s += d; n++;
  if (min == "" || d < min) min = d; if (d > max) max = d; t = 0 }
  END { if (n) printf "%.2f s mean, %.2f-%.2f s", s / n, min, max }' "$WORK/modem.log")

echo "longrun: findings"
echo "  run:            ${ELAPSED} s of rings, then ${QUIET_SECONDS} s quiet"
echo "  pages:          $PAGES dialled, $RECORDS records, log $LOG_BYTES bytes ($([ "$WHOLE" = 1 ] && echo "whole records only" || echo "NOT whole records"))"
echo "  memory:         VmRSS ${RSS_FIRST} kB at 30 s, ${RSS_MIN}-${RSS_MAX} kB during the rings, ${RSS_LAST} kB at the end"
echo "  cpu, rings:     $CPU_RINGS ticks of 1/$TICK s in ${ELAPSED} s ($(awk -v c="$CPU_RINGS" -v t="$TICK" -v e="$ELAPSED" 'BEGIN { printf "%.2f", 100 * c / t / e }')%)"
echo "  cpu, quiet:     $CPU_QUIET ticks in ${QUIET_SECONDS} s"
echo "  dial to +++++:  $DIAL real (10 s on zintor's clock)"
[ "$PAGES" = "$RECORDS" ] && [ "$WHOLE" = 1 ] && [ "$PAGES" -gt 0 ] || fail "pages and records differ"
