#!/usr/bin/env bash
# Configures (once) and builds in build/: the 32-bit game programs, then the
# native launcher in build/launcher/ (its program lands in build/ too).
#   --programs  only the programs (not the tests, benchmarks and fuzz
#               seeds), showing the build's progress
#   --demo      the programs and make_game_disc, the demo disc's writer
set -euo pipefail
cd "$(dirname "$0")/.."
programs=0
demo=0
configured=0
for a in "$@"; do
  case "$a" in
    --programs) programs=1 ;;
    --demo) programs=1 demo=1 ;;
    *) echo "usage: scripts/build.sh [--programs | --demo]" >&2; exit 2 ;;
  esac
done
if [ ! -f build/build.ninja ]; then
  [ $programs = 1 ] && echo "build: configuring build/ (once)" >&2
  cmake -S . -B build -G Ninja >/dev/null
  configured=1
fi
if [ ! -f build/launcher/build.ninja ]; then
  cmake -S launcher -B build/launcher -G Ninja -DZORV_OUT_DIR="$PWD/build" >/dev/null
fi
if [ $programs = 1 ]; then
  games=()
  targets=$(ninja -C build -t targets all 2>/dev/null || true)
  for t in zorvanel1 zorvanel2; do
    if grep -q "^$t:" <<<"$targets"; then games+=("$t"); fi
  done
  tools=()
  [ $demo = 1 ] && tools=(make_game_disc)
  first=""
  [ $configured = 1 ] && first="; the first build takes a few minutes"
  # The line is said before the first line of real work only, and ninja's
  # and CMake's own lines for nothing to do are left out.
  announce() {
    local said=0 line
    while IFS= read -r line; do
      case "$line" in
        "ninja: no work to do." | *"Re-checking globbed directories"* | *"Re-running CMake"* | "-- "*) continue ;;
      esac
      if [ $said = 0 ]; then
        echo "build: the game programs (${games[*]}) and the launcher${tools:+ and ${tools[*]}}$first" >&2
        said=1
      fi
      printf '%s\n' "$line"
    done
  }
  {
    if [ $((${#games[@]} + ${#tools[@]})) -gt 0 ]; then cmake --build build --target "${games[@]}" "${tools[@]}"; fi
    cmake --build build/launcher --target zorvanel-launcher
  } 2>&1 | announce
  exit 0
fi
cmake --build build -- -k 0 >/dev/null || cmake --build build
cmake --build build/launcher -- -k 0 >/dev/null || cmake --build build/launcher
