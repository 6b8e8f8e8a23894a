// Skeleton evaluation: a frame's worth of actors of 64 joints each, every
// channel of every joint driven by a two-key curve, evaluated as the actor
// update does (set-up calls, then the production with JNT_computeMatrix).
// Targets: 16 actors within half of a 16.7 ms frame under qemu-i386, and a
// joint at most 5 times the cost of one zglMatrixMul measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game1/actors/jnt.h"
#include "support/anim_data.h"
#include "support/console_memory.h"

namespace {

constexpr int kJoints = 64;
constexpr int kMaxActors = 64;
constexpr u32 kJointsAt = 0x01400000u;
constexpr u32 kMotionAt = 0x01410000u;

alignas(16) ZglMatrix blocks[kMaxActors][kJoints];
JntProducer producers[kMaxActors];

// Root, move joint, a body of plain and rigid joints, two legs of a chain
// start, two bones and an end that reaches for a foot target.
zt::Skeleton skeleton() {
  zt::Skeleton s;
  s.group_a = kJoints;
  s.elements.push_back({JNT_PLAIN, 0});
  s.elements.push_back({JNT_PLAIN, 0, {0, 1, 0}});
  for (int i = 2; i < kJoints - 8; ++i)
    s.elements.push_back({(u16)(i % 4 == 0 ? JNT_RIGID : JNT_PLAIN), (u16)(i < 6 ? i - 1 : 2 + i % 4), {0, 0.1f, 0}});
  for (int leg = 0; leg < 2; ++leg) {
    u16 start = (u16)(kJoints - 8 + 4 * leg);
    s.elements.push_back({JNT_CHAIN_START, 1, {leg ? -0.2f : 0.2f, 0, 0}});
    s.elements.push_back({JNT_BONE, start});
    s.elements.push_back({JNT_BONE, (u16)(start + 1), {0.45f, 0, 0}});
    s.elements.push_back({JNT_CHAIN_END, (u16)(start + 2), {0.4f, 0, 0}});
  }
  return s;
}

std::vector<u8> motion() {
  const zt::Skeleton sk = skeleton();
  zt::CurveStream c;
  for (int i = 0; i < kJoints; ++i) {
    u16 flags = i == 1 ? JNT_ATTR_MOVE : 0;
    u16 type = sk.elements[i].type;
    // Chain ends reach for joint 3; every joint reads the channels its type takes.
    if (type == JNT_CHAIN_END) {
      c.joint(JNT_ATTR_FROM_A, 0, 3);
      continue;
    }
    u16 mask = type == JNT_BONE ? 0x1F8 : type == JNT_CHAIN_START ? 0x3F : 0x1FF;
    c.joint(flags, mask);
    for (int ch = 0; ch < 9; ++ch)
      if (mask >> ch & 1) {
        f32 from = ch >= 6 ? 1.0f : 0.01f * (f32)(i + ch), to = ch >= 6 ? 1.1f : 0.02f * (f32)(i + ch);
        c.keyed({{0, 0, from}, {0, 65535, to}});
      }
  }
  c.end_joints();
  zt::CurveSet set;
  set.duration = set.end = 60;
  set.attrs = {zt::attr_name("SKELETON")};
  set.stream = c.data();
  return zt::curve_set(set);
}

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

// Nanoseconds of one zglMatrixMul, measured now.
double matrix_mul_ns() {
  alignas(16) static ZglMatrix a, b, d;
  MATRIX_identity(&a);
  MATRIX_identity(&b);
  a.m[3][0] = 1.0f;
  constexpr int n = 20000;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    zglMatrixMul(&d, &a, &b);
    benchmark::DoNotOptimize(d);
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
}

void BM_JointEvaluation(benchmark::State &state) {
  Scene s = prepare(state);
  if (!s.joints) return;
  const int actors = (int)state.range(0);
  const double mul_ns = matrix_mul_ns();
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
