// The pages a textured primitive may sample (tex_pages), which the second
// program works out for every textured primitive: a million calls over a
// mix of sprites and triangles, clamped, repeated and region-clamped, with
// FST and perspective coordinates. Items are calls.
#include <benchmark/benchmark.h>

#include "platform/gs/gs_prim.h"
#include "support/gs_scene.h"

namespace {

constexpr int CALLS = 1000000;
constexpr int KINDS = 64;

struct Input {
  GsDrawState d;
  GsVertex v[3];
  int n;
};

void tex_pages_calls(benchmark::State &state) {
  static Input in[KINDS];
  zt::Lcg r(89);
  for (Input &k : in) {
    k = Input{};
    k.d.tme = 1;
    k.d.fst = r.next() & 1;
    k.d.tbp0 = r.next() % 12000;
    k.d.tbw = 1u << (r.next() % 4);
    k.d.tpsm = (r.next() & 1) ? 0x00 : 0x13;
    k.d.tw = k.d.th = 64u << (r.next() % 3);
    k.d.wms = r.next() % 3;
    k.d.wmt = r.next() % 3;
    k.d.maxu = k.d.maxv = 1023;
    k.n = 2 + (int)(r.next() % 2);
    for (GsVertex &v : k.v) {
      v.u = r.unit() * (f32)k.d.tw;
      v.v = r.unit() * (f32)k.d.th;
      v.q = 0.5f + r.unit();
      v.s = r.unit() * v.q;
      v.t = r.unit() * v.q;
    }
  }
  long sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < CALLS; ++i) {
      const Input &k = in[i & (KINDS - 1)];
      int first, last;
      gs_tex_whole_pages(&k.d, &first, &last);
      pc_gs::tex_pages(&k.d, k.v, k.n, &first, &last);
      sum += last - first;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * CALLS);
}

}  // namespace

BENCHMARK(tex_pages_calls)->Unit(benchmark::kMillisecond);
