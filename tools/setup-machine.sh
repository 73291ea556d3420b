#!/usr/bin/env bash
# Installs what building and testing Zintor needs, where it is missing (Debian packages).
#   tools/setup-machine.sh           what the build, the tests and the package need
#   tools/setup-machine.sh --bench   and mgetty, the program bench/run.sh measures zintor beside
set -euo pipefail
need=()
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
packages=(g++ cmake ninja-build pkg-config libgtest-dev libvterm-dev libbenchmark-dev clang
          libclang-rt-14-dev clang-format mandoc dpkg-dev file)
packages+=(lintian systemd systemd-container mmdebstrap)  # packaging: lint, unit, booted Debian
[ "${1:-}" = "--bench" ] && packages+=(mgetty)
for pkg in "${packages[@]}"; do
  have "$pkg" || need+=("$pkg")
done
if ((${#need[@]})); then
  echo "Installing: ${need[*]}"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi
