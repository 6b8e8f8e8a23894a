// Uploads in every format, local copies, and the pixel reader other modules
// use: the GS memory operations every renderer shares.
#include "platform/gs/gs_mem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gs/gs.h"
#include "support/gs_scene.h"

namespace {

// SetUp runs before each test and zeroes the whole of GS memory, so a test may read 0 as proof
// that a pixel was not written. Tests that loop over several formats repeat the memset themselves,
// because the fixture clears only once per test.
class GsMemOps : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(gs_mem, 0, GS_MEM_BYTES);
    gs_set_workers_for_tests(0);
  }
};

// Value-initialising the cursor puts its progress (x, y) and any other state at zero, so it
// describes a transfer that has not begun. x, y, w and h are in pixels. The same cursor must be
// passed to successive gs_trx_write calls when an upload comes in pieces.
GsTrxCursor cursor(u32 dbp, u32 dbw, u32 dpsm, u32 x, u32 y, u32 w, u32 h) {
  GsTrxCursor c{};
  c.dbp = dbp;
  c.dbw = dbw;
  c.dpsm = dpsm;
  c.dsax = x;
  c.dsay = y;
  c.rrw = w;
  c.rrh = h;
  return c;
}

// Returns the stored bits without colour conversion: a PSMCT16 pixel comes back as its halfword,
// whereas gs_read_pixel32 widens it to 32 bits.
u32 raw(u32 psm, u32 bp, u32 bw, u32 x, u32 y) { return gs_pixel_read(psm, bp, bw, x, y); }

TEST_F(GsMemOps, ReadPixel32ByFormat) {
  struct Row {
    u32 psm, stored, expect;
  };
  // The 16-bit colour formats widen each 5-bit channel by a shift of 3 and move bit 15 to bit 31:
  // 0x801F has red 0x1F, giving 0xF8, plus the top bit, so 0x800000F8. 16-bit depth stays as
  // stored. The H formats pick their bits from the top byte of the word, and the unknown format
  // 0x3F reads 0 although its word is filled.
  static const Row rows[] = {
      {PSMCT32, 0x11223344, 0x11223344}, {PSMCT24, 0x11223344, 0x11223344},  // whole word, no masking
      {PSMZ32, 0x99887766, 0x99887766},  {PSMZ24, 0x99887766, 0x99887766},
      {PSMCT16, 0x801F, 0x800000F8},     {PSMCT16S, 0x7C00, 0x00F80000},
      {PSMZ16, 0x801F, 0x801F},          {PSMZ16S, 0x1234, 0x1234},
      {PSMT8, 0xAB, 0xAB},               {PSMT4, 0xC, 0xC},
      {PSMT8H, 0xAB000000, 0xAB},        {PSMT4HL, 0xAB000000, 0xB},
      {PSMT4HH, 0xAB000000, 0xA},        {0x3F, 0x11111111, 0},
  };
  for (const Row &r : rows) {
    memset(gs_mem, 0, GS_MEM_BYTES);
    u32 *w = reinterpret_cast<u32 *>(gs_mem);
    // Formats that occupy part of a 32-bit word get the whole word stored directly. gs_pixel_write
    // would keep the neighbouring bits at 0, and the 24-bit rows could not show that the top byte
    // is returned too.
    switch (r.psm) {
      case PSMCT24: w[gs_addr32(64, 2, 9, 7, false)] = r.stored; break;
      case PSMZ24: w[gs_addr32(64, 2, 9, 7, true)] = r.stored; break;
      case PSMT8H:
      case PSMT4HL:
      case PSMT4HH: w[gs_addr32(64, 2, 9, 7, false)] = r.stored; break;
      case 0x3F: w[gs_addr32(64, 2, 9, 7, false)] = r.stored; break;
      default: gs_pixel_write(r.psm, 64, 2, 9, 7, r.stored); break;
    }
    EXPECT_EQ(gs_read_pixel32(64, 2, r.psm, 9, 7), r.expect) << std::hex << r.psm;
  }
  // Pixel (8, 0) opens block 1, and a block holds 64 words.
  EXPECT_EQ(gs_addr32_ct(0, 1, 8, 0), 64u);
  EXPECT_EQ(gs_addr4_t4(0, 2, 1, 0), gs_addr4(0, 2, 1, 0));
}

