// The print list's flush of 511 queued sprites into the frame packet,
// against a plain loop writing the same GIF data (target: at least half of
// its rate).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/menu/print.h"
#include "support/console_memory.h"
#include "support/game1_font.h"

namespace {

constexpr u32 SPRITES = PRINT_ENTRIES - 1;

sPrintSprite sprites[SPRITES];

// Every run: the other benchmarks load other fonts and pictures.
void set_up() {
  zt::console_windows();
  zt::game1_font_load_fixture();
  print_uv_reset();
  pad_uv[1] = {256, 16, 24, 24};
  for (u32 i = 0; i < SPRITES; ++i)
    sprites[i] = {(s16)(i * 7 % 600), (s16)(i * 3 % 440), 0x100, 24, 24, 128, 128, 128, 128, uv_index(UV_PAD, 1), 0, 0};
}

sFontRender context() {
  sFontRender r{};
  r.packet = zglPacketGetCurrent();
  return r;
}

// Each iteration queues the 511 sprites into a fresh packet's list, then
// times `draw` (the list's context).
template <class Draw>
void run_queued(benchmark::State &state, Draw draw) {
  set_up();
  u64 drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zglPacketInit();
    endPrintInit();
    for (sPrintSprite &s : sprites) endPrintExtFunc(0, PRINT_SPRITE, &s);
    sFontRender r = context();
    state.ResumeTiming();
    draw(&r);
    drawn += SPRITES;
  }
  state.counters["sprites/s"] = benchmark::Counter((double)drawn, benchmark::Counter::kIsRate);
}

void BM_PrintFlush511Sprites(benchmark::State &state) {
  run_queued(state, [](sFontRender *r) { PrintFlush(r, nullptr); });
}
BENCHMARK(BM_PrintFlush511Sprites);

// The entries alone, without the flush's two texture reloads (the font
// sheets' reload patches the controller glyphs into the font image), in the
// direct block the first reload leaves open.
void BM_PrintEntries511Sprites(benchmark::State &state) {
  run_queued(state, [](sFontRender *r) {
    zgl_packet_direct_open(r->packet);
    for (const sPrintEntry *e = PrintFunc; e->func; ++e) e->func(r, e->record);
    zgl_packet_direct_close(r->packet);
  });
}
BENCHMARK(BM_PrintEntries511Sprites);

// The same GIF data written by a plain loop: one direct block (CNT, FLUSH,
// DIRECTHL) holding each sprite's 2D state, tag and registers, from its
// record and cell.
void BM_PlainLoopSameGifData(benchmark::State &state) {
  set_up();
  zglPacketInit();
  sFontRender r = context();
  const u32 *from = r.packet->pk.pos;
  PrintSprite00(&r, &sprites[0]);
  // The words of one, for the block's codes and the state's constants.
  const std::vector<u32> one(from, (const u32 *)r.packet->pk.pos);
  if (one.size() != 52) {
    state.SkipWithError("a sprite primitive is not the 13 quadwords this loop writes");
    return;
  }
  // What the list writes, to hold the loop to.
  zglPacketInit();
  endPrintInit();
  for (sPrintSprite &s : sprites) endPrintExtFunc(0, PRINT_SPRITE, &s);
  r = context();
  from = r.packet->pk.pos;
  zgl_packet_direct_open(r.packet);
  for (const sPrintEntry *e = PrintFunc; e->func; ++e) e->func(&r, e->record);
  zgl_packet_direct_close(r.packet);
  const std::vector<u32> want(from, (const u32 *)r.packet->pk.pos);
  const sUvCell &c = pad_uv[1];
  alignas(16) u32 state_words[28];
  memcpy(state_words, one.data() + 4, sizeof state_words);
  u64 drawn = 0;
  u32 *start = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    zglPacketInit();
    state.ResumeTiming();
    u32 *w = start = zglPacketGetCurrent()->pk.pos;
    memcpy(w, one.data(), 16);
    w[3] = (w[3] & 0xFFFF0000u) | 12 * SPRITES;
    w += 4;
    for (const sPrintSprite &s : sprites) {
      const u32 x = (u32)(s.x + 1792) * 16 - 8, y = (u32)(s.y + 1824) * 16 - 8;
      const u32 u = (u32)c.u * 16, v = (u32)c.v * 16;
      memcpy(w, state_words, sizeof state_words);  // state and tag
      const u32 rest[20] = {s.r, s.g, s.b, s.a, u, v, 0, 0, x, y, s.z & 0xFFFFFF, 0,
                            u + (u32)c.w * 16, v + (u32)c.h * 16, 0, 0, x + (u32)s.w * 16, y + (u32)s.h * 16,
                            s.z & 0xFFFFFF, 0};
      memcpy(w + 28, rest, sizeof rest);
      w += 48;
    }
    zglPacketGetCurrent()->pk.pos = w;
    benchmark::DoNotOptimize(w);
    benchmark::ClobberMemory();
    drawn += SPRITES;
  }
  if (start && std::vector<u32>(start, start + want.size()) != want)
    state.SkipWithError("the loop does not write what the list writes");
  state.counters["sprites/s"] = benchmark::Counter((double)drawn, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoopSameGifData);

}  // namespace
