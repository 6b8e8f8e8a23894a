// The font core both games share, on a game record of the test's own: the
// queue's bounds and walk over damaged links, the reference table's kinds
// and its limit, the number cells of each game's rules, the wrap register.
#include "common/engine/font_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const u8 spcode[32] = {0, 1, 1, 1, 1, 1, 3, 0, 1, 0, 0, 0, 3, 1, 5, 3, 5, 6, 2, 2, 0, 1, 4, 7, 1, 1, 0, 1, 0, 0, 0, 0};
u8 queue[200];
u8 *write_ptr;
int resets;
u32 fixed_rand() { return 0x1FF; }
void count_reset() { ++resets; }

FontGame game(bool any_radix, u8 int_digits, u8 fraction, u8 total) {
  return {queue, sizeof queue, &write_ptr, spcode, count_reset, fixed_rand, int_digits, fraction, total, any_radix,
          false, true, false};
}

std::vector<u8> cells(const FontGame &g, u32 radix, u32 width, u32 value) {
  u8 c[FONT_NUMBER_CELLS];
  const u32 n = font_number_cells(g, radix, width, value, c);
  return std::vector<u8>(c, c + n);
}

u32 float_bits(f32 f) {
  u32 b;
  memcpy(&b, &f, 4);
  return b;
}

TEST(FontCore, TheQueueDropsWhatDoesNotFitAndItsWalkStopsAtDamagedLinks) {
  const FontGame g = game(true, 8, 0, 8);
  resets = 0;
  font_queue_reset(g);
  EXPECT_EQ(resets, 1);
  const u8 body[60] = {'A'};
  // 200 - 64 heads: two entries of 63 bytes fit, the third not.
  EXPECT_NE(font_queue_block(g, 3u << 24, nullptr, 0, body, 60), nullptr);
  EXPECT_NE(font_queue_block(g, 3u << 24, nullptr, 0, body, 60), nullptr);
  EXPECT_EQ(font_queue_block(g, 3u << 24, nullptr, 0, body, 60), nullptr);
  EXPECT_EQ(write_ptr, queue + 64 + 2 * 63);
  u32 e = font_queue_first(g, 3), n = 0;
  for (; e; e = font_queue_next(g, e)) ++n;
  EXPECT_EQ(n, 2u);
  // A link back to itself or past what was written ends the walk.
  const u32 first = font_queue_first(g, 3);
  for (u16 bad : {(u16)first, (u16)(first - 2), (u16)190}) {
    memcpy(&queue[first], &bad, 2);
    EXPECT_EQ(font_queue_next(g, first), 0u) << bad;
  }
  // A write pointer outside the buffer starts the queue again.
  write_ptr = queue + 500;
  EXPECT_NE(font_queue_block(g, 0, nullptr, 0, body, 10), nullptr);
  EXPECT_EQ(write_ptr, queue + 64 + 13);
}

TEST(FontCore, ReferencesAreFoundOnlyByTheirKindAndTheTableHasALimit) {
  font_refs_reset();
  static const char text[] = "x";
  const s32 s = font_ref_index(FONT_REF_STRING, text);
  const s32 c = font_ref_index(FONT_REF_CALL, text);
  EXPECT_NE(s, c);
  EXPECT_EQ(font_ref_index(FONT_REF_STRING, text), s);  // registered once
  EXPECT_EQ(font_ref_at(FONT_REF_STRING, (u32)s), text);
  EXPECT_EQ(font_ref_at(FONT_REF_CALL, (u32)s), nullptr);
  EXPECT_EQ(font_ref_at(FONT_REF_STRING, 0xFFFFFF), nullptr);
  EXPECT_EQ(font_ref_index(FONT_REF_CALL, nullptr), -1);
  static char many[300];
  s32 last = 0;
  for (char &m : many) last = font_ref_index(FONT_REF_STRING, &m);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(font_ref_index(FONT_REF_STRING, &many[253]), 255);
  font_refs_reset();
  EXPECT_EQ(font_ref_at(FONT_REF_STRING, (u32)s), nullptr);
}

TEST(FontCore, NumberCellsByEachGamesRules) {
  const FontGame first = game(false, 10, 3, 0), second = game(true, 8, 0, 8);
  struct Case {
    const FontGame *g;
    u32 radix, width, value;
    std::vector<u8> want;
  } cases[] = {
      {&second, 10, 3, (u32)-5, {32, 32, 16, 5}},
      {&second, 10, 2, 12345, {3, 4, 5}},  // higher digits cut off
      {&second, 36, 1, 71, {1, 35}},
      {&second, 0, 3, 5, {}},
      {&second, 37, 3, 5, {}},
      {&first, 8, 3, 5, {}},  // the first game draws 2, 10 and 16 only
      {&first, 16, 1, 0xAB, {10, 11}},
      {&second, 255, 0, float_bits(-12.5f), {16, 1, 2, 17, 5, 0, 0, 0, 0, 0}},
      {&first, 255, 0, float_bits(-12.5f), {16, 1, 2, 17, 5, 0, 0}},
      {&second, 255, 0, float_bits(123456789.0f), {32, 2, 3, 4, 5, 6, 7, 9, 2, 17}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(cells(*c.g, c.radix, c.width, c.value), c.want) << c.radix << " " << c.width << " " << c.value;
  EXPECT_EQ(cells(second, 10, 255, 1).size(), 256u);  // the widest width fills the buffer, no more
  u8 hex[FONT_NUMBER_CELLS];
  EXPECT_EQ(font_hex_cells(2, 0xABC, hex), 3u);
  EXPECT_EQ(std::vector<u8>(hex, hex + 3), (std::vector<u8>{10, 11, 12}));
}

TEST(FontCore, TextureWrapAndTheOutlinePasses) {
  const FontGame g = game(true, 8, 0, 8);
  // u 0: clamp; v with bit 7: region repeat, MAXV from the generator.
  const u64 c = font_clamp(g, 0, 0x85);
  EXPECT_EQ(c & 3, 1u);
  EXPECT_EQ((c >> 2) & 3, 3u);
  EXPECT_EQ((c >> 24) & 0x3FF, 0x85u ^ 0x3FF);
  EXPECT_EQ((c >> 34) & 0x3FF, 0x85u & 0x1FF);
  std::vector<std::pair<s32, s32>> copies;
  font_glyph_passes(3, 2, 1, false, [&](s32 x, s32 y, bool) { copies.push_back({x, y}); });
  EXPECT_EQ(copies, (std::vector<std::pair<s32, s32>>{{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-2, 0}, {2, 0}, {0, 1}}));
  copies.clear();
  font_glyph_passes(4, 2, 1, true, [&](s32 x, s32 y, bool) { copies.push_back({x, y}); });
  EXPECT_EQ(copies, (std::vector<std::pair<s32, s32>>{{1, 0}, {0, 1}}));  // bold stays bold
}

}  // namespace
