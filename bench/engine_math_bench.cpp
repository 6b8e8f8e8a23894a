// Engine math: zglMatrixMul (with its VU0 register writes) against a plain
// 4x4 product loop, and zglRotTransPersN against a plain transform, divide
// and convert loop over the same points.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game1/engine/math.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/studio.h"
#include "support/console_memory.h"

namespace {

constexpr int POINTS = 256;

// Elements rise by 0.25 in row order from k, with 1 taken off the diagonal: for k = 0.5 the first
// is -0.5 and the last 3.25.
ZglMatrix sample(f32 k) {
  ZglMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = k + 0.25f * (f32)(r * 4 + c) - (r == c ? 1.0f : 0.0f);
  return m;
}

// Kept out of line so the compiler multiplies at run time, as game code would.
__attribute__((noinline)) void plain_mul(ZglMatrix *dst, const ZglMatrix *a, const ZglMatrix *b) {
  // The product is built aside and copied at the end, so dst may be the same matrix as a or b.
  f32 r[4][4];
  // Row i of the result is row i of b times a. With points as row vectors, as in plain_project,
  // that applies b first and then a.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i][j] = b->m[i][0] * a->m[0][j] + b->m[i][1] * a->m[1][j] + b->m[i][2] * a->m[2][j] + b->m[i][3] * a->m[3][j];
  memcpy(dst->m, r, sizeof r);
}

void BM_PlainMatrixProduct(benchmark::State &state) {
  ZglMatrix a = sample(0.5f), b = sample(-1.0f), d;
  for (auto _ : state) {
    plain_mul(&d, &a, &b);
    // Without these two barriers the compiler could drop a product whose result nobody reads.
    benchmark::DoNotOptimize(d);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_zglMatrixMul(benchmark::State &state) {
  ZglMatrix a = sample(0.5f), b = sample(-1.0f), d;
  for (auto _ : state) {
    zglMatrixMul(&d, &a, &b);
    benchmark::DoNotOptimize(d);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

struct Scene {
  std::vector<ZglVector> points;
  std::vector<ZglScreenVertex> out;
  // Points at the studio's own camera; the scene does not own it.
  sCamera *cam;
};

Scene scene() {
  Scene s;
  zt::console_windows();
  zglStudioChange(0);
  s.cam = zglStudioGetCamera2(0);
  // The last column makes w equal to -z. The points' z runs from -3 to -8.1, so w stays between 3
  // and 8.1 and no point divides by zero.
  s.cam->world_to_clip = {{{1.2f, 0.1f, 0, 0}, {-0.1f, 1.3f, 0.2f, 0}, {0.3f, 0, -1, -1}, {0.5f, -0.25f, -0.2f, 0}}};
  s.cam->screen_scale = {2048, -1792, -8388607.5f, 25500};
  s.cam->screen_offset = {2048, 2048, 8388607.5f, 0};
  for (int i = 0; i < POINTS; ++i)
    s.points.push_back({-2.0f + 0.015f * (f32)i, 1.0f - 0.01f * (f32)i, -3.0f - 0.02f * (f32)i, 1.0f});
  s.out.resize(POINTS);
  return s;
}

// Casting NaN or an out-of-range float to an integer is undefined in C++, so NaN becomes 0 and
// values beyond the range stop at its ends.
s32 to_int(f32 v) {
  if (v != v) return 0;
  if (v >= 2147483648.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return (s32)0x80000000u;
  return (s32)v;
}

__attribute__((noinline)) void plain_project(ZglScreenVertex *out, const ZglVector *pts, int n, const ZglMatrix &m,
                                             const ZglVector &scale, const ZglVector &offset) {
  for (int i = 0; i < n; ++i) {
    const ZglVector &p = pts[i];
    f32 v[4];
    for (int c = 0; c < 4; ++c) v[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + p.w * m.m[3][c];
    // A zero w takes the largest finite float in place of infinity, so a zero coordinate times q
    // stays 0 instead of turning into NaN.
    f32 q = v[3] == 0.0f ? 3.4028235e38f : 1.0f / v[3];
    // x and y are in sixteenths of a unit, z is not scaled up. The first point, (-2, 1, -3), has
    // clip x -2.9, y 0.85 and w 3, which gives x 1092 and y 24644.
    out[i] = {to_int(16.0f * (q * v[0] * scale.x + offset.x)), to_int(16.0f * (q * v[1] * scale.y + offset.y)),
              to_int(q * v[2] * scale.z + offset.z), q};
  }
}

void BM_PlainTransformDivide(benchmark::State &state) {
  Scene s = scene();
  for (auto _ : state) {
    plain_project(s.out.data(), s.points.data(), POINTS, s.cam->world_to_clip, s.cam->screen_scale,
                  s.cam->screen_offset);
    benchmark::ClobberMemory();
  }
  // Counted per point, as in the zglRotTransPersN run, so the two rates compare directly.
  state.SetItemsProcessed(state.iterations() * POINTS);
}

void BM_zglRotTransPersN(benchmark::State &state) {
  Scene s = scene();
  for (auto _ : state) {
    zglRotTransPersN(s.out.data(), nullptr, s.points.data(), POINTS, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * POINTS);
}

BENCHMARK(BM_PlainMatrixProduct);
BENCHMARK(BM_zglMatrixMul);
BENCHMARK(BM_PlainTransformDivide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zglRotTransPersN)->Unit(benchmark::kMicrosecond);

}  // namespace
