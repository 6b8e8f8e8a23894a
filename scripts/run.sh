#!/usr/bin/env bash
# Installs what is missing, builds, and starts zorvanel1 with the arguments
# and ZORV_ variables it is given, e.g.
#   ZORV_ISO=~/discs/game1.iso scripts/run.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
emulator=$(head -n 1 "$top/build/emulator.txt" 2>/dev/null || true)
if [ -n "$emulator" ]; then
  exec "$emulator" "$top/build/zorvanel1" "$@"
fi
exec "$top/build/zorvanel1" "$@"
