// The second game's occlusion test as a field frame makes it: 300 bounding
// spheres against 10 map volumes, the camera moving every frame, the
// planes rebuilt on every call. `BM_CullingCheck` is zglCullingCheck;
// beside it `BM_OccluderEveryTest` runs the same core as the first game's
// per-test preparation (nml_clip_bench.cpp's BM_ClipPrepareEveryTest, its
// occluder part): each volume prepared for the view just before it is
// tested. Target: the entry within 1.1 times the core's work.
#include <benchmark/benchmark.h>

#include <vector>

#include "game2/render/culling.h"

namespace {

constexpr int kSpheres = 300;
constexpr int kVolumes = 10;

struct Scene {
  sCamera cam;
  std::vector<ZglVector> spheres;
};

// Ten walls around the camera's path and spheres scattered behind and
// between them, as the first game's benchmark places them.
Scene &scene() {
  static Scene s = [] {
    Scene sc = {};
    zglCullingMapInit();
    for (int i = 0; i < kVolumes; ++i) zglCullingMapCreate();
    for (int i = 0; i < kVolumes; ++i) {
      sOccluder &o = occluder::s_inCulling.slot[i];
      o.position = {-36.0f + 8.0f * (f32)i, 2.0f, 10.0f - 3.0f * (f32)(i % 3), 1.0f};
      o.rotation = {0.0f, 0.15f * (f32)(i % 5) - 0.3f, 0.0f, 0.0f};
      o.half = {3.5f, 4.0f, 1.0f, 1.0f};
      occluder::culling_matrix(&o, culling2::corner_vectors);
    }
    u32 seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (f32)((seed >> 8) & 0xFFFF) / 65536.0f;
    };
    for (int i = 0; i < kSpheres; ++i) {
      const f32 z = -60.0f + 90.0f * next(), depth = 40.0f - z;
      sc.spheres.push_back({(2.0f * next() - 1.0f) * 0.45f * depth, 4.0f * next(), z, 0.3f + next()});
    }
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
  ZglVector v = occluder::to_view(cam.viewMatrix, s);
  v.w = s.w;
  for (int i = 0; i < zglCullingExist(); ++i) {
    sOccluder &o = occluder::s_inCulling.slot[i];
    occluder::setup_occlusion(&o, cam.viewMatrix);
    if (occluder::check_occlusion(&o, v)) return 1;
  }
  return 0;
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
