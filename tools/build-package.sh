#!/usr/bin/env bash
# Builds the Debian package as the README says, in a Release build in the folder given
# (build-package/ if none), and prints the package's path. ZINTOR_STATIC=OFF links the programs
# against the shared libraries. The compiler cache is used where there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZINTOR_TESTS=OFF -DZINTOR_STATIC="${ZINTOR_STATIC:-ON}" "${launcher[@]}" >/dev/null
cmake --build "$build" >&2
rm -f "$build"/zintor_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/zintor_*_*.deb)
if ((${#debs[@]} != 1)) || [ ! -f "${debs[0]}" ]; then
  echo "build-package: expected one package in $build/, found: ${debs[*]}" >&2
  exit 1
fi
echo "$PWD/${debs[0]}"
