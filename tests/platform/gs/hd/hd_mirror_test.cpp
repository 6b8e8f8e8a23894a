// The HD mirror: uploads hashed as they stream in and replayed into gs_mem
// by the mirror thread, clean and dirty local copies, the block table, and
// drawn targets marked dirty.
#include "platform/gs/hd/hd_mirror.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstring>
#include <random>
#include <vector>

#include "support/hd_rig.h"

namespace {

struct Up {
  u32 bp, bw, psm, x, y, w, h;
};

u64 bytes_of(const Up &u) { return ((u64)u.w * u.h * gs_psm_bpp(u.psm) + 7) / 8; }

GsTrxCursor cursor_of(const Up &u) {
  GsTrxCursor c{};
  c.dbp = u.bp, c.dbw = u.bw, c.dpsm = u.psm, c.dsax = u.x, c.dsay = u.y, c.rrw = u.w, c.rrh = u.h;
  return c;
}

u64 bitblt(u32 sbp, u32 sbw, u32 spsm, u32 dbp, u32 dbw, u32 dpsm) {
  return (u64)sbp | (u64)sbw << 16 | (u64)spsm << 24 | (u64)dbp << 32 | (u64)dbw << 48 | (u64)dpsm << 56;
}
u64 trxpos(u32 sx, u32 sy, u32 dx, u32 dy) { return (u64)sx | (u64)sy << 16 | (u64)dx << 32 | (u64)dy << 48; }
u64 trxreg(u32 w, u32 h) { return (u64)w | (u64)h << 32; }

// The signature of a whole upload, made from its register words.
u64 signature(const Up &u, u64 h) {
  const u32 a = (u.y | u.x << 16) ^ (u.bw | u.bp << 8);
  const u32 b = (u.h | u.w << 16) ^ (u.psm << 24);
  return h ^ ((u64)a << 32) ^ b;
}

class HdMirror : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::hd_rig_reset());
  }
  // Sends an upload through the HD hooks in pieces of `piece` bytes; only
  // the first `send` bytes when given.
  std::vector<u8> upload(const Up &u, u64 send = 0, u32 piece = 4096) {
    std::vector<u8> data(send ? send : bytes_of(u));
    for (u8 &b : data) b = (u8)rng();
    const GsTrxCursor c = cursor_of(u);
    hd_trx_start(&c, bytes_of(u));
    for (size_t at = 0; at < data.size(); at += piece)
      hd_trx_data(&data[at], (u32)(data.size() - at < piece ? data.size() - at : piece));
    return data;
  }
  std::mt19937 rng{48};
};

TEST_F(HdMirror, UploadsAndCleanCopiesEqualTheSoftwareMemory) {
  const Up ups[] = {
      {0, 4, PSMCT32, 0, 0, 256, 256},      {1024, 2, PSMT8, 3, 5, 100, 77},  {2048, 2, PSMT4, 1, 0, 37, 20},
      {3000, 3, PSMCT16, 5, 5, 60, 9},      {3500, 1, PSMCT24, 0, 1, 7, 7},   {4000, 4, PSMT4HH, 0, 0, 64, 32},
      {0, 16, PSMCT32, 0, 0, 1024, 1100},  // over 4 MiB: written directly, unhashed
      {5000, 2, PSMT8, 0, 0, 128, 64},
  };
  std::vector<std::vector<u8>> sent;
  for (const Up &u : ups) sent.push_back(upload(u));
  // 40 uploads of 1 MiB run through the 16 MiB ring more than twice.
  std::vector<Up> many;
  for (int i = 0; i < 40; ++i) many.push_back({(u32)(i % 8) * 2048, 8, PSMCT32, 0, 0, 512, 512});
  for (const Up &u : many) sent.push_back(upload(u, 0, 65536));
  hd_copy(bitblt(1024, 2, PSMT8, 6000, 2, PSMT8), trxpos(3, 5, 10, 10), trxreg(50, 40));
  hd_copy(bitblt(0, 4, PSMCT32, 7000, 4, PSMCT32), trxpos(0, 0, 0, 0), trxreg(256, 100));
  hd_msync();
  std::vector<u8> mirror(gs_mem, gs_mem + GS_MEM_BYTES);

  memset(gs_mem, 0, GS_MEM_BYTES);
  size_t k = 0;
  for (const Up &u : ups) {
    GsTrxCursor c = cursor_of(u);
    gs_trx_write(&c, sent[k].data(), (u32)sent[k].size());
    ++k;
  }
  for (const Up &u : many) {
    GsTrxCursor c = cursor_of(u);
    gs_trx_write(&c, sent[k].data(), (u32)sent[k].size());
    ++k;
  }
  gs_local_copy(bitblt(1024, 2, PSMT8, 6000, 2, PSMT8), trxpos(3, 5, 10, 10), trxreg(50, 40));
  gs_local_copy(bitblt(0, 4, PSMCT32, 7000, 4, PSMCT32), trxpos(0, 0, 0, 0), trxreg(256, 100));
  size_t at = 0;
  while (at < GS_MEM_BYTES && mirror[at] == gs_mem[at]) ++at;
  EXPECT_EQ(at, (size_t)GS_MEM_BYTES) << "first difference at byte " << at;
  EXPECT_GE(hd_mirror_stats().ops, 48u);
}

