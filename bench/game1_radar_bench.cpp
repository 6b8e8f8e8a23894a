// The field radar with 63 actors in reach (GameRadarDraw, the frame packet
// reset each pass) against the same GIF words written by hand into an
// array (plate, ring, 64 arrows, with the same sines and cosines), in the
// same run. Target: at most 2 times the hand-written words.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/packet.h"
#include "game1/field/enepc.h"
#include "game1/field/radar.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "support/console_memory.h"

namespace {

constexpr GameRadarFrame FRAME = {352, 288, 0xFFFF00, 128, 128, 128, 96};

// Both benchmarks call this, since the hand-written loop reads its positions and angles from the
// same actor table.
bool set_up() {
  if (!zt::console_windows()) return false;
  zglPacketInit();
  memset(actor, 0, sizeof actor);
  memset(enepc, 0, sizeof enepc);
  GameLoopState.flags = GAME_FLAG_RADAR_ON;
  PartyDataGet()->radar = 1;
  for (int i = 0; i < 64; ++i) {
    actor[i].id = (u16)(1 + i);
    actor[i].slot = (u8)i;
    // An 8 by 8 grid one unit apart: actor 10 stands at x -2, z -3. Actor 0, the player, holds the
    // corner at -4, -4, so offsets from it run from 0 to 7 on both axes.
    actor[i].position = {(f32)(i % 8) - 4.0f, 0, (f32)(i / 8) - 4.0f, 1};
    actor[i].rotation[1] = 0.1f * (f32)i;
    if (i < 16) enepc[i].flags = 1;
  }
  GameLoopState.player = &actor[0];
  radar_set_for_tests(128, 0, 0);
  return true;
}

void BM_GameRadarDraw63Actors(benchmark::State &state) {
  if (!set_up()) return state.SkipWithError("no console memory");
  for (auto _ : state) {
    // Inside the timed loop, so the reset's cost counts towards the radar's figure.
    zglPacketInit();
    benchmark::DoNotOptimize(GameRadarDraw(&FRAME));
  }
  u32 qwc = 0;
  radar_gif_for_tests(&qwc);
  state.counters["qwc"] = qwc;
  state.counters["rate"] = radar_state_for_tests().rate;
}
BENCHMARK(BM_GameRadarDraw63Actors);

// Plate and ring take 9 + 15 + 25 * 4 = 124 entries and each actor 5 more, so 64 actors end at
// 444. put() checks no bound: more than 77 actors would overrun the array.
u128 q[512];

inline void put(u32 &n, u64 lo, u64 hi) { q[n++] = u128{lo, hi}; }

void BM_RadarWordsByHand(benchmark::State &state) {
  if (!set_up()) return state.SkipWithError("no console memory");
  for (auto _ : state) {
    u32 n = 0;
    for (int i = 0; i < 9; ++i) put(n, (u64)i, 0x0E);
    for (int s = 0; s < 3; ++s)
      for (int i = 0; i < 5; ++i) put(n, (u64)(s * 16 + i), (u64)i);
    // 25 steps for 24 segments: the last angle is a full turn and closes the ring.
    for (int i = 0; i < 25; ++i) {
      const f32 t = (f32)i * 6.2831853f / 24, sn = sinf(t), cs = cosf(t);
      put(n, 96 | (u64)96 << 32, 128);
      // x fills the low 32 bits and y the high ones, in sixteenths. A negative x would sign-extend
      // over y.
      put(n, (u64)(s32)((2216 + sn * 10) * 16) | (u64)(s32)((2184 + cs * 10) * 16) << 32, 0xFFFF01);
      put(n, 96 | (u64)96 << 32, 128 | (u64)64 << 32);
      put(n, (u64)(s32)((2216 + sn * 18) * 16) | (u64)(s32)((2184 + cs * 18) * 16) << 32, 0xFFFF01);
    }
    for (const sActor &a : actor) {
      const f32 sn = sinf(a.rotation[1]), cs = cosf(a.rotation[1]);
      // The arrow's origin lies 3 behind the actor along its heading. Actor 0, at angle 0, gives
      // 2216, 2181: tip at y 2189, base corners at x 2219 and 2213.
      const f32 x = 2216 + (a.position.x - actor[0].position.x) * 4 - 3 * sn;
      const f32 y = 2184 + (a.position.z - actor[0].position.z) * 4 - 3 * cs;
      put(n, 3, 0x5551);
      put(n, 255 | (u64)255 << 32, 128ull << 32);
      put(n, (u64)(s32)((x + 8 * sn) * 16) | (u64)(s32)((y + 8 * cs) * 16) << 32, 0xFFFF02);
      put(n, (u64)(s32)((x + 3 * cs) * 16) | (u64)(s32)((y - 3 * sn) * 16) << 32, 0xFFFF02);
      put(n, (u64)(s32)((x - 3 * cs) * 16) | (u64)(s32)((y + 3 * sn) * 16) << 32, 0xFFFF02);
    }
    benchmark::DoNotOptimize(q);
    benchmark::ClobberMemory();
    state.counters["qwc"] = n;
  }
}
BENCHMARK(BM_RadarWordsByHand);

}  // namespace
