// The circle shadow's texture and palette block as both renderers send them.
#include "common/screen/circle_shadow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/console/gif_tag.h"

namespace {

// Shared by the tests, so each one builds the block it reads first.
alignas(16) u128 image[CIRCLE_SHADOW_IMAGE_QWC];
alignas(16) u128 clut[CIRCLE_SHADOW_CLUT_QWC];

// Texels are one byte each, in rows of 64, after two header quadwords: texel(48, 32) is byte 32 *
// 64 + 48 = 2096 of the picture.
u8 texel(u32 x, u32 y) { return ((const u8 *)&image[2])[y * 64 + x]; }

TEST(CircleShadow, TheImageGoesAsItStandsBehindItsHeaders) {
  circle_shadow_image(image, 31.0f);
  // The transfer counts the GIF tag as well as the picture: 1 + 64 * 64 / 16 = 257 quadwords.
  EXPECT_EQ(image[0].hi >> 32, u64(vif_code(VIF_CMD_DIRECT, 0, 257)));
  EXPECT_EQ(image[0].lo, 0u);
  EXPECT_EQ(gif_tag_nloop(image[1].lo), 256u);
  EXPECT_EQ(gif_tag_flg(image[1].lo), u32(GIF_FLG_IMAGE));
  EXPECT_TRUE(image[1].lo & 0x8000) << "EOP";
}

TEST(CircleShadow, TexelsFadeFromTheDeepestIndexAtTheCentreToZero) {
  for (const f32 deepest : {14.0f, 31.0f}) {
    SCOPED_TRACE(deepest);
    circle_shadow_image(image, deepest);
    const u8 top = u8(deepest);
    EXPECT_EQ(texel(32, 32), top);
    // The fade starts 1 out from the centre and runs over 31, so at 16 out 15/31 of the depth is
    // gone: 31 leaves 16, and 14 leaves about 7.2.
    EXPECT_EQ(texel(33, 32), top) << "within 1 of the centre";
    EXPECT_EQ(texel(32, 31), top);
    EXPECT_EQ(texel(0, 0), 0u);
    EXPECT_EQ(texel(63, 63), 0u);
    EXPECT_EQ(texel(32, 0), 0u) << "32 out";
    // Half-way out (d 16): about half the depth.
    EXPECT_NEAR(texel(48, 32), (1 - 15.0 / 31) * deepest, 1.0);
    u32 above = 0;
    for (u32 y = 0; y < 64; ++y)
      for (u32 x = 0; x < 64; ++x) above += texel(x, y) > top;
    EXPECT_EQ(above, 0u);
    // The centre is texel 32, so x pairs with 64 - x: 33 with 31, 63 with 1. Column 0 has no
    // partner.
    for (u32 x = 33; x < 64; ++x) {
      EXPECT_LE(texel(x, 32), texel(x - 1, 32)) << "outward from the centre, x " << x;
      EXPECT_EQ(texel(x, 32), texel(64 - x, 32)) << "mirrored about the centre, x " << x;
      EXPECT_EQ(texel(32, x), texel(x, 32)) << "the same along both axes";
    }
  }
}

TEST(CircleShadow, ThePaletteBlockIsSixtySixQuadwordsOfZeros) {
  // All bits set beforehand, so an entry reads zero only if the builder cleared it.
  for (u128 &q : clut) q = u128{~0ull, ~0ull};
  circle_shadow_clut(clut);
  EXPECT_EQ(clut[0].hi >> 32, u64(vif_code(VIF_CMD_DIRECT, 0, 65)));
  EXPECT_EQ(gif_tag_nloop(clut[1].lo), 64u);
  EXPECT_EQ(gif_tag_flg(clut[1].lo), u32(GIF_FLG_IMAGE));
  const u32 *e = circle_shadow_clut_entries(clut);
  EXPECT_EQ(e, (const u32 *)&clut[2]);
  for (u32 i = 0; i < CIRCLE_SHADOW_CLUT_ENTRIES; ++i) EXPECT_EQ(e[i], 0u) << i;
}

// The exchange is its own inverse: 40 is 8 into the second 32 and goes to 48, and 48 goes back to
// 40.
TEST(CircleShadow, PaletteSlotsExchangeTheSecondAndThirdEightOfEach32) {
  const u32 cases[][2] = {{0, 0}, {7, 7}, {8, 16}, {15, 23}, {16, 8}, {23, 15}, {24, 24}, {31, 31},
                          {40, 48}, {48, 40}, {255, 255}};
  for (const auto &c : cases) EXPECT_EQ(circle_shadow_clut_slot(c[0]), c[1]) << c[0];
}

}  // namespace
