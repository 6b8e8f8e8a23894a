// What both games' effect code shares: offsets into effect data, the
// ambient fade's reset, the merged matrix, the counted effect reads, the
// palette upload and the size rules of images.
#include "common/effect/effect_common.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/effect/effect_chunk.h"
#include "common/engine/cd_within.h"
#include "platform/console/vif1_packet.h"
#include "support/capture.h"
#include "support/vif_chain.h"

namespace {

TEST(EffectCommon, OffsetsResolveFromTheBaseAndIndexMinusOneReadsTheWordBefore) {
  alignas(4) const u16 data[] = {7, 3, 0, 0xFFFF, 5};
  // The list starts one word into the data, so index -1 has a word to read. Offsets count 16-bit
  // units from the base: the 3 at index 0 gives data + 3. Both 0 and 0xFFFF mean no address and
  // give null.
  const u16 *list = data + 1;
  const struct {
    s32 index;
    const void *want;
  } cases[] = {{0, data + 3}, {1, nullptr}, {2, nullptr}, {3, data + 5}, {-1, data + 7}, {-2, nullptr}};
  for (const auto &c : cases) EXPECT_EQ(scGetImmAdrImmIdx2(data, list, c.index), c.want) << c.index;
  EXPECT_EQ(scGetImmAdrImmIdx2(nullptr, list, 0), nullptr);
  // Read as a plain number, 0xFFFF is an ordinary value, and index -1 gives 0 instead of the word
  // before the list.
  EXPECT_EQ(scGetImmNumIdx(list, 2), 0xFFFF);
  EXPECT_EQ(scGetImmNumIdx(list, -1), 0);
  EXPECT_EQ(scGetImmNumIdx(nullptr, 0), 0);
}

TEST(EffectCommon, AProgramsLimitBoundsTheNumberLists) {
  alignas(4) const u16 list[] = {10, 20, 30};
  // Static because the bound function is a lambda without captures and could not reach an ordinary
  // local.
  static const u16 *end;
  end = list + 2;
  zgl_effect_common_bind([](const void *, const void *at) { return (const u16 *)at < end; });
  EXPECT_EQ(scGetImmNumIdx(list, 1), 20);
  EXPECT_EQ(scGetImmNumIdx(list, 2), 0);
  // The limit is shared state: left bound, it would cut off the lists of other tests. The 30 read
  // next shows that it is lifted.
  zgl_effect_common_bind(nullptr);
  EXPECT_EQ(scGetImmNumIdx(list, 2), 30);
}

TEST(EffectCommon, TheAmbientFadeResetsAndTheMatrixTakesItsNewPosition) {
  _sdvAmbState = 2;
  _sdvAmbFrame = 9;
  sdvInitAmbient();
  EXPECT_EQ(_sdvAmbState, 0);
  EXPECT_EQ(_sdvAmbFrame, 0);
  ZglMatrix m;
  // Gives each cell a different value, so a swapped row or column cannot go unnoticed. The last
  // cell starts as 15 and must become the position's 1.
  for (int r = 0; r < 4; ++r)
    for (int l = 0; l < 4; ++l) m.m[r][l] = (f32)(r * 4 + l);
  const ZglVector pos = {100, 200, 300, 1};
  ZglMatrix out;
  EXPECT_EQ(sefMergeMatrixPos(&out, &m, &pos), &out);
  for (int r = 0; r < 3; ++r)
    for (int l = 0; l < 4; ++l) EXPECT_EQ(out.m[r][l], m.m[r][l]);
  EXPECT_EQ(out.m[3][0], 100);
  EXPECT_EQ(out.m[3][3], 1);
  // Output and input may be the same matrix.
  sefMergeMatrixPos(&m, &m, &pos);  // in place
  EXPECT_EQ(m.m[3][2], 300);
}

struct Disc {
  s32 size = 5000;
  s32 answer = 0;
  std::vector<s32> flags;
};
Disc disc;
// The calls capture nothing and work on the global disc, which a test replaces before each read.
// The read copies no data and only records its flags, so the buffer's contents mean nothing here.
const CdWithinCalls kCalls = {[](char *) { return disc.size; },
                              [](char *, void *, s32 flags, void *) {
                                disc.flags.push_back(flags);
                                return disc.answer;
                              },
                              64, 1, (void *)1};

TEST(EffectCommon, ReadsAreCountedWhileQueuedAndHeldToTheirRoom) {
  static u8 buffer[8192];
  const struct {
    const char *what;
    s32 size, answer;
    u32 room;
    bool queued;
    s32 result, pending;
    const char *line;
  } cases[] = {
      {"read", 5000, 5000, 8192, false, 5000, 0, "effect: read fx (5000 bytes)"},
      {"too big", 9000, 0, 8192, false, -1, 0, "effect: fx is 9000 bytes, more than its 8192 bytes"},
      {"missing", -1, 0, 8192, false, -1, 0, "effect: fx cannot be read"},
      {"queued", 5000, 0, 8192, true, 5000, 1, "effect: reading fx (5000 bytes)"},
      {"refused", 5000, -3, 8192, true, -1, 0, "effect: fx cannot be read"},
      {"queued too big", 9000, 0, 8192, true, -1, 0, "more than its 8192 bytes"},
      {"empty", 0, 0, 8192, true, -1, 0, "effect: fx cannot be read"},
  };
  for (const auto &c : cases) {
    // Clears the count of waiting reads, so each case's pending value is its own. Only an accepted
    // queued read leaves it at 1; a refused one must not, or a caller waiting for zero would never
    // get there.
    srsInitCdRead();
    disc = Disc{c.size, c.answer, {}};
    zt::StderrCapture err;
    s32 size = -7;
    EXPECT_EQ(zgl_effect_read(kCalls, "fx", "fx", buffer, c.room, c.queued, nullptr, &size), c.result) << c.what;
    EXPECT_EQ(srsLeaveCdRead(), c.pending) << c.what;
    EXPECT_NE(err.take().find(c.line), std::string::npos) << c.what;
  }
  srsInitCdRead();
}

TEST(EffectCommon, SizeBitsAndTransferRows) {
  const struct {
    // The result is the position of the lowest set bit, not a rounded logarithm: 6 is binary 110
    // and gives 1. Zero has no set bit and gives 0.
    s32 value, bit;
  } bits[] = {{256, 8}, {1, 0}, {0, 0}, {6, 1}, {(s32)0x80000000, 31}};
  for (const auto &b : bits) EXPECT_EQ(zgl_effect_size_bit(b.value), b.bit) << b.value;
  EXPECT_EQ(zgl_effect_row_size(32, 8, 4), 16);
  EXPECT_EQ(zgl_effect_row_size(32, 64, 8), 64);
  EXPECT_EQ(zgl_effect_row_size(64, 32, 8), 64);
}

TEST(EffectCommon, PalettesGoAsThirtyTwoBitColoursWhenThePacketHasRoom) {
  alignas(16) static u32 chain[512];
  alignas(16) static u8 colours[1024];
  Vif1Pk pk;
  sceVif1PkInit(&pk, chain);
  // Static so that the room check, a lambda without captures, can read it while the test changes
  // it.
  static u32 room;
  EffectUploadRoom view = {&pk, nullptr, [](void *, u32 bytes) { return bytes <= room; }};
  room = 0;
  // A refused upload must leave the packet exactly where it was, since a half-written one would
  // corrupt the chain.
  EXPECT_FALSE(zgl_effect_clut_upload(view, 0x3C00, colours, true));
  EXPECT_EQ(pk.pos, chain);
  room = 4096;
  EXPECT_TRUE(zgl_effect_clut_upload(view, 0x3C00, colours, true));
  EXPECT_TRUE(zgl_effect_clut_upload(view, 0x3C04, colours, false));
  // Ends the chain so that it can be walked. The true flag sent 256 colours as 16 by 16, the false
  // flag 16 colours as 8 by 2, which at four bytes each is 64 bytes or 4 quadwords.
  sceVif1PkTerminate(&pk);
  const std::vector<zt::ImageUpload> up = zt::vif_image_uploads(chain, pk.pos);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0].dbp(), 0x3C00u);
  EXPECT_EQ(up[0].dpsm(), 0u);
  EXPECT_EQ(up[0].dbw(), 1u);
  EXPECT_EQ(up[0].rrw(), 16u);
  EXPECT_EQ(up[0].rrh(), 16u);
  EXPECT_EQ(up[1].rrw(), 8u);
  EXPECT_EQ(up[1].rrh(), 2u);
  EXPECT_EQ(up[1].qwc, 4u);
}

}  // namespace

namespace {

// The draw comes from the new state, not the old one: 2599403 steps to 1939125898, whose upper
// half is 29588. The state itself keeps all 32 bits.
TEST(EffectCommon, TheGeneratorStepWrapsItsStateAndGivesBitsSixteenToThirty) {
  const struct {
    u32 state, mul, add, next, draw;
  } cases[] = {
      {0x12345678u, 1103515245u, 12345u, 0x12345678u * 1103515245u + 12345u, ((0x12345678u * 1103515245u + 12345u) >> 16) & 0x7FFF},
      {2599403u, 63533u, 12347u, 1939125898u, 29588u},
      {0u, 63533u, 12347u, 12347u, 0u},
      {0xFFFF0000u, 1u, 0u, 0xFFFF0000u, 0x7FFFu},  // bit 31 dropped
  };
  for (const auto &c : cases) {
    u32 s = c.state;
    EXPECT_EQ(zgl_effect_rand_step(&s, c.mul, c.add), c.draw) << c.state;
    EXPECT_EQ(s, c.next) << c.state;
  }
}

}  // namespace
