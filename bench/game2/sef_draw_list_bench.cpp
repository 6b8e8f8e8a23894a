// The second game's effect draw list over a full particle ring: 1,100
// camera-facing sprites in five lines put into the depth buckets, appended
// as 14-quadword records and flushed in batches into the frame packet
// (BM_SefDrawList1100); the same frame with its chain walked through DMA
// and VIF1 and the test microprogram interpreted on VU1 over every batch
// (BM_SefDrawList1100OnVu1); against a plain copy of the same quadwords of
// records in the same run (BM_SefDrawRecordCopy1100). Target, as the first
// game's particle drawing: at most 15 % of a 33 ms frame under qemu-i386.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_engine.h"
#include "game2/engine/render.h"
#include "platform/console/vif1_packet.h"
#include "bench/game2/sef_sprite_line.h"
#include "support/console_memory.h"
#include "support/effect_vu1.h"
#include "support/vu1_rig.h"

namespace {

constexpr s32 LINES = 5, PER_LINE = 220;  // 1,100 sprites
constexpr u32 RECORD_QWC = 14;

SefTrackHead start{}, alphaHead{};
SefFrameDescriptor image{0.5f, 0.25f, nullptr, nullptr, {0x1111, 0x2222}, 0, 0, SV_KIND_SPRITE};

bool set_up() {
  if (!zt::console_windows()) return false;
  sv_draw_list_reset_for_tests();
  sv_draw_record_reset_for_tests();
  zt::effect_vu1_fill(svEffectMicrocodeData, sizeof svEffectMicrocodeData, svEffectMicrocodeQuadwords);
  std::memset(sefEntryCounts, 0, sizeof sefEntryCounts);
  sefEntryCounts[SEF_COUNT_TOTALS][0] = RECORD_QWC * LINES * PER_LINE;
  alphaHead.code0 = 1;
  for (s32 k = 0; k < LINES; ++k)
    sef_bench_sprite_line(sefLineDataPool[k], k * PER_LINE, PER_LINE, &start, &alphaHead, &image, 1,
                          [](s32 i, s32) { return ZglVector{0.01f * f32(i), 1.0f, -2.0f - 0.001f * f32(i), 1.0f}; });
  return true;
}

// One frame's 2D pass: buckets, records, batches.
void frame() {
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  svDrawListBegin(1);
  svDrawLoadEffectMicrocode();
  svDrawSendViewSetup();
  svSortReset();
  for (s32 i = 0; i < LINES * PER_LINE; ++i) svSortAdd(i, i / PER_LINE, -sefParticles[i].frame.position.z);
  for (s32 k = 0; k < LINES; ++k) svDrawImageItem(&sefLineDataPool[k], 0);
}

void frame_share(benchmark::State &state) {
  state.counters["frame_share"] =
      benchmark::Counter(double(state.iterations()) * 33.0e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SefDrawList1100(benchmark::State &state) {
  if (!set_up()) {
    state.SkipWithError("no console memory");
    return;
  }
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(zglPacketGetCurrent()->pk.pos);
  }
  state.counters["records_qwc"] = double(svDrawList.count);
  frame_share(state);
}
BENCHMARK(BM_SefDrawList1100);

void BM_SefDrawList1100OnVu1(benchmark::State &state) {
  if (!set_up()) {
    state.SkipWithError("no console memory");
    return;
  }
  zt::vu1_rig_fresh();
  for (auto _ : state) {
    frame();
    ZglPacket *p = zglPacketGetCurrent();
    sceVif1PkEnd(&p->pk, 0);
    sceVif1PkTerminate(&p->pk);
    zt::vu1_rig_run_chain(p->pk.start);
  }
  frame_share(state);
}
BENCHMARK(BM_SefDrawList1100OnVu1);

// The floor: the same quadwords of records copied.
void BM_SefDrawRecordCopy1100(benchmark::State &state) {
  std::vector<u128> from(RECORD_QWC * LINES * PER_LINE), to(from.size());
  for (size_t i = 0; i < from.size(); ++i) from[i] = {i, ~u64(i)};
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(u128));
    benchmark::DoNotOptimize(to.data());
  }
  frame_share(state);
}
BENCHMARK(BM_SefDrawRecordCopy1100);

}  // namespace
