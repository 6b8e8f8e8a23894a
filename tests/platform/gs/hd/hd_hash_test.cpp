// Texture hashes and regions: each hash against XXH3-64 computed here from
// the test's own bytes, the regions of the wrap modes and both guesses,
// and hd_try against a pack.
#include "platform/gs/hd/hd_hash.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gs/hd/hd_clut.h"
#include "platform/gs/hd/hd_index.h"
#include "platform/gs/hd/hd_mirror.h"
#include "support/hd_rig.h"
#include "support/temp_dir.h"

namespace {

GsDrawState texture(u32 tbp0, u32 tbw, u32 psm, u32 tw, u32 th) {
  GsDrawState st{};
  st.regs = st.ctx_regs;
  st.tbp0 = tbp0, st.tbw = tbw, st.tpsm = psm, st.tw = tw, st.th = th;
  st.wms = st.wmt = 1;  // CLAMP
  st.ctx_regs[GS_CLAMP] = 1 | 1 << 2;
  return st;
}

void fill_random(u32 seed) {
  std::mt19937 rng(seed);
  for (u32 i = 0; i < GS_MEM_BYTES; i += 4) {
    const u32 v = rng();
    memcpy(gs_mem + i, &v, 4);
  }
}

class HdHash : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::hd_rig_reset());
    hd_hash_reset();
    hd_index_reset();
    fill_random(48);
  }
  void TearDown() override { hd_index_reset(); }
};

TEST_F(HdHash, PublishedXxh3Values) {
  // The reference implementation's sanity buffer and its published hashes.
  u8 buf[256];
  u64 g = 2654435761u;
  for (u8 &b : buf) {
    b = (u8)(g >> 56);
    g *= 11400714785074694797ull;
  }
  EXPECT_EQ(XXH3_64bits(nullptr, 0), 0x2D06800538D394C2ull);
  EXPECT_EQ(XXH3_64bits(buf, 1), 0xC44BDFF4074EECDBull);
  EXPECT_EQ(XXH3_64bits(buf, 6), 0x27B56A84CD2D7325ull);
  EXPECT_EQ(XXH3_64bits(buf, 12), 0xA713DAF0DFBB77E7ull);
  EXPECT_EQ(XXH3_64bits(buf, 195), 0xCD94217EE362EC3Aull);
  // Streamed in pieces, as uploads are, the same.
  XXH3_state_t *st = XXH3_createState();
  XXH3_64bits_reset(st);
  for (int i = 0; i < 195; i += 13) XXH3_64bits_update(st, buf + i, 13);
  EXPECT_EQ(XXH3_64bits_digest(st), 0xCD94217EE362EC3Aull);
  XXH3_freeState(st);
}

TEST_F(HdHash, WholeTextureHashesItsRawBlocksInBlockRowOrder) {
  GsDrawState st = texture(0, 4, PSMCT32, 8, 8);  // 256 x 256
  const HdRegion r = hd_region(&st, 8, 8);
  EXPECT_FALSE(r.u_on);
  EXPECT_FALSE(r.v_on);
  std::vector<u8> want;
  for (u32 by = 0; by < 256; by += 8)
    for (u32 bx = 0; bx < 256; bx += 8) {
      const u32 block = gs_addr32(0, 4, bx, by, false) / 64;
      want.insert(want.end(), gs_mem + block * 256, gs_mem + block * 256 + 256);
    }
  ASSERT_EQ(want.size(), 1024u * 256);
  EXPECT_EQ(hd_hash_level(0, 4, PSMCT32, 8, 8, r), XXH3_64bits(want.data(), want.size()));
}

