// Skeleton evaluation: a frame's worth of actors of 64 joints each, every
// channel of every joint driven by a two-key curve, evaluated as the actor
// update does (set-up calls, then the production with JNT_computeMatrix).
// Targets: 16 actors within half of a 16.7 ms frame under qemu-i386, and a
// joint at most 5 times the cost of one zglMatrixMul measured in the same run.
#include <benchmark/benchmark.h>

#include "bench/zgl_mul_time.h"
#include "game1/actors/jnt.h"
#include "skeleton64.h"
#include "support/anim_data.h"
#include "support/console_memory.h"

namespace {

using bench64::kJoints;
using bench64::motion;
using bench64::skeleton;
constexpr int kMaxActors = 64;
constexpr u32 kJointsAt = 0x01400000u;
constexpr u32 kMotionAt = 0x01410000u;

alignas(16) ZglMatrix blocks[kMaxActors][kJoints];
JntProducer producers[kMaxActors];

struct Scene {
  const void *joints = nullptr;
  const void *motion = nullptr;
};

Scene prepare(benchmark::State &state) {
  Scene s;
  if (!zt::console_windows()) {
    state.SkipWithError("no console memory");
    return s;
  }
  s.joints = (const void *)(uintptr_t)zt::place(kJointsAt, zt::joint_data(skeleton()));
  s.motion = (const void *)(uintptr_t)zt::place(kMotionAt, motion());
  for (int a = 0; a < kMaxActors; ++a) {
    JNT_initProducer(&producers[a]);
    JNT_addConsumer(&producers[a], 0, JNT_computeMatrix, nullptr);
  }
  return s;
}

void evaluate(const Scene &s, int actor, f32 t) {
  ZglMatrix *block = blocks[actor];
  MATRIX_identity4s(&block[0]);
  JNT_setFlags(JNT_F_ALWAYS);
  JNT_animSetFlags(0);
  JNT_setClipR(1.0f);
  JNT_setModel(nullptr, s.joints);
  JNT_setFCurve(s.motion, 0x1FF);
  JNT_setMatrix(block);
  JNT_setCurve(nullptr, nullptr);
  JNT_startProduction(t, &producers[actor], nullptr);
}

void BM_JointEvaluation(benchmark::State &state) {
  Scene s = prepare(state);
  if (!s.joints) return;
  const int actors = (int)state.range(0);
  const double mul_ns = zgl_matrix_mul_ns();
  f32 t = 0.0f;
  for (auto _ : state) {
    for (int a = 0; a < actors; ++a) evaluate(s, a, t);
    t += 1.0f / 30.0f;
    if (t > 2.0f) t = 0.0f;
    benchmark::ClobberMemory();
  }
  if (producers[0].result & JNT_F_NO_MOTION) state.SkipWithError("the motion was not read");
  state.SetItemsProcessed(state.iterations() * actors * kJoints);
  state.counters["frame_share"] =
      benchmark::Counter((double)state.iterations() * 16.7e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["joint_per_mul"] = benchmark::Counter(
      (double)state.iterations() * actors * kJoints * mul_ns * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JointEvaluation)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
