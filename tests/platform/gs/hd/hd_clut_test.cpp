// The HD palette model and palette hashes: entries read where the GS reads
// them, 16-bit entries widened, and the queue of loads.
#include "platform/gs/hd/hd_clut.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstring>
#include <vector>

#include "platform/gs/hd/hd_mirror.h"
#include "support/hd_rig.h"

namespace {

constexpr u32 CBP = 8000;

// TEX0 of a texture format with a palette at CBP.
u64 tex0(u32 psm, u32 cpsm, u32 csa, u32 csm = 0, u32 cbp = CBP) {
  return (u64)psm << 20 | (u64)cbp << 37 | (u64)cpsm << 51 | (u64)csm << 55 | (u64)csa << 56 | 1ull << 61;
}

GsDrawState draw(u32 psm, u32 csa) {
  GsDrawState st{};
  st.regs = st.ctx_regs;
  st.tpsm = psm;
  st.csa = csa;
  st.ta0 = 0x7F;
  st.ta1 = 0x80;
  return st;
}

// Entry j of a CSM 0 palette of 256 entries: bits 3 and 4 of j swapped.
void put_entry8(u32 psm, u32 j, u32 value) {
  const u32 p = (j & 0xE7) | (j & 8) << 1 | (j & 0x10) >> 1;
  gs_pixel_write(psm, CBP, 1, p & 15, p >> 4, value);
}

class HdClut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::hd_rig_reset());
  }
};

TEST_F(HdClut, T4WithCsa3HashesEntries48To63) {
  for (u32 j = 0; j < 256; ++j) put_entry8(PSMCT32, j, 0x01000000u * j + 0x00030201u * (j ^ 0x5A));
  hd_clut_load(tex0(PSMT8, 0, 0), 0);
  std::vector<u32> want(16);
  for (u32 i = 0; i < 16; ++i) want[i] = 0x01000000u * (48 + i) + 0x00030201u * ((48 + i) ^ 0x5A);
  const u64 h = XXH3_64bits(want.data(), 64);
  GsDrawState st = draw(PSMT4, 3);
  // Read through the queued 8-bit load...
  EXPECT_EQ(hd_clut_hash(&st), h);
  // ... and from the model once applied: the same.
  hd_clut_flush();
  EXPECT_EQ(hd_clut_queued(), 0);
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(hd_clut_entry(48 + i), want[i]);
  u32 entries[256];
  EXPECT_EQ(hd_clut_hash(&st, entries), h);
  EXPECT_EQ(memcmp(entries, want.data(), 64), 0);
  // T8 on the whole palette.
  std::vector<u32> all(256);
  for (u32 i = 0; i < 256; ++i) all[i] = 0x01000000u * i + 0x00030201u * (i ^ 0x5A);
  GsDrawState t8 = draw(PSMT8, 0);
  EXPECT_EQ(hd_clut_hash(&t8), XXH3_64bits(all.data(), 1024));
}

TEST_F(HdClut, SixteenBitEntriesAreWidened) {
  EXPECT_EQ(hd_expand16(0x8000, 0x7F, 0x80, 0), 0x80000000u) << "bit 15: TA1";
  EXPECT_EQ(hd_expand16(0, 0x7F, 0x80, 1), 0u) << "0 with AEM: alpha 0";
  EXPECT_EQ(hd_expand16(0, 0x7F, 0x80, 0), 0x7F000000u) << "TA0";
  EXPECT_EQ(hd_expand16(0x7FFF, 0x7F, 0x80, 1), 0x7FF8F8F8u);
  EXPECT_EQ(hd_expand16(0x001F | 0x8000, 0, 0xFF, 0), 0xFF0000F8u) << "red in the low byte";
  // A 4-bit CT16 palette at CSA 20: above the first 256 entries.
  gs_pixel_write(PSMCT16, CBP, 1, 0, 0, 0x8000);
  gs_pixel_write(PSMCT16, CBP, 1, 1, 0, 0x0000);
  gs_pixel_write(PSMCT16, CBP, 1, 2, 0, 0x03E0);
  hd_clut_load(tex0(PSMT4, 2, 20), 0);
  GsDrawState st = draw(PSMT4, 20);
  st.aem = 1;
  std::vector<u32> want(16, 0);
  want[0] = 0x80000000u;
  want[2] = 0x7F00F800u;
  EXPECT_EQ(hd_clut_hash(&st), XXH3_64bits(want.data(), 64));
  // An 8-bit load afterwards keeps the entries at 320 to 335.
  hd_clut_load(tex0(PSMT8, 2, 0), 0);
  hd_clut_flush();
  EXPECT_EQ(hd_clut_entry(320), 0x8000u);
  EXPECT_EQ(hd_clut_entry(322), 0x03E0u);
}

