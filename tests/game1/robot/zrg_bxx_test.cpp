/*
 * Checks the base-2 logarithm of texel counts and the packing of a picture's fields into a PS2
 * TEX0 value, which is taken apart again field by field; input that cannot be handled must give 0
 * and a report.
 */
#include "game1/robot/zrg_bxx.h"

#include <gtest/gtest.h>

#include "game1/robot/rg_error.h"

namespace {

// n must be below 64, since the mask shifts a 64-bit one by n.
u32 bits(u64 v, u32 shift, u32 n) { return (u32)((v >> shift) & ((1ull << n) - 1)); }

TEST(ZrgBxx, Log2OfTexelCounts) {
  static const struct {
    // k is the logarithm rounded up, but at least 1: 5 gives 3 and 1 gives 1.
    u32 n, k;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {256, 8}, {257, 9}, {4096, 12}};
  rg_report_reset_for_tests();
  for (const auto &c : cases) EXPECT_EQ(_Log2(c.n), c.k) << c.n;
  EXPECT_EQ(rg_report_count(), 0);
  EXPECT_EQ(_Log2(4097), 0u);
  EXPECT_STREQ(rg_report_last(), "log2 error 4097");
  EXPECT_EQ(_Log2(0), 0u);
  EXPECT_EQ(rg_report_count(), 2);
}

TEST(ZrgBxx, Tex0FieldsByPixelSize) {
  static const struct {
    s32 bpp;
    u32 psm, tbw;
  } cases[] = {{4, 0x14, 1}, {8, 0x13, 2}, {16, 0x02, 4}, {24, 0x01, 8}, {32, 0x00, 8}};
  for (const auto &c : cases) {
    const ZrgBxxTexFields pic = {c.bpp, 1, 2, 4, 8, 1, 0x20};
    const u64 t = ZrgBxxPs2Tex0(&pic);
    EXPECT_EQ(bits(t, 0, 14), 0x3800u);
    EXPECT_EQ(bits(t, 14, 6), c.tbw) << c.bpp;
    EXPECT_EQ(bits(t, 20, 6), c.psm) << c.bpp;
    // TW is the logarithm of the width, TBW * 64 texels: a TBW of 4 means 256 texels and gives 8.
    EXPECT_EQ(bits(t, 26, 4), c.tbw == 1 ? 6u : c.tbw == 2 ? 7u : c.tbw == 4 ? 8u : 9u);
    EXPECT_EQ(bits(t, 30, 4), 1u);  // one texel high: TH 1
    EXPECT_EQ(bits(t, 34, 1), 1u);
    EXPECT_EQ(bits(t, 35, 2), 0u);
    EXPECT_EQ(bits(t, 37, 14), 0x3820u);
    EXPECT_EQ(bits(t, 51, 10), 0u);
    EXPECT_EQ(bits(t, 61, 3), 1u);
  }
  rg_report_reset_for_tests();
  const ZrgBxxTexFields odd = {12, 1, 2, 4, 8, 16, 0};
  EXPECT_EQ(ZrgBxxPs2Tex0(&odd), 0u);
  EXPECT_STREQ(rg_report_last(), "unknown BPP type 12");
  const ZrgBxxTexFields muri = {-8, 1, 2, 4, 8, 16, 0};
  EXPECT_EQ(ZrgBxxPs2Tex0(&muri), 0u);
  EXPECT_STREQ(rg_report_last(), "muri");
}

}  // namespace
