// A frame of the actor table: 32 characters of 64 joints, each playing a
// motion that drives every channel, updated (ACT_update) and drawn
// (ACT_draw) into the model draw list, which is then emptied. Beside the
// frame, the same evaluations and the same entries are timed alone, so the
// actor layer's own share (all but evaluation and entry) can be told apart.
// Targets under qemu-i386: a frame within 75 % of 16.7 ms, the layer's own
// share at most 15 % of it.
#include <benchmark/benchmark.h>

#include "bench/bench_child.h"
#include "game1/actors/actor.h"
#include "game1/nml/nml.h"
#include "skeleton64.h"
#include "game1/stage/resource.h"
#include "support/console_memory.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"

namespace {

constexpr int kActors = 32;
constexpr u32 kJointsAt = 0x01400000u;
constexpr u32 kPackAt = 0x01410000u;
constexpr u32 kModelAt = 0x01480000u;

struct Scene {
  LexModel *model = nullptr;
  const void *joints = nullptr;
  void *pack = nullptr;
};

Scene prepare(benchmark::State &state) {
  Scene s;
  if (!zt::console_windows() || !zt::nml_rig_reset()) {
    state.SkipWithError("no console memory");
    return s;
  }
  zt::nml_rig_camera(0, {0, 2, 30, 1});
  s.joints = (const void *)(uintptr_t)zt::place(kJointsAt, zt::joint_data(bench64::skeleton()));
  zt::AnimPack p;
  p.entries = {bench64::motion()};
  p.attrs = {0};
  s.pack = (void *)(uintptr_t)zt::place(kPackAt, zt::anim_pack(p));
  zt::LexModelDesc d = zt::rigid_model(8);
  d.name = "chr_bench";
  s.model = (LexModel *)(uintptr_t)zt::write_lex(kModelAt, d).model;
  ACT_init();
  // The evaluator's pose buffers are whatever the last user set (another
  // benchmark's, since gone): the rest poses must not be stored there.
  JNT_setCurve(nullptr, nullptr);
  for (int i = 0; i < kActors; ++i) {
    sActor *a = ACT_create(i, 0x1000 + i);
    a->model = s.model;
    a->joints = s.joints;
    ACT_allocMatrix(a, -1);
    ACT_setModelWrapper(a);
    ACT_initMotion(a);
    a->packs[0] = s.pack;
    ACT_setMotion(a, 0);
    a->update = ACT_updateMotion;
    a->position = {(f32)(i % 8) - 4.0f, 0, (f32)(i / 8) * -2.0f, 1};
    a->rotation[1] = 0.1f * (f32)i;
  }
  return s;
}

// The evaluation work of one actor's update and draw, called as they call it.
void evaluate_alone(sActor *a) {
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_animSetFlags(0);
  JNT_setClipR(0.0f);
  JNT_setModel(a->model, a->joints);
  JNT_setFCurve(a->anim.entry, 0x1FF);
  JNT_setMatrix(a->matrices);
  JNT_setCurve(nullptr, nullptr);
  JNT_startProduction(a->anim.time, &a->producer, a);
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_setModel(a->model, a->joints);
  JNT_setMatrix(a->matrices);
  JNT_setModelMatrix();
}

void enter_alone(sActor *a) {
  ZglMatrix place;
  MATRIX_convert4(&place, &a->matrices[0]);
  nmlModelSetPlace(&place);
  nmlModelEntry(a->model);
}

void BM_ActorFrame(benchmark::State &state) {
  Scene s = prepare(state);
  if (!s.model) return;
  double frame_ns = 0, eval_ns = 0, entry_ns = 0;
  for (auto _ : state) {
    double t0 = bench::cpu_ns();
    ACT_update();
    ACT_draw();
    frame_ns += bench::cpu_ns() - t0;
    nmlModelFlushClear();

    state.PauseTiming();
    t0 = bench::cpu_ns();
    for (int i = 0; i < kActors; ++i) evaluate_alone(&actor[i]);
    eval_ns += bench::cpu_ns() - t0;
    t0 = bench::cpu_ns();
    for (int i = 0; i < kActors; ++i) enter_alone(&actor[i]);
    entry_ns += bench::cpu_ns() - t0;
    nmlModelFlushClear();
    state.ResumeTiming();
  }
  if (!actor[0].anim.entry) state.SkipWithError("the motion was not read");
  const double n = (double)state.iterations();
  state.counters["frame_share"] = frame_ns / n / 16.7e6;
  state.counters["eval_ms"] = eval_ns / n / 1e6;
  state.counters["entry_ms"] = entry_ns / n / 1e6;
  state.counters["own_share"] = (frame_ns - eval_ns - entry_ns) / frame_ns;
}
BENCHMARK(BM_ActorFrame)->Unit(benchmark::kMillisecond);

}  // namespace
