#!/usr/bin/env bash
# Configures (once) and builds in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja >/dev/null
fi
cmake --build build -- -k 0 >/dev/null || cmake --build build
