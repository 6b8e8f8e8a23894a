// The actors' shadow pass and their hair. `BM_BoneVolumes`: a frame's shadow
// calls for 8 party actors with bone volumes (the default definition, 24
// volumes each) queued as direct sends; `BM_HairChains`: the secondary motion
// of 16 actors with six chains of 6 joints each in the wind. Targets under
// qemu-i386: the shadows within 30 % of 16.7 ms, the hair within 25 %.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_child.h"
#include "game1/actors/act_shadow.h"
#include "game1/actors/hair.h"
#include "game1/actors/jnt_internal.h"
#include "game1/actors/wind.h"
#include "game1/engine/packet.h"
#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "support/console_memory.h"
#include "support/nml_rig.h"

namespace {

constexpr u32 kJointsAt = 0x01400000u;

// One row of 80 matrices per actor; the row length has to agree with the joint total written into
// the header below, since each actor's matrix pointer is just the start of its row.
alignas(16) ZglMatrix shadow_joints[8][80];

void BM_BoneVolumes(benchmark::State &state) {
  if (!zt::console_windows() || !zt::nml_rig_reset()) {
    state.SkipWithError("no console memory");
    return;
  }
  zt::nml_rig_camera(0, {0, 2, 12, 1});
  zglStudioChange(0);
  // The joint data is a bare header written straight at a console address, so the windows have to
  // be mapped first. All eight actors share it.
  JntData *j = (JntData *)(uintptr_t)kJointsAt;
  memset(j, 0, sizeof *j);
  j->magic = JNT_MAGIC;
  j->total = 80;
  for (int i = 0; i < 8; ++i) {
    sActor *a = &actor[i];
    memset(a, 0, sizeof *a);
    // Ids run 1 to 6 and then repeat, so the last two actors carry 1 and 2 again.
    a->id = (u16)(1 + (i % 6));
    a->flags = ACT_F_SHADOW;
    a->shadow_type = 4;
    a->shadow_size = 16;
    a->radius = 0.35f;
    a->position = {(f32)i - 3.5f, 0, 0, 1};
    a->ground.height = 0.0f;
    a->light_direction = {0.3f, -0.9f, 0.1f, 0};
    a->joints = j;
    a->matrices = shadow_joints[i];
    // The joints form a thin column above the ground at height 0: y falls from 1.6 at joint 0 to
    // 0.02 at joint 79, while x stays within 0.02 of the axis.
    for (int k = 0; k < 80; ++k) {
      ZglMatrix &m = shadow_joints[i][k];
      m = jnt_identity4s;
      m.m[3][0] = 0.005f * (f32)(k % 9) - 0.02f;
      m.m[3][1] = 1.6f - 0.02f * (f32)k;
      m.m[3][2] = 0.004f * (f32)(k % 5);
    }
    shadow_joints[i][0].m[3][0] = a->position.x;
  }
  double ns = 0;
  s32 sends = 0;
  for (auto _ : state) {
    // Both queues are reset before the clock is read, so this cost stays out of the shadow figure.
    zglPacketInit();
    nmlModelFlushClear();
    nmlModelSendPacketChangeSignal();
    const double t0 = bench::cpu_ns();
    ACT_DrawShadowBegin();
    for (int i = 0; i < 8; ++i) ACT_DrawShadow(&actor[i]);
    ACT_DrawShadowEnd();
    ns += bench::cpu_ns() - t0;
    sends = nml::s_nDirect;
  }
  // Eight actors with 24 volumes each make 192 sends. With fewer, the run is reported as an error,
  // so a frame that skipped its work cannot pass as a fast one.
  if (sends < 8 * 24) state.SkipWithError("the volumes were not queued");
  // Mean nanoseconds per frame over a 16.7 ms frame: 5.01 ms of shadow calls gives 0.30.
  state.counters["frame_share"] = ns / (double)state.iterations() / 16.7e6;
  state.counters["sends"] = sends;
}
BENCHMARK(BM_BoneVolumes)->Unit(benchmark::kMillisecond);

// Six chains of a start and five joints under a root.
constexpr int kChains = 6, kChainJoints = 6, kHairJoints = 1 + kChains * kChainJoints;
// The 37 elements are shared by all the actors, while each actor has a matrix block of its own.
alignas(16) JntElement hair_elements[kHairJoints];
alignas(16) ZglMatrix hair_blocks[16][kHairJoints];
JntData hair_data;
char hair_name[12];

void BM_HairChains(benchmark::State &state) {
  if (!zt::console_windows()) {
    state.SkipWithError("no console memory");
    return;
  }
  memset(hair_elements, 0, sizeof hair_elements);
  hair_elements[0].type = JNT_PLAIN;
  for (int c = 0; c < kChains; ++c) {
    // Chain c starts at element 1 + 6c, after the root: chain 0 takes 1 to 6, chain 5 takes 31 to
    // 36.
    JntElement *e = &hair_elements[1 + c * kChainJoints];
    e[0].type = JNT_CHAIN_START;
    e[0].trans[0] = 0.05f * (f32)(c - 3);
    e[0].trans[1] = 1.6f;
    e[0].rot[1] = 0.5f * (f32)c;
    for (int k = 1; k < kChainJoints; ++k) {
      e[k].type = k == kChainJoints - 1 ? JNT_CHAIN_END : JNT_BONE;
      // Joint 1 stays at its chain's start; the four after it are 0.06 apart.
      if (k > 1) e[k].trans[0] = 0.06f;
      e[k].rot[2] = -0.3f;
    }
  }
  hair_data = {};
  hair_data.total = kHairJoints;
  const ZglVector breeze = {0.01f, 0.0f, 0.004f, 1.0f};
  EXM_InitWind();
  EXM_SetDirectionalWind(&breeze);
  EXM_SetShakePower(0.3f);
  EXM_SetShakeTime(0.2f);
  // Static actors outlive a call, and the library may call this function several times while it
  // settles the iteration count, so each call clears them again.
  static sActor actors[16];
  for (int i = 0; i < 16; ++i) {
    memset(&actors[i], 0, sizeof actors[i]);
    actors[i].ground.height = 0.0f;
    actors[i].recorded = hair_blocks[i];
    actors[i].follow_flags = 1;
    actors[i].follow_state[3] = 0.02f;
    for (ZglMatrix &m : hair_blocks[i]) m = jnt_identity4s;
  }
  double ns = 0;
  for (auto _ : state) {
    // The wind moves on once per frame for all the actors, ahead of the clock.
    EXM_StepShakeWind();
    const double t0 = bench::cpu_ns();
    for (int i = 0; i < 16; ++i) {
      JntWork *w = jnt_work();
      memset(w, 0, sizeof *w);
      w->joints = &hair_data;
      w->first = hair_elements;
      w->block = hair_blocks[i];
      w->world = jnt_identity4s;
      w->world.m[3][0] = (f32)i;
      w->name = hair_name;
      w->actor = &actors[i];
      EXM_PresetHair(w);
      // Counting starts at 1 because element 0 is the plain root. The loop below has no step of
      // its own: it relies on EXM_CalcExMotion to raise the counter to 37 and to return the
      // element to go on from.
      w->counter = 1;
      JntElement *e = &hair_elements[1];
      while (w->counter < kHairJoints) e = EXM_CalcExMotion(w, e);
    }
    ns += bench::cpu_ns() - t0;
  }
  state.counters["frame_share"] = ns / (double)state.iterations() / 16.7e6;
}
BENCHMARK(BM_HairChains)->Unit(benchmark::kMillisecond);

}  // namespace
