// The HD lookup of a draw, with the renderer's texture calls stood in for:
// textures uploaded through the mirror's hooks, pack files named by hashes
// the test computes, and what the lookup answers as uploads, palettes and
// frames go by.
#include "platform/gs/hd/hd_lookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_clut.h"
#include "platform/gs/hd/hd_index.h"
#include "platform/gs/hd/hd_mirror.h"
#include "support/capture.h"
#include "support/env_scope.h"
#include "support/gs_scene.h"
#include "support/hd_pack.h"
#include "support/hd_rig.h"
#include "support/temp_dir.h"

namespace {

u32 next_tex = 100;
u32 fake_create(const HdImage *, int *) { return next_tex++; }
void fake_destroy(u32) {}
int flushes;
void fake_flush(void) { ++flushes; }
const HdTexOps fake_ops = {fake_create, fake_destroy, fake_flush};

struct Up {
  u32 bp, bw, psm, x, y, w, h;
};

void upload(const Up &u, const std::vector<u8> &data) { zt::hd_upload(u.bp, u.bw, u.psm, u.x, u.y, u.w, u.h, data); }
std::vector<u8> pattern(size_t n, u32 seed) { return zt::hd_bytes(n, seed); }
GsDrawState texture(u32 tbp, u32 tbw, u32 psm, u32 tw, u32 th, u32 cbp = 0) {
  return zt::hd_texture(tbp, tbw, psm, tw, th, cbp);
}

// A 256-entry CT32 palette at cbp (16 x 16, CSM1 order) and its load.
std::vector<u32> load_palette(u32 cbp, u32 seed, const GsDrawState &st) {
  std::vector<u32> entries(256);
  zt::Lcg r(seed);
  for (u32 &e : entries) e = r.next() | 0x80000000u;
  std::vector<u8> px(256 * 4);
  for (u32 j = 0; j < 256; ++j) {
    const u32 p = (j & 0xE7) | (j & 8) << 1 | (j & 0x10) >> 1;
    memcpy(&px[((p >> 4) * 16 + (p & 15)) * 4], &entries[j], 4);
  }
  upload({cbp, 1, PSMCT32, 0, 0, 16, 16}, px);
  hd_clut_load(st.ctx_regs[GS_TEX0] | 1ull << 61, 0);
  return entries;
}

class HdLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::hd_rig_reset());
    hd_reset();
  }
  void TearDown() override { hd_reset(); }
  // HD on over the pack as written so far.
  void start(bool log = true) {
    zt::EnvScope folder("ZORV_PC_TEXTURE_DIR", dir.path());
    std::unique_ptr<zt::EnvScope> l;
    if (log) l.reset(new zt::EnvScope("ZORV_PC_TEXTURE_LOG", "1"));
    ASSERT_NE(hd_setup(&fake_ops), nullptr);
    ASSERT_TRUE(hd_active());
    ASSERT_TRUE(zt::hd_rig_reset());
  }
  void file(const std::string &name) { ASSERT_TRUE(zt::write_file(dir / name, zt::hd_bc1_dds(8, 8, 0xF800))); }
  // Lookups with a new drawing state each time (the previous-draw
  // shortcut aside).
  u32 look(const GsDrawState &st, u32 row = 0) { return hd_lookup(&st, ++ds, row); }
  // The per-frame step once the loader took everything.
  void frame() {
    ASSERT_TRUE(hd_load_idle_wait(60));
    hd_frame_advance();
    hdtex_frame();
  }
  zt::TempDir dir;
  u32 ds = 1;
};

