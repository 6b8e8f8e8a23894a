// The second game's occlusion test as a field frame makes it: 300 bounding
// spheres against 10 map volumes, the camera moving every frame, the
// planes rebuilt on every call. `BM_CullingCheck` is zglCullingCheck;
// beside it `BM_OccluderEveryTest` runs the same core as the first game's
// per-test preparation (nml_clip_bench.cpp's BM_ClipPrepareEveryTest, its
// occluder part): each volume prepared for the view just before it is
// tested. Target: the entry within 1.1 times the core's work.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/occluder_scene.h"
#include "game2/render/culling.h"

namespace {

using bench_occluders::kSpheres;

struct Scene {
  sCamera cam;
  std::vector<ZglVector> spheres;
};

// The walls and spheres the first game's benchmark uses.
Scene &scene() {
  static Scene s = [] {
    Scene sc = {};
    zglCullingMapInit();
    bench_occluders::place_walls(culling2::corner_vectors);
    sc.spheres = bench_occluders::spheres();
    return sc;
  }();
  return s;
}

// The eye at (x, 2, 40) looking down -z.
void move_camera(sCamera &cam, int frame) {
  const f32 x = -10.0f + 0.01f * (f32)(frame % 2000);
  cam.viewMatrix = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-x, -2.0f, -40.0f, 1}}};
}

s32 core_per_test(const sCamera &cam, const ZglVector &s) {
  return bench_occluders::occluded_per_test(cam.viewMatrix, s);
}

s32 entry(const sCamera &cam, const ZglVector &s) { return zglCullingCheck(&cam, &s); }

bool same_answers(Scene &sc, int *hidden) {
  *hidden = 0;
  for (int frame = 0; frame < 50; ++frame) {
    move_camera(sc.cam, 37 * frame);
    for (const ZglVector &s : sc.spheres) {
      const s32 want = core_per_test(sc.cam, s);
      if (want != entry(sc.cam, s)) return false;
      if (frame == 0) *hidden += want;
    }
  }
  return true;
}

template <s32 (*TEST)(const sCamera &, const ZglVector &)>
void BM_Frame(benchmark::State &state) {
  Scene &sc = scene();
  int hidden = 0;
  if (!same_answers(sc, &hidden) || hidden == 0) {
    state.SkipWithError("the entry and the core disagree, or nothing is hidden");
    return;
  }
  int frame = 0, culled = 0;
  for (auto _ : state) {
    move_camera(sc.cam, frame++);
    for (const ZglVector &s : sc.spheres) culled += TEST(sc.cam, s);
    benchmark::DoNotOptimize(culled);
  }
  state.counters["hidden_per_frame"] = benchmark::Counter((double)culled / (double)frame);
  state.SetItemsProcessed(state.iterations() * kSpheres);
}

void BM_OccluderEveryTest(benchmark::State &state) { BM_Frame<core_per_test>(state); }
void BM_CullingCheck(benchmark::State &state) { BM_Frame<entry>(state); }

BENCHMARK(BM_OccluderEveryTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CullingCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
