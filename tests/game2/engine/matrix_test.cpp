// The current matrix in VF27-VF30: set forms, multiply forms and applying it.
#include "game2/engine/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/console/vu0.h"

namespace {

const ZglCurMatrix IDENTITY = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

TEST(Game2CurMatrix, TranslateThenApplyMovesPointsNotDirections) {
  const ZglCurVector t = {{10, 20, 30, 0}};
  zglCurSetTranslate(&t);
  ZglCurVector out;
  const ZglCurVector p = {{1, 2, 3, 1}}, d = {{1, 2, 3, 0}};
  zglCurApplyVector(&out, &p);
  EXPECT_EQ(out.v[0], 11);
  EXPECT_EQ(out.v[1], 22);
  EXPECT_EQ(out.v[2], 33);
  EXPECT_EQ(out.v[3], 1);
  EXPECT_EQ(pc_vu0.vf[2][0], 11);  // left in VF2
  zglCurApplyVector(&out, &d);
  EXPECT_EQ(out.v[0], 1);
  EXPECT_EQ(out.v[2], 3);
  // The template keeps it: the current matrix's row 3.
  EXPECT_EQ(pc_vu0.vf[30][1], 20);
}

TEST(Game2CurMatrix, RotateZByAQuarterTurnsXIntoY) {
  zglCurMatrixSet(&IDENTITY);
  zglCurMulRotateZ(float(M_PI / 2));
  ZglCurVector out;
  const ZglCurVector x = {{1, 0, 0, 1}};
  zglCurApplyVector(&out, &x);
  EXPECT_NEAR(out.v[0], 0, 1e-6);
  EXPECT_NEAR(out.v[1], 1, 1e-6);
  EXPECT_NEAR(out.v[2], 0, 1e-6);
  EXPECT_EQ(out.v[3], 1);
}

TEST(Game2CurMatrix, InverseScaleKeepsTheEarlierValueForAZeroComponent) {
  zglCurMatrixSet(&IDENTITY);
  const ZglCurVector five = {{5, 5, 5, 0}}, v = {{2, 0, 4, 0}};
  zglCurMulInvScaleXYZ(&five);
  zglCurMatrixSet(&IDENTITY);
  zglCurMulInvScaleXYZ(&v);
  ZglCurMatrix m;
  zglCurMatrixGet(&m);
  EXPECT_FLOAT_EQ(m.m[0][0], 0.5f);
  EXPECT_FLOAT_EQ(m.m[1][1], 0.2f);
  EXPECT_FLOAT_EQ(m.m[2][2], 0.25f);
  // VF2-VF5 hold the rows computed last.
  EXPECT_FLOAT_EQ(pc_vu0.vf[3][1], 0.2f);
}

TEST(Game2CurMatrix, MultiplyPutsTheNewMatrixFirst) {
  const ZglCurVector t = {{1, 0, 0, 0}};
  zglCurSetTranslate(&t);  // current: translate by x 1
  zglCurMulScale(2);       // current = scale x translate: scale first, then move
  ZglCurVector out;
  const ZglCurVector p = {{1, 1, 1, 1}};
  zglCurApplyVector(&out, &p);
  EXPECT_EQ(out.v[0], 3);
  EXPECT_EQ(out.v[1], 2);
}

}  // namespace
