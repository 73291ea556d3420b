#!/usr/bin/env bash
# The Debian package under real systemd, as an administrator meets it: builds the package, makes a
# minimal Debian 12 root of Debian's own packages (mmdebstrap; kept under /var/cache between runs
# on this machine), boots it with systemd-nspawn -b and, inside, through systemctl and journalctl:
# installs the package (the unit there and disabled), writes the settings as the README says,
# enables and starts zintor on zinmodem, makes a page with two rings (its event lines in the
# journal at their priorities, the record in the log), installs the package again (zintor is
# restarted, as on an upgrade), stops it (the lock file goes), makes the
# modem vanish (systemd starts zintor again), and purges the package (no unit, no process, no
# state left). Needs root and a machine that can boot a container; says so plainly where it cannot.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "service check: $*" >&2
  exit 1
}
[ "$(id -u)" = 0 ] || fail "needs root: systemd-nspawn boots the container as root"
tools/setup-machine.sh --package

# Waits up to `seconds` for a command to succeed, looking again every 100 ms.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "no $what within $seconds s"
    sleep 0.1
  done
}

echo "== the package"
deb=$(tools/build-package.sh build-package)

# The root, made again when its recipe changes or it is a month old.
suite=bookworm
recipe=(--variant=minbase --include=systemd-sysv,dbus "$suite")
cache=/var/cache/zintor/service-check
tarball=$cache/debian-$suite-$(echo "${recipe[*]}" | sha256sum | cut -c1-12).tar
mkdir -p "$cache"
find "$cache" -name '*.tar' -mtime +30 -delete
if [ ! -f "$tarball" ]; then
  echo "== a minimal Debian root: mmdebstrap ${recipe[*]} (once; kept in $cache)"
  if ! mmdebstrap --quiet "${recipe[@]}" "$tarball.$$.tar"; then
    rm -f "$tarball.$$.tar"
    fail "mmdebstrap could not make the root"
  fi
  mv "$tarball.$$.tar" "$tarball"
fi

work=$(mktemp -d /var/tmp/zintor-service-check.XXXXXX)
root=$work/root
machine=zintor-check-$$
nspawn=""
leader=""
cleanup() {
  local status=$?
  if [ -n "$leader" ] && ((status != 0)); then
    echo "-- the container's journal (last lines):" >&2
    in_box journalctl -b --no-pager -n 60 >&2 || true
  fi
  if [ -n "$nspawn" ]; then
    # The first SIGTERM asks the container to power off, a second one ends it at once.
    kill -TERM "$nspawn" 2>/dev/null || true
    local deadline=$((SECONDS + 30))
    while kill -0 "$nspawn" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
    kill -TERM "$nspawn" 2>/dev/null || true
    wait "$nspawn" 2>/dev/null || true
  fi
  rm -rf "$work" "/run/systemd/nspawn/propagate/$machine"
  exit "$status"
}
trap cleanup EXIT

mkdir "$root"
tar -C "$root" -xf "$tarball"
cp "$deb" "$root/root/"
package=/root/$(basename "$deb")

echo "== booting it: systemd-nspawn -b"
# Without systemd on this machine (no system bus), nspawn registers nothing and stays in the
# control group it was started in.
options=(--quiet --boot --directory="$root" --machine="$machine" --private-network
  --console=read-only --register=no)
[ -d /run/systemd/system ] || options+=(--keep-unit)
systemd-nspawn "${options[@]}" >"$work/console.log" 2>&1 </dev/null &
nspawn=$!

