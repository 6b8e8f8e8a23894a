// A frame's worth of the second game's actors. `BM_ActorFrame`: 24 actors
// on a 60-node skeleton, each joint animated by nine curves, through
// ZorvActorDoit and ZorvActorDisp (skinning matrices in the frame packet,
// the model handed to the submission); beside each frame, and not counted
// in it, the same package updates and submissions run alone, so that the
// actor layer's own share is the frame less those two. `BM_DropShadows`: 8
// actors of shadow type 7 (the small body) through the ground-shadow pass.
// Targets: an actor within 1.5 times a character of act_frame_bench.cpp,
// the own share at most 15 %; the shadows within 1.5 times
// act_shadow_bench.cpp's BM_BoneVolumes (same session).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_child.h"
#include "game2/engine/studio.h"
#include "game2/field/rg_heap.h"
#include "game2/motion/zorv_actor.h"
#include "game2/motion/zorv_actor_shadow.h"
#include "game2/engine/packet.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_submit.h"
#include "support/console_memory.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"
#include "support/pxy_rig.h"
#include "support/studio_camera.h"

namespace {

constexpr int kActors = 24, kNodes = 60, kShadowActors = 8;
constexpr u32 HRC_AT = 0x01600000, ANIM_AT = 0x01640000, MODEL_AT = 0x01700000;
// Room for every actor's three sets of 60 matrices and their block heads.
alignas(16) u8 heap[kActors * (3 * kNodes * 64 + 3 * 128) + 4096];

template <class T = void>
T *place(u32 at, const std::string &bytes) {
  memcpy(zt::bytes_at(at), bytes.data(), bytes.size());
  return (T *)zt::bytes_at(at);
}

sCamera cam;

// A fresh frame: the packet heap, the renderer's state and direct list.
void next_frame() {
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  pxy_packet_reset_for_tests();
  pxy_construct_state();
}

bool scene(int actors, bool animated) {
  if (!zt::console_windows() || !zt::pxy_rig_reset()) return false;
  rg_heap_reset_for_tests();
  pxy_model_reset_for_tests();
  pxy_batch_reset_for_tests();
  pxy_construct_state();
  ZorvActorPoolInitDefault();
  ZorvActorInitHeap(heap, sizeof heap);
  zt::studio_camera_at_origin(cam);
  cam.active = 1;
  asStudioSource[0].camera[0] = cam;
  zglStudioGetCamera2(0)->timeScale = 1.0f;
  zt::ZhrDesc d;
  d.joints = kNodes;
  d.faces = d.dynamics = 0;
  d.locator_ids = {};
  void *hrc = place(HRC_AT, zt::zhr_file(d));
  const void *anim = place(ANIM_AT, zt::zac_file(zt::zac_swaying(kNodes, animated)));
  zt::PxyModelDesc md;
  md.joints = kNodes - 2;
  PxyModel *model = place<PxyModel>(MODEL_AT, zt::pxy_model(md));
  for (int i = 0; i < actors; ++i) {
    ZorvActor *x = ZorvActorAlloc();
    if (!x) return false;
    // Each its own copy of the hierarchy: the solvers write into it.
    x->hierarchy = i == 0 ? hrc : place(HRC_AT + 0x4000u * (u32)i, zt::zhr_file(d));
    x->animData = anim;
    x->model = model;
    x->position[0] = 0.5f * (f32)(i % 6) - 1.5f;
    x->position[2] = -4.0f - 0.5f * (f32)(i / 6);
    ZorvActorAllocMatrices(x);
    if (!x->pLocalMat) return false;
  }
  return true;
}

void BM_ActorFrame(benchmark::State &state) {
  if (!scene(kActors, true)) {
    state.SkipWithError("no console memory or no room for the actors");
    return;
  }
  double frame = 0, solve = 0, submit = 0;
  for (auto _ : state) {
    next_frame();
    double t0 = bench::cpu_ns();
    ZorvActorDoit();
    ZorvActorDisp();
    frame += bench::cpu_ns() - t0;
    // The parts the layer hands on, alone.
    t0 = bench::cpu_ns();
    for (s32 i = 0; i < kActors; ++i) tiMRPackageUpdate(&ZorvActorActiveTable[i]->motionPack);
    solve += bench::cpu_ns() - t0;
    next_frame();
    t0 = bench::cpu_ns();
    for (s32 i = 0; i < kActors; ++i) {
      ZorvActor *x = ZorvActorActiveTable[i];
      nmlModelSetDrawMatrix((const ZglMatrix *)x->drawMatrix);
      pxySubmitModel(x->model);
    }
    submit += bench::cpu_ns() - t0;
    benchmark::ClobberMemory();
  }
  const double n = (double)state.iterations();
  state.counters["frame_ms"] = frame / n / 1e6;
  state.counters["actor_us"] = frame / n / kActors / 1e3;
  state.counters["solve_ms"] = solve / n / 1e6;
  state.counters["submit_ms"] = submit / n / 1e6;
  state.counters["own_share_pct"] = 100.0 * (frame - solve - submit) / frame;
  zorv_actor_reset_for_tests();
}
BENCHMARK(BM_ActorFrame)->Unit(benchmark::kMillisecond);

void BM_DropShadows(benchmark::State &state) {
  if (!scene(kShadowActors, false)) {
    state.SkipWithError("no console memory or no room for the actors");
    return;
  }
  for (s32 i = 0; i < kShadowActors; ++i) {
    ZorvActor *x = ZorvActorActiveTable[i];
    x->type = ZORV_SHADOW_DROP;
    x->shadowBody = 0x10000;
    x->shadowIntensity = 0.5f;
    x->position[1] = -1;
    x->lightSet.v[LIGHT_SET_DIRECTION] = {0.3f, -0.9f, 0.1f, 0};
    ZorvActorPushMatrix(x);
    for (int k = 0; k < kNodes; ++k) {
      f32(*m)[4] = x->pGlobalMat[k];
      memset(m, 0, 64);
      for (int r = 0; r < 4; ++r) m[r][r] = 1;
      m[3][0] = 0.005f * (f32)(k % 9) - 0.02f;
      m[3][1] = 1.6f - 0.02f * (f32)k;
      m[3][2] = 0.004f * (f32)(k % 5);
    }
  }
  double ns = 0;
  s32 sends = 0;
  for (auto _ : state) {
    next_frame();
    const double t0 = bench::cpu_ns();
    ACT_DrawShadowBegin();
    for (s32 i = 0; i < kShadowActors; ++i) ACT_DrawShadow(ZorvActorActiveTable[i]);
    ACT_DrawShadowEnd();
    ns += bench::cpu_ns() - t0;
    sends = pxyState.pxyEntryCount;
    benchmark::ClobberMemory();
  }
  if (sends < 100) state.SkipWithError("the bodies were not drawn");
  const double n = (double)state.iterations();
  state.counters["shadows_ms"] = ns / n / 1e6;
  state.counters["sends"] = sends;
  zorv_actor_reset_for_tests();
}
BENCHMARK(BM_DropShadows)->Unit(benchmark::kMillisecond);

}  // namespace
