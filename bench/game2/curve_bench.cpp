// The second game's curves: a frame's worth of actors of 60 joints, each
// joint a transform block of nine two-key cubic curves (smooth keys),
// evaluated with zacEvalTransJoint as the joint solver walks an animation.
// Targets: 16 actors within a quarter of a 29.97 Hz frame (8.3 ms) under
// qemu-i386, and a joint's curves at most 5 times one zglMatrixMul measured
// in the same run. The second argument 0 builds every segment again at each
// evaluation (the segment store off): the base the store is measured against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/zgl_mul_time.h"
#include "common/math/math.h"
#include "game2/motion/zac_curve.h"
#include "support/motion_files.h"

namespace {

constexpr int kJoints = 60, kMaxActors = 64;

// Each joint's block: nine curves from (0, c) to (30, c + 1) with slopes.
std::string animation() {
  std::string out;
  for (int j = 0; j < kJoints; ++j) {
    zt::ZacBlock b;
    b.mask = 0x1FF;
    for (int ch = 0; ch < 9; ++ch)
      b.curves.push_back({{2, 0, (float)ch, 0.2f}, {2, 30, (float)ch + 1.0f, -0.1f}});
    out += zt::zac_block(b);
  }
  return out;
}

struct Joint {
  alignas(16) u8 bytes[80] = {};
};
Joint records[kMaxActors][kJoints];
alignas(16) f32 outputs[kMaxActors][kJoints][9];

void BM_CurveEvaluation(benchmark::State &state) {
  const std::string anim = animation();
  const int actors = (int)state.range(0);
  zacSegmentCacheSetEnabled((s32)state.range(1));
  const double mul_ns = zgl_matrix_mul_ns();
  f32 t = 0.0f;
  for (auto _ : state) {
    for (int a = 0; a < actors; ++a) {
      const u8 *cursor = (const u8 *)anim.data();
      for (int j = 0; j < kJoints; ++j) zacEvalTransJoint(outputs[a][j], records[a][j].bytes, &cursor, t);
    }
    t += 1.0f;
    if (t > 30.0f) t = 0.0f;
    benchmark::ClobberMemory();
  }
  zacSegmentCacheSetEnabled(1);
  if (outputs[0][kJoints - 1][8] < 8.0f) state.SkipWithError("the curves were not read");
  state.SetItemsProcessed(state.iterations() * actors * kJoints);
  state.counters["frame_share"] = benchmark::Counter((double)state.iterations() * (1.0 / 29.97),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["joint_per_mul"] = benchmark::Counter((double)state.iterations() * actors * kJoints * mul_ns * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CurveEvaluation)
    ->ArgsProduct({{16, 64}, {0, 1}})
    ->ArgNames({"actors", "store"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
