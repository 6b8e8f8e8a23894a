// A frame's worth of the second game's motion. `BM_PackageUpdate`: 16
// actors on a 60-node skeleton, each joint animated by nine curves, through
// tiMRPackageUpdate (local solve, a local blend running, global matrices;
// no dynamics). `BM_DynamicsWind`: 16 actors, each with six chains of six
// dynamics nodes hanging from its root, stepped with their collision
// preparation and the chain driver in a sweeping directional wind.
// Targets: a node of the update at most 1.5 times a joint of
// act_frame_bench.cpp's frame; the dynamics at most 1.5 times
// act_shadow_bench.cpp's BM_HairChains (both run in the same session).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_child.h"
#include "game2/motion/ti_blend.h"
#include "game2/motion/ti_dynamics.h"
#include "game2/motion/ti_internal.h"
#include "game2/motion/ti_mrpackage.h"
#include "game2/motion/ti_solver.h"
#include "game2/motion/ti_wind.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

constexpr int kActors = 16, kNodes = 60, kChains = 6, kChainNodes = 6;
constexpr u32 HRC_AT = 0x01600000, ANIM_AT = 0x01640000, CHAIN_AT = 0x01680000;

template <class T = void>
T *place(u32 at, const std::string &bytes) {
  memcpy(zt::bytes_at(at), bytes.data(), bytes.size());
  return (T *)zt::bytes_at(at);
}

struct Actor {
  TiMRPackage pkg;
  alignas(16) f32 local[kNodes + 8][4][4], global[kNodes + 8][4][4], blend[kNodes + 8][4][4];
  alignas(16) f32 place[4][4];
  TiDynamicsNode states[kChains * kChainNodes];
};
Actor actors[kActors];

void unit(f32 (*m)[4]) {
  memset(m, 0, 64);
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
}

void BM_PackageUpdate(benchmark::State &state) {
  if (!zt::console_windows()) {
    state.SkipWithError("no console memory");
    return;
  }
  zt::ZhrDesc d;
  d.joints = kNodes;
  d.faces = d.dynamics = 0;
  d.locator_ids = {};
  void *hrc = place(HRC_AT, zt::zhr_file(d));
  const void *anim = place(ANIM_AT, zt::zac_file(zt::zac_swaying(kNodes)));
  for (Actor &act : actors) {
    tiMRPackageInit(&act.pkg);
    tiMRPackageSetHrcData(&act.pkg, hrc);
    tiMRPackageSetAnimData(&act.pkg, anim);
    tiMRPackageSetLocalMat(&act.pkg, act.local);
    tiMRPackageSetGlobalMat(&act.pkg, act.global);
    tiMRPackageSetBlendMat(&act.pkg, act.blend);
    for (auto &m : act.blend) unit(m);
    unit(act.place);
    act.pkg.pPlaceMat = act.place;
    act.pkg.stateA.blendFrames = 1e6f;  // a blend that runs all the time
  }
  if (!actors[0].pkg.pAnimData || !actors[0].pkg.pHrcData) {
    state.SkipWithError("the fixture was refused");
    return;
  }
  f32 t = 0.0f;
  double ns = 0;
  for (auto _ : state) {
    const double t0 = bench::cpu_ns();
    for (Actor &act : actors) {
      act.pkg.stateA.position = t;
      act.pkg.stateA.flags |= TI_STATE_SELECTED | TI_STATE_BLENDING | TI_STATE_LOCAL_BLEND;
      tiMRPackageUpdate(&act.pkg);
    }
    ns += bench::cpu_ns() - t0;
    t = t >= 29.0f ? 0.0f : t + 1.0f;
    benchmark::ClobberMemory();
  }
  // The scale curves (1 to 1.2) mark a solved update away from frame 0.
  actors[0].pkg.stateA.position = 15.0f;
  tiMRPackageUpdate(&actors[0].pkg);
  if (!(actors[0].pkg.stateA.flags & TI_STATE_UPDATED)) state.SkipWithError("the skeleton was not solved");
  const double n = (double)state.iterations();
  state.counters["frame_ms"] = ns / n / 1e6;
  state.counters["node_ns"] = ns / n / (kActors * kNodes);
}
BENCHMARK(BM_PackageUpdate)->Unit(benchmark::kMillisecond);

