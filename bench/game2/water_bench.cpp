// The second game's water: one wave step of a 64 x 64 grid (the step and
// its normals, tiWatSimUpdate) and one feed of the same grid to the water
// microprogram (tiWaterDrawItem: the fixed block and 63 rows of strips
// into the frame packet). No first-game counterpart: targets are frame
// shares, both within 5 % of a 29.97 Hz frame (33.4 ms) under qemu-i386,
// and the feed at most twice the step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game2/engine/packet.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/engine/water_feed.h"
#include "game2/motion/ti_water.h"
#include "game2/render/pxy_model.h"
#include "support/console_memory.h"
#include "support/pxy_model.h"

namespace {

constexpr u32 MODEL_AT = 0x01600000;
constexpr u32 SIDE = 64;

TiWaterItem *grid() {
  if (!zt::console_windows()) return nullptr;
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  pxy_model_reset_for_tests();
  ti_water_reset_for_tests();
  tiWaterInitStudio();
  zt::PxyWaterItemDesc item;
  item.columns = item.rows = SIDE;
  item.cell_size = 0.25f;
  item.mask.assign(SIDE * SIDE, 0.98f);
  zt::PxyModelDesc d;
  d.water = {item};
  PxyModel *m = zt::place_at<PxyModel>(MODEL_AT, zt::pxy_model(d));
  tiWaterObjectUpdate(m, 1);
  return tiWaterSubCount == 1 ? &tiWaterSubList[0]->items[0] : nullptr;
}

void frame_share(benchmark::State &state) {
  state.counters["frame_share"] =
      benchmark::Counter(double(state.iterations()) * 33.4e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WaterStep(benchmark::State &state) {
  TiWaterItem *it = grid();
  if (!it) {
    state.SkipWithError("no water grid");
    return;
  }
  it->heightA[32 * SIDE + 32] = -1.0f;
  for (auto _ : state) {
    tiWatSimUpdate(it);
    benchmark::DoNotOptimize(it->heightA[SIDE + 1]);
  }
  frame_share(state);
}
BENCHMARK(BM_WaterStep);

void BM_WaterFeed(benchmark::State &state) {
  TiWaterItem *it = grid();
  if (!it) {
    state.SkipWithError("no water grid");
    return;
  }
  it->flags = TI_WATER_DRAW_SURFACE | TI_WATER_INITIALISED;
  zglWaterPacketQuadwords[0] = 1;
  ZglPacket *p = zglPacketGetCurrent();
  const Vif1Pk start = p->pk;
  for (auto _ : state) {
    p->pk = start;  // the same room each time
    tiWaterDrawItem(it);
    benchmark::DoNotOptimize(p->pk.pos);
  }
  state.counters["bytes"] = double((u8 *)p->pk.pos - (u8 *)start.pos);
  frame_share(state);
  zglWaterPacketQuadwords[0] = 0;
}
BENCHMARK(BM_WaterFeed);

}  // namespace
