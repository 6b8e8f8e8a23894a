#!/usr/bin/env bash
# Installs what is missing, builds, and starts the launcher with the
# arguments it is given, e.g.
#   scripts/run.sh ~/discs/game1.iso
#   scripts/run.sh -- gdb --args        # a wrapper in front of the game
# Where 32-bit programs need an emulator (build/emulator.txt), it goes last
# in the game's wrapper. `scripts/run.sh zorvanel1 ...` starts the first
# game directly, with the ZORV_ variables it is given, e.g.
#   ZORV_ISO=~/discs/game1.iso scripts/run.sh zorvanel1
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
emulator=$(head -n 1 "$top/build/emulator.txt" 2>/dev/null || true)

case "${1:-}" in
  zorvanel1 | zorvanel2)
    program="$top/build/$1"
    shift
    if [ -n "$emulator" ]; then exec "$emulator" "$program" "$@"; fi
    exec "$program" "$@"
    ;;
esac

args=("$@")
if [ -n "$emulator" ]; then
  wrapped=0
  for a in "$@"; do
    if [ "$a" = "--" ]; then wrapped=1; break; fi
  done
  if [ "$wrapped" = 1 ]; then args+=("$emulator"); else args+=(-- "$emulator"); fi
fi
exec "$top/build/zorvanel-launcher" "${args[@]}"
