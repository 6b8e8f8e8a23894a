// A full text queue flushed into the frame packet, against a plain loop
// writing the same sprite data (target: at least a quarter of its rate).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "platform/console/vif1_packet.h"
#include "support/console_memory.h"
#include "support/font_file.h"

namespace {

// 92 prints of 100 small glyphs: as much as the queue takes.
constexpr int PRINTS = 92, GLYPHS = 100;

// Every run: the other benchmarks load other fonts.
void set_up() {
  zt::console_windows();
  const std::string file = zt::font_file(zt::font_fixture());
  zgl_font_reset_for_tests();
  memcpy(zglFontGetLoadAddress(), file.data(), file.size());
  FS.loaded = 1;
}

void fill_queue() {
  static const std::string line(GLYPHS, 'A');
  for (int i = 0; i < PRINTS; ++i) zglFontPrint(i % 400, i % 300, (u32)(i % 16) << 24, line.c_str());
}

void BM_FontFlushFullQueue(benchmark::State &state) {
  set_up();
  u64 glyphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zglPacketInit();
    fill_queue();
    state.ResumeTiming();
    zglFontFlush();
    glyphs += PRINTS * GLYPHS;
  }
  state.counters["glyphs/s"] = benchmark::Counter((double)glyphs, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FontFlushFullQueue);

// The same sprites (TEX0 once, then a tag and five registers each) written
// by a plain loop into the packet.
void BM_PlainSpriteLoop(benchmark::State &state) {
  set_up();
  u64 glyphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zglPacketInit();
    state.ResumeTiming();
    u32 *w = zglPacketGetCurrent()->pk.pos;
    for (int p = 0; p < PRINTS; ++p)
      for (int g = 0; g < GLYPHS; ++g) {
        const u32 x = (u32)(g * 16 + 1792) * 16 - 8, y = (u32)(p + 1824) * 16 - 9;
        const u32 q[24] = {0x8001, 0x50000000, 0x53531, 0, 127, 127, 127, 128, 8, 760, 0, 0,
                           x, y, 0xFFFFFF, 0, 16 * 16, 16 * 768, 0, 0, x + 256, y + 256, 0xFFFFFF, 0};
        memcpy(w, q, sizeof q);
        w += 24;
      }
    benchmark::DoNotOptimize(w);
    benchmark::ClobberMemory();
    glyphs += PRINTS * GLYPHS;
  }
  state.counters["glyphs/s"] = benchmark::Counter((double)glyphs, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainSpriteLoop);

}  // namespace
