#!/bin/sh
# Lints the man pages (man/*.1) with mandoc at every level down to style; prints what it finds
# and fails on anything. Cross-references are left out: the pages they name (zintor's own, udev's)
# need not be installed on the machine that builds.
set -eu
cd "$(dirname "$0")/.."
out=$(MANPATH=/nonexistent mandoc -T lint -W style man/*.1 2>&1 |
  grep -v 'referenced manual not found' || true)
[ -z "$out" ] || { printf '%s\n' "$out"; exit 1; }