TEST_F(HdMirror, BlocksSerialsAndSignatures) {
  const Up u{0, 1, PSMCT32, 0, 0, 64, 32};  // one page: blocks 0 to 31
  const std::vector<u8> data = upload(u);
  const u32 s = hd_serial_now();
  EXPECT_EQ(s, 2u) << "the serial starts at 1";
  for (u32 b = 0; b < 32; ++b) EXPECT_EQ(hd_blk_at(b), s) << b;
  EXPECT_EQ(hd_blk_at(32), 0u);
  const u64 h = XXH3_64bits(data.data(), data.size());
  EXPECT_EQ(hd_sig(0, 1, PSMCT32, 0, 0, 64, 32), signature(u, h));
  EXPECT_EQ(hd_sig(0, 1, PSMCT32, 8, 8, 16, 16), signature(u, h)) << "any rectangle of its blocks";
  EXPECT_EQ(hd_sig(0, 1, PSMCT32, 0, 0, 64, 40), 0u) << "a block not from the upload";
  const HdLogEntry *log = hd_log_at(0);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->serial, s);
  EXPECT_EQ(log->first, 0u);
  EXPECT_EQ(log->last, 31u);
  const HdRecentUpload *r = hd_recent(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->right, 64u);
  EXPECT_EQ(r->bottom, 32u);

  // The same bytes again: unchanged, no new serial.
  GsTrxCursor c = cursor_of(u);
  hd_trx_start(&c, bytes_of(u));
  hd_trx_data(data.data(), (u32)data.size());
  EXPECT_EQ(hd_serial_now(), s);
  EXPECT_EQ(hd_mirror_stats().unchanged, 1u);

  // Cut short by the next upload's start, which finishes it: a serial of
  // its own, then the next upload's.
  upload(u, data.size() / 2);
  EXPECT_EQ(hd_serial_now(), s) << "still being hashed";
  upload({2048, 1, PSMT8, 0, 0, 16, 16});
  EXPECT_EQ(hd_blk_at(0), s + 1);
  EXPECT_EQ(hd_serial_now(), s + 2);
  EXPECT_NE(hd_sig(0, 1, PSMCT32, 0, 0, 64, 32), 0u);
}

TEST_F(HdMirror, CutShortUploadNeverGetsTheWholeHash) {
  const Up u{0, 1, PSMCT32, 0, 0, 64, 32};
  std::vector<u8> data(bytes_of(u));
  for (u8 &b : data) b = (u8)rng();
  GsTrxCursor c = cursor_of(u);
  hd_trx_start(&c, data.size());
  hd_trx_data(data.data(), (u32)data.size() / 2);
  hd_trx_finish();
  const u64 half = XXH3_64bits(data.data(), data.size() / 2) ^ (u64)(data.size() / 2 + 1) * HD_GOLDEN;
  EXPECT_EQ(hd_sig(0, 1, PSMCT32, 0, 0, 64, 32), signature(u, half));
  hd_trx_start(&c, data.size());
  hd_trx_data(data.data(), (u32)data.size());
  EXPECT_EQ(hd_sig(0, 1, PSMCT32, 0, 0, 64, 32), signature(u, XXH3_64bits(data.data(), data.size())));
  EXPECT_NE(half, XXH3_64bits(data.data(), data.size()));
  // An upload of nothing is not tracked.
  const u32 before = hd_serial_now();
  const Up none{0, 1, PSMCT32, 0, 0, 0, 32};
  GsTrxCursor n = cursor_of(none);
  hd_trx_start(&n, 0);
  hd_trx_finish();
  EXPECT_EQ(hd_serial_now(), before);
}