void BM_DynamicsWind(benchmark::State &state) {
  if (!zt::console_windows()) {
    state.SkipWithError("no console memory");
    return;
  }
  // Each chain hangs from a joint of its own under root 1.
  zt::ZhrDesc d;
  d.joints = 2 + kChains;
  d.faces = 0;
  d.dynamics = kChains * kChainNodes;
  d.locator_ids = {};
  for (int i = 0; i < kChains * kChainNodes; ++i) {
    zt::ZhrDynamics n;
    n.gravity = 0.002f;
    n.damping = 0.85f;
    n.stiffness = 0.02f;
    n.wind = 1.0f;
    n.link = 0.06f;
    n.rest[1] = -0.06f;
    d.simulation.push_back(n);
  }
  u8 *hrc = place<u8>(CHAIN_AT, zt::zhr_file(d));
  for (s32 c = 0; c < kChains; ++c) memcpy(hrc + ZHR_JOINTS_OFFSET + ZHR_JOINT_SIZE * c, "\1\0\0\0", 4);
  u8 *rec = hrc + ((const ZhrHeader *)hrc)->dynamicsOffset;
  for (s32 i = 0; i < kChains * kChainNodes; ++i) {
    if (i % kChainNodes == 0) {
      const s32 joint = 2 + i / kChainNodes;
      memcpy(rec, &joint, 4);
    }
    rec += ti::dynamics_size(rec);
  }
  for (int i = 0; i < kActors; ++i) {
    Actor &act = actors[i];
    tiMRPackageInit(&act.pkg);
    tiMRPackageSetHrcData(&act.pkg, hrc);
    tiMRPackageSetLocalMat(&act.pkg, act.local);
    tiMRPackageSetGlobalMat(&act.pkg, act.global);
    tiMRPackageFillNodes(&act.pkg, act.states);
    // Each actor's chains start hanging below its joints.
    for (int n = 0; n < kChains * kChainNodes; ++n) {
      const f32 at[4] = {(f32)i, 1.6f - 0.06f * (f32)(1 + n % kChainNodes), 0.0f, 1.0f};
      memcpy(act.states[n].prevPosition, at, 16);
      memcpy(act.states[n].position, at, 16);
    }
    unit(act.place);
    act.pkg.pPlaceMat = act.place;
    tiMotionSolveLocalMatrices(&act.pkg);
  }
  if (!actors[0].pkg.pHrcData) {
    state.SkipWithError("the fixture was refused");
    return;
  }
  tiWindClearTables();
  tiWindDirSetDirection(0, 1, 0, 0.4f);
  tiWindDirSetRange(0, 0.01f, 0.05f);
  tiWindDirSetSpeed(0, 0.1f);
  tiWindDirSetRadius(0, 0, 1);
  tiWindDirSetEnabled(0, 1);
  double ns = 0;
  for (auto _ : state) {
    tiWindAdvanceAll();
    const double t0 = bench::cpu_ns();
    for (int i = 0; i < kActors; ++i) {
      TiMRPackage *p = &actors[i].pkg;
      for (int n = 0; n < 2 + kChains; ++n) {
        unit(p->pGlobalMat[n]);
        p->pGlobalMat[n][3][0] = (f32)i;
        p->pGlobalMat[n][3][1] = 1.6f;
      }
      tiDynamicsCollTransformVectors(p);
      tiDynamicsCollBuildInverseMatrices(p);
      tiDynamicsCollBuildWideInverseMatrices(p);
      tiMotionChainDynamics(p, ti::first_dynamics_record(p));
    }
    ns += bench::cpu_ns() - t0;
    benchmark::ClobberMemory();
  }
  if (!(actors[0].states[kChainNodes - 1].position[1] < 1.6f)) state.SkipWithError("the chains did not hang");
  state.counters["frame_share"] = ns / (double)state.iterations() / 16.7e6;
}
BENCHMARK(BM_DynamicsWind)->Unit(benchmark::kMillisecond);

}  // namespace
