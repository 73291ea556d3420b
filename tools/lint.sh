#!/usr/bin/env bash
# Lints the sources: every C++ file as clang-format would write it (.clang-format), and the man
# pages clean under mandoc (tools/lint-man.sh). Prints what it finds and fails on anything.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-machine.sh --lint
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
tools/lint-man.sh
