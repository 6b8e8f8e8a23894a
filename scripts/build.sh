#!/usr/bin/env bash
# Configures (once) and builds in build/: the 32-bit game programs, then the
# native launcher in build/launcher/ (its program lands in build/ too).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja >/dev/null
fi
cmake --build build -- -k 0 >/dev/null || cmake --build build
if [ ! -f build/launcher/build.ninja ]; then
  cmake -S launcher -B build/launcher -G Ninja -DZORV_OUT_DIR="$PWD/build" >/dev/null
fi
cmake --build build/launcher -- -k 0 >/dev/null || cmake --build build/launcher
