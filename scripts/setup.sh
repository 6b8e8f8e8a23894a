#!/usr/bin/env bash
# Installs what the build, the programs and the tests need, from Debian's
# packages. Idempotent and quiet when everything is already there.
#   --sanitize  also the 32-bit sanitizer run-times (scripts/test.sh --sanitize)
#   --fuzz      also clang and its libFuzzer run-times (scripts/fuzz.sh)
set -euo pipefail
sanitize=0 fuzz=0
for a in "$@"; do
  case "$a" in
    --sanitize) sanitize=1 ;;
    --fuzz) fuzz=1 ;;
    *) echo "usage: scripts/setup.sh [--sanitize] [--fuzz]" >&2; exit 2 ;;
  esac
done

want_native=(
  build-essential cmake ninja-build ccache pkg-config
  lld  # links the programs and tests several times faster than ld.bfd
  g++-multilib
  qemu-user
  xorriso ffmpeg libarchive-tools binutils
  xvfb xauth libgl1-mesa-dri mesa-utils
  xdotool  # the keyboard road test types into the game's window under Xvfb
  libstb-dev fonts-dejavu-core
  fonts-ipaexfont-gothic  # the demo discs' kana glyphs
  tesseract-ocr  # the demo road test reads its screenshots' words back
  tesseract-ocr-jpn  # and their kana
)
# The script machine's Java fixtures are compiled (and checked on the host
# JVM) at build time.
want_native+=("default-jdk-headless:$(dpkg --print-architecture)")
want_i386=(
  libsdl2-dev:i386
  libxxhash-dev:i386
  libgtest-dev:i386
  libgmock-dev:i386
  libbenchmark-dev:i386
  libgl-dev:i386
  libx11-dev:i386
  libstdc++-12-dev:i386
)
# The OpenGL renderer of the 32-bit programs: Mesa's drivers through GLX (X
# servers, Xvfb) and EGL (SDL's offscreen driver, which the tests use).
want_i386+=(libgl1-mesa-dri:i386 libglx-mesa0:i386 libegl1:i386 libegl-mesa0:i386 libgbm1:i386)
# The launcher is a native 64-bit program with its own tests and benchmarks.
want_amd64=(
  libsdl2-dev:amd64
  libx11-dev:amd64
  libgtest-dev:amd64
  libgmock-dev:amd64
  libbenchmark-dev:amd64
)

if [ $sanitize = 1 ]; then want_native+=(lib32asan8 lib32ubsan1); fi
# The fuzz targets are 32-bit too (the parsers read console records), built
# by clang with its libFuzzer, AddressSanitizer and UBSan run-times.
if [ $fuzz = 1 ]; then want_native+=(clang libclang-rt-dev); fi

sudo_cmd=()
if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${want_native[@]}" "${want_i386[@]}" "${want_amd64[@]}"; do
  # One status line per installed architecture of the package.
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  missing+=(__update__)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing: ${missing[*]/__update__/}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >/dev/null
pkgs=()
for p in "${missing[@]}"; do [ "$p" = __update__ ] || pkgs+=("$p"); done
if [ ${#pkgs[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${pkgs[@]}" >/dev/null
fi
echo "setup: done" >&2
