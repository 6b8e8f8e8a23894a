#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test: the game
# programs' tree, then the launcher's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
jobs=$(nproc)
status=0
(cd build && ctest --output-on-failure -j"$jobs" --timeout 120) || status=1
(cd build/launcher && ctest --output-on-failure -j"$jobs" --timeout 120) || status=1
exit $status
