// The HUD's sprite writers: each sprite's two corners at the HUD's depth,
// grey unless given a colour, and its texels from the origin to one past
// the size (single-origin forms) or to the corner given.
#include "common/battle/hud_sprite.h"

#include <gtest/gtest.h>

#include "support/console_memory.h"

namespace {

struct Case {
  const char *what;
  void (*put)(sGrGp *gp);
  u32 rgba[4];
  u32 uv0[2], uv1[2];  // texels
  s32 p0[2], p1[2];    // pixels
};

const Case kCases[] = {
    {"grey from one origin", [](sGrGp *gp) { menuStatSprite(gp, 10, 20, 18, 12, 30, 40); },
     {128, 128, 128, 128}, {30, 40}, {49, 53}, {10, 20}, {28, 32}},
    {"coloured from one origin", [](sGrGp *gp) { menuStatSpriteRGB(gp, 0, 0, 8, 4, 2, 3, {255, 96, 7, 64}); },
     {255, 96, 7, 64}, {2, 3}, {11, 8}, {0, 0}, {8, 4}},
    {"grey by two corners, mirrored", [](sGrGp *gp) { menuStatSprite2(gp, 100, 50, 40, 80, 240, 160, 200, 240); },
     {128, 128, 128, 128}, {240, 160}, {200, 240}, {100, 50}, {140, 130}},
    {"coloured by two corners",
     [](sGrGp *gp) { menuStatSprite2RGB(gp, -4, 447, 15, 22, 45, 106, 60, 128, {1, 2, 3, 4}); },
     {1, 2, 3, 4}, {45, 106}, {60, 128}, {-4, 447}, {11, 469}},
};

TEST(HudSprite, CornersDepthColourAndTexelsOfEachWriter) {
  ASSERT_TRUE(zt::console_windows());
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    sGrGp gp;
    grGpInit(&gp);
    grOpenSpr(&gp);
    c.put(&gp);
    grCloseSpr(&gp);
    ASSERT_EQ(gp.n, 7u);
    EXPECT_EQ(gp.p[0].lo & 0x7FFF, 2u) << "two vertices in the block";
    const u32 *w = (const u32 *)gp.p;
    for (int k = 0; k < 2; ++k) {
      const u32 *uv = w + 4 * (1 + 3 * k), *col = uv + 4, *xyz = col + 4;
      EXPECT_EQ(uv[0], 16 * (k ? c.uv1[0] : c.uv0[0])) << k;
      EXPECT_EQ(uv[1], 16 * (k ? c.uv1[1] : c.uv0[1])) << k;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(col[i], c.rgba[i]) << k;
      EXPECT_EQ((s32)xyz[0], 16 * ((k ? c.p1[0] : c.p0[0]) + 1792)) << k;
      EXPECT_EQ((s32)xyz[1], 16 * ((k ? c.p1[1] : c.p0[1]) + 1824)) << k;
      EXPECT_EQ(xyz[2], 0xFFFFFCu) << "the HUD's depth";
      EXPECT_EQ(xyz[3], 0u);
    }
  }
}

}  // namespace
