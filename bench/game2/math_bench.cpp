// The second game's math: _CurRotTransPersClipScreen over 4,096 points
// against a plain transform, clip, divide and convert loop, and
// zglQuaternionInterpolateLinear over 4,096 pairs against a plain weighted
// sum and normalisation loop, each pair in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/math/scalar.h"
#include "game2/engine/math.h"
#include "game2/render/transform.h"

namespace {

// Each pair feeds identical inputs and constants to a hand-written loop and to the engine call, so
// their item rates compare directly. Inputs are built before the timed loop and outputs are
// overwritten on each pass. The projection engine call takes its matrix and viewport from state
// set beforehand, while the plain loop gets them as arguments.
constexpr int N = 4096;

struct Vertex {
  s32 v[4];
};

// Points are row vectors with translation in the last row. The fourth column makes w = -z, so the
// generated depths, about -3 to -11.2, keep w positive.
const ZglMatrix CLIP = {{{1.2f, 0.1f, 0, 0}, {-0.1f, 1.3f, 0.2f, 0}, {0.3f, 0, -1, -1}, {0.5f, -0.25f, -0.2f, 0}}};
// Negative y flips the screen axis; z/w of -1 maps to 16777215 and +1 to 0.
const ZglVector SCALE = {2048, -1792, -8388607.5f, 0}, OFFSET = {2048, 2048, 8388607.5f, 0};

std::vector<ZglVector> points() {
  std::vector<ZglVector> p;
  for (int i = 0; i < N; ++i)
    p.push_back({-2.0f + 0.001f * (f32)i, 1.0f - 0.0006f * (f32)i, -3.0f - 0.002f * (f32)i, 1.0f});
  return p;
}

__attribute__((noinline)) u32 plain_project(Vertex *out, const ZglVector *pts, int n, const ZglMatrix &m,
                                            const ZglVector &scale, const ZglVector &offset) {
  u32 all = 0;
  for (int i = 0; i < n; ++i) {
    const ZglVector &p = pts[i];
    f32 v[4];
    for (int c = 0; c < 4; ++c) v[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
    const f32 aw = std::fabs(v[3]);
    u32 f = 0;
    // Two bits per axis: above w, then below -w. Past +w in x gives 1, past -w in y gives 8.
    for (int c = 0; c < 3; ++c) f |= (v[c] > aw ? 1u : 0u) << (2 * c) | (v[c] < -aw ? 2u : 0u) << (2 * c);
    // A zero w yields the largest finite float instead of infinity.
    const f32 q = v[3] == 0.0f ? 3.4028235e38f : 1.0f / v[3];
    // x and y carry four fractional bits: a centred x gives 16 * 2048 = 32768.
    out[i].v[0] = F2I(16.0f * (q * v[0] * scale.x + offset.x));
    out[i].v[1] = F2I(16.0f * (q * v[1] * scale.y + offset.y));
    out[i].v[2] = F2I(q * v[2] * scale.z + offset.z);
    // Keeps the float's bits; an assignment would convert 1/w to an integer.
    memcpy(&out[i].v[3], &q, 4);
    all |= f;
  }
  return all;
}

void BM_PlainClipScreen(benchmark::State &state) {
  const std::vector<ZglVector> p = points();
  std::vector<Vertex> out(N);
  for (auto _ : state) {
    benchmark::DoNotOptimize(plain_project(out.data(), p.data(), N, CLIP, SCALE, OFFSET));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}

void BM_CurRotTransPersClipScreen(benchmark::State &state) {
  const std::vector<ZglVector> p = points();
  std::vector<Vertex> out(N);
  // Must precede the loop, since the call receives only a point and an output.
  _CurMatrixSet(&CLIP);
  _CurSetViewScaleTrans(&SCALE, &OFFSET);
  for (auto _ : state) {
    u32 all = 0;
    for (int i = 0; i < N; ++i) all |= _CurRotTransPersClipScreen(out[i].v, &p[i]);
    benchmark::DoNotOptimize(all);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}

struct Pairs {
  std::vector<ZglVector> a, b, out;
};

Pairs pairs() {
  Pairs s;
  for (int i = 0; i < N; ++i) {
    const f32 t = 0.0015f * (f32)i;
    s.a.push_back({std::sin(t), 0.1f, 0.2f, std::cos(t)});
    // The changing sign of w exercises both blend signs: i = 0 has dot product -0.32, i = 1 about
    // 0.68.
    s.b.push_back({-0.3f, std::cos(t), 0.4f, i % 3 ? 0.5f : -0.5f});
  }
  s.out.resize(N);
  return s;
}

__attribute__((noinline)) void plain_interp(ZglVector *out, const ZglVector *a, const ZglVector *b, int n, f32 w0,
                                            f32 w1) {
  for (int i = 0; i < n; ++i) {
    const f32 *p = &a[i].x, *q = &b[i].x;
    const f32 d = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
    // q and -q are the same rotation, so flipping the second weight takes the shorter arc. A zero
    // dot product also flips.
    const f32 k1 = d > 0.0f ? w1 : -w1;
    f32 r[4];
    for (int c = 0; c < 4; ++c) r[c] = w0 * p[c] + k1 * q[c];
    const f32 len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    // With a zero sum, the finite factor leaves zeros, where infinity would give NaN.
    const f32 k = len == 0.0f ? 3.4028235e38f : 1.0f / len;
    out[i] = {r[0] * k, r[1] * k, r[2] * k, r[3] * k};
  }
}

void BM_PlainQuaternionLerp(benchmark::State &state) {
  Pairs s = pairs();
  for (auto _ : state) {
    plain_interp(s.out.data(), s.a.data(), s.b.data(), N, 0.3f, 0.7f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}

void BM_zglQuaternionInterpolateLinear(benchmark::State &state) {
  Pairs s = pairs();
  for (auto _ : state) {
    for (int i = 0; i < N; ++i) zglQuaternionInterpolateLinear(&s.out[i], &s.a[i], &s.b[i], 0.3f, 0.7f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}

BENCHMARK(BM_PlainClipScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurRotTransPersClipScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainQuaternionLerp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zglQuaternionInterpolateLinear)->Unit(benchmark::kMicrosecond);

}  // namespace
