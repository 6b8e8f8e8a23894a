// The second game's light sets for a frame: a 32-light pack of every kind
// (ambient, sky, point, box, spot, cylinder, directional, colour scale,
// special directions, point slots and the parallel forms) evaluated once,
// then zglLightPackBuildLightSet for 48 actors standing about the room.
// Beside it, the pack's evaluation alone. The first game has no light packs,
// so the target is a share of the frame: the 48 builds within 10 % of a
// 29.97 Hz frame (33.4 ms) under qemu-i386.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game2/engine/light.h"
#include "support/console_memory.h"
#include "support/light_pack.h"

namespace {

constexpr u32 kPackAt = 0x01800000u;
constexpr int kActors = 48;
constexpr s32 PARALLEL_KINDS[5] = {20, 21, 23, 24, 35};

// The room's lights and more of each colour-at-a-point kind: 32 in all.
std::vector<zt::LxyLight> lights32() {
  const std::vector<zt::LxyLight> first = zt::lxy_room_lights();
  std::vector<zt::LxyLight> out;
  for (const zt::LxyLight &l : first)
    if (l.kind <= 18) out.push_back(l);
  for (int i = 0; (int)out.size() < 20; ++i)
    out.push_back(zt::lxy_light(3 + (i % 2), {1.5f * (f32)i - 6, 1, 2}, {0, 0.3f * (f32)i, 0}, {2, 5, 2},
                                {0.1f * (f32)(i % 5), 0.3f, 0.2f, 1}));
  for (const zt::LxyLight &l : first)
    if (l.kind > 18) out.push_back(l);
  for (int i = 0; (int)out.size() < 32; ++i)
    out.push_back(zt::lxy_light(PARALLEL_KINDS[i % 5], {2.0f * (f32)i - 8, 3, -1}, {-1.5707964f, 0, 0},
                                {3, 8, 3}, {0.2f, 0.4f, 0.1f * (f32)(i % 7), 1}, 1, 1.5f, 0.3f));
  return out;
}

void *place_pack(benchmark::State &state) {
  if (!zt::console_windows()) {
    state.SkipWithError("no console memory");
    return nullptr;
  }
  zgl_light_reset_for_tests();
  const std::string bytes = zt::lxy_pack("BENCH", lights32());
  memcpy((void *)(uintptr_t)kPackAt, bytes.data(), bytes.size());
  void *pack = (void *)(uintptr_t)kPackAt;
  if (zglLightPackRegister(pack) != 1) state.SkipWithError("the pack is refused");
  return pack;
}

std::vector<ZglVector> actor_points() {
  std::vector<ZglVector> p;
  for (int i = 0; i < kActors; ++i) p.push_back({(f32)(i % 8) - 4.0f, 0.5f * (f32)(i % 3), (f32)(i / 8) - 3.0f, 1});
  return p;
}

void BM_LightSets48ActorsOf32Lights(benchmark::State &state) {
  void *pack = place_pack(state);
  if (!pack) return;
  const std::vector<ZglVector> points = actor_points();
  std::vector<sLightSet> sets(kActors);
  f32 time = 0;
  for (auto _ : state) {
    zglLightPackEvaluate(pack, time);
    for (int i = 0; i < kActors; ++i) zglLightPackBuildLightSet(pack, &sets[i], &points[i]);
    benchmark::ClobberMemory();
    time += 1;
  }
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_LightSets48ActorsOf32Lights)->Unit(benchmark::kMicrosecond);

void BM_LightPackEvaluate32Lights(benchmark::State &state) {
  void *pack = place_pack(state);
  if (!pack) return;
  f32 time = 0;
  for (auto _ : state) {
    zglLightPackEvaluate(pack, time);
    benchmark::ClobberMemory();
    time += 1;
  }
}
BENCHMARK(BM_LightPackEvaluate32Lights)->Unit(benchmark::kMicrosecond);

}  // namespace
