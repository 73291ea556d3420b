#!/usr/bin/env bash
# Builds the Debian package in a Release build (build-package/), checks its file list, its
# dependencies, lintian's word on it, that a second build elsewhere makes the same package, and its
# service unit, unpacks it into a scratch root (dpkg -x) and runs the installed zintor there
# without a terminal, against the installed zinmodem: two rings make a page and a record in the
# log, then SIGTERM ends it with the port's lock file removed. (tools/service-check.sh installs
# it into a booted Debian instead, under systemd.)
#
#   tools/package-check.sh                   the package as built by default: static programs
#   ZINTOR_STATIC=OFF tools/package-check.sh  programs linked against the shared libraries
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-machine.sh --package

fail() {
  echo "package check: $*" >&2
  exit 1
}

# Waits up to `seconds` for a command to succeed, looking again every 50 ms.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "no $what within $seconds s"
    sleep 0.05
  done
}

static=${ZINTOR_STATIC:-ON}
build=build-package
echo "== building the package in $build/ (ZINTOR_STATIC=$static)"
deb=$(tools/build-package.sh "$build")
echo "== $deb: $(stat -c %s "$deb") bytes"

echo "== lintian --pedantic"
# Anything but a note (I:, shown only when asked for) fails; the overrides that the package
# carries give their reasons.
lint=$(lintian --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$lint" ] || fail "lintian: $lint"

echo "== the same package from a second build in another folder"
# With a compiler cache the second build compiles nothing: the check is then of everything after
# the compiler (linking, stripping, the files' times and order, the build folder's name).
again=$(tools/build-package.sh build-package-again)
if ! cmp -s "$deb" "$again"; then
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") >&2 || true
  diff <(dpkg-deb -I "$deb") <(dpkg-deb -I "$again") >&2 || true
  fail "two builds of the same source made different packages: $deb, $again"
fi

echo "== its files"
expected="./usr/bin/zinmodem
./usr/bin/zinsetup
./usr/bin/zintor
./usr/lib/systemd/system/zintor.service
./usr/share/doc/zintor/60-zintor-modem.rules
./usr/share/doc/zintor/README.md.gz
./usr/share/doc/zintor/changelog.Debian.gz
./usr/share/doc/zintor/copyright
./usr/share/lintian/overrides/zintor
./usr/share/man/man1/zinmodem.1.gz
./usr/share/man/man1/zinsetup.1.gz
./usr/share/man/man1/zintor.1.gz"
actual=$(dpkg -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
diff <(echo "$expected") <(echo "$actual") || fail "the file list differs (expected < > actual)"
dpkg -c "$deb" | awk '$1 ~ /^-/ && $2 != "root/root" { bad = 1 } END { exit bad }' ||
  fail "files not owned by root"
for field in Package Version Section Maintainer Depends; do
  echo "$field: $(dpkg-deb -f "$deb" "$field")"
done
[ "$(dpkg-deb -f "$deb" Version)" = "1.1-1" ] || fail "version is not 1.1-1"
# dpkg-shlibdeps gives the dependencies: the C library for the dynamic link, none for the static.
depends=$(dpkg-deb -f "$deb" Depends)
if [ "$static" = ON ]; then
  [ -z "$depends" ] || fail "the static programs' package depends on: $depends"
else
  grep -q 'libc6' <<<"$depends" || fail "no dependency on libc6 found"
fi

root=$(mktemp -d)
modem=""
zintor=""
cleanup() {
  [ -n "$zintor" ] && kill "$zintor" 2>/dev/null
  [ -n "$modem" ] && kill "$modem" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT

echo "== unpacked into $root"
dpkg -x "$deb" "$root"
for program in zintor zinsetup zinmodem; do
  needed=$(readelf -d "$root/usr/bin/$program" | grep NEEDED || true)
  if [ "$static" = ON ] && [ -n "$needed" ]; then
    fail "the static $program needs shared libraries: $needed"
  fi
done
unit=$root/usr/lib/systemd/system/zintor.service
grep -qx 'ExecStart=/usr/bin/zintor /W' "$unit" || fail "the unit does not start /usr/bin/zintor /W"
# The unit as written, but starting the zintor of the scratch root.
sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$unit" >"$root/zintor.service"
out=$(systemd-analyze verify --man=no "$root/zintor.service" 2>&1) || true
[ -z "$out" ] || fail "systemd-analyze verify: $out"
# How much the unit leaves a broken zintor free to do, from 0 (nothing) to 10: 2.0 at most.
exposure=$(systemd-analyze security --offline=yes --no-pager "$root/zintor.service" |
  sed -n 's/^→ Overall exposure level for .*: \([0-9.]*\) .*/\1/p')
echo "== the unit's exposure (systemd-analyze security): $exposure"
awk -v e="$exposure" 'BEGIN { exit !(e != "" && e <= 2.0) }' ||
  fail "the unit's exposure is ${exposure:-unknown}, above 2.0"
for program in zintor zinsetup zinmodem; do
  [ "$("$root/usr/bin/$program" --version)" = "$program 1.1" ] || fail "$program --version"
done

echo "== the installed zintor, without a terminal, on the installed zinmodem"
work=$root/var/lib/zintor
mkdir -p "$work"
cd "$work"
"$root/usr/bin/zinmodem" --link ./modem --control ./modem.ctl --log ./modem.log </dev/null \
  >modem.out 2>&1 &
modem=$!
wait_for 5 "zinmodem" test -e modem.ctl -a -e modem
printf '%s\r\n' ./modem 9600 555 2463 Pager.log ' 0 ' ATZ >pager.dat
"$root/usr/bin/zintor" /W /R2 </dev/null >out 2>err &
zintor=$!
wait_for 10 "ring wait" grep -q 'Now Waiting For RINGS' out
device=$(head -n 1 modem.out)
echo "ring 2" >modem.ctl
wait_for 30 "record in the log" grep -q 'Pager was called on' Pager.log
grep -q 'ATDT5552463' modem.log || fail "the modem was not dialled: $(cat modem.log)"
[ "$(grep -c 'Pager was called on' Pager.log)" = 1 ] || fail "not one record: $(cat Pager.log)"

# One line per event, each after a "YYYY-MM-DD HH:MM:SS " stamp (no JOURNAL_STREAM here); the
# page's line is the record's own line in the log.
wait_for 10 "the waiting text after the page" test "$(grep -c 'Now Waiting For RINGS' out)" -ge 2
stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '
grep -Evq "$stamp" out && fail "a line without its time stamp: $(cat out)"
record=$(grep -a 'Pager was called on' Pager.log | tr -d '\r')
expected="Sending;ATZ
Now Waiting For RINGS  ATL-Q to Exit
RINGS 1 of 2
RINGS 2 of 2
Pausing For  0  Seconds
CALLING ; 5552463
NO CARRIER
$record
Now Waiting For RINGS  ATL-Q to Exit"
diff <(echo "$expected") <(sed -E "s/$stamp//" out) || fail "the lines differ (expected < > out)"

lock=""
for folder in /var/lock /run/lock; do
  [ -d "$folder" ] || continue
  [ -w "$folder" ] && lock=$folder/LCK..$(realpath "$device" | sed 's|^/dev/||; s|/|_|g')
  break
done
if [ -n "$lock" ]; then
  [ "$(cat "$lock")" = "$(printf '%10d' "$zintor")" ] || fail "$lock does not name zintor"
fi

kill -TERM "$zintor"
status=0
wait "$zintor" || status=$?
zintor=""
((status == 128 + 15)) || fail "zintor ended with status $status, not by SIGTERM: $(cat err)"
[ -z "$lock" ] || [ ! -e "$lock" ] || fail "the lock file $lock is left behind"
echo quit >modem.ctl
wait "$modem" || fail "zinmodem ended badly: $(cat modem.out)"
modem=""
echo "== package check passed: a page made, logged and reported line by line by the installed programs"
