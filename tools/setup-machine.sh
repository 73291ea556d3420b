#!/usr/bin/env bash
# Installs, where missing, the Debian packages a task needs. Every group adds to what building and
# running the three programs needs; several groups may be named at once.
#   tools/setup-machine.sh --demo      only the programs' own needs (tools/demo.sh)
#   tools/setup-machine.sh             and the tests' (tools/test.sh)
#   tools/setup-machine.sh --lint      and clang-format and mandoc (tools/lint.sh)
#   tools/setup-machine.sh --fuzz      and clang with its fuzzer runtime (tools/fuzz.sh)
#   tools/setup-machine.sh --bench     and what the benchmarks build on, and mgetty, the program
#                                      bench/run.sh measures zintor beside
#   tools/setup-machine.sh --package   and the Debian package tools (tools/package-check.sh)
set -euo pipefail

# One line per group: a package a command needs goes into that command's group.
programs=(g++ cmake ninja-build tzdata)
tests=(libgtest-dev pkg-config libvterm-dev mandoc
       # the test in real terminal emulators: a virtual display, the emulators, typing, screenshots
       python3 xvfb xdotool xterm rxvt-unicode stterm x11-apps xfonts-base fonts-dejavu-core)
lint=(clang-format mandoc)
fuzz=(clang libclang-rt-dev)
bench=(libgtest-dev pkg-config libvterm-dev libbenchmark-dev mgetty)
package=(dpkg-dev file lintian systemd systemd-container mmdebstrap)

packages=("${programs[@]}")
what=()
(($#)) || set -- --tests
for group in "$@"; do
  case $group in
  --demo) what+=("the programs") ;;
  --tests) what+=("the tests") && packages+=("${tests[@]}") ;;
  --lint) what+=("the linters") && packages+=("${lint[@]}") ;;
  --fuzz) what+=("the fuzzer") && packages+=("${fuzz[@]}") ;;
  --bench) what+=("the benchmarks") && packages+=("${bench[@]}") ;;
  --package) what+=("the package") && packages+=("${package[@]}") ;;
  *)
    echo "usage: tools/setup-machine.sh [--demo | --tests | --lint | --fuzz | --bench | --package]..." >&2
    exit 2
    ;;
  esac
done

have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
need=()
for pkg in $(printf '%s\n' "${packages[@]}" | sort -u); do
  have "$pkg" || need+=("$pkg")
done
((${#need[@]})) || exit 0

sudo=()
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || {
    echo "Installing ${need[*]} needs root: run this as root or install sudo." >&2
    exit 1
  }
  sudo=(sudo)
fi
for=$(IFS=,; echo "${what[*]}" | sed 's/,/, /g')
echo "Installing ${#need[@]} Debian packages for $for: ${need[*]}." \
  "This takes a while (a minute or more on a slow mirror); apt's progress follows."
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
echo "Installed ${need[*]}."
