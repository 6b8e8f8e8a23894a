// The shared effect-object math: the console's arithmetic rules on the
// routines both games call, outputs that are their inputs, and the debug
// lines.
#include "common/math/mmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/capture.h"
#include "support/math_support.h"

namespace {

using namespace zt;

constexpr f32 MAX = 3.4028235e38f;

ZglVector v4(f32 x, f32 y, f32 z, f32 w) { return {x, y, z, w}; }

TEST(CommonMMath, QuotientsByExactZeroAreTheLargestFloat) {
  const ZglVector a = v4(-3, 4, 0, 9);
  ZglVector out;
  // Products with the quotient stay finite: zero stays zero, the rest
  // saturate with their sign.
  const ZglVector c = v4(0, -2, 0.5f, 7);
  MMathDivVectorS(&out, &c, 0.0f);
  expect_vector_eq(out, v4(0, -MAX, 0.5f * MAX, 7));

  MMathDivVectorS(&out, &c, 4.0f);
  expect_vector_eq(out, v4(0, -0.5f, 0.125f, 7));
  MMathSubVectorMulS(&out, &c, &a, 2.0f);
  expect_vector_eq(out, v4(6, -12, 1, 7));
}

TEST(CommonMMath, NormaliseKeepsAZeroVectorZero) {
  const ZglVector zero = v4(0, 0, 0, 5), v = v4(3, 0, -4, 7);
  ZglVector out;
  MMathNormalizeVector2(&out, &zero);
  expect_vector_eq(out, v4(0, 0, 0, 1));
  MMathNormalizeVector2(&out, &v);
  expect_vector_near(out, v4(0.6f, 0, -0.8f, 1), 1e-6);
}

TEST(CommonMMath, LengthsAndDistancesTakeTheirAxes) {
  const ZglVector v = v4(3, -4, 12, 100), o = v4(1, 1, 1, 1), p = v4(4, 5, 5, -3);
  EXPECT_FLOAT_EQ(MMathCalcLength(&v), 13.0f);
  EXPECT_FLOAT_EQ(MMathCalcDist(&o, &p), std::sqrt(9.0f + 16.0f + 16.0f));
  EXPECT_FLOAT_EQ(MMathCalcDistXZ(&o, &p), 5.0f);
  EXPECT_FLOAT_EQ(MMathVectorDotProduct(&v, &p), 12.0f - 20.0f + 60.0f);
}

TEST(CommonMMath, EqualityIsBitwiseOnXYZ) {
  const ZglVector a = v4(0.0f, 1, 2, 3), b = v4(-0.0f, 1, 2, 3), c = v4(0.0f, 1, 2, 4);
  EXPECT_EQ(MMathIsVectorEqual(&a, &a), 1);
  EXPECT_EQ(MMathIsVectorEqual(&a, &b), 0);
  EXPECT_EQ(MMathIsVectorEqual(&a, &c), 1);
}

TEST(CommonMMath, HermiteTangentsAreHalfTheChords) {
  const ZglVector p0 = v4(0.1f, 0.2f, 0.3f, 7), p1 = v4(-4, 9.5f, 2, 7);
  const ZglVector q0 = v4(0, 0, 0, 1), q3 = v4(6, 6, 6, 1);
  ZglVector a = v4(0, 0, 0, 42), b = v4(0, 0, 0, 43);
  MMathCalcHermitePrm(&a, &b, &q0, &p0, &p1, &q3);
  expect_vector_near(a, v4(-2, 4.75f, 1, 42), 1e-6);
  expect_vector_near(b, v4(2.95f, 2.9f, 2.85f, 43), 1e-6);
}

TEST(CommonMMath, ScalesAndMoves) {
  const ZglMatrix a = general_affine();
  const ZglVector s = v4(2, -1, 0.5f, 3);
  ZglMatrix sc;
  MMathScaleMatrix(&sc, &a, &s);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(sc.m[r][c], a.m[r][c] * (&s.x)[r]);

  // A move in the matrix's own frame: the moved origin is t transformed.
  const ZglVector t = v4(1, 2, -3, 99);
  ZglMatrix moved;
  MMathTranslateMatrix(&moved, &a, &t);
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
  MMathVectorInterpolation(&out, &a, &b, 0.25f);
  expect_vector_eq(out, v4(0.25f * -2 + 0.75f * 1, 0.25f * 0.5f + 0.75f * 2, 0.25f * 4 + 0.75f * 3, 4));
}

// Every function with an output of an input's type, run once into a fresh
// record and once in place: the same result.
TEST(CommonMMath, OutputsMayBeTheirInputs) {
  const ZglVector A = v4(1.5f, -2, 0.75f, 3), B = v4(-0.5f, 4, 2, -1);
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
  mm = m;
  MMathScaleMatrix(&mw, &m, &t);
  MMathScaleMatrix(&mm, &mm, &t);
  expect_matrix_eq(mm, mw);
}

TEST(MMathDebug, LinesAreTaggedAndCut) {
  StdoutCapture cap;
  MOutputDebugString("MCamSet: Invalid point %d", 7);
  MOutputDebugStringWarn("%s", "warn");
  MOutputDebugString("%s", std::string(600, 'y').c_str());
  EXPECT_EQ(cap.take(),
            "\x1b[1;36mMDMSG:\x1b[m MCamSet: Invalid point 7\n"
            "\x1b[1;35mMDMSG:\x1b[m warn\n"
            "\x1b[1;36mMDMSG:\x1b[m " +
                std::string(255, 'y') + "\n");
}

}  // namespace
