// The second game's ground query in its common cases against plain work in
// the same run, with the first game's targets: a mover that stays on its
// triangle at most 3 times a bare containment test and height of that
// triangle; a walk across 10 triangles at least 20 times cheaper than a
// full scan of a 2,048-triangle mesh; and a search through the scan tree of
// a 3,000-triangle mesh at least 10 times cheaper than its full scan.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "game2/field/undu.h"
#include "support/game2_collision.h"

namespace {

class Map {
 public:
  explicit Map(const zt::Undu2Block &b) {
    const std::string bytes = zt::undu2_block(b);
    words_.reset(new u32[bytes.size() / 4]);
    memcpy(words_.get(), bytes.data(), bytes.size());
    mapLoadBlock(words_.get(), (u32)bytes.size());
    mesh = (const UnduMesh *)UnduDataGetHeader(UNDU_KEY_GROUND, -1);
  }
  ~Map() { mapLoadBlock(nullptr, 0); }
  const UnduMesh *mesh;

 private:
  std::unique_ptr<u32[]> words_;
};

zt::Undu2Block sloped(int cells_x, int cells_z) {
  zt::Undu2Mesh m;
  zt::undu2_add_grid(m, 0, 0, 1, cells_x, cells_z, [](float x, float z) { return 0.01f * x + 0.02f * z; });
  zt::Undu2Block b;
  b.groups.push_back({UNDU_KEY_GROUND, 0, {m}, {}});
  return b;
}

// Containment and height of one triangle, as plainly as it can be written.
__attribute__((noinline)) f32 plain_height(const UnduMesh *m, const UnduTriangle *t, f32 x, f32 z) {
  const UnduVertex *v = (const UnduVertex *)(uintptr_t)m->vertices;
  for (int k = 0; k < 3; ++k) {
    const UnduVertex &a = v[t->vertex[k]], &b = v[t->vertex[(k + 1) % 3]];
    if ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z) > 0.0f) return UNDU_NO_GROUND;
  }
  const UnduVertex &a = v[t->vertex[0]];
  const UnduGradient &g = ((const UnduGradient *)(uintptr_t)m->gradients)[t->gradient];
  return a.y + g.gx * (a.x - x) + g.gz * (a.z - z);
}

void BM_Undu2PlainContainmentAndHeight(benchmark::State &state) {
  Map map(sloped(32, 32));
  const UnduTriangle *t = (const UnduTriangle *)(map.mesh + 1);
  f32 x = 0.6f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain_height(map.mesh, t, x, 0.2f));
    x = x == 0.6f ? 0.7f : 0.6f;
  }
}
BENCHMARK(BM_Undu2PlainContainmentAndHeight);

// A mover in slide mode going back and forth; the query it ends with.
sUnduParam back_and_forth(benchmark::State &state, ZglVector p, f32 dx) {
  sUnduParam q;
  UnduParamInit(&q)->flags = UNDU_MODE_SLIDE;
  UnduCheck(&p, nullptr, &q);
  ZglVector move = {dx, 0.0f, 0.0f, 0.0f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(UnduCheck(&p, &move, &q));
    move.x = -move.x;
  }
  return q;
}

void BM_Undu2MoveStayingOnItsTriangle(benchmark::State &state) {
  Map map(sloped(32, 32));
  const sUnduParam q = back_and_forth(state, {0.6f, 0.0f, 0.2f, 1.0f}, 0.1f);
  if (q.current != (const void *)(map.mesh + 1)) state.SkipWithError("left its triangle");
}
BENCHMARK(BM_Undu2MoveStayingOnItsTriangle);

void BM_Undu2WalkOf10Triangles(benchmark::State &state) {
  Map map(sloped(32, 32));
  // 5 cells along a row: 10 triangles.
  const sUnduParam q = back_and_forth(state, {0.5f, 0.0f, 0.25f, 1.0f}, 5.0f);
  if (q.height == UNDU_NO_GROUND || q.result) state.SkipWithError("the walk lost its ground");
}
BENCHMARK(BM_Undu2WalkOf10Triangles);

// Full searches (no move, bit 14) over a mesh with or without its tree.
void full_search(benchmark::State &state, int cells_x, int cells_z, bool tree) {
  Map map(sloped(cells_x, cells_z));
  if (!tree) memset(mapRegisteredSlots, 0, sizeof mapRegisteredSlots);
  sUnduParam q;
  UnduParamInit(&q)->flags = UNDU_FLAG_SEARCH;
  ZglVector p = {cells_x * 0.37f, 0.0f, cells_z * 0.61f, 1.0f};
  for (auto _ : state) benchmark::DoNotOptimize(UnduCheck(&p, nullptr, &q));
  if (q.height == UNDU_NO_GROUND) state.SkipWithError("no ground");
}
void BM_Undu2ScanOf2048Triangles(benchmark::State &state) { full_search(state, 32, 32, false); }
BENCHMARK(BM_Undu2ScanOf2048Triangles);
void BM_Undu2ScanOf3000Triangles(benchmark::State &state) { full_search(state, 50, 30, false); }
BENCHMARK(BM_Undu2ScanOf3000Triangles);
void BM_Undu2TreeSearchOf3000Triangles(benchmark::State &state) { full_search(state, 50, 30, true); }
BENCHMARK(BM_Undu2TreeSearchOf3000Triangles);

}  // namespace
