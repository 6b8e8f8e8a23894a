#!/usr/bin/env bash
# Installs what is missing, builds everything, runs every test: the game
# programs' tree, then the launcher's.
#   --sanitize  instead builds the game programs and their tests with
#               AddressSanitizer and UndefinedBehaviorSanitizer in
#               build-sanitize/ and runs that suite (tests a sanitizer
#               cannot run are skipped there, each with its reason).
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
for a in "$@"; do
  case "$a" in
    --sanitize) sanitize=1 ;;
    *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
  esac
done
jobs=$(nproc)
if [ $sanitize = 1 ]; then
  scripts/setup.sh --sanitize
  if [ ! -f build-sanitize/build.ninja ]; then
    cmake -S . -B build-sanitize -G Ninja -DZORV_SANITIZE=ON >/dev/null
  fi
  cmake --build build-sanitize -- -k 0 >/dev/null || cmake --build build-sanitize
  # The leak checker needs ptrace, which the emulator does not offer.
  leaks=1
  if [ -n "$(head -n 1 build-sanitize/emulator.txt 2>/dev/null)" ]; then leaks=0; fi
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$leaks:quarantine_size_mb=16" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  status=0
  (cd build-sanitize && ctest --output-on-failure -j"$jobs" --timeout 600) | tee build-sanitize/ctest.log || status=1
  echo "Skipped in this run:"
  sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/  \1/p' build-sanitize/ctest.log
  exit $status
fi
scripts/setup.sh
scripts/build.sh
status=0
# The game's process tests spend most of their time waiting for its frames
# (sixty a second), not on a core: twice as many tests as cores keeps them busy.
(cd build && ctest --output-on-failure -j"$((jobs * 2))" --timeout 120) || status=1
(cd build/launcher && ctest --output-on-failure -j"$jobs" --timeout 120) || status=1
exit $status