TEST_F(GsMemOps, UploadsInEveryFormatLandPixelByPixel) {
  struct Row {
    u32 psm;
    u32 bytes_per_4px;  // bytes for four pixels
    u32 mask;           // stored bits
  };
  static const Row rows[] = {
      {PSMCT32, 16, 0xFFFFFFFF}, {PSMZ32, 16, 0xFFFFFFFF}, {PSMCT24, 12, 0xFFFFFF}, {PSMZ24, 12, 0xFFFFFF},
      {PSMCT16, 8, 0xFFFF},      {PSMCT16S, 8, 0xFFFF},    {PSMZ16, 8, 0xFFFF},     {PSMZ16S, 8, 0xFFFF},
      {PSMT8, 4, 0xFF},          {PSMT8H, 4, 0xFF},        {PSMT4, 2, 0xF},         {PSMT4HL, 2, 0xF},
      {PSMT4HH, 2, 0xF},
  };
  // The rectangle starts off an 8-pixel boundary and crosses both column 32 and row 8. Its 180
  // pixels are a multiple of 4, so the byte count divides exactly: 90 bytes at 4 bits, 540 at 24.
  const u32 W = 20, H = 9, X = 30, Y = 5;
  for (const Row &r : rows) {
    memset(gs_mem, 0, GS_MEM_BYTES);
    std::vector<u8> data(W * H * r.bytes_per_4px / 4);
    zt::Lcg g(r.psm);
    for (auto &b : data) b = (u8)g.next();
    GsTrxCursor c = cursor(0x400, 2, r.psm, X, Y, W, H);
    gs_trx_write(&c, data.data(), (u32)data.size());
    // The cursor's y counts finished rows from the top of the rectangle, so it ends at 9 and not
    // at 5 + 9.
    EXPECT_EQ(c.y, H) << r.psm;
    for (u32 i = 0; i < W * H; ++i) {
      u32 v;
      // Rebuilds pixel i from the stream independently of the uploader. Bytes are little-endian,
      // and at 4 bits the low nibble comes first, so pixel 1 is the high nibble of byte 0.
      switch (r.bytes_per_4px) {
        case 16: memcpy(&v, &data[i * 4], 4); break;
        case 12: v = data[i * 3] | data[i * 3 + 1] << 8 | data[i * 3 + 2] << 16; break;
        case 8: v = data[i * 2] | data[i * 2 + 1] << 8; break;
        case 4: v = data[i]; break;
        default: v = (data[i / 2] >> ((i & 1) * 4)) & 0xF; break;
      }
      ASSERT_EQ(raw(r.psm, 0x400, 2, X + i % W, Y + i / W), v & r.mask) << r.psm << " pixel " << i;
    }
    // Nothing outside the rectangle.
    EXPECT_EQ(raw(r.psm, 0x400, 2, X - 1, Y), 0u) << r.psm;
    EXPECT_EQ(raw(r.psm, 0x400, 2, X + W, Y + H - 1), 0u) << r.psm;
  }
}

TEST_F(GsMemOps, ThirtyTwoBitRunsLandWhereSinglePixelsWould) {
  // Runs and 8-pixel groups, for starts and widths on and off the group
  // boundaries, pieces of odd sizes, and a row that wraps at column 2047.
  static const u32 xs[] = {0, 3, 13, 2040};
  static const u32 widths[] = {1, 7, 9, 16, 37};
  // One pixel, nine pixels, and more than the largest upload (37 x 3 x 4 = 444 bytes), which
  // therefore goes in a single call. The pieces actually sent are whole words, since a partial
  // CT32 word would be dropped.
  static const u32 pieces[] = {4, 36, 4095};
  for (u32 x : xs)
    for (u32 w : widths)
      for (u32 piece : pieces) {
        const u32 h = 3;
        std::vector<u8> data(w * h * 4);
        zt::Lcg g(x * 131 + w * 7 + piece);
        // Setting bit 0 makes every byte nonzero, so a pixel that was skipped and still reads 0
        // cannot match by chance.
        for (auto &b : data) b = (u8)(g.next() | 1);
        memset(gs_mem, 0, GS_MEM_BYTES);
        // A buffer width of 32 is 32 x 64 = 2048 pixels, so the column mask 2047 used below stays
        // within one buffer row.
        GsTrxCursor c = cursor(0, 32, PSMCT32, x, 100, w, h);
        for (u32 at = 0; at < data.size(); at += piece) {
          u32 n = (u32)data.size() - at < piece ? (u32)data.size() - at : piece;
          gs_trx_write(&c, &data[at], n);
        }
        for (u32 i = 0; i < w * h; ++i) {
          u32 v;
          memcpy(&v, &data[i * 4], 4);
          ASSERT_EQ(raw(PSMCT32, 0, 32, (x + i % w) & 2047, 100 + i / w), v)
              << "x " << x << " w " << w << " piece " << piece << " pixel " << i;
        }
        // The step of 4 visits just rows 99 and 103, directly above and below the uploaded rows
        // 100 to 102.
        for (u32 y = 99; y <= 103; y += 4)
          for (u32 i = 0; i < w; ++i) ASSERT_EQ(raw(PSMCT32, 0, 32, (x + i) & 2047, y), 0u);
        EXPECT_EQ(raw(PSMCT32, 0, 32, (x + w) & 2047, 100), 0u);
        // For x = 0 the unsigned subtraction wraps, and the mask turns it into column 2047.
        EXPECT_EQ(raw(PSMCT32, 0, 32, (x - 1) & 2047, 100), 0u);
      }
}