TEST_F(HdMirror, DrawnTargetsAndDirtyCopies) {
  upload({0, 1, PSMCT32, 0, 0, 64, 64});  // pages 0 and 1
  const u32 s = hd_serial_now();
  u32 mark = 0;
  hd_target_mark(1, 1, &mark);  // a target over page 1
  EXPECT_EQ(mark, hd_up_now());
  EXPECT_EQ(hd_serial_now(), s + 1);
  for (u32 b = 0; b < 32; ++b) EXPECT_EQ(hd_blk_at(b), s) << b;
  for (u32 b = 32; b < 64; ++b) EXPECT_EQ(hd_blk_at(b), (s + 1) | HD_DIRTY) << b;
  EXPECT_EQ(hd_log_at(0)->first, 32u);
  EXPECT_EQ(hd_log_at(0)->last, 63u);
  // Marked once between two recorded writes.
  hd_target_mark(1, 1, &mark);
  EXPECT_EQ(hd_serial_now(), s + 1);
  // A target past the end of memory stops at the last block.
  u32 mark2 = 0;
  hd_target_mark(511, 600, &mark2);
  EXPECT_EQ(hd_blk_at(HD_BLOCKS - 1), (s + 2) | HD_DIRTY);

  // A copy from the drawn page is not mirrored: its destination is dirty.
  memset(gs_mem + 100 * GS_PAGE_BYTES, 0x5A, GS_PAGE_BYTES);
  const u32 ops = hd_mirror_stats().ops;
  hd_copy(bitblt(32, 1, PSMCT32, 100 * 32, 1, PSMCT32), trxpos(0, 0, 0, 0), trxreg(64, 32));
  EXPECT_EQ(hd_mirror_stats().ops, ops);
  EXPECT_EQ(hd_blk_at(100 * 32) & HD_DIRTY, HD_DIRTY);
  EXPECT_EQ(gs_mem[100 * GS_PAGE_BYTES], 0x5A) << "the mirror copied a dirty source";
  // From the clean page: mirrored, destination clean under a new serial.
  hd_copy(bitblt(0, 1, PSMCT32, 101 * 32, 1, PSMCT32), trxpos(0, 0, 0, 0), trxreg(64, 32));
  EXPECT_EQ(hd_mirror_stats().ops, ops + 1);
  hd_msync();
  EXPECT_EQ(hd_blk_at(101 * 32), hd_serial_now());
  EXPECT_EQ(memcmp(gs_mem, gs_mem + 101 * GS_PAGE_BYTES, GS_PAGE_BYTES), 0);
  u32 lo, hi;
  EXPECT_EQ(hd_rect_blocks(101 * 32, 1, PSMCT32, 0, 0, 64, 32, 0, hd_serial_now(), &lo, &hi), 0);
  EXPECT_EQ(lo, 101u * 32);
  EXPECT_EQ(hi, 101u * 32 + 31);
  EXPECT_EQ(hd_rect_blocks(101 * 32, 1, PSMCT32, 0, 0, 64, 32, 0, hd_serial_now() - 1, &lo, &hi), 1) << "newer";
  EXPECT_EQ(hd_rect_blocks(32, 1, PSMCT32, 0, 0, 8, 8, 0, hd_serial_now(), &lo, &hi), 1) << "dirty";
}

TEST_F(HdMirror, BlockNumbersAndSizes) {
  const struct {
    u32 psm, bw, bh;
  } dims[] = {{PSMT4, 32, 16}, {PSMT8, 16, 16}, {PSMCT16, 16, 8}, {PSMCT16S, 16, 8}, {PSMZ16, 16, 8},
              {PSMCT32, 8, 8}, {PSMCT24, 8, 8}, {PSMZ32, 8, 8},   {PSMT8H, 8, 8}};
  for (const auto &d : dims) {
    u32 w, h;
    hd_block_dims(d.psm, &w, &h);
    EXPECT_EQ(w, d.bw) << d.psm;
    EXPECT_EQ(h, d.bh) << d.psm;
    // Every pixel of a block is in the block of its corner.
    for (u32 y = 0; y < 64; y += h)
      for (u32 x = 0; x < 128; x += w)
        for (u32 p = 0; p < w * h; p += 7)
          ASSERT_EQ(hd_blk_of(100, 2, d.psm, x + p % w, y + p / w), hd_blk_of(100, 2, d.psm, x, y)) << d.psm;
  }
  EXPECT_EQ(hd_blk_of(0, 1, PSMCT32, 8, 0), 1u);
  EXPECT_EQ(hd_blk_of(0, 1, PSMCT32, 0, 8), 2u);
  EXPECT_EQ(hd_blk_of(64, 1, PSMT8, 16, 0), 65u);
}

}  // namespace
