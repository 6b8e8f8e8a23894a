#!/usr/bin/env bash
# Fuzzes every parser of outside input (or only the TARGETs named) for
# SECONDS each (default 60):
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Builds the seed writers in build/ and build/launcher/ and the libFuzzer
# targets in build-fuzz/ (clang, AddressSanitizer, UBSan; the game's 32-bit,
# the launcher's native in build-fuzz/launcher/), seeds each target's corpus
# from the tests' fixtures, then runs the targets one after another. Each corpus
# grows in build-fuzz/corpus/<target>/; an input that crashes a target is
# kept as fuzz/crashes/<target>-crash-<hash> (make it a test: copy it into
# fuzz/regressions/<target>/ once the fault is mended). Prints executions a
# second and corpus size per target; exits 1 when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac
shift || true
only=" $* "
scripts/setup.sh --fuzz
if [ ! -f build/build.ninja ]; then cmake -S . -B build -G Ninja >/dev/null; fi
cmake --build build --target zorv_fuzz_seeds >/dev/null
if [ ! -f build/launcher/build.ninja ]; then
  cmake -S launcher -B build/launcher -G Ninja -DZORV_OUT_DIR="$PWD/build" >/dev/null
fi
cmake --build build/launcher --target zorv_launcher_fuzz_seeds >/dev/null
if [ ! -f build-fuzz/build.ninja ]; then cmake -S . -B build-fuzz -G Ninja -DZORV_FUZZ=ON >/dev/null; fi
cmake --build build-fuzz --target zorv_fuzz >/dev/null
if [ ! -f build-fuzz/launcher/build.ninja ]; then
  cmake -S launcher -B build-fuzz/launcher -G Ninja -DZORV_FUZZ=ON -DZORV_TESTS=OFF -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DZORV_OUT_DIR="$PWD/build-fuzz/launcher" -DZORV_FUZZ_OUT_DIR="$PWD/build-fuzz/fuzz" \
    >/dev/null
fi
cmake --build build-fuzz/launcher --target zorv_launcher_fuzz >/dev/null
emulator=$(head -n 1 build-fuzz/emulator.txt 2>/dev/null || true)
run32=()
leaks32=1
# The leak checker needs ptrace, which the emulator does not offer. The
# guest is held to the 3 GiB a 32-bit process has under a 32-bit kernel, as
# in the sanitized suite.
if [ -n "$emulator" ]; then run32=("$emulator"); leaks32=0; export QEMU_RESERVED_VA=0xbfff0000; fi
# A small quarantine: under the emulator the default one grows the
# 32-bit address space until the allocator fails its own checks.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

seeds=build-fuzz/seeds
rm -rf "$seeds"
"${run32[@]}" build/zorv_fuzz_seeds "$seeds" >/dev/null
build/launcher/zorv_launcher_fuzz_seeds "$seeds" >/dev/null

mkdir -p fuzz/crashes
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zorv-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
printf '%-16s %10s %8s %10s  %s\n' target "exec/s" inputs bytes result
for exe in build-fuzz/fuzz/fuzz_*; do
  t=${exe##*/fuzz_}
  if [ "$only" != "  " ] && [[ "$only" != *" $t "* ]]; then continue; fi
  # The launcher's targets are native 64-bit programs (ELF class 2).
  run=("${run32[@]}")
  leaks=$leaks32
  if [ "$(od -An -tu1 -j4 -N1 "$exe" | tr -d ' ')" = 2 ]; then run=(); leaks=1; fi
  export ASAN_OPTIONS="detect_leaks=$leaks:quarantine_size_mb=8"
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  log=build-fuzz/fuzz_$t.log
  # Each target's scratch files (images, recordings, cards) in a folder of
  # its own; standard output and error of the code under test are closed.
  # New inputs go to the corpus folder. What the target starts from (the
  # corpus so far, the seeds, past crashes) is handed over as a list of
  # files: under the emulator the folder listing libFuzzer reads gives no
  # file types, and it would start from nothing.
  list=$scratch/$t.inputs
  result=clean
  restarts=0
  end=$((SECONDS + seconds))
  : >"$log"
  while [ $SECONDS -lt $end ]; do
    { find "$corpus" "$seeds/$t" "fuzz/regressions/$t" -type f 2>/dev/null || true; } | paste -sd, | tr -d "\n" >"$list"
    from=()
    if [ -s "$list" ]; then from=(-seed_inputs=@"$list"); fi
    if TMPDIR="$scratch" "${run[@]}" "$exe" -max_total_time=$((end - SECONDS)) -timeout=25 -rss_limit_mb=3072 \
        -close_fd_mask=3 -detect_leaks=$leaks -print_final_stats=1 -artifact_prefix="$scratch/$t-" \
        "${from[@]}" "$corpus" >"$log.run" 2>&1; then
      cat "$log.run" >>"$log"
      break
    fi
    cat "$log.run" >>"$log"
    # Under the emulator the 32-bit allocator now and then gets memory it
    # cannot shadow and stops on its own check: not the target's fault, so
    # the run goes on from its corpus.
    if grep -q 'AddressSanitizer: CHECK failed: asan_\(poisoning\|allocator\)' "$log.run"; then
      rm -f "$scratch/$t-"*
      restarts=$((restarts + 1))
      continue
    fi
    mv "$scratch/$t-"* fuzz/crashes/ 2>/dev/null || true
    result="CRASHED (see $log and fuzz/crashes/)"
    status=1
    break
  done
  if [ $restarts -gt 0 ]; then result="$result ($restarts restarts)"; fi
  execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  inputs=$(find "$corpus" -type f | wc -l)
  bytes=$(du -sb "$corpus" | cut -f1)
  printf '%-16s %10s %8s %10s  %s\n' "$t" "${execs:-?}" "$inputs" "$bytes" "$result"
done
exit $status