TEST_F(HdLookup, Ct32ReplacedOnceResident) {
  const Up u{0x1000, 1, PSMCT32, 0, 0, 64, 64};
  upload(u, pattern(64 * 64 * 4, 1));
  const u64 h = zt::hd_blocks_hash(PSMCT32, u.bp, 1, 64, 64);
  file(zt::hd_file_name(h, 0, 0, 0, 6 << 6 | 6 << 10));
  start();
  upload(u, pattern(64 * 64 * 4, 1));
  const GsDrawState st = texture(u.bp, 1, PSMCT32, 6, 6);
  zt::StderrCapture err;
  EXPECT_EQ(look(st), 0u) << "the first draw queues the file and draws the GS texture";
  EXPECT_EQ(look(st), 0u) << "still loading";
  frame();
  const u32 e = look(st);
  ASSERT_NE(e, 0u);
  HdBind b;
  ASSERT_TRUE(hd_entry_bind(e, &b));
  EXPECT_EQ(b.mode, 1);
  EXPECT_EQ(b.u_lo, 0);
  EXPECT_EQ(b.v_lo, 0);
  EXPECT_EQ(b.width, 64);
  EXPECT_EQ(b.height, 64);
  const std::string log = err.take();
  EXPECT_NE(log.find("hdtex: tbp 4096 tbw 1 psm 00 64x64 region 0,0 64x64 -> " + dir.path() + "/"),
            std::string::npos)
      << log;
  // The same state again: the previous result, no probe.
  const u32 lookups = hd_lookup_stats().lookups;
  EXPECT_EQ(hd_lookup(&st, ds, 0), e);
  EXPECT_EQ(hd_lookup_stats().lookups, lookups);
  // A texture of 2048 texels (TW 11) is never looked up.
  const GsDrawState wide = texture(u.bp, 1, PSMCT32, 11, 6);
  EXPECT_EQ(look(wide), 0u);
  EXPECT_EQ(hd_lookup_stats().lookups, lookups);
}

TEST_F(HdLookup, PaletteMismatchThenMatch) {
  const Up u{0x2000, 2, PSMT8, 0, 0, 64, 64};
  upload(u, pattern(64 * 64, 2));
  const u64 h = zt::hd_blocks_hash(PSMT8, u.bp, 2, 64, 64);
  const u32 fmt = PSMT8 | 6 << 6 | 6 << 10;
  GsDrawState st = texture(u.bp, 2, PSMT8, 6, 6, 0x3000);
  // The pack holds the texture with the palette of seed 8 only.
  std::vector<u32> want(256);
  {
    zt::Lcg r(8);
    for (u32 &e : want) e = r.next() | 0x80000000u;
  }
  file(zt::hd_file_name(h, zt::hd_palette_hash(want), 0, 0, fmt));
  start();
  upload(u, pattern(64 * 64, 2));
  const std::vector<u32> other = load_palette(0x3000, 7, st);
  zt::StderrCapture err;
  EXPECT_EQ(look(st, 1), 0u);
  char line[160];
  snprintf(line, sizeof line, "hdtex: %llx in the pack, not with palette %llx (0x0 %04x tbp %u)",
           (unsigned long long)h, (unsigned long long)zt::hd_palette_hash(other), fmt, u.bp);
  std::string log = err.take();
  EXPECT_NE(log.find(line), std::string::npos) << log;
  // The palette it is named with: replaced once resident.
  zt::StderrCapture err2;
  EXPECT_EQ(load_palette(0x3000, 8, st), want);
  EXPECT_EQ(look(st, 2), 0u);
  frame();
  EXPECT_NE(look(st, 2), 0u);
  log = err2.take();
  EXPECT_NE(log.find("psm 13 64x64 region 0,0 64x64 -> " + dir.path()), std::string::npos) << log;
}

TEST_F(HdLookup, UploadsIntoTheBlocksForceARecomputation) {
  const Up u{0x1000, 1, PSMCT32, 0, 0, 64, 64};
  upload(u, pattern(64 * 64 * 4, 3));
  file(zt::hd_file_name(zt::hd_blocks_hash(PSMCT32, u.bp, 1, 64, 64), 0, 0, 0, 6 << 6 | 6 << 10));
  start(false);
  upload(u, pattern(64 * 64 * 4, 3));
  const GsDrawState st = texture(u.bp, 1, PSMCT32, 6, 6);
  look(st);
  frame();
  ASSERT_NE(look(st), 0u);
  const u32 hashes = hd_try_stats().hashes;
  // Elsewhere: the entry stands.
  upload({0x3000, 1, PSMCT32, 0, 0, 32, 32}, pattern(32 * 32 * 4, 4));
  EXPECT_NE(look(st), 0u);
  EXPECT_EQ(hd_try_stats().hashes, hashes);
  // Into the texture: hashed again, and no longer the pack's texture.
  upload(u, pattern(64 * 64 * 4, 5));
  EXPECT_EQ(look(st), 0u);
  EXPECT_EQ(hd_try_stats().hashes, hashes + 1);
  // A miss stands for the rest of the frame; in the next one the old
  // bytes back are known by their upload, without hashing.
  upload(u, pattern(64 * 64 * 4, 3));
  EXPECT_EQ(look(st), 0u);
  hd_frame_advance();
  const u32 known = hd_lookup_stats().known_by_upload;
  EXPECT_NE(look(st), 0u);
  EXPECT_EQ(hd_lookup_stats().known_by_upload, known + 1);
  EXPECT_EQ(hd_try_stats().hashes, hashes + 1);
}

