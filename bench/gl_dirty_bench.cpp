// One frame of the OpenGL renderer: eight render targets drawn over one
// page each, then 512 small reads of GS memory (a page each) over pages no
// draw touched. The second program writes back only owners of dirty pages
// (gl_mem_read); the first program's rule writes back every owner holding
// drawing (gl_resolve_pages). Items are reads; `resolves` is write-backs a
// frame. Target: the second program's reads resolve nothing.
#include <benchmark/benchmark.h>

#include <optional>

#include "platform/gs/gl/gl_internal.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"
#include "support/second_program.h"

namespace {

constexpr int TARGETS = 8;     // 1,024 rows of one page column: 32 pages each
constexpr int READS = 512;

void small_reads(benchmark::State &state, bool second) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context");
  std::optional<zt::SecondProgram> ph2;
  if (second) ph2.emplace();
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  int t[TARGETS];
  for (int i = 0; i < TARGETS; ++i) {
    t[i] = gl_target_get((u32)i * 32 * 32, 1, PSMCT32, 1024, 0);
    if (t[i] < 0) return state.SkipWithError("no room for the targets");
  }
  // Every target's first page is drawn; the reads take the others.
  int pages[READS];
  zt::Lcg r(122);
  for (int &p : pages) p = (int)(r.next() % TARGETS) * 32 + 1 + (int)(r.next() % 31);
  u64 resolves = 0;
  for (auto _ : state) {
    for (int i = 0; i < TARGETS; ++i) {
      gl_target_claim(t[i]);
      gl_mark_dirty(t[i], 0, 63, 0, 31);
    }
    const u32 before = gl_resolve_count();
    for (int p : pages) second ? gl_mem_read(p, p) : gl_resolve_pages(p, p);
    gl_api::Finish();
    resolves += gl_resolve_count() - before;
  }
  state.SetItemsProcessed((int64_t)state.iterations() * READS);
  state.counters["resolves"] = benchmark::Counter((double)resolves / (double)state.iterations());
  zt::gl_rig_renderer(false);
}

void BM_SmallReadsFirstProgram(benchmark::State &state) { small_reads(state, false); }
BENCHMARK(BM_SmallReadsFirstProgram)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SmallReadsSecondProgram(benchmark::State &state) { small_reads(state, true); }
BENCHMARK(BM_SmallReadsSecondProgram)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
