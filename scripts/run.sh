#!/usr/bin/env bash
# Installs what is missing, builds the programs, and starts the launcher
# with the arguments it is given, e.g.
#   scripts/run.sh ~/discs/game1.iso
#   scripts/run.sh -- gdb --args        # a wrapper in front of the game
# Where 32-bit programs need an emulator (build/emulator.txt), it goes last
# in the game's wrapper. `scripts/run.sh zorvanel1 ...` starts the first
# game directly, with the ZORV_ variables it is given, e.g.
#   ZORV_ISO=~/discs/game1.iso scripts/run.sh zorvanel1
# `scripts/run.sh demo` writes the first game's demo disc (no game data:
# the tests' synthetic disc) and starts the launcher with it chosen, with a
# settings and data folder of its own under build/demo/.
# Only the programs are built here; scripts/test.sh builds the tests too.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

# Without a display the window would never be seen: said before any build.
headless=0
case "${1:-}" in
  zorvanel1 | zorvanel2) case "${ZORV_PC_HEADLESS:-}" in 1*) headless=1 ;; esac ;;
esac
if [ $headless = 0 ] && [ -z "${SDL_VIDEODRIVER:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are not set); start it from a desktop session" >&2
  case "${1:-}" in
    zorvanel1 | zorvanel2) echo "  or set ZORV_PC_HEADLESS=1 to run the game without a window" >&2 ;;
  esac
  exit 1
fi

"$top/scripts/setup.sh"
if [ "${1:-}" = demo ]; then
  "$top/scripts/build.sh" --demo
else
  "$top/scripts/build.sh" --programs
fi
emulator=$(head -n 1 "$top/build/emulator.txt" 2>/dev/null || true)

if [ "${1:-}" = demo ]; then
  shift
  demo="$top/build/demo"
  mkdir -p "$demo"
  ${emulator:+"$emulator"} "$top/build/make_game_disc" "$demo/zorvanel1-demo.iso" 1 >/dev/null
  echo "run.sh: the demo disc is $demo/zorvanel1-demo.iso" >&2
  # The demo's settings, saves and converted files stay beside it, not with yours.
  export ZORV_LAUNCHER_CONFIG_DIR="$demo/config" ZORV_PC_DATA_DIR="$demo/data"
  set -- "$demo/zorvanel1-demo.iso" "$@"
fi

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