TEST_F(HdHash, ClampRegionHashesItsTexels) {
  GsDrawState st = texture(0, 4, PSMCT32, 8, 8);
  st.ctx_regs[GS_CLAMP] = 2 | 1 << 2 | 0 << 4 | 127ull << 14;  // CT32 reads the raw register
  const HdRegion r = hd_region(&st, 8, 8);
  ASSERT_TRUE(r.u_on);
  EXPECT_EQ(r.u_lo, 0);
  EXPECT_EQ(r.u_hi, 128);
  EXPECT_FALSE(r.v_on);
  std::vector<u8> want;
  for (u32 y = 0; y < 256; ++y)
    for (u32 x = 0; x < 128; ++x) {
      const u32 w = gs_words(gs_mem)[gs_addr32(0, 4, x, y, false)];
      want.insert(want.end(), (const u8 *)&w, (const u8 *)&w + 4);
    }
  EXPECT_EQ(hd_hash_level(0, 4, PSMCT32, 8, 8, r), XXH3_64bits(want.data(), want.size()));
  // T8 and T4 texels are one byte each; an empty region hashes nothing.
  const HdRegion t8{1, 1, 3, 20, 2, 9};
  std::vector<u8> b8, b4;
  for (u32 y = 2; y < 9; ++y)
    for (u32 x = 3; x < 20; ++x) {
      b8.push_back(gs_mem[gs_addr8(1024, 2, x, y)]);
      const u32 n = gs_addr4(2048, 2, x, y);
      b4.push_back((gs_mem[n >> 1] >> ((n & 1) * 4)) & 15);
    }
  EXPECT_EQ(hd_hash_level(1024, 2, PSMT8, 7, 7, t8), XXH3_64bits(b8.data(), b8.size()));
  EXPECT_EQ(hd_hash_level(2048, 2, PSMT4, 7, 7, t8), XXH3_64bits(b4.data(), b4.size()));
  EXPECT_EQ(hd_hash_level(0, 4, PSMCT32, 8, 8, HdRegion{1, 0, 5, 5, 0, 0}), XXH3_64bits(nullptr, 0));
}

TEST_F(HdHash, RegionsOfTheWrapModes) {
  // Per axis on a 256-wide texture: mode, MIN, MAX -> on, lo, hi.
  const struct {
    u32 mode, min, max;
    bool on;
    s32 lo, hi;
  } axes[] = {
      {0, 0, 127, false, 0, 0},           // REPEAT
      {1, 0, 127, false, 0, 0},           // CLAMP
      {2, 0, 127, true, 0, 128},          // REGION_CLAMP
      {2, 10, 9, false, 0, 0},            // MAX < MIN
      {2, 0, 255, false, 0, 0},           // the whole texture
      {2, 0, 300, true, 0, 301},          // past its end
      {3, 0x3F, 0x40, true, 64, 128},     // REGION_REPEAT
      {3, 0, 0x40, false, 0, 0},          // UMSK 0
      {3, 0xFF, 0, false, 0, 0},          // the whole width repeated
      {3, 0xFF, 0x100, true, 256, 512},   // r = size with UFIX set
      {3, 0x1FF, 0, false, 0, 0},         // r beyond the size
  };
  for (const auto &a : axes) {
    GsDrawState st = texture(0, 4, PSMT8, 8, 8);
    st.wms = a.mode, st.minu = a.min, st.maxu = a.max;
    st.wmt = a.mode, st.minv = a.min, st.maxv = a.max;
    const HdRegion r = hd_region(&st, 8, 8);
    EXPECT_EQ(r.u_on != 0, a.on) << a.mode << " " << a.min << " " << a.max;
    EXPECT_EQ(r.v_on != 0, a.on) << a.mode << " " << a.min << " " << a.max;
    if (!a.on) continue;
    EXPECT_EQ(r.u_lo, a.lo);
    EXPECT_EQ(r.u_hi, a.hi);
    EXPECT_EQ(r.v_lo, a.lo);
    EXPECT_EQ(r.v_hi, a.hi);
  }
  // The game-region switch reads the raw register for every format.
  GsDrawState st = texture(0, 4, PSMT8, 8, 8);
  st.ctx_regs[GS_CLAMP] = 2 | 0 << 4 | 63ull << 14;
  EXPECT_FALSE(hd_region(&st, 8, 8).u_on);
  hd_set_game_region(1);
  EXPECT_TRUE(hd_region(&st, 8, 8).u_on);
  EXPECT_EQ(hd_region(&st, 8, 8).u_hi, 64);
  hd_set_game_region(0);
}

GsTrxCursor cursor(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
  GsTrxCursor c{};
  c.dbp = bp, c.dbw = bw, c.dpsm = psm, c.dsax = x, c.dsay = y, c.rrw = w, c.rrh = h;
  return c;
}

void upload_zero(const GsTrxCursor &c) {
  const u64 n = ((u64)c.rrw * c.rrh * gs_psm_bpp(c.dpsm) + 7) / 8;
  std::vector<u8> data(n);
  hd_trx_start(&c, n);
  hd_trx_data(data.data(), (u32)n);
}

