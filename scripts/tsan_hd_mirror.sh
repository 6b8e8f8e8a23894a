#!/usr/bin/env bash
# Builds the HD mirror (with the palette model and GS memory addressing it
# calls) and its tests as a native 64-bit program with ThreadSanitizer
# (outside the 32-bit build) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/tsan_shim.sh
# The platform's thread start, as plain pthread_create.
cat > "$out/shim/hd_thread.cpp" <<'C'
#include <pthread.h>
extern "C" int pc_pthread_create(pthread_t *t, const pthread_attr_t *a, void *(*f)(void *), void *arg) {
  return pthread_create(t, a, f, arg);
}
C
xxhash=$(ls /usr/lib/x86_64-linux-gnu/libxxhash.so* | head -1)
g++ -std=gnu++20 -O1 -g -fsanitize=thread -pthread -iquote "$out/shim" -I. -Itests \
  platform/gs/hd/hd_mirror.cpp platform/gs/hd/hd_clut.cpp platform/gs/gs_mem.cpp \
  tests/platform/gs/hd/hd_mirror_test.cpp "$out/shim/hd_thread.cpp" \
  "$xxhash" -lgtest -lgtest_main -o "$out/hd_mirror_tsan"
TSAN_OPTIONS="halt_on_error=1" "$out/hd_mirror_tsan" "$@"
