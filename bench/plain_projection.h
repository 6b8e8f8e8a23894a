// The screen projection both games' effect math benchmarks measure their
// library against: 4,096 points along a line through a perspective matrix,
// and a plain float loop of the same arithmetic (the clip flag in w when
// asked for).
#pragma once
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "common/math/mmath.h"

namespace bench_projection {

constexpr int POINTS = 4096;

inline ZglMatrix matrix() {
  return {{{1.2f, 0.1f, 0, 0}, {-0.1f, 1.3f, 0.2f, 0}, {0.3f, 0, -1, -1}, {0.5f, -0.25f, -0.2f, 0}}};
}
// The screen's scale and offset.
inline ZglVector scale() { return {2048, -1792, -8388607.5f, 0}; }
inline ZglVector offset() { return {2048, 2048, 8388607.5f, 0}; }

inline std::vector<ZglVector> points() {
  std::vector<ZglVector> p;
  for (int i = 0; i < POINTS; ++i)
    p.push_back({-2.0f + 0.001f * (f32)i, 1.0f - 0.0005f * (f32)i, -3.0f - 0.002f * (f32)i, 1.0f});
  return p;
}

__attribute__((noinline)) inline void plain_project(MIVector *out, const ZglVector *pts, int n, const ZglMatrix &m,
                                                    const ZglVector &k, const ZglVector &o, bool clip) {
  for (int i = 0; i < n; ++i) {
    const ZglVector &v = pts[i];
    f32 p[4];
    for (int c = 0; c < 4; ++c) p[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + v.w * m.m[3][c];
    const f32 q = p[3] == 0.0f ? 3.4028235e38f : 1.0f / p[3];
    const f32 nx = p[0] * q, ny = p[1] * q, nz = p[2] * q;
    const bool outside = nx > 1.0f || nx < -1.0f || ny > 1.0f || ny < -1.0f || nz > 1.0f || nz < -1.0f;
    out[i] = {mmath_f2i(16.0f * (nx * k.x + o.x)), mmath_f2i(16.0f * (ny * k.y + o.y)), mmath_f2i(nz * k.z + o.z),
              clip && outside ? 0x8000 : 0};
  }
}

// A game's camera record with the screen set, the points and their outputs.
template <class Camera>
struct Projection {
  Camera camera;
  ZglMatrix m = matrix();
  std::vector<ZglVector> pts = points();
  std::vector<MIVector> out = std::vector<MIVector>(POINTS);
  ZglVector Camera::*scale_field, Camera::*offset_field;
  Projection(ZglVector Camera::*scale_of, ZglVector Camera::*offset_of)
      : scale_field(scale_of), offset_field(offset_of) {
    memset(&camera, 0, sizeof camera);
    camera.*scale_field = scale();
    camera.*offset_field = offset();
  }
};

// The plain loop over every point, each iteration.
template <class Camera>
void run_plain(benchmark::State &state, Projection<Camera> &p, bool clip) {
  for (auto _ : state) {
    plain_project(p.out.data(), p.pts.data(), POINTS, p.m, p.camera.*p.scale_field, p.camera.*p.offset_field, clip);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * POINTS);
}

// The library's call (out, camera, m, point) for every point.
template <class Camera, class Call>
void run_library(benchmark::State &state, Projection<Camera> &p, Call call) {
  for (auto _ : state) {
    for (int i = 0; i < POINTS; ++i) call(&p.out[i], &p.camera, &p.m, &p.pts[i]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * POINTS);
}

}  // namespace bench_projection
