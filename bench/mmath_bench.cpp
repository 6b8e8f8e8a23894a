// The battle math library's projection and the effect key interpolation
// against plain float loops of the same arithmetic in the same run:
// MMathRotTransPersClip over 4,096 points, sefLerpVector over 1,024 cursors.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/plain_projection.h"
#include "game1/effect/sef_math.h"
#include "game1/engine/camera.h"

namespace {

constexpr int CURSORS = 1024;

using Projection = bench_projection::Projection<sCamera>;
// The shared projection code fills the camera through these two member pointers, so it needs no
// knowledge of the camera type beyond them.
Projection projection() { return Projection(&sCamera::screen_scale, &sCamera::screen_offset); }

void BM_PlainProjectClip(benchmark::State &state) {
  Projection p = projection();
  // The true turns on the clip flag in w (0x8000 when a point falls outside), so the plain loop
  // does the range tests as well.
  bench_projection::run_plain(state, p, true);
}

void BM_MMathRotTransPersClip(benchmark::State &state) {
  Projection p = projection();
  bench_projection::run_library(state, p, MMathRotTransPersClip);
}

// A 16-key vector list whose last key loops back to the first, so that
// every cursor keeps interpolating; cursors start spread over the frames.
struct Lerp {
  std::vector<EffectVectorKey> keys;
  std::vector<EffectKeyCursor> cursors;
};

Lerp lerp() {
  Lerp l;
  // Keys lie 8 frames apart, from frame 0 to 120. Key 15 alone has a loop index, 0; -1 in the
  // others means carry on to the next key.
  for (int i = 0; i < 16; ++i)
    l.keys.push_back({(s16)(i * 8), (s16)(i * 10), (s16)(-i * 3), (s16)(i * i), (s16)(i == 15 ? 0 : -1)});
  l.keys.push_back({SEF_KEY_END, 0, 0, 0, -1});
  l.cursors.resize(CURSORS);
  for (int i = 0; i < CURSORS; ++i) {
    memset(&l.cursors[i], 0, sizeof l.cursors[i]);
    l.cursors[i].frame = i % 120;
    // The index must match the frame: cursor 119 starts at frame 119 on key 14, between frames 112
    // and 120, and cursor 120 starts over at frame 0 on key 0.
    l.cursors[i].index = (i % 120) / 8;
  }
  return l;
}

__attribute__((noinline)) void plain_lerp(const EffectVectorKey *keys, EffectKeyCursor *cs, int n) {
  for (int i = 0; i < n; ++i) {
    EffectKeyCursor &c = cs[i];
    // A cursor with no key after it keeps its frame and its last vector.
    if (keys[c.index + 1].frame == SEF_KEY_END) continue;
    const s32 frame = ++c.frame;
    const EffectVectorKey &next = keys[c.index + 1];
    // One key step a call is enough, since the frame rises by one. From frame 119 on key 14, the
    // frame becomes 120, key 15 is reached and its loop sends the cursor to key 0, frame 0. Past
    // frame 1023 no step is taken.
    if (frame <= 1023 && next.frame <= frame) {
      if (next.loop < 0) {
        c.index += 1;
      } else {
        c.index = next.loop;
        c.frame = keys[next.loop].frame;
      }
    }
    // Both keys are read again because the index may just have changed; next can be out of date
    // here.
    const EffectVectorKey &k = keys[c.index], &m = keys[c.index + 1];
    // Two keys on the same frame would divide by zero below, so the first one's values are taken
    // as they are.
    if (k.frame == m.frame) {
      c.vector.f[0] = k.x, c.vector.f[1] = k.y, c.vector.f[2] = k.z;
    } else {
      // Frame 4 between keys 0 and 1 gives t = 4 / 8 = 0.5, so x = 0 + 0.5 * (10 - 0) = 5.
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
  // The size is in bytes and takes in the end marker, 17 keys in all.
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
