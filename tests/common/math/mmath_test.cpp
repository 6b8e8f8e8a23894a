// The shared effect-object math: the console's arithmetic rules on the
// routines both games call, the rotation steps and their order, products,
// outputs that are their inputs, and the debug lines.
#include "common/math/mmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/math/scalar.h"
#include "support/capture.h"
#include "support/math_support.h"

namespace {

using namespace zt;

// Runs the MMath routines on small hand-picked operands and holds each result against a worked
// literal, against the same result reached through simpler routines, or against a double-precision
// product. Vectors act as rows multiplied from the left, so a matrix carries its translation in
// row 3 and the factor nearer the vector acts first. Each test builds its own operands and leaves
// nothing for the next.
constexpr f32 MAX = 3.4028235e38f;
const f32 NaN = std::numeric_limits<f32>::quiet_NaN();

ZglVector v4(f32 x, f32 y, f32 z, f32 w) { return {x, y, z, w}; }

TEST(CommonMMath, QuotientsByExactZeroAreTheLargestFloat) {
  const ZglVector a = v4(-3, 4, 0, 9);
  ZglVector out;
  // Products with the quotient stay finite: zero stays zero, the rest
  // saturate with their sign.
  const ZglVector c = v4(0, -2, 0.5f, 7);
  // The divisor is inverted first: 1/0 gives MAX, 0 x MAX is 0, -2 x MAX clamps to -MAX, and 0.5 x
  // MAX is half of MAX, where dividing 0.5 by zero directly would give MAX. w passes through.
  MMathDivVectorS(&out, &c, 0.0f);
  expect_vector_eq(out, v4(0, -MAX, 0.5f * MAX, 7));

  MMathDivVectorS(&out, &c, 4.0f);
  expect_vector_eq(out, v4(0, -0.5f, 0.125f, 7));
  // The difference is taken before the scale: (0 + 3) x 2 = 6, (-2 - 4) x 2 = -12, (0.5 - 0) x 2 =
  // 1. w comes from c, not a.
  MMathSubVectorMulS(&out, &c, &a, 2.0f);
  expect_vector_eq(out, v4(6, -12, 1, 7));
}

TEST(CommonMMath, NormaliseKeepsAZeroVectorZero) {
  const ZglVector zero = v4(0, 0, 0, 5), v = v4(3, 0, -4, 7);
  ZglVector out;
  // A zero length must not end in 0/0 and NaN; w is written as 1 whatever came in, here 5.
  MMathNormalizeVector2(&out, &zero);
  expect_vector_eq(out, v4(0, 0, 0, 1));
  MMathNormalizeVector2(&out, &v);
  expect_vector_near(out, v4(0.6f, 0, -0.8f, 1), 1e-6);
}

TEST(CommonMMath, LengthsAndDistancesTakeTheirAxes) {
  // The large w of v would show any leak: the length is sqrt(9 + 16 + 144) = 13, and a w term
  // would take 300 off the dot product of 52.
  const ZglVector v = v4(3, -4, 12, 100), o = v4(1, 1, 1, 1), p = v4(4, 5, 5, -3);
  EXPECT_FLOAT_EQ(MMathCalcLength(&v), 13.0f);
  EXPECT_FLOAT_EQ(MMathCalcDist(&o, &p), std::sqrt(9.0f + 16.0f + 16.0f));
  EXPECT_FLOAT_EQ(MMathCalcDistXZ(&o, &p), 5.0f);
  EXPECT_FLOAT_EQ(MMathVectorDotProduct(&v, &p), 12.0f - 20.0f + 60.0f);
}

TEST(CommonMMath, EqualityIsBitwiseOnXYZ) {
  // As floats 0.0f == -0.0f holds, but the sign bits differ, so b must not equal a; c differs only
  // in w, which does not count.
  const ZglVector a = v4(0.0f, 1, 2, 3), b = v4(-0.0f, 1, 2, 3), c = v4(0.0f, 1, 2, 4);
  EXPECT_EQ(MMathIsVectorEqual(&a, &a), 1);
  EXPECT_EQ(MMathIsVectorEqual(&a, &b), 0);
  EXPECT_EQ(MMathIsVectorEqual(&a, &c), 1);
}

TEST(CommonMMath, HermiteTangentsAreHalfTheChords) {
  const ZglVector p0 = v4(0.1f, 0.2f, 0.3f, 7), p1 = v4(-4, 9.5f, 2, 7);
  const ZglVector q0 = v4(0, 0, 0, 1), q3 = v4(6, 6, 6, 1);
  ZglVector a = v4(0, 0, 0, 42), b = v4(0, 0, 0, 43);
  // a is half the chord from q0 to p1, in y (9.5 - 0) / 2 = 4.75; b is half the chord from p0 to
  // q3, in x (6 - 0.1) / 2 = 2.95. The w values 42 and 43 must survive.
  MMathCalcHermitePrm(&a, &b, &q0, &p0, &p1, &q3);
  expect_vector_near(a, v4(-2, 4.75f, 1, 42), 1e-6);
  expect_vector_near(b, v4(2.95f, 2.9f, 2.85f, 43), 1e-6);
}

TEST(CommonMMath, ScalesAndMoves) {
  const ZglMatrix a = general_affine();
  const ZglVector s = v4(2, -1, 0.5f, 3);
  ZglMatrix sc;
  MMathScaleMatrix(&sc, &a, &s);
  // Each row is scaled by its own component, and row 3 by w, so the translation row is tripled
  // here rather than left alone.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(sc.m[r][c], a.m[r][c] * (&s.x)[r]);

  // A move in the matrix's own frame: the moved origin is t transformed.
  const ZglVector t = v4(1, 2, -3, 99);
  ZglMatrix moved;
  MMathTranslateMatrix(&moved, &a, &t);
  // Sending the origin through a matrix reads out its row 3. t_point repeats t with w = 1 because
  // the 99 in t.w must play no part in the move.
  const ZglVector origin = v4(0, 0, 0, 1), t_point = v4(1, 2, -3, 1);
  ZglVector got, want;
  MMathApplyMatrix(&got, &moved, &origin);
  MMathApplyMatrix(&want, &a, &t_point);
  expect_vector_eq(got, want);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(moved.m[r][c], a.m[r][c]);
}

TEST(CommonMMath, VectorArithmeticOnXYZ) {
  const ZglVector a = v4(1, 2, 3, 4), b = v4(-2, 0.5f, 4, 8);
  ZglVector out;
  MMathVectorCrossProduct(&out, &a, &b);
  expect_vector_eq(out, v4(2 * 4 - 0.5f * 3, -2 * 3 - 1 * 4, 1 * 0.5f - (-2) * 2, 1));
  // The factor weighs b: x is 0.25 x -2 + 0.75 x 1 = 0.25. w is taken from a; blending it would
  // give 5.
  MMathVectorInterpolation(&out, &a, &b, 0.25f);
  expect_vector_eq(out, v4(0.25f * -2 + 0.75f * 1, 0.25f * 0.5f + 0.75f * 2, 0.25f * 4 + 0.75f * 3, 4));
}

// Every function with an output of an input's type, run once into a fresh
// record and once in place: the same result.
TEST(CommonMMath, OutputsMayBeTheirInputs) {
  const ZglVector A = v4(1.5f, -2, 0.75f, 3), B = v4(-0.5f, 4, 2, -1);
  // Storing a component before all inputs are read would fail here: a cross product that wrote x
  // first would spoil the x that y and z still need.
  expect_in_place_alike({
      {"Normalize", [](ZglVector *o, ZglVector *x, ZglVector *) { MMathNormalizeVector2(o, x); }},
      {"SubMulS", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathSubVectorMulS(o, x, y, 3.0f); }},
      {"DivS", [](ZglVector *o, ZglVector *x, ZglVector *) { MMathDivVectorS(o, x, 3.0f); }},
      {"Cross", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathVectorCrossProduct(o, x, y); }},
      {"Interpolation", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathVectorInterpolation(o, x, y, 0.3f); }},
  }, A, B);

  const ZglMatrix m = general_affine();
  ZglVector v = A, want;
  MMathApplyMatrix(&want, &m, &v);
  MMathApplyMatrix(&v, &m, &v);
  expect_vector_eq(v, want);
  const ZglVector t = v4(1, -1, 2, 0);
  ZglMatrix mw, mm = m;
  MMathTranslateMatrix(&mw, &m, &t);
  MMathTranslateMatrix(&mm, &mm, &t);
  expect_matrix_eq(mm, mw);
  // mm holds the moved matrix by now, so it must start again from m. Used as a scale, t has w = 0,
  // which zeroes row 3.
  mm = m;
  MMathScaleMatrix(&mw, &m, &t);
  MMathScaleMatrix(&mm, &mm, &t);
  expect_matrix_eq(mm, mw);
}