TEST_F(HdLookup, RegionsFromThe200By150Upload) {
  // T8 256 x 256 at block 0x1000 and CT32 256 x 256 at 0x2000, each
  // uploaded 200 x 150; the pack names both by 200 x 192.
  const Up t8{0x1000, 4, PSMT8, 0, 0, 200, 150}, c32{0x2000, 4, PSMCT32, 0, 0, 200, 150};
  const std::vector<u8> idx = pattern(200 * 150, 6), col = pattern(200 * 150 * 4, 7);
  std::vector<u8> t8_texels(200 * 192, 0), c32_texels(200 * 192 * 4, 0);
  for (u32 y = 0; y < 150; ++y) {
    memcpy(&t8_texels[y * 200], &idx[y * 200], 200);
    memcpy(&c32_texels[y * 800], &col[y * 800], 800);
  }
  GsDrawState ts = texture(t8.bp, 4, PSMT8, 8, 8, 0x3000);
  std::vector<u32> pal(256);
  {
    zt::Lcg r(9);
    for (u32 &e : pal) e = r.next() | 0x80000000u;
  }
  file(zt::hd_file_name(zt::hd_texels_hash(t8_texels), zt::hd_palette_hash(pal), 200, 192,
                        PSMT8 | 8 << 6 | 8 << 10));
  file(zt::hd_file_name(zt::hd_texels_hash(c32_texels), 0, 200, 192, 8 << 6 | 8 << 10));
  start(false);
  upload(t8, idx);
  load_palette(0x3000, 9, ts);
  EXPECT_EQ(look(ts, 1), 0u);
  frame();
  const u32 e = look(ts, 1);
  ASSERT_NE(e, 0u) << "found at 200 x 192 by the tries";
  HdBind b;
  ASSERT_TRUE(hd_entry_bind(e, &b));
  EXPECT_EQ(b.width, 200);
  EXPECT_EQ(b.height, 192);

  upload(c32, col);
  const GsDrawState cs = texture(c32.bp, 4, PSMCT32, 8, 8);
  const HdTryStats before = hd_try_stats();
  EXPECT_EQ(look(cs), 0u);
  frame();
  EXPECT_EQ(look(cs), 0u);
  const HdTryStats after = hd_try_stats();
  EXPECT_EQ(after.hashes, before.hashes) << "CT32: only the upload's own 200 x 150 is tried";
  EXPECT_EQ(after.no_size, before.no_size + 1);
}