TEST_F(HdClut, QueueOfLoads) {
  for (u32 j = 0; j < 16; ++j) gs_pixel_write(PSMCT32, CBP, 1, j & 7, j >> 3, 0x100 + j);
  for (u32 j = 0; j < 16; ++j) gs_pixel_write(PSMCT32, CBP + 4, 1, j & 7, j >> 3, 0x200 + j);
  // Two 4-bit loads to the same slot: the newer is read.
  hd_clut_load(tex0(PSMT4, 0, 5, 0, CBP), 0);
  hd_clut_load(tex0(PSMT4, 0, 5, 0, CBP + 4), 0);
  EXPECT_EQ(hd_clut_queued(), 1);
  u32 e[256];
  GsDrawState st = draw(PSMT4, 5);
  hd_clut_hash(&st, e);
  EXPECT_EQ(e[0], 0x200u);
  EXPECT_EQ(e[15], 0x20Fu);
  // One queued load per slot at most.
  for (u32 i = 0; i < 45; ++i) hd_clut_load(tex0(PSMT4, 0, i % 16, 0, CBP), 0);
  EXPECT_EQ(hd_clut_queued(), 16);
  hd_clut_flush();
  EXPECT_EQ(hd_clut_entry(5 * 16), 0x100u);
  EXPECT_EQ(hd_clut_entry(15 * 16 + 15), 0x10Fu);
  // A CSM 1 palette: a row of the buffer at COU x 16, COV.
  for (u32 x = 0; x < 64; ++x) gs_pixel_write(PSMCT32, CBP, 1, x, 3, 0x300 + x);
  const u64 texclut = 1 | 2 << 6 | 3 << 12;  // CBW 1, COU 2, COV 3
  EXPECT_EQ(hd_load_entry(tex0(PSMT4, 0, 0, 1), texclut, 5), 0x300u + 32 + 5);
  EXPECT_EQ(hd_load_entry(tex0(PSMT4, 7, 0, 1), texclut, 5), 0u) << "CPSM 7 reads as 0";
  // The same 8-bit load twice is queued once; the memo returns the same hash.
  hd_clut_load(tex0(PSMT8, 0, 0), 0);
  hd_clut_load(tex0(PSMT8, 0, 0), 0);
  EXPECT_EQ(hd_clut_queued(), 1);
  GsDrawState t8 = draw(PSMT8, 0);
  const u64 a = hd_clut_hash(&t8);
  EXPECT_EQ(hd_clut_hash(&t8), a);
  // New palette bytes uploaded: the palette loaded before stays until the
  // next load, which reads the new bytes.
  std::vector<u8> data(16 * 16 * 4, 0xEE);
  GsTrxCursor c{};
  c.dbp = CBP, c.dbw = 1, c.dpsm = PSMCT32, c.rrw = 16, c.rrh = 16;
  hd_trx_start(&c, data.size());
  hd_trx_data(data.data(), (u32)data.size());
  EXPECT_EQ(hd_clut_hash(&t8), a);
  hd_clut_load(tex0(PSMT8, 0, 0), 0);
  std::vector<u32> ee(256, 0xEEEEEEEEu);
  EXPECT_EQ(hd_clut_hash(&t8), XXH3_64bits(ee.data(), 1024));
}

}  // namespace
