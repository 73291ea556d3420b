#!/usr/bin/env bash
# Builds Zintor and runs the dispatcher waiting for calls on the bundled modem emulator, which
# rings every RING_EVERY seconds (default 8). Two rings make a page; pages land in
# build/demo/Pager.log. In zintor: Esc leaves the ring watcher, Up pages at once, Q quits.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-machine.sh --demo
echo "Building zintor and zinmodem in build/ (a minute or so the first time)..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZINTOR_TESTS=OFF >/dev/null
cmake --build build --target zintor zinmodem
demo=$PWD/build/demo
every=${RING_EVERY:-8}
mkdir -p "$demo"
rm -f "$demo/modem" "$demo/modem.ctl"
build/zinmodem --link "$demo/modem" --control "$demo/modem.ctl" --log "$demo/modem.log" \
  --ring-every "$every" >"$demo/modem.out" &
modem=$!
trap 'kill "$modem" 2>/dev/null || true; wait "$modem" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "$demo/modem" ] && break; sleep 0.05; done
[ -e "$demo/modem" ] || { echo "zinmodem did not start" >&2; exit 1; }
printf './modem\r\n9600\r\n555,,,\r\n2463\r\nPager.log\r\n 2 \r\nATZ\r\n' >"$demo/pager.dat"
hints() {
  echo
  echo "  zintor waits for calls; the emulator rings every $every s and two rings make a page."
  echo "  Keys: Esc leaves the ring wait for the main menu, Up pages at once, Q at the menu quits."
  echo
}
hints
if [ -t 0 ]; then
  read -r -p "Press Enter to start zintor (it takes the whole screen)... " _
fi
status=0
(cd "$demo" && ../zintor /W "$@") || status=$?
hints
echo "Pages logged in $demo/Pager.log; what the modem heard is in $demo/modem.log."
exit "$status"
