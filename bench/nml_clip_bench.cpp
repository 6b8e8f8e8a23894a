// Clip tests as a field frame makes them: 300 bounding spheres against the
// active camera's frustum and 10 map occluders, the camera moving every
// frame. Per test: each occluder prepared for the camera just before it is
// tested, as the plain occluder test runs. Per frame: nmlModelCalcClip,
// which prepares the occluders once for the camera's view. Target: per frame at
// least 3 times faster than per test, with the same answers.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/occluder_scene.h"
#include "game1/engine/studio.h"
#include "game1/nml/culling_internal.h"
#include "game1/nml/model_clip.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"

namespace {

using bench_occluders::kSpheres;

struct Scene {
  sCamera *cam;
  std::vector<ZglVector> spheres;
};

// The shared walls and spheres, set up afresh for every benchmark: the
// others use the same rig and culling map.
Scene &scene() {
  static Scene s;
  s = [] {
    Scene sc;
    zt::nml_rig_reset();
    sc.cam = zt::nml_rig_camera(0, {0, 2, 40, 1});
    zglCullingMapInit();
    bench_occluders::place_walls(culling::corner_vectors);
    sc.spheres = bench_occluders::spheres();
    return sc;
  }();
  return s;
}

void move_camera(sCamera *cam, int frame) {
  cam->position.x = -10.0f + 0.01f * (f32)(frame % 2000);
  zglCameraMove(cam);
}

int occluded_per_test(const sCamera *cam, const ZglVector &s) {
  return bench_occluders::occluded_per_test(cam->view_matrix, s);
}

int frame_per_test(const Scene &sc) {
  int culled = 0;
  for (const ZglVector &s : sc.spheres) culled += nmlModelCalcClipNoCulling(&s) || occluded_per_test(sc.cam, s);
  return culled;
}

int frame_prepared(const Scene &sc) {
  int culled = 0;
  for (const ZglVector &s : sc.spheres) culled += nmlModelCalcClip(&s);
  return culled;
}

bool same_answers(Scene &sc) {
  for (int frame = 0; frame < 50; ++frame) {
    move_camera(sc.cam, 37 * frame);
    for (const ZglVector &s : sc.spheres) {
      const int per_test = nmlModelCalcClipNoCulling(&s) || occluded_per_test(sc.cam, s);
      if (per_test != nmlModelCalcClip(&s)) return false;
      zglCullingCheckSeparateInit(sc.cam);
      if (per_test != (nmlModelCalcClipNoCulling(&s) || zglCullingCheckSeparate(sc.cam, &s))) return false;
    }
  }
  return true;
}

template <int (*FRAME)(const Scene &)>
void BM_ClipFrame(benchmark::State &state) {
  Scene &sc = scene();
  if (!same_answers(sc)) {
    state.SkipWithError("per-test and per-frame preparation disagree");
    return;
  }
  int frame = 0, culled = 0, hidden = 0;
  for (auto _ : state) {
    move_camera(sc.cam, frame++);
    culled += FRAME(sc);
    benchmark::DoNotOptimize(culled);
  }
  move_camera(sc.cam, 0);
  for (const ZglVector &s : sc.spheres) hidden += !nmlModelCalcClipNoCulling(&s) && nmlModelCalcClip(&s);
  state.counters["culled_per_frame"] = benchmark::Counter((double)culled / (double)frame);
  state.counters["hidden_by_occluders"] = hidden;
  state.SetItemsProcessed(state.iterations() * kSpheres);
}

void BM_ClipPrepareEveryTest(benchmark::State &state) { BM_ClipFrame<frame_per_test>(state); }
void BM_ClipPrepareOncePerFrame(benchmark::State &state) { BM_ClipFrame<frame_prepared>(state); }

BENCHMARK(BM_ClipPrepareEveryTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipPrepareOncePerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
