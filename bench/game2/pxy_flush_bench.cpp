// A frame of the second game's model renderer: 150 models of 8 parts (six
// opaque, two translucent) submitted with their setters, then the flush
// that walks camera 0's passes into the frame packet, with the test
// microprograms' images loaded. `BM_PxySubmitAndFlush150` reports the time
// a model; its pair is nml_flush_bench.cpp's `BM_NmlEntriesAndFlush64` over
// its 64 entries, run in the same session. Targets: a model within 1.3
// times an entry, the frame within 50 % of a 29.97 Hz frame (33.4 ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game2/engine/studio.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_flush.h"
#include "game2/render/pxy_model.h"
#include "game2/render/pxy_submit.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/pxy_shadow_scene.h"
#include "support/pxy_vu1.h"

namespace {

constexpr int MODELS = 150, PARTS = 8, OPAQUE = 6;
constexpr u32 MODEL_AT = 0x01000000;
constexpr f64 FRAME_MS = 1000.0 / 29.97;

struct Frame {
  PxyModel *model;
  ZglMatrix places[MODELS];
};

// A quad of two triangles a part, facing the camera.
std::vector<zt::PxyVertex> quad(f32 x) {
  std::vector<zt::PxyVertex> v;
  const f32 corners[4][2] = {{0, 0}, {0.4f, 0}, {0, 0.4f}, {0.4f, 0.4f}};
  for (const auto &c : corners) v.push_back({{x + c[0], c[1], 0, 1}, {128, 128, 128, 128}, {0, 0, 1, 0}});
  return v;
}

Frame &frame() {
  static Frame f = [] {
    Frame fr{};
    zt::pxy_rig_reset();
    zt::pxy_rig_vu1_fill();
    zt::PxyModelDesc d;
    d.parts.assign(PARTS, zt::PxyPartDesc{});
    for (int i = 0; i < PARTS; ++i) d.geometry.push_back(zt::pxy_vu1_part_stream(quad(0.5f * (f32)i)));
    d.first_opaque = 0, d.opaque_count = OPAQUE, d.first_translucent = OPAQUE, d.translucent_count = PARTS - OPAQUE;
    d.radius = 4.0f;
    const std::string model = zt::pxy_model(d);
    std::memcpy(zt::bytes_at(MODEL_AT), model.data(), model.size());
    fr.model = (PxyModel *)zt::bytes_at(MODEL_AT);
    // A camera 60 units back: clip = (x / 40, y / 35, depth 0.5, w 1).
    sCamera &cam = zt::pxy_rig_camera();
    std::memset(&cam.clipMatrix, 0, sizeof cam.clipMatrix);
    cam.clipMatrix.m[0][0] = 1.0f / 40, cam.clipMatrix.m[1][1] = 1.0f / 35;
    cam.clipMatrix.m[3][2] = 0.5f, cam.clipMatrix.m[3][3] = 1;
    cam.viewportScale = {256, 224, 2000, 1};
    cam.shootPlace = {0, 0, 60, 1};
    asStudioSource[0].camera[0] = cam;
    asStudioSource[0].camera[0].active = 1;
    for (int m = 0; m < MODELS; ++m) {
      zglMatrixUnit(&fr.places[m]);
      fr.places[m].m[3][0] = -36.0f + 6.0f * (f32)(m % 13);
      fr.places[m].m[3][1] = -30.0f + 5.0f * (f32)(m / 13);
    }
    return fr;
  }();
  return f;
}

// One frame: every model submitted, then the flush. The models the frame
// took and the entries it listed.
struct Taken {
  int models, entries;
};
Taken submit_and_flush(Frame &f) {
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  pxyBeginFrame();
  int taken = 0;
  for (int m = 0; m < MODELS; ++m) {
    nmlModelSetDrawMatrix(&f.places[m]);
    nmlModelSetModel(0);
    taken += pxySubmitModel(f.model) == 0;
  }
  const int entries = pxyState.pxyOpaqueEntryCursor + pxyState.pxyTranslucentEntryCursor - PXY_TRANSLUCENT_ENTRY_FIRST;
  pxyFlush();
  return {taken, entries};
}

void BM_PxySubmitAndFlush150(benchmark::State &state) {
  Frame &f = frame();
  Taken t{};
  size_t bytes = 0;
  for (auto _ : state) {
    t = submit_and_flush(f);
    ZglPacket *p = zglPacketGetCurrent();
    bytes = (size_t)((u8 *)p->pk.pos - (u8 *)p->pk.start);
    benchmark::DoNotOptimize(bytes);
  }
  if (t.models != MODELS || t.entries != MODELS * PARTS)
    state.SkipWithError("not every model was taken whole: the frame is not the one measured");
  state.counters["models"] = t.models;
  state.counters["entries"] = t.entries;
  state.counters["bytes"] = (double)bytes;
  state.counters["per_model"] =
      benchmark::Counter(MODELS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["frame_share"] = benchmark::Counter(FRAME_MS / 1000.0,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_PxySubmitAndFlush150)->Unit(benchmark::kMicrosecond);

}  // namespace
