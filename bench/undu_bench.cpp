// The ground query's common cases against plain loops: a mover that stays
// on its triangle should cost at most 3 times a bare containment test and
// plane height of that triangle; a move across 10 triangles should be at
// least 20 times cheaper than a full scan of a 2,048-triangle mesh.
#include <benchmark/benchmark.h>

#include <memory>

#include "game1/stage/undu.h"
#include "support/collision_data.h"

namespace {

constexpr int kCells = 32;  // 32 x 32 cells: 2,048 triangles

class Map {
 public:
  Map() {
    zt::ColMesh m;
    zt::add_grid(m, 0, 0, 1, kCells, kCells, [](float x, float z) { return 0.01f * x + 0.02f * z; });
    zt::CollisionData d;
    d.ground = {m};
    buf_ = std::make_unique<zt::ColBuffer>(zt::collision_block(d));
    ok = undu_init_sized(buf_->data(), buf_->size());
    mesh = (const UnduMesh *)UnduDataGetHeader(0, UNDU_ENTRY);
  }
  ~Map() { UnduInit(nullptr); }
  bool ok;
  const UnduMesh *mesh;

 private:
  std::unique_ptr<zt::ColBuffer> buf_;
};

// Containment and plane height of one triangle, as plainly as it can be written.
__attribute__((noinline)) f32 plain_height(const UnduMesh *m, const UnduTri *t, f32 x, f32 z) {
  const u8 *verts = (const u8 *)(uintptr_t)m->vertices;
  const f32 *v[3] = {(const f32 *)(verts + t->vertex[0]), (const f32 *)(verts + t->vertex[1]),
                     (const f32 *)(verts + t->vertex[2])};
  for (int k = 0; k < 3; ++k) {
    const f32 *a = v[k], *b = v[(k + 1) % 3];
    if ((b[0] - a[0]) * (z - a[2]) - (b[2] - a[2]) * (x - a[0]) > 0.0f) return UNDU_NO_GROUND;
  }
  const f32 *n = (const f32 *)(uintptr_t)(m->normals + t->normal);
  return (t->d - n[0] * x - n[2] * z) / n[1];
}

void BM_UnduPlainContainmentAndHeight(benchmark::State &state) {
  Map map;
  const UnduTri *t = (const UnduTri *)(uintptr_t)map.mesh->triangles;
  f32 x = 0.6f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain_height(map.mesh, t, x, 0.2f));
    x = x == 0.6f ? 0.7f : 0.6f;
  }
}
BENCHMARK(BM_UnduPlainContainmentAndHeight);

void BM_UnduMoveStayingOnItsTriangle(benchmark::State &state) {
  Map map;
  if (!map.ok) return state.SkipWithError("no block");
  sUnduParam q;
  UnduParamInit(&q)->flags = UNDU_EDGE_SLIDE;
  ZglVector p = {0.6f, 0.0f, 0.2f, 1.0f};
  UnduCheck(&p, nullptr, &q);
  ZglVector move = {0.1f, 0.0f, 0.0f, 0.0f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(UnduCheck(&p, &move, &q));
    move.x = -move.x;
  }
  if (q.tri != (const UnduTri *)(uintptr_t)map.mesh->triangles) state.SkipWithError("left its triangle");
}
BENCHMARK(BM_UnduMoveStayingOnItsTriangle);

void BM_UnduWalkOf10Triangles(benchmark::State &state) {
  Map map;
  if (!map.ok) return state.SkipWithError("no block");
  sUnduParam q;
  UnduParamInit(&q);
  ZglVector p = {0.5f, 0.0f, 0.25f, 1.0f};
  UnduCheck(&p, nullptr, &q);
  ZglVector move = {5.0f, 0.0f, 0.0f, 0.0f};  // 5 cells along a row: 10 triangles
  for (auto _ : state) {
    benchmark::DoNotOptimize(UnduCheck(&p, &move, &q));
    move.x = -move.x;
  }
  if (q.height == UNDU_NO_GROUND || (p.x != 0.5f && p.x != 5.5f)) state.SkipWithError("the walk lost its ground");
}
BENCHMARK(BM_UnduWalkOf10Triangles);

void BM_UnduScanOf2048Triangles(benchmark::State &state) {
  Map map;
  if (!map.ok) return state.SkipWithError("no block");
  sUnduParam q;
  UnduParamInit(&q)->flags = UNDU_SCAN_ALWAYS;
  ZglVector p = {5.5f, 0.0f, 0.25f, 1.0f};
  for (auto _ : state) benchmark::DoNotOptimize(UnduCheck(&p, nullptr, &q));
}
BENCHMARK(BM_UnduScanOf2048Triangles);

}  // namespace
