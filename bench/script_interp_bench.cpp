// The script interpreter on a linear congruential generator scattering into
// an array (the Bench fixture class) against the same loop compiled natively
// (-O2 -fwrapv, as the Java semantics of int overflow need). Iterations of
// the loop per second are the figure; the interpreter must reach 1/100 of
// native.
#include <benchmark/benchmark.h>

#include "game1/script/vm.h"
#include "support/script_rig.h"

namespace {

constexpr int kLoop = 20000;
int32_t native_buf[1024];

__attribute__((noinline)) int32_t native_loop(int n) {
  int32_t x = 12345;
  for (int i = 0; i < n; i++) {
    x = x * 1103515245 + 12345;
    native_buf[((uint32_t)x >> 16) & 1023] += x;
  }
  return x;
}

void BM_ScriptLcgLoopNative(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(native_loop(kLoop));
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ScriptLcgLoopNative);

void BM_ScriptLcgLoopInterpreted(benchmark::State &state) {
  zt::ScriptRig rig(false);
  ScriptMethod *m = rig.method("Bench", "loop", "(I)I");
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 4, 64);
  if (!m || !t) {
    state.SkipWithError("no Bench.loop");
    return;
  }
  u32 word = kLoop;
  JNI_callMethod(t, m, &word, &word);
  if ((s32)word != native_loop(kLoop)) {
    state.SkipWithError("the interpreter's result differs from the native loop's");
    return;
  }
  for (auto _ : state) {
    JNI_initThread(t);
    word = kLoop;
    JNI_callMethod(t, m, &word, &word);
    benchmark::DoNotOptimize(word);
  }
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_ScriptLcgLoopInterpreted);

}  // namespace
