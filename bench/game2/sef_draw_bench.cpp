// The second game's whole effect draw of a field frame into the frame
// packet: the record pass's cull of 64 placed records and 192 particle
// slots, then the 2D pass in depth order drawing each record's 17 sprites
// (1,088 of 14 quadwords) and each slot's particles (the pool's 2,048 in
// blocks of at most 24) (BM_SefDrawFrame); against MMathRotTransPersClip
// on the same corners (four a sprite or particle) in the same run
// (BM_SefDrawCornersProjected). Targets as the first game's particle
// drawing: at most 15 % of a 33 ms frame under qemu-i386, at most 3 times
// the projection of the corners.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/draw_scene.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/render/mmath.h"
#include "bench/game2/sef_sprite_line.h"
#include "support/console_memory.h"
#include "support/effect_vu1.h"

namespace {

constexpr s32 RECORDS = 64, PER_RECORD = 17;  // 1,088 sprites
constexpr u32 RECORD_QWC = 14;
// Four corners for each sprite and each pool particle: 4 * (1,088 + 2,048) = 12,544 projections a
// frame for the comparison run.
constexpr s32 CORNERS = 4 * (RECORDS * PER_RECORD + SEF_POOL_PARTICLES);

// Only the address matters here: it gives each record's table and each slot's inUse a non-null
// pointer.
const u8 table[4] = {};
// Handle rings, a row per slot, as wide as the largest ring dealt below. The slots keep pointers
// into these rows, so the storage must outlive set_up.
u16 rings[SEF_RESOURCE_SLOTS][11];
SefTrackHead start{}, alphaHead{};
SefFrameDescriptor image{0.5f, 0.25f, nullptr, nullptr, {0x1111, 0x2222}, 0, 0, SV_KIND_SPRITE};

// Builds the scene both benchmarks start from. It returns false before touching any state when the
// console windows can't be had, and callers must then skip.
bool set_up() {
  if (!zt::console_windows()) return false;
  zglStudioInit();
  zglStudioMainCameraInit();
  sv_draw_list_reset_for_tests();
  sv_draw_record_reset_for_tests();
  sv_draw_scene_reset_for_tests();
  zt::effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  std::memset(sefEntryCounts, 0, sizeof sefEntryCounts);
  // 14 * 64 * 17 = 15,232 quadwords, entered both for the first entry and in the totals row.
  sefEntryCounts[0][0] = sefEntryCounts[SEF_COUNT_TOTALS][0] = RECORD_QWC * RECORDS * PER_RECORD;
  std::memset((void *)pcSefScheduler, 0, sizeof pcSefScheduler);
  for (s32 r = 0; r < RECORDS; ++r) {
    EffectScheduler &e = pcSefScheduler[r];
    e.table = table;
    e.key = 0x100 + r;
    e.visible = 1;
    e.flags = SV_RECORD_PLACED;
    // Each record stands 0.1 further back than the last, from z = -5 to -11.3, so the depth
    // ordering has distinct depths to work on.
    e.position[0] = 0.1f * f32(r), e.position[2] = -5.0f - 0.1f * f32(r), e.position[3] = 1;
    e.scale[0] = e.scale[1] = e.scale[2] = e.scale[3] = 1;
    e.tint[0] = e.tint[1] = e.tint[2] = e.tint[3] = 1;
    e.cullRadius = 8;
    SefLine *lines = sef_record_lines(&e);
    // Filling with 0xFF leaves signed fields at -1; the lines after it then set just the first
    // line's flags, slot and draw order.
    std::memset(lines, 0xFF, sizeof(SefLine));
    lines[0].flags = SEF_LINE_RAN;
    lines[0].slots[0] = s8(r);
    lines[0].drawOrder[0] = 0;
    // Each record takes its own run of 17 sprites: record 2 starts at index 34.
    sef_bench_sprite_line(sefLineDataPool[r], r * PER_RECORD, PER_RECORD, &start, &alphaHead, &image, 0,
                          [](s32, s32 j) { return ZglVector{0.01f * f32(j), 1.0f, -0.01f * f32(j), 1.0f}; });
  }
  std::memset((void *)sefResourceTable, 0, sizeof sefResourceTable);
  // Handles start at 1 and h carries on across slots, so no particle sits in two rings.
  s32 h = 1;
  for (s32 i = 0; i < SEF_RESOURCE_SLOTS; ++i) {
    ParticleResourceSlot &s = sefResourceTable[i];
    // 128 * 11 + 64 * 10 = 1,408 + 640 = 2,048, which uses the pool up exactly.
    const s32 n = i < 128 ? 11 : 10;  // 2,048 together
    s.inUse = table;
    s.visible = 1;
    s.kind = s16(i % SEF_PARTICLE_KINDS);
    s.emitterCount = 1;
    s.ringSize = n;
    s.tint[0] = s.tint[1] = s.tint[2] = s.tint[3] = 1;
    for (int k = 0; k < 4; ++k) s.matrix.m[k][k] = 1;
    s.position[0] = 0.05f * f32(i), s.position[2] = -3.0f - 0.05f * f32(i);
    s.emitters[0].ring = rings[i];
    s.emitters[0].activeCount = u16(n);
    for (s32 c = 0; c < n; ++c, ++h) {
      rings[i][c] = u16(h);
      PoolParticle &p = sef_particle(h);
      std::memset((void *)&p, 0, sizeof p);
      for (int a = 0; a < 3; ++a) p.orientation[a][a] = 1;
      p.position[0] = 0.1f * f32(c), p.position[3] = 1;
      p.colour[0] = p.colour[1] = p.colour[2] = p.colour[3] = 100;
      p.scale[0] = p.scale[1] = p.scale[2] = 1;
      p.size = 1;
      p.axisFactors[0] = p.axisFactors[1] = p.axisFactors[2] = 1;
      p.life = 100;
    }
    // Must agree with the single emitter's activeCount.
    s.liveTotal = u16(n);
  }
  sefActiveCount = SEF_RESOURCE_SLOTS;
  _sefBattleMode = 0;
  svSceneFlagsSet(SV_SCENE_DEPTH_ORDER);
  return true;
}

// Restarting the packet on each call keeps frames from piling up in it. The record pass runs
// before the 2D pass, which draws what its cull has left.
void frame() {
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  sefCalcInvView(nullptr);
  svDrawEffectRecords3D();
  svDrawScene2D();
  svDrawScene3D();
}

// Call after the timing loop, when iterations() is final. The inverted rate is seconds /
// (iterations * 0.033): 1,000 frames in 3.3 s give 0.1, a tenth of a frame.
void frame_share(benchmark::State &state) {
  state.counters["frame_share"] = benchmark::Counter(double(state.iterations()) * 33.0e-3,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SefDrawFrame(benchmark::State &state) {
  if (!set_up()) {
    state.SkipWithError("no console memory");
    return;
  }
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(zglPacketGetCurrent()->pk.pos);
  }
  state.counters["visible"] = double(svVisibleEntryCount);
  // Size of the last frame alone, since frame() restarts the packet.
  state.counters["packet_bytes"] =
      double((const u8 *)zglPacketGetCurrent()->pk.pos - (const u8 *)zglPacketGetCurrent()->pk.start);
  frame_share(state);
}
BENCHMARK(BM_SefDrawFrame);

void BM_SefDrawCornersProjected(benchmark::State &state) {
  if (!set_up()) {
    state.SkipWithError("no console memory");
    return;
  }
  const sCamera *cam = zglStudioGetActiveCamera();
  std::vector<ZglVector> corners(CORNERS);
  // x cycles through 0 to 0.96 while z runs from -5 to about -17.5.
  for (s32 i = 0; i < CORNERS; ++i) corners[i] = {0.01f * f32(i % 97), 1.0f, -5.0f - 0.001f * f32(i), 1.0f};
  std::vector<MIVector> out(CORNERS);
  const ZglMatrix m = cam->clipMatrix;
  for (auto _ : state) {
    // Gathering every clip result gives DoNotOptimize a value that depends on all the calls.
    s32 outside = 0;
    for (s32 i = 0; i < CORNERS; ++i) outside |= MMathRotTransPersClip(&out[i], cam, &m, &corners[i]);
    benchmark::DoNotOptimize(outside);
    benchmark::DoNotOptimize(out.data());
  }
  frame_share(state);
}
BENCHMARK(BM_SefDrawCornersProjected);

}  // namespace
