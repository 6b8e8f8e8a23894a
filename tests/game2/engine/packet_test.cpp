// The integer helpers and the matrix builder of the second game's engine.
#include "game2/engine/packet.h"

#include <gtest/gtest.h>

namespace {

TEST(Game2PacketHelpers, WrapIntRangeWrapsOnceIntoTheRange) {
  struct Case {
    s32 v, lo, hi, want;
  };
  const Case cases[] = {
      {10, 0, 9, 0}, {-1, 0, 9, 9}, {25, 0, 9, 15},  // one wrap only
      {5, 0, 9, 5},  {0, 0, 9, 0},  {9, 0, 9, 9},    {-3, -2, 2, 2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(zglWrapIntRange(c.v, c.lo, c.hi), c.want) << c.v << " in " << c.lo << ".." << c.hi;
}

TEST(Game2PacketHelpers, ClampIntTakesTheNearerEnd) {
  EXPECT_EQ(zglClampInt(-5, 0, 10), 0);
  EXPECT_EQ(zglClampInt(15, 0, 10), 10);
  EXPECT_EQ(zglClampInt(7, 0, 10), 7);
  EXPECT_EQ(zglClampInt(7, 10, 0), 10);  // upside down: the upper bound is applied first
}

TEST(Game2PacketHelpers, MatrixFromRowsCopiesTheRowsInOrder) {
  const f32 r[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  f32 m[4][4] = {};
  zglMatrixFromRows(m, r[0], r[1], r[2], r[3]);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], r[i][j]) << i << "," << j;
}

}  // namespace

// Texture uploads: the shared block reader's checks, this game's template.
#include <string>
#include <vector>

#include "game2/engine/render.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/vif_chain.h"

namespace {

// A block at 0x100000: header, a table of `entries`, then one 16-quadword image.
void *texture_block(const std::vector<std::vector<u32>> &entries) {
  u32 *w = zt::words_at(0x100000);
  memset(w, 0, 0x1000);
  w[2] = u32(entries.size());
  w[3] = 16;
  for (size_t i = 0; i < entries.size(); ++i)
    for (int k = 0; k < 5; ++k) w[4 + 5 * i + k] = entries[i][k];
  return w;
}

TEST(Game2TextureTrans, AnEntrysSizeWordGivesWidthAndBufferWidth) {
  ASSERT_TRUE(zt::console_windows());
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  zglRenderSetReso(1);
  const void *block = texture_block({{0x00080100, 32, 64, 16, 0x200}});
  zglPacketTextureTrans(block);
  zglPacketMove();
  const std::vector<u32> w = zt::vif_chain_direct(pSendPacket->pk.start, pSendPacket->pk.pos);
  ASSERT_EQ(w.size(), 4u * 6);
  EXPECT_EQ(w[4 * 2 + 2], 0x50u);                         // BITBLTBUF
  EXPECT_EQ((w[4 * 2 + 1] >> 16) & 0x3F, 8u);             // DBW 8 from the size word
  EXPECT_EQ(w[4 * 2 + 1] & 0x3FFF, (448u * 2048 + 64) / 64);  // DBP: texture area plus the entry's words
  EXPECT_EQ(w[4 * 4], 256u);                              // TRXREG width
  EXPECT_EQ(w[4 * 4 + 1], 32u);                           // and height
  const std::vector<zt::VifEvent> ev = zt::vif_chain_events(pSendPacket->pk.start, pSendPacket->pk.pos);
  bool ref = false;
  for (const zt::VifEvent &e : ev) ref |= e.kind == zt::VifEvent::REF && e.addr == 0x100200 && e.qwc == 16;
  EXPECT_TRUE(ref);
}

TEST(Game2TextureTrans, AnEntryOutsideItsBlockIsSkippedWithTheSharedLine) {
  ASSERT_TRUE(zt::console_windows());
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  zglRenderSetReso(1);
  // The first entry's image runs past main memory; the second is sent.
  const void *block = texture_block({{64, 64, 0, 16, 0x1F00000}, {64, 64, 0, 16, 0x200}});
  zt::StderrCapture cap;
  zglPacketTextureTrans(block);
  const std::string err = cap.take();
  zglPacketMove();
  EXPECT_NE(err.find("entry 0 (64 x 64, 16 quadwords at +0x1f00000) is out of range: skipped"), std::string::npos)
      << err;
  EXPECT_EQ(zt::vif_chain_direct(pSendPacket->pk.start, pSendPacket->pk.pos).size(), 4u * 6);
}

TEST(Game2ScratchPacket, QuadsGoInAsOneDirectBlockWithTheTagsLoopCount) {
  ASSERT_TRUE(zt::console_windows());
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  zglPacketScratchBegin();
  zglPacketScratchAddQuad(0xE, 1 | 1ull << 15);  // an A+D tag, NLOOP 1 (EOP)
  zglPacketScratchAddQuad(0x3F, 0);
  EXPECT_EQ(zglPacketScratchAddQuad(0x3F, 0), 3);
  zglPacketScratchPatchTag();
  zglPacketScratchAddDirect();
  zglPacketMove();
  const std::vector<u32> w = zt::vif_chain_direct(pSendPacket->pk.start, pSendPacket->pk.pos);
  ASSERT_EQ(w.size(), 12u);
  EXPECT_EQ(w[0] & 0x7FFF, 3u);
}

}  // namespace
