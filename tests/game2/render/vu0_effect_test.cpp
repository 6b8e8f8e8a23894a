// The effect matrix in VF26-VF29.
#include "game2/render/vu0_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/math/cur_matrix.h"
#include "game2/effect/sef_track.h"
#include "platform/console/vu0.h"

namespace {

// A temporary's address, valid for the call it is passed to.
const ZglVector *ptr(const ZglVector &v) { return &v; }

const f32 (*effect())[4] { return pc_vu0.vf + VU0_EFFECT_M; }

// p x M.
ZglVector through_m(const ZglVector &p) {
  ZglVector r;
  cmn_row_times(&r.x, &p.x, effect());
  return r;
}

TEST(Game2Vu0Effect, RotationsSetAndTurnTheEffectMatrix) {
  vu0SetCurrentRotationZ(1.5707964f);
  const ZglVector p = through_m({1, 0, 0, 1});
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, 1, 1e-6f);
  EXPECT_NEAR(p.z, 0, 1e-6f);
  EXPECT_EQ(p.w, 1.0f);

  vu0SetCurrentRotationYXZ(ptr(ZglVector{0.3f, 0.5f, -0.2f, 0}));
  f32 before[4][4];
  memcpy(before, effect(), sizeof before);
  vu0RotateCurrentX(0.0f);
  vu0RotateCurrentXYZ(ptr(ZglVector{0, 0, 0, 0}));
  EXPECT_EQ(memcmp(before, effect(), sizeof before), 0);

  // Turning after setting applies the turn first: (0, 1, 0) about x by
  // pi/2 to (0, 0, 1), then about y by pi/2 to (1, 0, 0).
  vu0SetCurrentRotationY(1.5707964f);
  vu0RotateCurrentX(1.5707964f);
  const ZglVector q = through_m({0, 1, 0, 0});
  EXPECT_NEAR(q.x, 1, 1e-6f);
  EXPECT_NEAR(q.y, 0, 1e-6f);
  EXPECT_NEAR(q.z, 0, 1e-6f);
}

TEST(Game2Vu0Effect, ProductsOnEitherSideAndTranslation) {
  const ZglMatrix s2 = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
  const ZglMatrix move = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}}};
  vu0SetCurrentRotationZ(0);
  vu0CurMatrixMul(&move);  // M = move
  vu0CurMatrixMul(&s2);    // scale first, then move
  ZglVector p = through_m({1, 0, 0, 1});
  EXPECT_EQ(p.x, 7.0f);
  vu0SetCurrentRotationZ(0);
  vu0CurMatrixMul(&move);
  vu0CurMatrixMulRight(&s2);  // move first, then scale
  p = through_m({1, 0, 0, 1});
  EXPECT_EQ(p.x, 12.0f);
  vu0TranslateCurrent(ptr(ZglVector{0, 1, 0, 1}));
  p = through_m({1, 0, 0, 1});
  EXPECT_EQ(p.y, 1.0f);
  // Row 3 := p x M: a move in M's own frame.
  vu0SetCurrentRotationZ(1.5707964f);
  vu0TransformPoint(ptr(ZglVector{2, 0, 0, 1}));
  EXPECT_NEAR(effect()[3][1], 2.0f, 1e-6f);
  EXPECT_EQ(effect()[3][3], 1.0f);
  // Rows 0-2 only.
  vu0CurMatrixMulRows3(&s2);
  EXPECT_NEAR(effect()[0][1], 2.0f, 1e-6f);
  EXPECT_NEAR(effect()[3][1], 2.0f, 1e-6f);
}

TEST(Game2Vu0Effect, RotationFromDirection) {
  ZglMatrix out;
  memset(&out, 0x55, sizeof out);
  const ZglVector a = {1, 2, 3, 1};
  EXPECT_EQ(vu0SetRotationFromDirection(&out, &a, &a), 0);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.m[r][i], r == i ? 1.0f : 0.0f);
  // A -0.0 component counts as a direction.
  const ZglVector z = {0, 0, 0, 1}, mz = {-0.0f, 0, 0, 1};
  EXPECT_EQ(vu0SetRotationFromDirection(&out, &mz, &z), 1);  // -0 - 0 = -0
  // From a point straight along +z of the target: no turn.
  const ZglVector from = {0, 0, 5, 1}, to = {0, 0, 0, 1};
  EXPECT_EQ(vu0SetRotationFromDirection(&out, &from, &to), 1);
  EXPECT_NEAR(out.m[2][2], 1.0f, 1e-6f);
  EXPECT_EQ(memcmp(&out, effect(), sizeof out), 0);
}

TEST(Game2Vu0Effect, NormaliseInVf20AndCopies) {
  vu0NormalizeVector(ptr(ZglVector{0, 3, 4, 7}));
  const f32 *v = pc_vu0.vf[VU0_EFFECT_NORMAL];
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_NEAR(v[1], 0.6f, 1e-7f);
  EXPECT_NEAR(v[2], 0.8f, 1e-7f);
  EXPECT_EQ(v[3], 1.0f);
  vu0NormalizeVector(ptr(ZglVector{0, 0, 0, 7}));
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_EQ(v[3], 1.0f);

  const ZglMatrix a = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
  const ZglVector pos = {3, 4, 0, 1}, other = {0, 0, 0, 1};
  ZglMatrix out;
  EXPECT_EQ(vu0CopyMatrixWithTranslationDist(&out, &a, &pos, &other), 5.0f);
  EXPECT_EQ(out.m[1][2], 7.0f);
  EXPECT_EQ(out.m[3][0], 3.0f);
  EXPECT_EQ(out.m[3][3], 1.0f);
  ZglVector w;
  vu0CopyVectorSetW(&w, &pos, -2);
  EXPECT_EQ(w.x, 3.0f);
  EXPECT_EQ(w.w, -2.0f);
}

TEST(Game2Vu0Effect, CurrentMatrixSharesRowsOneToThree) {
  vu0SetCurrentRotationZ(0);
  const ZglMatrix c = {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {1, 1, 1, 1}}};
  _CurMatrixSet(&c);
  EXPECT_EQ(effect()[0][0], 1.0f);  // row 0 is VF26, not the current matrix
  EXPECT_EQ(effect()[1][0], 2.0f);
  EXPECT_EQ(effect()[2][1], 3.0f);
  EXPECT_EQ(effect()[3][2], 4.0f);
}

TEST(Game2Vu0Effect, EffectArcTangentRange) {
  EXPECT_EQ(srsAtan2(0, 0), 0.0f);
  EXPECT_NEAR(srsAtan2(1, 0), 1.5707964f, 1e-7f);
  EXPECT_NEAR(srsAtan2(0, -1), 3.1415927f, 1e-7f);
  EXPECT_NEAR(srsAtan2(-1, -1), 3.9269908f, 1e-6f);  // [-pi/2, 3 pi / 2): 5 pi / 4
}

}  // namespace
