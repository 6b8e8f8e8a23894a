#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build
jobs=$(nproc)
ctest --output-on-failure -j"$jobs" --timeout 120