TEST_F(GsMemOps, PiecesCarryPartialPixelsAndDropBrokenOnes) {
  // CT24 in pieces of 4 bytes: pixels straddling pieces are completed.
  std::vector<u8> d24(8 * 3);
  for (u32 i = 0; i < d24.size(); ++i) d24[i] = (u8)(i + 1);
  GsTrxCursor c = cursor(0, 1, PSMCT24, 0, 0, 8, 1);
  // Pixel 1 is bytes 3 to 5: byte 3 ends the first piece and bytes 4 and 5 open the second, so the
  // cursor has to hold the leftover between calls.
  for (u32 at = 0; at < d24.size(); at += 4) gs_trx_write(&c, &d24[at], 4);
  for (u32 i = 0; i < 8; ++i)
    EXPECT_EQ(raw(PSMCT24, 0, 1, i, 0), (u32)(3 * i + 1) | (3 * i + 2) << 8 | (3 * i + 3) << 16) << i;
  // A 16-bit piece of odd length loses its last byte; the next piece starts
  // a new halfword.
  GsTrxCursor h = cursor(0x100, 1, PSMCT16, 0, 0, 4, 1);
  const u8 a[3] = {0x11, 0x22, 0x33}, b[4] = {0x44, 0x55, 0x66, 0x77};
  gs_trx_write(&h, a, 3);
  gs_trx_write(&h, b, 4);
  EXPECT_EQ(raw(PSMCT16, 0x100, 1, 0, 0), 0x2211u);
  // Had 0x33 been carried over, this pixel would read 0x4433.
  EXPECT_EQ(raw(PSMCT16, 0x100, 1, 1, 0), 0x5544u);
  EXPECT_EQ(raw(PSMCT16, 0x100, 1, 2, 0), 0x7766u);
  // A CT32 piece ending inside a word drops the partial word.
  GsTrxCursor w = cursor(0x200, 1, PSMCT32, 0, 0, 4, 1);
  const u8 six[6] = {1, 2, 3, 4, 5, 6};
  gs_trx_write(&w, six, 6);
  EXPECT_EQ(w.x, 1u);
  // Data beyond the rectangle is ignored.
  GsTrxCursor e = cursor(0x300, 1, PSMT8, 0, 0, 2, 1);
  const u8 three[3] = {9, 8, 7};
  gs_trx_write(&e, three, 3);
  // A cursor that ran on into a second row would have put the third byte, 7, here.
  EXPECT_EQ(raw(PSMT8, 0x300, 1, 0, 1), 0u);
  EXPECT_EQ(raw(PSMT8, 0x300, 1, 1, 0), 8u);
}

TEST_F(GsMemOps, UploadWiderThanTheSpaceToColumn2047WrapsToColumn0) {
  for (u32 psm : {PSMCT32, PSMT8}) {
    memset(gs_mem, 0, GS_MEM_BYTES);
    const u32 bpp = psm == PSMCT32 ? 4 : 1;
    std::vector<u8> data(16 * bpp);
    // Only the low byte of a CT32 pixel is set and the rest stays 0, so i + 1 is the expected
    // value for both formats.
    for (u32 i = 0; i < 16; ++i) data[i * bpp] = (u8)(i + 1);
    GsTrxCursor c = cursor(0, 32, psm, 2040, 4, 16, 1);
    gs_trx_write(&c, data.data(), (u32)data.size());
    for (u32 i = 0; i < 16; ++i) EXPECT_EQ(raw(psm, 0, 32, (2040 + i) & 2047, 4), i + 1) << psm << " " << i;
  }
}

