// Clip tests as a field frame makes them: 300 bounding spheres against the
// active camera's frustum and 10 map occluders, the camera moving every
// frame. Per test: each occluder prepared for the camera just before it is
// tested, as the plain occluder test runs. Per frame: nmlModelCalcClip,
// which prepares the occluders once for the camera's view. Target: per frame at
// least 3 times faster than per test, with the same answers.
#include <benchmark/benchmark.h>

#include <vector>

#include "game1/engine/studio.h"
#include "game1/nml/culling_internal.h"
#include "game1/nml/model_clip.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"

namespace {

constexpr int kSpheres = 300;
constexpr int kOccluders = 10;

struct Scene {
  sCamera *cam;
  std::vector<ZglVector> spheres;
};

// Ten walls around the camera's path and spheres scattered behind and
// between them, set up afresh for every benchmark: the others use the same
// rig and culling map.
Scene &scene() {
  static Scene s;
  s = [] {
    Scene sc;
    zt::nml_rig_reset();
    sc.cam = zt::nml_rig_camera(0, {0, 2, 40, 1});
    zglCullingMapInit();
    for (int i = 0; i < kOccluders; ++i) zglCullingMapCreate();
    for (int i = 0; i < kOccluders; ++i) {
      sOccluder &o = culling::s_inCulling.slot[i];
      o.position = {-36.0f + 8.0f * (f32)i, 2.0f, 10.0f - 3.0f * (f32)(i % 3), 1.0f};
      o.rotation = {0.0f, 0.15f * (f32)(i % 5) - 0.3f, 0.0f, 0.0f};
      o.half = {3.5f, 4.0f, 1.0f, 1.0f};
      culling::culling_matrix(&o);
    }
    u32 seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (f32)((seed >> 8) & 0xFFFF) / 65536.0f;
    };
    // Mostly inside the view, so that nearly every test reaches the occluders.
    for (int i = 0; i < kSpheres; ++i) {
      const f32 z = -60.0f + 90.0f * next(), depth = 40.0f - z;
      sc.spheres.push_back({(2.0f * next() - 1.0f) * 0.45f * depth, 4.0f * next(), z, 0.3f + next()});
    }
    return sc;
  }();
  return s;
}

void move_camera(sCamera *cam, int frame) {
  cam->position.x = -10.0f + 0.01f * (f32)(frame % 2000);
  zglCameraMove(cam);
}

// The occluder test as the plain algorithm runs it: each occluder prepared
// for the camera, then the centre carried into view space and tested; the
// first that hides ends it.
int occluded_per_test(const sCamera *cam, const ZglVector &s) {
  const ZglMatrix &m = cam->view_matrix;
  for (int i = 0; i < zglCullingExist(); ++i) {
    sOccluder &o = culling::s_inCulling.slot[i];
    culling::setup_occlusion(&o, cam);
    const ZglVector v = {s.x * m.m[0][0] + s.y * m.m[1][0] + s.z * m.m[2][0] + m.m[3][0],
                         s.x * m.m[0][1] + s.y * m.m[1][1] + s.z * m.m[2][1] + m.m[3][1],
                         -(s.x * m.m[0][2] + s.y * m.m[1][2] + s.z * m.m[2][2] + m.m[3][2]), s.w};
    if (culling::check_occlusion(&o, v)) return 1;
  }
  return 0;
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
