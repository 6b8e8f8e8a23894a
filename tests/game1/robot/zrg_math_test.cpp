/*
 * Checks the robot maths library against hand-worked values and against itself: vectors, angle
 * quantising, a ray test, matrices, planes, the matrix stack and random draws. Matrices hold their
 * axes in rows 0 to 2 and their translation in row 3, and the helpers build inputs and compare
 * results under that convention. The stack, the report count and the random seed are state shared
 * between calls, so the tests that use them reset or seed them first. Elsewhere each test works on
 * local values.
 */
#include "game1/robot/zrg_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game1/robot/rg_error.h"

namespace {

constexpr f32 kEps = 1e-6f;
constexpr f32 kPi = 3.1415927f;

// The default tolerance is wider than kEps because matrix products add up the rounding of several
// terms.
void expect_matrix(const ZrgMatrix &a, const ZrgMatrix &b, f32 eps = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << i << "," << j;
}

ZrgMatrix unit() {
  ZrgMatrix m;
  ZrgUnitMatrix(&m);
  return m;
}

// A rigid transform: turned about all three axes, then moved.
ZrgMatrix rigid() {
  // The turns come first and row 3 is written last, so the translation is exactly (4, -2, 9) and
  // the inverse has both a rotation and a move to undo.
  ZrgMatrix m = unit();
  ZrgRotMatrixY(&m, &m, 0.7f);
  ZrgRotMatrixX(&m, &m, -0.3f);
  ZrgRotMatrixZ(&m, &m, 1.9f);
  m.m[3][0] = 4;
  m.m[3][1] = -2;
  m.m[3][2] = 9;
  return m;
}

// Dot products alone would also accept a mirrored frame, so the cross product of rows 0 and 1 is
// compared with row 2: a mirror would give -1 there instead of 1.
void expect_orthonormal_rows(const ZrgMatrix &m) {
  ZrgVector r[3];
  for (int i = 0; i < 3; ++i) r[i] = {m.m[i][0], m.m[i][1], m.m[i][2], 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(ZrgInnerVector(&r[i], &r[j]), i == j ? 1.0f : 0.0f, 1e-6f) << i << j;
  ZrgVector c;
  ZrgOuterVector(&c, &r[0], &r[1]);  // right-handed: X x Y = Z
  EXPECT_NEAR(ZrgInnerVector(&c, &r[2]), 1.0f, 1e-6f);
  EXPECT_EQ(m.m[3][3], 1.0f);
  EXPECT_EQ(m.m[3][0], 0.0f);
}

TEST(ZrgMath, VectorsTouchTheStatedComponents) {
  const ZrgVector a = {1, 2, 3, 4}, b = {10, 20, 30, 40};
  // The 7 in w is a marker: it survives the calls that leave w alone, and turns into 4 + 40 = 44
  // once ZrgAddVector writes all four components.
  ZrgVector out = {9, 9, 9, 7};
  ZrgAddVectorXYZ(&out, &a, &b);
  EXPECT_EQ(out.w, 7);
  EXPECT_EQ(out.z, 33);
  ZrgSubVector(&out, &a, &b);
  EXPECT_EQ(out.w, 7);
  EXPECT_EQ(out.x, -9);
  ZrgAddVector(&out, &a, &b);
  EXPECT_EQ(out.w, 44);
  ZrgScaleVectorXYZ(&out, &a, 2);
  // w was 44 before this call, so the 4 was copied from a, unscaled.
  EXPECT_EQ(out.w, 4);
  EXPECT_EQ(out.y, 4);
  ZrgNegateVector(&out, &a);
  EXPECT_EQ(out.x, -1);
  EXPECT_EQ(out.w, 4);
  ZrgLinearIntpVector(&out, &a, &b, 0.25f);
  // The factor weighs the first vector, not the second: 0.25 * 1 + 0.75 * 10 = 7.75.
  EXPECT_NEAR(out.x, 0.25f * 1 + 0.75f * 10, kEps);
  EXPECT_EQ(out.w, 1.0f);
  EXPECT_EQ(ZrgInnerVectorXYZW(&a, &b), 300);
  ZrgOuterVector(&out, &ZrgVectorX(), &ZrgVectorY());
  EXPECT_EQ(out.z, 1.0f);
  ZrgSetIVectorXYZ(&out, 1, 2, 3);
  EXPECT_EQ(out.w, 0.0f);
  ZrgSetVectorXYZ(&out, 1, 2, 3);
  EXPECT_EQ(out.w, 1.0f);

  ZrgVector n = {3, 0, 4, 5};
  // Source and target are the same vector here. The length comes from x, y and z alone, sqrt(9 +
  // 16) = 5, and w is kept.
  EXPECT_NEAR(ZrgNormalizeVector(&n, &n), 5, kEps);
  EXPECT_NEAR(n.x, 0.6f, kEps);
  EXPECT_EQ(n.w, 5);
  ZrgVector z = {0, 0, 0, 2};
  // Filled with ones so that the zeros below prove the result was written for a vector of no
  // length.
  ZrgVector zn = {1, 1, 1, 1};
  EXPECT_EQ(ZrgNormalizeVector(&zn, &z), 0.0f);
  EXPECT_EQ(zn.x, 0.0f);
  EXPECT_EQ(zn.y, 0.0f);
  EXPECT_EQ(zn.z, 0.0f);
}

// Sectors are centred on multiples of 45 or 90 degrees and include their lower edge: pi/8 already
// belongs to sector 1, and -pi/8 still to sector 0. NaN and infinity give 7 from the eight-way
// function but -1 from the four-way one, so a caller that indexes by the latter has to allow for
// -1.
TEST(ZrgMath, QuantisesAngles) {
  static const struct {
    f32 angle;
    int eight, four;
  } cases[] = {
      {kPi / 8, 1, 0},      {-kPi / 8, 0, 0},    {kPi, 4, 2},         {2 * kPi, 0, 0},
      {kPi / 4, 1, 1},      {-kPi / 4, 7, 0},    {-kPi, 4, 2},        {3 * kPi / 4, 3, 2},
      {-3 * kPi / 8, 7, 3}, {-5 * kPi / 8, 6, 3}, {5 * kPi, 4, 2},
      {std::numeric_limits<f32>::quiet_NaN(), 7, -1},
      {std::numeric_limits<f32>::infinity(), 7, -1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ZrgQuantAngle(c.angle), c.eight) << c.angle;
    EXPECT_EQ(ZrgQuantAngle4(c.angle), c.four) << c.angle;
  }
  // A far angle is wrapped, not looped over for ever.
  EXPECT_GE(ZrgQuantAngle(1e30f), 0);
  // One full turn is taken off first, which leaves pi/4, the middle of sector 1.
  EXPECT_EQ(ZrgQuantAngle(2 * kPi + kPi / 4), 1);
}

TEST(ZrgMath, RayMeetsTheFrontOfTheTriangle) {
  // n = AB x BC = +z: the front faces +z.
  const ZrgVector tri[3] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
  // t is measured in lengths of d, so from z = 1 with d.z = -2 the plane is met at 0.5. A hit
  // needs t below 1. Rays that reach the plane too late still get their t written, while those
  // from behind or beside leave it untouched.
  static const struct {
    ZrgVector origin, d;
    int hit;
    f32 t;  // < 0: not written
  } cases[] = {
      {{0.25f, 0.25f, 1, 1}, {0, 0, -2, 0}, 1, 0.5f},     // from the front, halfway
      {{0.25f, 0.25f, 1, 1}, {0, 0, -1, 0}, 0, 1.0f},     // ends on it: t = 1
      {{0.25f, 0.25f, -1, 1}, {0, 0, 2, 0}, 0, -1},       // from behind
      {{0.5f, 0.0f, 1, 1}, {0, 0, -2, 0}, 1, 0.5f},       // through an edge
      {{2, 2, 1, 1}, {0, 0, -2, 0}, 0, -1},               // beside it
      {{0.25f, 0.25f, 1, 1}, {0, 0, -0.5f, 0}, 0, 2.0f},  // stops short
  };
  for (const auto &c : cases) {
    // Starts at -1, so a case that expects -1 shows that t was not written.
    f32 t = -1;
    EXPECT_EQ(ZrgIsTriIntersectedByRay(&c.origin, &c.d, tri, &t), c.hit) << c.origin.x << " " << c.d.z;
    EXPECT_NEAR(t, c.t, kEps);
  }
}

TEST(ZrgMath, MatrixProductsAndInverse) {
  ZrgMatrix m = rigid(), r = unit(), expect, out;
  ZrgRotMatrixZ(&r, &r, 0.4f);
  // out = B . A with out aliasing A: r acts in m's local frame.
  ZrgMulMatrix(&expect, &m, &r);
  // The product has to read all of its input before it overwrites it, since out is both an operand
  // and the result.
  out = m;
  ZrgMulMatrix(&out, &out, &r);
  expect_matrix(out, expect);
  // Rz(0.4) . m by the pre-multiplying rotation gives the same.
  ZrgMatrix rot;
  ZrgRotMatrixZ(&rot, &m, 0.4f);
  expect_matrix(rot, expect);
  ZrgMatrix inv, id;
  ZrgInvMatrix(&inv, &m);
  // The inverse is multiplied from both sides, so a result that undoes the move in only one order
  // would be noticed.
  ZrgMulMatrix(&id, &m, &inv);
  expect_matrix(id, unit());
  ZrgMulMatrix(&id, &inv, &m);
  expect_matrix(id, unit());
  // A point through m and back.
  const ZrgVector p = {1, 2, 3, 1};
  ZrgVector q, back;
  ZrgRotVector(&q, &m, &p);
  ZrgRotVector(&back, &inv, &q);
  EXPECT_NEAR(back.x, 1, 1e-5f);
  EXPECT_NEAR(back.z, 3, 1e-5f);
  // A translation before m moves row 3 by v . m's axes.
  ZrgMatrix t;
  // With v along x, the x of row 3 changes by exactly m[0][0].
  const ZrgVector v = {1, 0, 0, 0};
  ZrgTransMatrix(&t, &m, &v);
  EXPECT_NEAR(t.m[3][0], m.m[3][0] + m.m[0][0], kEps);
  EXPECT_NEAR(ZrgCalcRotY(&ZrgVectorX()), kPi / 2, kEps);
}

TEST(ZrgMath, FrameBuildersGiveOrthonormalRows) {
  // The two directions are not perpendicular, their dot product being -1.8, so each builder has to
  // correct the second one to get square axes.
  const ZrgVector dir = {1, 2, -0.5f, 0}, hint = {0.3f, -1, 0.2f, 0};
  ZrgMatrix m;
  ZrgCalcMatrixYtoZ(&m, &dir, &hint);
  expect_orthonormal_rows(m);
  ZrgCalcMatrixZtoY(&m, &hint, &dir);
  expect_orthonormal_rows(m);
  ZrgCalcMatrixXtoY(&m, &dir, &hint);
  expect_orthonormal_rows(m);
  ZrgCalcMatrixXtoZ(&m, &dir, &hint);
  expect_orthonormal_rows(m);
  // The given axis is kept, normalised.
  const f32 len = std::sqrt(1 + 4 + 0.25f);
  // The last frame built keeps dir as its X axis, so row 0 holds dir over its length: 2 /
  // sqrt(5.25), about 0.873.
  EXPECT_NEAR(m.m[0][1], 2 / len, kEps);
}

TEST(ZrgMath, PlanesAndStack) {
  const ZrgVector p0 = {0, 0, 2, 1}, p1 = {1, 0, 2, 1}, p2 = {1, 1, 2, 1};
  ZrgVector pl;
  // The points lie in z = 2 and wind round +z, so the plane is z - 2 = 0 and w holds -2.
  // ZrgCalcPlaneNorm leaves 1 in w instead of that distance.
  ZrgCalcPlane(&pl, &p0, &p1, &p2);
  EXPECT_NEAR(pl.z, 1, kEps);
  EXPECT_NEAR(pl.w, -2, kEps);
  ZrgCalcPlaneNorm(&pl, &p0, &p1, &p2);
  EXPECT_EQ(pl.w, 1.0f);

  // The counts further down start from here, so earlier reports must not be included.
  rg_report_reset_for_tests();
  ZrgMatrix *first = ZrgClearMatStack();
  expect_matrix(*first, unit());
  ZrgMatrix *pushed = ZrgPushMatStack();
  EXPECT_NE(pushed, first);
  ZrgRotMatStack(0.2f, 0.5f, -0.7f);
  // Y, then X, then Z applied to the top.
  ZrgMatrix want = unit();
  ZrgRotMatrixY(&want, &want, 0.5f);
  ZrgRotMatrixX(&want, &want, 0.2f);
  ZrgRotMatrixZ(&want, &want, -0.7f);
  expect_matrix(*ZrgTopMatStack(), want);
  // The move is made in the turned frame: row 3 becomes (1, 2, 3) rotated by want, not (1, 2, 3)
  // itself.
  ZrgTransMatStack(1, 2, 3);
  const ZrgVector p = {1, 2, 3, 1};
  ZrgVector moved;
  ZrgApplyVector(&moved, &want, &p);
  EXPECT_NEAR(ZrgTopMatStack()->m[3][1], moved.y, kEps);
  EXPECT_EQ(ZrgPopMatStack(), first);
  // The turns and the move went to the pushed entry only, and the first is still the unit matrix.
  expect_matrix(*first, unit());
  EXPECT_EQ(rg_report_count(), 0);
  // Popping the first entry and pushing past 16 are refused.
  EXPECT_EQ(ZrgPopMatStack(), first);
  EXPECT_EQ(rg_report_count(), 1);
  for (int i = 0; i < 20; ++i) ZrgPushMatStack();
  EXPECT_EQ(zrg_mat_stack_depth(), ZRG_MAT_STACK_SIZE - 1);
  // One report from the refused pop, plus one for each refused push: with 16 entries 15 pushes fit
  // and 5 are refused, 6 in all.
  EXPECT_EQ(rg_report_count(), 1 + 20 - (ZRG_MAT_STACK_SIZE - 1));
}

TEST(ZrgMath, RandomDrawsAreReproducible) {
  zrg_rand_seed(1234);
  s32 first[8];
  for (s32 &v : first) v = ZrgRandInt();
  ZrgVector dir1;
  ZrgRandVector(&dir1);
  zrg_rand_seed(1234);
  for (s32 v : first) {
    EXPECT_EQ(ZrgRandInt(), v);
    EXPECT_GE(v, 0);
  }
  ZrgVector dir2;
  ZrgRandVector(&dir2);
  EXPECT_EQ(dir1.x, dir2.x);
  EXPECT_EQ(dir1.z, dir2.z);
  EXPECT_NEAR(ZrgLengthVector(&dir1), 1, 1e-5f);
  // ZrgRandVector draws pitch first: the same two draws, by hand.
  zrg_rand_seed(1234);
  // Skips the eight integers drawn earlier, so the next two draws are the ones ZrgRandVector used.
  for (int i = 0; i < 8; ++i) ZrgRandInt();
  const f32 u1 = (f32)(ZrgRandInt() / 2147483648.0), u2 = (f32)(ZrgRandInt() / 2147483648.0);
  // Maps the draws to a pitch from -pi/2 to pi/2 and a yaw from -pi to pi. Swapping the two draws
  // would give another direction.
  const f32 pitch = kPi * u1 - kPi / 2, yaw = 2 * 3.1415927f * u2 - kPi;
  EXPECT_NEAR(dir1.y, -std::sin(pitch) * 1.0f, 1e-5f);
  EXPECT_NEAR(dir1.x, std::cos(pitch) * std::sin(yaw), 1e-5f);
  for (int i = 0; i < 1000; ++i) {
    const f32 x = ZrgRand(-2, 3);
    EXPECT_GE(x, -2);
    EXPECT_LT(x, 3);
    // The upper bound is excluded, so the range 0 to 1 can only give 0.
    EXPECT_EQ(ZrgRandIntRange(0, 1), 0);
    const s32 n = ZrgRandIntRange(5, 9);
    EXPECT_GE(n, 5);
    EXPECT_LT(n, 9);
  }
  // An empty or reversed range gives its first bound.
  EXPECT_EQ(ZrgRandIntRange(4, 4), 4);
  EXPECT_EQ(ZrgRandIntRange(7, 2), 7);
}

}  // namespace