TEST(CommonMMath, WholeDegreesTruncateAndSaturate) {
  struct Case {
    f32 in;
    s32 want;
  };
  // One radian is 57.29 degrees and drops to 57; its negative goes to -57, toward zero, where
  // rounding down would give -58. 1e37 passes the largest float already in the product, 1e10 only
  // the s32 range.
  const Case cases[] = {
      {1e10f, 0x7FFFFFFF}, {-1e10f, (s32)0x80000000u}, {NaN, 0}, {1.0f, 57}, {-1.0f, -57}, {1e37f, 0x7FFFFFFF},
      // The float product is 3.0 exactly; the exact product lies below 3.
      {pc_bits_f32(0x3D56774Fu), 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in);
    const ZglVector in = {c.in, 0.5f, -0.5f, pc_bits_f32(0xDEADBEEF)};
    MIVector out;
    MMathRad2DegVectorI(&out, &in);
    EXPECT_EQ(out.x, c.want);
    EXPECT_EQ(out.y, 28);
    EXPECT_EQ(out.z, -28);
    EXPECT_EQ((u32)out.w, 0xDEADBEEFu);
  }
}

TEST(CommonMMath, RotationStepsOnTheIdentity) {
  // The matrices are compared exactly, so the expected values come from cmn_vu0_trig; the host's
  // std::sin could differ in the last bits.
  const f32 a = 0.7f, c = cmn_vu0_trig(CMN_VU0_COS, a, false), s = cmn_vu0_trig(CMN_VU0_SIN, a, false);
  ZglMatrix m;
  MMathRotateMatrixX(&m, nullptr, a);
  expect_matrix_eq(m, matrix_of({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}));
  MMathRotateMatrixY(&m, nullptr, a);
  expect_matrix_eq(m, matrix_of({{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}));
  MMathRotateMatrixZ(&m, nullptr, a);
  expect_matrix_eq(m, matrix_of({{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
  const ZglVector zero = v4(0, 0, 0, 0);
  MMathRotateMatrixYXZ(&m, nullptr, &zero);
  expect_matrix_eq(m, identity());
}

TEST(CommonMMath, CombinedRotationsRunTheirStepsInNameOrder) {
  const ZglMatrix m = general_affine();
  const ZglVector ang = v4(0.3f, -1.1f, 2.2f, 0);
  using Combined = ZglMatrix *(*)(ZglMatrix *, const ZglMatrix *, const ZglVector *);
  using Single = ZglMatrix *(*)(ZglMatrix *, const ZglMatrix *, f32);
  struct Case {
    const char *name;
    Combined fn;
    // Two-axis rows leave the last entry null, which ends the loop below.
    Single steps[3];
    // axes[i] picks the angle for steps[i], so YX turns by ang.y = -1.1 first and by ang.x = 0.3
    // next.
    int axes[3];
  };
  const Case cases[] = {
      {"XY", MMathRotateMatrixXY, {MMathRotateMatrixX, MMathRotateMatrixY}, {0, 1}},
      {"YX", MMathRotateMatrixYX, {MMathRotateMatrixY, MMathRotateMatrixX}, {1, 0}},
      {"XYZ", MMathRotateMatrixXYZ, {MMathRotateMatrixX, MMathRotateMatrixY, MMathRotateMatrixZ}, {0, 1, 2}},
      {"YXZ", MMathRotateMatrixYXZ, {MMathRotateMatrixY, MMathRotateMatrixX, MMathRotateMatrixZ}, {1, 0, 2}},
  };
  const f32 *angles = &ang.x;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ZglMatrix want = m;
    for (int i = 0; i < 3 && c.steps[i]; ++i) c.steps[i](&want, &want, angles[c.axes[i]]);  // in place
    ZglMatrix got;
    c.fn(&got, &m, &ang);
    expect_matrix_eq(got, want);
    ZglMatrix same = m;
    c.fn(&same, &same, &ang);
    expect_matrix_eq(same, want);
  }
}

TEST(CommonMMath, AStepRotatesBeforeTheMatrixActs) {
  const ZglMatrix m = general_affine();
  const ZglVector v = v4(1.5f, -2, 0.25f, 1);
  ZglMatrix r, step;
  MMathRotateMatrixY(&r, &m, 0.9f);
  MMathRotateMatrixY(&step, nullptr, 0.9f);
  ZglVector direct, rotated, twice;
  // Going through r must match going through the bare step and then m; the two routes round
  // differently, hence the tolerance.
  MMathApplyMatrix(&direct, &r, &v);
  MMathApplyMatrix(&rotated, &step, &v);
  MMathApplyMatrix(&twice, &m, &rotated);
  expect_vector_near(direct, twice, 1e-5);
}

TEST(CommonMMath, MatrixProductsTakeBFirst) {
  const ZglMatrix a = general_affine();
  ZglMatrix b;
  const ZglVector turn = v4(0.4f, 0.2f, -0.6f, 0);
  MMathRotateMatrixXYZ(&b, nullptr, &turn);
  b.m[3][0] = 2, b.m[3][1] = -1, b.m[3][2] = 0.5f;
  const ZglVector v = v4(0.5f, -1.5f, 2, 1);

  ZglMatrix ab;
  MMathMulMatrix(&ab, &a, &b);
  ZglVector by_b, want, got;
  MMathApplyMatrix(&by_b, &b, &v);
  MMathApplyMatrix(&want, &a, &by_b);
  MMathApplyMatrix(&got, &ab, &v);
  expect_vector_near(got, want, 1e-4);
  // With row vectors, b first and a second is the product b x a, so dmul takes its factors in the
  // reverse of the call's order.
  expect_matrix_near(ab, dmul(dmat(b), dmat(a)), 1e-4);
  ZglMatrix in_place = a;
  MMathMulMatrix(&in_place, &in_place, &b);
  expect_matrix_eq(in_place, ab);
}

// Two orders of the same two turns are different matrices, each the
// product of its single steps.
TEST(CommonMMath, TwoAxisOrdersDifferAndEachIsItsSteps) {
  const ZglVector ang = v4(0.5f, 0.7f, 0, 0);
  ZglMatrix xy, yx, x, y, want;
  MMathRotateMatrixXY(&xy, nullptr, &ang);
  MMathRotateMatrixYX(&yx, nullptr, &ang);
  MMathRotateMatrixX(&x, nullptr, ang.x);
  MMathRotateMatrixY(&y, nullptr, ang.y);
  // XY steps X, then Y onto the running result: a point turns about Y first.
  MMathMulMatrix(&want, &x, &y);
  expect_matrix_near(xy, dmat(want), 1e-6);
  MMathMulMatrix(&want, &y, &x);
  expect_matrix_near(yx, dmat(want), 1e-6);
  // xy.m[0][1] is sin 0.7 x sin 0.5, about 0.31, while yx.m[0][1] is 0, so one shared matrix could
  // not pass both checks above.
  EXPECT_GT(std::fabs(xy.m[0][1] - yx.m[0][1]), 0.1f);
}

TEST(MMathDebug, LinesAreTaggedAndCut) {
  StdoutCapture cap;
  MOutputDebugString("MCamSet: Invalid point %d", 7);
  MOutputDebugStringWarn("%s", "warn");
  // The cut falls on the formatted text, 600 characters down to 255; the tag and the newline are
  // added outside that limit.
  MOutputDebugString("%s", std::string(600, 'y').c_str());
  EXPECT_EQ(cap.take(),
            "\x1b[1;36mMDMSG:\x1b[m MCamSet: Invalid point 7\n"
            "\x1b[1;35mMDMSG:\x1b[m warn\n"
            "\x1b[1;36mMDMSG:\x1b[m " +
                std::string(255, 'y') + "\n");
}

}  // namespace