// Textures the game renders itself: named in the pack's "/pc-port/" folders
// by the region the raw CLAMP register gives, which the decoded state of a
// palettized texture does not show.
TEST_F(HdLookup, GameRenderedTexturesFoundByTheirRawRegion) {
  const Up game{0x1000, 4, PSMT8, 0, 0, 256, 256}, plain{0x2000, 2, PSMT8, 0, 0, 128, 128};
  const std::vector<u8> gi = pattern(256 * 256, 11), pi = pattern(128 * 128, 12);
  std::vector<u8> game_texels, plain_texels;
  for (u32 y = 0; y < 32; ++y) {
    game_texels.insert(game_texels.end(), &gi[y * 256], &gi[y * 256 + 64]);
    plain_texels.insert(plain_texels.end(), &pi[y * 128], &pi[y * 128 + 64]);
  }
  const u64 clamp = 2 | 2 << 2 | 63ull << 14 | 31ull << 34;  // region clamp 0..63 x 0..31
  GsDrawState gs = texture(game.bp, 4, PSMT8, 8, 8, 0x3000), ps = texture(plain.bp, 2, PSMT8, 7, 7, 0x3000);
  gs.ctx_regs[GS_CLAMP] = ps.ctx_regs[GS_CLAMP] = clamp;
  const s32 gfmt = PSMT8 | 8 << 6 | 8 << 10, pfmt = PSMT8 | 7 << 6 | 7 << 10;
  std::vector<u32> pal(256);
  {
    zt::Lcg r(9);
    for (u32 &e : pal) e = r.next() | 0x80000000u;
  }
  file("pc-port/" + zt::hd_file_name(zt::hd_texels_hash(game_texels), zt::hd_palette_hash(pal), 64, 32, gfmt));
  // The same naming outside "/pc-port/": the region rule of the game's
  // textures does not apply.
  file(zt::hd_file_name(zt::hd_texels_hash(plain_texels), zt::hd_palette_hash(pal), 64, 32, pfmt));
  start(false);
  upload(game, gi);
  upload(plain, pi);
  load_palette(0x3000, 9, gs);

  HdEntry e{};
  ASSERT_TRUE(hd_game_try(&gs, gfmt, 8, 8, &e));
  EXPECT_EQ(e.found, 1u);
  EXPECT_EQ((u64)e.hash_hi << 32 | e.hash_lo, zt::hd_texels_hash(game_texels));
  EXPECT_EQ(e.x0, 0);
  EXPECT_EQ(e.x1, 64);
  EXPECT_EQ(e.y1, 32);
  EXPECT_NE((u64)e.raw_hi << 32 | e.raw_lo, 0u) << "the raw content hash of the region";
  HdEntry p{};
  EXPECT_FALSE(hd_game_try(&ps, pfmt, 7, 7, &p)) << "not a game texture's key";

  EXPECT_EQ(look(gs, 1), 0u);
  EXPECT_EQ(look(ps, 1), 0u);
  frame();
  const u32 found = look(gs, 1);
  ASSERT_NE(found, 0u);
  HdBind b;
  ASSERT_TRUE(hd_entry_bind(found, &b));
  EXPECT_EQ(b.width, 64);
  EXPECT_EQ(b.height, 32);
  EXPECT_EQ(look(ps, 1), 0u);
  // The region rendered again: the game texture is looked up anew.
  upload(game, pattern(256 * 256, 13));
  EXPECT_EQ(look(gs, 1), 0u);
}

TEST_F(HdLookup, SoftShadowFolderGivesModeTwo) {
  const Up u{0x1000, 1, PSMCT32, 0, 0, 32, 32};
  upload(u, pattern(32 * 32 * 4, 10));
  file("soft-shadow/" + zt::hd_file_name(zt::hd_blocks_hash(PSMCT32, u.bp, 1, 32, 32), 0, 0, 0, 5 << 6 | 5 << 10));
  start(false);
  upload(u, pattern(32 * 32 * 4, 10));
  const GsDrawState st = texture(u.bp, 1, PSMCT32, 5, 5);
  look(st);
  frame();
  HdBind b;
  ASSERT_TRUE(hd_entry_bind(look(st), &b));
  EXPECT_EQ(b.mode, 2);
}

TEST_F(HdLookup, AnEntryTakenByAPendingBatchIsFlushedBeforeItChanges) {
  const Up u{0x2000, 2, PSMT8, 0, 0, 64, 64};
  upload(u, pattern(64 * 64, 11));
  const u64 h = zt::hd_blocks_hash(PSMT8, u.bp, 2, 64, 64);
  GsDrawState st = texture(u.bp, 2, PSMT8, 6, 6, 0x3000);
  std::vector<u32> a(256), b(256);
  zt::Lcg r(12), q(13);
  for (u32 &e : a) e = r.next() | 0x80000000u;
  for (u32 &e : b) e = q.next() | 0x80000000u;
  file(zt::hd_file_name(h, zt::hd_palette_hash(a), 0, 0, PSMT8 | 6 << 6 | 6 << 10));
  file(zt::hd_file_name(h, zt::hd_palette_hash(b), 0, 0, PSMT8 | 6 << 6 | 6 << 10));
  start(false);
  upload(u, pattern(64 * 64, 11));
  load_palette(0x3000, 12, st);
  look(st, 1);
  frame();
  const u32 ea = look(st, 1);
  ASSERT_NE(ea, 0u);
  HdBind ba;
  ASSERT_TRUE(hd_entry_bind(ea, &ba));
  // Another palette: the same entry now names the other file, so a batch
  // still holding it is drawn first.
  load_palette(0x3000, 13, st);
  flushes = 0;
  look(st, 2);
  EXPECT_EQ(flushes, 1);
  hd_lookup_submitted();
  frame();
  const u32 eb = look(st, 2);
  EXPECT_EQ(eb, ea) << "one entry per texture key";
  HdBind bb;
  ASSERT_TRUE(hd_entry_bind(eb, &bb));
  EXPECT_NE(bb.texture, ba.texture);
}

}  // namespace
