// A full text queue of the second game flushed into the frame packet,
// against a plain loop writing the same sprite data (target: at least a
// quarter of its rate).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game2/engine/font.h"
#include "game2/engine/render.h"
#include "support/console_memory.h"
#include "support/font_file.h"

namespace {

// 44 prints of 200 small glyphs: as much as the queue takes.
constexpr int PRINTS = 44, GLYPHS = 200;

void set_up() {
  zt::console_windows();
  static const std::string file = zt::font2_file(zt::font2_fixture());
  zgl_font_reset_for_tests();
  zgl_font_set_file_for_tests(file.data(), (u32)file.size());
}

void packet() { zglPacketInit(0xC00000, 0x400000, 50.0f); }

void fill_queue() {
  static const std::string line(GLYPHS, 'A');
  for (int i = 0; i < PRINTS; ++i) zglFontPrint(0, i % 300, (u32)(i % 16) << 24, line.c_str());
}

void BM_Font2FlushFullQueue(benchmark::State &state) {
  set_up();
  pcFontState.flags = ZGL_FONT_PRINT;  // every glyph drawn, none clipped
  u64 glyphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    packet();
    fill_queue();
    state.ResumeTiming();
    zglFontFlush();
    glyphs += PRINTS * GLYPHS;
  }
  state.counters["glyphs/s"] = benchmark::Counter((double)glyphs, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Font2FlushFullQueue);

// The same sprites (a tag with PRIM, TEX0, colour and two corners each)
// written by a plain loop into the packet.
void BM_Font2PlainSpriteLoop(benchmark::State &state) {
  set_up();
  u64 glyphs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    packet();
    state.ResumeTiming();
    u32 *w = zglPacketGetCurrent()->pk.pos;
    for (int p = 0; p < PRINTS; ++p)
      for (int g = 0; g < GLYPHS; ++g) {
        const u32 x = (u32)(g * 16 + 1792) * 16 - 8, y = (u32)(p + 1824) * 16 - 9;
        const u32 q[28] = {0x8001, 0xAB004000, 0x00535316, 0, 0x3C20 | 10 << 14, 0x20078006, 0, 0,
                           127, 127, 127, 128, 8, 760, 0, 0, x & 0xFFFF, y & 0xFFFF, 0xFFFFFF, 0,
                           16 * 16, 16 * 768, 0, 0, (x + 256) & 0xFFFF, (y + 256) & 0xFFFF, 0xFFFFFF, 0};
        memcpy(w, q, sizeof q);
        w += 28;
      }
    benchmark::DoNotOptimize(w);
    benchmark::ClobberMemory();
    glyphs += PRINTS * GLYPHS;
  }
  state.counters["glyphs/s"] = benchmark::Counter((double)glyphs, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Font2PlainSpriteLoop);

}  // namespace
