#!/usr/bin/env bash
# Builds the worker ring and its tests as a native 64-bit program with
# ThreadSanitizer (outside the 32-bit build) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/tsan_shim.sh
# What the ring reads from the rest of the GS.
cat > "$out/shim/gs_globals.cpp" <<'C'
#include "platform/core/stats.h"
#include "platform/gs/gs.h"
namespace pc_gs {
int nworkers;
int band_sh = 3;
}  // namespace pc_gs
std::atomic<u64> pc_tsc_gqfull{0}, pc_tsc_ringfull{0}, pc_tsc_flush{0};
C
g++ -std=c++20 -O1 -g -fsanitize=thread -pthread -iquote "$out/shim" -I. \
  platform/gs/gs_ring.cpp tests/platform/gs/gs_ring_test.cpp "$out/shim/gs_globals.cpp" \
  -lgtest -lgtest_main -o "$out/gs_ring_tsan"
TSAN_OPTIONS="halt_on_error=1" "$out/gs_ring_tsan" "$@"