TEST_F(HdHash, RegionsGuessedFromRecentUploads) {
  // The newest upload to the texture's buffer, smaller than the texture.
  upload_zero(cursor(512, 4, PSMT8, 0, 0, 200, 100));
  upload_zero(cursor(512, 4, PSMT8, 0, 0, 160, 120));
  upload_zero(cursor(700, 4, PSMT8, 0, 0, 256, 256));  // another buffer
  GsDrawState st = texture(512, 4, PSMT8, 8, 8);
  HdRegion r{};
  ASSERT_TRUE(hd_upload_region(&st, 8, 8, &r));
  EXPECT_EQ(r.u_hi, 160);
  EXPECT_EQ(r.v_hi, 120);
  EXPECT_FALSE(hd_upload_region(&st, 7, 8, &r)) << "wider than the texture";
  GsDrawState whole = texture(700, 4, PSMT8, 8, 8);
  EXPECT_FALSE(hd_upload_region(&whole, 8, 8, &r)) << "the whole texture";

  // From memory: a CT32 upload 256 wide (its buffer's width) by 40 rows
  // fills 40 KiB = 5 pages; 4 pages across: 2 page rows = 64 rows.
  upload_zero(cursor(1024, 4, PSMCT32, 0, 0, 256, 40));
  GsDrawState ct = texture(1024, 4, PSMCT32, 8, 8);
  ASSERT_TRUE(hd_mem_region(&ct, 8, 8, &r));
  EXPECT_EQ(r.u_hi, 256);
  EXPECT_EQ(r.v_hi, 64);
  EXPECT_FALSE(hd_mem_region(&ct, 8, 6, &r)) << "it covers the texture";
  // A T8 texture on an odd width, and an upload short of its buffer's edge.
  GsDrawState odd = texture(1024, 3, PSMT8, 8, 8);
  EXPECT_FALSE(hd_mem_region(&odd, 8, 8, &r));
  upload_zero(cursor(1200, 4, PSMCT32, 0, 0, 200, 40));
  GsDrawState short_edge = texture(1200, 4, PSMCT32, 8, 8);
  EXPECT_FALSE(hd_mem_region(&short_edge, 8, 8, &r));
}

TEST_F(HdHash, TryAgainstThePack) {
  GsDrawState st = texture(0, 4, PSMCT32, 8, 8);
  st.ctx_regs[GS_CLAMP] = 2 | 1 << 2 | 0 << 4 | 127ull << 14;
  const HdRegion r = hd_region(&st, 8, 8);
  const u64 h = hd_hash_level(0, 4, PSMCT32, 8, 8, r);
  const s32 fmt = PSMCT32 | 8 << 6 | 8 << 10;
  zt::TempDir dir;
  char name[80];
  snprintf(name, sizeof name, "%016llx-r128x0-%08x.dds", (unsigned long long)h, fmt);
  ASSERT_TRUE(zt::write_file(dir / name, "x"));
  snprintf(name, sizeof name, "%016llx-r64x0-%08x.dds", 0x1234ull, fmt);  // right size, another hash
  ASSERT_TRUE(zt::write_file(dir / name, "x"));
  hd_scan(dir.path().c_str(), 0);
  hd_index_build();
  HdEntry e{};
  ASSERT_TRUE(hd_try(&st, fmt, 8, 8, r, &e));
  EXPECT_EQ(e.found, 1u);
  EXPECT_EQ(((u64)e.hash_hi << 32 | e.hash_lo), h);
  EXPECT_EQ(e.w, 128);
  EXPECT_EQ(e.h, 0);
  EXPECT_EQ(e.u_lo, 0);
  EXPECT_EQ(e.width, 128);
  EXPECT_EQ(e.v_lo, 0);
  EXPECT_EQ(e.height, 256);
  EXPECT_EQ(hd_try_stats().hashes, 1u);
  // No replacement of this size: not even hashed.
  HdEntry none{};
  EXPECT_FALSE(hd_try(&st, fmt, 8, 8, HdRegion{1, 0, 0, 32, 0, 0}, &none));
  EXPECT_EQ(hd_try_stats().no_size, 1u);
  EXPECT_EQ(hd_try_stats().hashes, 1u);
  // The size is there, the hash is not.
  EXPECT_FALSE(hd_try(&st, fmt, 8, 8, HdRegion{1, 0, 0, 64, 0, 0}, &none));
  EXPECT_EQ(hd_try_stats().hashes, 2u);
  EXPECT_EQ(none.found, 0u);
}

}  // namespace
