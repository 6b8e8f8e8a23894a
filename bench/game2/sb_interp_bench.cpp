// The second game's script interpreter on the loop of the first machine's
// benchmark (bench/lcg_loop.h) as an `sb` image from the test assembler:
// run by sbRun on one thread to its end, against the same loop compiled
// natively; and sbRunAll over 80 threads each running it. Items are loop
// steps.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/lcg_loop.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_thread.h"
#include "support/sb_asm.h"

namespace {

using bench_lcg::kLoop;

// x is local 0, i local 1, k local 2; the array is globals 0-1023 and x
// ends in global 1024; 24 instructions a step.
const char *const kSource =
    ".globals 1025\n"
    " const0\n const0\n const0\n push 12345\n const0\n const0\n"
    " loop: pushl 0\n push 1103515245\n mul\n push 12345\n add\n push 0\n stlk\n"  // x, kept
    " push 16\n sar\n push 1023\n and\n push 2\n stlk\n"                     // k, kept
    " ldg\n pushl 0\n add\n pushl 2\n stg\n"                                 // buf[k] += x
    " push 1\n incl\n pushl 1\n push 20000\n lt\n jnz loop\n"                // while ++i < n
    " pushl 0\n push 1024\n stg\n end\n";

struct Loaded {
  std::vector<uint8_t> buffer;
  SbImage *image() { return (SbImage *)(void *)buffer.data(); }
  int32_t x() const { return ((const int32_t *)(const void *)(buffer.data() + globals))[1024]; }
  uint32_t globals = 0;
};

bool load(Loaded *l) {
  const zt::SbAsmImage a = zt::sb_assemble(kSource);
  l->buffer = a.bytes;
  l->globals = a.globals_offset;
  sbInit();
  return sbLinkImage(l->image(), (u32)l->buffer.size()) == 1;
}

void BM_SbLcgLoopNative(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(bench_lcg::native_loop(kLoop));
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_SbLcgLoopNative);

void BM_SbLcgLoopInterpreted(benchmark::State &state) {
  Loaded l;
  if (!load(&l) || !sbStartImage(l.image())) {
    state.SkipWithError("the loop's image did not link");
    return;
  }
  SbThread *t = &sbThreadTableGet()[0];
  if (sbRun(t) != SB_END || l.x() != bench_lcg::native_loop(kLoop)) {
    state.SkipWithError("the interpreter's result differs from the native loop's");
    return;
  }
  for (auto _ : state) {
    // The thread back at its start with a fresh stack.
    t->top = 0;
    t->frameBase = 3;
    benchmark::DoNotOptimize(sbRun(t));
  }
  state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_SbLcgLoopInterpreted);

void BM_SbLcgLoop80Threads(benchmark::State &state) {
  Loaded l;
  if (!load(&l)) {
    state.SkipWithError("the loop's image did not link");
    return;
  }
  for (int i = 0; i < SB_THREADS; ++i) sbStartImage(l.image());
  SbThread *table = sbThreadTableGet();
  for (auto _ : state) {
    for (int i = 0; i < SB_THREADS; ++i) {
      table[i].top = 0;
      table[i].frameBase = 3;
    }
    benchmark::DoNotOptimize(sbRunAll());
  }
  if (l.x() != bench_lcg::native_loop(kLoop)) state.SkipWithError("a thread's result differs from the native loop's");
  state.SetItemsProcessed(state.iterations() * kLoop * SB_THREADS);
}
BENCHMARK(BM_SbLcgLoop80Threads);

}  // namespace