# The container's init: the child of nspawn that runs systemd.
find_leader() {
  local child
  for child in $(cat /proc/"$nspawn"/task/*/children 2>/dev/null); do
    [ "$(cat /proc/"$child"/comm 2>/dev/null)" = systemd ] && leader=$child && return 0
  done
  return 1
}
booting_failed() {
  echo "service check: this machine cannot boot a container with systemd-nspawn:" >&2
  cat "$work/console.log" >&2
  exit 1
}
deadline=$((SECONDS + 30))
until find_leader; do
  kill -0 "$nspawn" 2>/dev/null || booting_failed
  ((SECONDS < deadline)) || booting_failed
  sleep 0.1
done

# A command in the container, as root, in its namespaces and with a plain environment.
in_box() {
  nsenter --target "$leader" --all -- /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 "$@"
}
boot_state() {
  local state
  state=$(in_box systemctl is-system-running 2>/dev/null) || true
  [ "$state" = running ] || [ "$state" = degraded ]
}
wait_for 60 "boot of the container" boot_state
echo "   booted ($(in_box systemctl is-system-running || true)):" \
  "$(in_box systemctl --version | head -n 1)"

check() {
  local what=$1
  shift
  "$@" >/dev/null 2>&1 || fail "$what"
}
# The zintor unit's journal, its messages only.
journal() { in_box journalctl -u zintor -o cat --no-pager "$@"; }
journal_has() { journal | grep -qF -- "$1"; }
# True when zintor has said at least $1 times in all that it waits for calls.
waited() { (($(journal | grep -c 'Now Waiting For RINGS') >= $1)); }

echo "== apt install $package"
in_box sh -c "cd /root && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./${package#/root/}" \
  >"$work/apt.log" 2>&1 || fail "apt install: $(cat "$work/apt.log")"
check "the unit is not in /usr/lib/systemd/system" \
  in_box test -f /usr/lib/systemd/system/zintor.service
[ "$(in_box systemctl is-enabled zintor || true)" = disabled ] ||
  fail "the unit is not installed disabled: $(in_box systemctl is-enabled zintor || true)"
[ "$(in_box systemctl is-active zintor || true)" = inactive ] ||
  fail "zintor runs before it is enabled"
[ "$(in_box readlink /var/lib/zintor)" = private/zintor ] ||
  fail "/var/lib/zintor is not the link to systemd's private folder"
exposure=$(in_box systemd-analyze security --no-pager zintor |
  sed -n 's/^→ Overall exposure level for .*: \([0-9.]*\) .*/\1/p')
awk -v e="$exposure" 'BEGIN { exit !(e != "" && e <= 2.0) }' ||
  fail "systemd-analyze security rates the unit ${exposure:-unknown}, above 2.0"
restart=$(in_box systemctl show -P RestartUSec zintor)
echo "   disabled; exposure $exposure; restarts after $restart" \
  "($(in_box systemctl show -P Restart zintor))"

echo "== zinmodem in the container, its device a serial port's look-alike"
# zinmodem runs as a service of its own. Its pseudo-terminal gets what udev gives a serial port
# (group dialout, mode 0660), and zintor the pseudo-terminals' device class besides the serial
# ones; a restart delay of 3 s instead of the unit's own keeps the check short. The port's name is
# short, as the settings want it (17 characters at most).
start_modem() {
  in_box systemd-run --quiet --unit=zinmodem --property=RuntimeDirectory=zinmodem \
    /usr/bin/zinmodem --link /run/modem --control /run/zinmodem/ctl \
    --log /run/zinmodem/modem.log
  wait_for 10 "zinmodem's device" in_box test -p /run/zinmodem/ctl -a -e /run/modem
  local device
  device=$(in_box readlink -f /run/modem)
  in_box chgrp dialout "$device"
  in_box chmod 0660 "$device"
}
modem() { in_box sh -c "echo '$1' >/run/zinmodem/ctl"; }
start_modem
in_box mkdir -p /run/systemd/system/zintor.service.d
in_box sh -c 'cat >/run/systemd/system/zintor.service.d/check.conf' <<'EOF'
[Service]
DeviceAllow=char-pts rw
RestartSec=3
EOF

echo "== the settings, as the README writes them"
in_box sh -c "printf '%s\r\n' /run/modem 9600 555 2463 Pager.log ' 0 ' ATZ |
  tee /var/lib/zintor/pager.dat >/dev/null"
check "no settings in /var/lib/private/zintor" in_box test -s /var/lib/private/zintor/pager.dat

echo "== systemctl enable --now zintor"
in_box systemctl daemon-reload
in_box systemctl enable --now zintor >/dev/null 2>&1 ||
  fail "enable --now: $(in_box systemctl status zintor)"
[ "$(in_box systemctl is-enabled zintor)" = enabled ] || fail "zintor is not enabled"
wait_for 20 "waiting for calls in the journal" journal_has "Now Waiting For RINGS"
moved=$(in_box journalctl -b --no-pager | grep -i 'migrat' | grep -i zintor || true)
[ -z "$moved" ] || fail "systemd moved the state folder: $moved"

echo "== two rings make a page"
modem "ring 2"
wait_for 30 "page in the journal" journal_has "Pager was called on"
wait_for 10 "waiting again after the page" waited 2
record=$(in_box cat /var/lib/zintor/Pager.log | tr -d '\r' | grep 'Pager was called on') ||
  fail "no record in /var/lib/zintor/Pager.log"
journal_has "$record" || fail "the journal lacks the record's line: $record"
in_box grep -q ATDT5552463 /run/zinmodem/modem.log || fail "the modem was not dialled"

# Each event line and the priority the journal gives it (journalctl -p numbers: 3 err,
# 4 warning, 5 notice, 6 info).
priorities=(
  "6 Sending;ATZ"
  "6 Now Waiting For RINGS  ATL-Q to Exit"
  "6 RINGS 1 of 2"
  "6 RINGS 2 of 2"
  "6 Pausing For  0  Seconds"
  "6 CALLING ; 5552463"
  "6 NO CARRIER"
  "5 $record"
)
check_priorities() {
  local entry level text
  for entry in "$@"; do
    level=${entry%% *}
    text=${entry#* }
    journal -p "$level..$level" | grep -qxF -- "$text" ||
      fail "\"$text\" is not in the journal at priority $level:" \
        "$(journal -o json | grep -F -- "$text" | head -n 1)"
  done
}
check_priorities "${priorities[@]}"
echo "   $(journal | wc -l) lines, each at its priority; the record in /var/lib/zintor/Pager.log"

echo "== the package installed again, as an upgrade: the running zintor is restarted"
before=$(in_box systemctl show -P MainPID zintor)
in_box dpkg -i "$package" >"$work/apt.log" 2>&1 || fail "dpkg -i: $(cat "$work/apt.log")"
new_main_pid() {
  local pid
  pid=$(in_box systemctl show -P MainPID zintor)
  [ "$pid" != 0 ] && [ "$pid" != "$before" ]
}
wait_for 10 "restart of zintor by the upgrade" new_main_pid
wait_for 20 "waiting for calls after the upgrade" waited 3
[ "$(in_box systemctl is-enabled zintor)" = enabled ] || fail "the upgrade disabled zintor"

echo "== the lock file while zintor holds the port, and systemctl stop"
device=$(in_box readlink -f /run/modem)
name=${device#/dev/}
lock=/run/lock/LCK..${name//\//_}
pid=$(in_box systemctl show -P MainPID zintor)
[ "$(in_box cat "$lock" 2>/dev/null)" = "$(printf '%10d' "$pid")" ] ||
  fail "$lock does not name zintor ($pid): $(in_box ls -l /run/lock)"
mode=$(in_box stat -c %a "$lock")
[ "$mode" = 644 ] || fail "$lock has mode $mode, not 644: other programs cannot read the holder"
in_box systemctl stop zintor
check "$lock is left behind by the stop" in_box test ! -e "$lock"

echo "== the modem vanishes: systemd starts zintor again"
in_box systemctl start zintor
wait_for 20 "waiting for calls after the start" waited 4
first=$(in_box systemctl show -P MainPID zintor)
modem vanish
restarted() {
  local n pid
  n=$(in_box systemctl show -P NRestarts zintor)
  pid=$(in_box systemctl show -P MainPID zintor)
  ((n >= 1)) && [ "$pid" != 0 ] && [ "$pid" != "$first" ]
}
wait_for 20 "restart of zintor by systemd" restarted
# Plugged in again: the next start waits for calls again.
modem quit
modem_ended() { ! in_box systemctl is-active --quiet zinmodem; }
wait_for 10 "end of the vanished zinmodem" modem_ended
start_modem
wait_for 30 "waiting for calls on the modem plugged in again" \
  waited 5
echo "   restarted $(in_box systemctl show -P NRestarts zintor) times, waiting for calls again"

echo "== apt purge zintor, enabled and running"
in_box rm -r /run/systemd/system/zintor.service.d
in_box systemctl daemon-reload
in_box sh -c 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -q zintor' >"$work/apt.log" 2>&1 ||
  fail "apt purge: $(cat "$work/apt.log")"
for path in /usr/lib/systemd/system/zintor.service \
  /etc/systemd/system/multi-user.target.wants/zintor.service /var/lib/zintor \
  /var/lib/private/zintor /usr/bin/zintor; do
  in_box test ! -e "$path" -a ! -L "$path" || fail "$path is left after the purge"
done
[ "$(in_box systemctl show -P LoadState zintor)" = not-found ] ||
  fail "systemd still knows the unit: $(in_box systemctl status zintor)"
[ "$(in_box systemctl is-active zintor || true)" = inactive ] || fail "zintor is still active"
if in_box sh -c 'cat /proc/[0-9]*/comm 2>/dev/null' | grep -qx zintor; then
  fail "a zintor process is left"
fi
echo "== service check passed: installed, enabled, paged, stopped, restarted, purged under systemd"