TEST_F(GsMemOps, LocalCopies) {
  // These helpers pack the 64-bit register values that gs_local_copy takes. Fields are widened to
  // u64 before the shift, because shifting a u32 by 32 or more is undefined.
  auto bitblt = [](u32 sbp, u32 sbw, u32 spsm, u32 dbp, u32 dbw, u32 dpsm) {
    return (u64)sbp | (u64)sbw << 16 | (u64)spsm << 24 | (u64)dbp << 32 | (u64)dbw << 48 | (u64)dpsm << 56;
  };
  auto pos = [](u32 sx, u32 sy, u32 dx, u32 dy) { return (u64)sx | (u64)sy << 16 | (u64)dx << 32 | (u64)dy << 48; };
  auto reg = [](u32 w, u32 h) { return (u64)w | (u64)h << 32; };
  // Numbers an 8 x 8 square at (10, 10) from 1 to 64 row by row, so a value tells which source
  // pixel it came from.
  auto fill = [](u32 psm) {
    for (u32 y = 0; y < 8; ++y)
      for (u32 x = 0; x < 8; ++x) gs_pixel_write(psm, 0, 1, 10 + x, 10 + y, 1 + x + y * 8);
  };
  // Onto itself shifted by one pixel in either direction: no smearing.
  for (int dir : {-1, 1}) {
    memset(gs_mem, 0, GS_MEM_BYTES);
    fill(PSMCT32);
    // With dir = 1, a copy that read its own output would find 1 at (11, 11) in place of the
    // original 10 and spread it down the diagonal.
    gs_local_copy(bitblt(0, 1, 0, 0, 1, 0), pos(10, 10, 10 + dir, 10 + dir), reg(8, 8));
    for (u32 y = 0; y < 8; ++y)
      for (u32 x = 0; x < 8; ++x) ASSERT_EQ(raw(PSMCT32, 0, 1, 10 + dir + x, 10 + dir + y), 1 + x + y * 8) << dir;
  }
  // Between formats: T8 into T4 keeps the low nibble; CT16 raw halfwords.
  memset(gs_mem, 0, GS_MEM_BYTES);
  fill(PSMT8);
  gs_local_copy(bitblt(0, 1, PSMT8, 0x800, 2, PSMT4), pos(10, 10, 0, 0), reg(8, 8));
  // Source pixel (3, 2) holds 20, which is 0x14, so 4 remains.
  EXPECT_EQ(raw(PSMT4, 0x800, 2, 3, 2), (1 + 3 + 16) & 0xFu);
  memset(gs_mem, 0, GS_MEM_BYTES);
  gs_pixel_write(PSMCT16, 0, 1, 1, 1, 0x8421);
  gs_local_copy(bitblt(0, 1, PSMCT16, 0x40, 1, PSMCT16S), pos(1, 1, 5, 6), reg(1, 1));
  EXPECT_EQ(raw(PSMCT16S, 0x40, 1, 5, 6), 0x8421u);
  // More than 1,048,576 pixels, or no rows: nothing.
  memset(gs_mem, 0, GS_MEM_BYTES);
  fill(PSMCT32);
  // 1025 x 1024 is 1,049,600 pixels, just over the limit. The 1024 x 1024 copy further down is
  // exactly at it and must still run.
  gs_local_copy(bitblt(0, 1, 0, 0x1000, 16, 0), pos(10, 10, 0, 0), reg(1025, 1024));
  gs_local_copy(bitblt(0, 1, 0, 0x1000, 16, 0), pos(10, 10, 0, 0), reg(8, 0));
  EXPECT_EQ(raw(PSMCT32, 0x1000, 16, 0, 0), 0u);
  gs_local_copy(bitblt(0, 1, 0, 0x1000, 16, 0), pos(10, 10, 0, 0), reg(1024, 1024));
  EXPECT_EQ(raw(PSMCT32, 0x1000, 16, 0, 0), 1u);
}
}  // namespace
