// The battle math library's projection and the effect key interpolation
// against plain float loops of the same arithmetic in the same run:
// MMathRotTransPersClip over 4,096 points, sefLerpVector over 1,024 cursors.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game1/effect/sef_math.h"
#include "game1/engine/camera.h"

namespace {

constexpr int POINTS = 4096;
constexpr int CURSORS = 1024;

struct Projection {
  sCamera camera;
  ZglMatrix m;
  std::vector<ZglVector> points;
  std::vector<MIVector> out;
};

Projection projection() {
  Projection p;
  memset(&p.camera, 0, sizeof p.camera);
  p.camera.screen_scale = {2048, -1792, -8388607.5f, 0};
  p.camera.screen_offset = {2048, 2048, 8388607.5f, 0};
  p.m = {{{1.2f, 0.1f, 0, 0}, {-0.1f, 1.3f, 0.2f, 0}, {0.3f, 0, -1, -1}, {0.5f, -0.25f, -0.2f, 0}}};
  for (int i = 0; i < POINTS; ++i)
    p.points.push_back({-2.0f + 0.001f * (f32)i, 1.0f - 0.0005f * (f32)i, -3.0f - 0.002f * (f32)i, 1.0f});
  p.out.resize(POINTS);
  return p;
}

__attribute__((noinline)) void plain_project(MIVector *out, const ZglVector *pts, int n, const ZglMatrix &m,
                                             const ZglVector &k, const ZglVector &o) {
  for (int i = 0; i < n; ++i) {
    const ZglVector &v = pts[i];
    f32 p[4];
    for (int c = 0; c < 4; ++c) p[c] = v.x * m.m[0][c] + v.y * m.m[1][c] + v.z * m.m[2][c] + v.w * m.m[3][c];
    const f32 q = p[3] == 0.0f ? 3.4028235e38f : 1.0f / p[3];
    const f32 nx = p[0] * q, ny = p[1] * q, nz = p[2] * q;
    const bool outside = nx > 1.0f || nx < -1.0f || ny > 1.0f || ny < -1.0f || nz > 1.0f || nz < -1.0f;
    out[i] = {mmath_f2i(16.0f * (nx * k.x + o.x)), mmath_f2i(16.0f * (ny * k.y + o.y)), mmath_f2i(nz * k.z + o.z),
              outside ? 0x8000 : 0};
  }
}

void BM_PlainProjectClip(benchmark::State &state) {
  Projection p = projection();
  for (auto _ : state) {
    plain_project(p.out.data(), p.points.data(), POINTS, p.m, p.camera.screen_scale, p.camera.screen_offset);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * POINTS);
}

void BM_MMathRotTransPersClip(benchmark::State &state) {
  Projection p = projection();
  for (auto _ : state) {
    for (int i = 0; i < POINTS; ++i) MMathRotTransPersClip(&p.out[i], &p.camera, &p.m, &p.points[i]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * POINTS);
}

// A 16-key vector list whose last key loops back to the first, so that
// every cursor keeps interpolating; cursors start spread over the frames.
struct Lerp {
  std::vector<EffectVectorKey> keys;
  std::vector<EffectKeyCursor> cursors;
};

Lerp lerp() {
  Lerp l;
  for (int i = 0; i < 16; ++i)
    l.keys.push_back({(s16)(i * 8), (s16)(i * 10), (s16)(-i * 3), (s16)(i * i), (s16)(i == 15 ? 0 : -1)});
  l.keys.push_back({SEF_KEY_END, 0, 0, 0, -1});
  l.cursors.resize(CURSORS);
  for (int i = 0; i < CURSORS; ++i) {
    memset(&l.cursors[i], 0, sizeof l.cursors[i]);
    l.cursors[i].frame = i % 120;
    l.cursors[i].index = (i % 120) / 8;
  }
  return l;
}

__attribute__((noinline)) void plain_lerp(const EffectVectorKey *keys, EffectKeyCursor *cs, int n) {
  for (int i = 0; i < n; ++i) {
    EffectKeyCursor &c = cs[i];
    if (keys[c.index + 1].frame == SEF_KEY_END) continue;
    const s32 frame = ++c.frame;
    const EffectVectorKey &next = keys[c.index + 1];
    if (frame <= 1023 && next.frame <= frame) {
      if (next.loop < 0) {
        c.index += 1;
      } else {
        c.index = next.loop;
        c.frame = keys[next.loop].frame;
      }
    }
    const EffectVectorKey &k = keys[c.index], &m = keys[c.index + 1];
    if (k.frame == m.frame) {
      c.vector.f[0] = k.x, c.vector.f[1] = k.y, c.vector.f[2] = k.z;
    } else {
      const f32 t = (f32)(c.frame - k.frame) / (f32)(m.frame - k.frame);
      c.vector.f[0] = (f32)k.x + t * ((f32)m.x - (f32)k.x);
      c.vector.f[1] = (f32)k.y + t * ((f32)m.y - (f32)k.y);
      c.vector.f[2] = (f32)k.z + t * ((f32)m.z - (f32)k.z);
    }
    c.vector.f[3] = 1.0f;
  }
}

void BM_PlainKeyLerp(benchmark::State &state) {
  Lerp l = lerp();
  for (auto _ : state) {
    plain_lerp(l.keys.data(), l.cursors.data(), CURSORS);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * CURSORS);
}

void BM_sefLerpVector(benchmark::State &state) {
  Lerp l = lerp();
  const u32 bytes = (u32)(l.keys.size() * sizeof(EffectVectorKey));
  for (auto _ : state) {
    for (EffectKeyCursor &c : l.cursors) sefLerpVector(l.keys.data(), &c, bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * CURSORS);
}

BENCHMARK(BM_PlainProjectClip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MMathRotTransPersClip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainKeyLerp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sefLerpVector)->Unit(benchmark::kMicrosecond);

}  // namespace
