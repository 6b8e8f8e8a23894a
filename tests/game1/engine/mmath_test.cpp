// The battle math library: the console's arithmetic rules, the rotation
// steps and their order, projections, and the debug lines.
#include "game1/engine/mmath.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "game1/effect/sef_math.h"
#include "game1/engine/camera.h"
#include "game1/engine/scalar.h"
#include "support/capture.h"
#include "support/math_support.h"

namespace {

using namespace zt;

// This is the largest finite float. The tests expect it, with a sign, where IEEE division by zero
// or overflow would give infinity.
constexpr f32 MAX = 3.4028235e38f;
constexpr f32 PI = 3.1415927f;
const f32 NaN = std::numeric_limits<f32>::quiet_NaN();

ZglVector v4(f32 x, f32 y, f32 z, f32 w) { return {x, y, z, w}; }

// Sets the engine generator so that its next value is `value`: the state
// before a step whose result has `value` in bits 16-30.
void next_srand_yields(u32 value) {
  // The generator steps as after = before * mul + add modulo 2^64, so the step can be run
  // backwards by multiplying with the inverse of mul, which exists because mul is odd. An odd
  // number is its own inverse modulo 8, so inv starts right in its low 3 bits and a round doubles
  // that: 6, 12, 24, 48, 96. Five rounds therefore cover 64 bits and the sixth changes nothing.
  const u64 mul = 1103515245, add = 12345;
  u64 inv = mul;  // Newton's iteration for the inverse modulo 2^64
  for (int i = 0; i < 6; ++i) inv *= 2 - mul * inv;
  const u64 after = (u64)value << 16;
  // For value 0 the subtraction goes below zero. Unsigned wrap-around is the modulo arithmetic
  // needed here, so the result is still the right state.
  const u64 before = (after - add) * inv;
  iRandSeed[0] = (u32)before;
  iRandSeed[1] = (u32)(before >> 32);
}

TEST(MMath, RandomValuesCoverBothEnds) {
  next_srand_yields(32767);
  EXPECT_EQ(MMathMakeRandom(), 1.0f);
  next_srand_yields(0);
  EXPECT_EQ(MMathMakeRandom(), 0.0f);
  next_srand_yields(32767);
  EXPECT_NEAR(MMathMakeRandom2PI(), 6.2831853, 1e-5);
  // A middle value tells the divisor: 16384 / 32767 is 0.5000153, while a divisor of 32768 would
  // give 0.5 and fail the comparison.
  next_srand_yields(16384);
  EXPECT_FLOAT_EQ(MMathMakeRandom(), 16384.0f * 3.0518509e-05f);
}

TEST(MMath, NearAndFarTurnsCorrectOnce) {
  struct Case {
    f32 from, to;
    bool near;
    f32 want;
  };
  // The plain difference is to - from. Near takes a turn off when it lies beyond pi: 4.712389 -
  // 6.283185 = -1.570796. Far goes the long way round: 0.5 - 1 = -0.5 becomes 5.783185, and a
  // difference of 0 becomes a full negative turn.
  const Case cases[] = {
      {0.0f, 4.712389f, true, -1.5707963f},
      {0.0f, 3.1415927f, true, 3.1415927f},  // not strictly beyond pi
      {1.0f, 1.0f, false, -6.283185f},
      {0.5f, 1.0f, true, 0.5f},
      {1.0f, 0.5f, false, 5.783185f},
      {-3.0f, 3.0f, true, 6.0f - 6.283185f},
      {7.0f, 0.5f, true, 0.5f - (7.0f - 6.283185f)},  // both reduced first
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << (c.near ? " near" : " far"));
    const f32 got = c.near ? MMathCalcRotNear(c.from, c.to) : MMathCalcRotFar(c.from, c.to);
    EXPECT_NEAR(got, c.want, 2e-6);
  }
}

TEST(MMath, QuotientsByExactZeroAreTheLargestFloat) {
  const ZglVector a = v4(-3, 4, 0, 9), b = v4(0, 2, 0, 0);
  ZglVector out;
  MMathDivVector(&out, &a, &b);
  // The quotient 0 / 0 in z counts as positive overflow. The w of 9 comes straight from a, since
  // this form divides x, y and z only.
  expect_vector_eq(out, v4(-MAX, 2, MAX, 9));

  const ZglVector z = v4(-0.0f, 1, 0, 1);
  MMathDivVector(&out, &z, &b);
  EXPECT_EQ(out.x, -MAX);  // the sign of -0

  MMathDivVector4(&out, &a, &b);
  expect_vector_eq(out, v4(-MAX, 2, MAX, MAX));

  // Products with the quotient stay finite: zero stays zero, the rest
  // saturate with their sign.
  const ZglVector c = v4(0, -2, 0.5f, 7);
  // A scalar divisor is turned into one quotient, the largest float, which then multiplies the
  // elements. That is why 0 gives 0 here, while 0 / 0 element by element gave MAX above.
  MMathDivVectorS4(&out, &c, 0.0f);
  expect_vector_eq(out, v4(0, -MAX, 0.5f * MAX, MAX));
  // The difference c - a is (3, -6, 0.5) before the division, and w is taken from the first
  // operand.
  MMathSubVectorDivS(&out, &c, &a, 0.0f);
  expect_vector_eq(out, v4(MAX, -MAX, MAX * 0.5f, 7));
}

TEST(MMath, DirectionVectorIsUnitWithWOne) {
  ZglVector out;
  const ZglVector from = v4(1, 1, 1, 1), to = v4(1, 3, 1, 0);
  // The difference is (0, 2, 0) and scales to (0, 1, 0). The w values of the two points differ,
  // which must affect neither the length nor the result's w.
  MMathCalcDirVector(&out, &from, &to);
  expect_vector_eq(out, v4(0, 1, 0, 1));
}

TEST(MMath, LengthsTakeTheirAxes) {
  // The squares are 9, 16 and 144, so the three pairs give 25, 153 and 160. A w of 100 would swamp
  // the sums if it were counted.
  const ZglVector v = v4(3, -4, 12, 100);
  EXPECT_FLOAT_EQ(MMathCalcLengthXY(&v), 5.0f);
  EXPECT_FLOAT_EQ(MMathCalcLengthXZ(&v), std::sqrt(153.0f));
  EXPECT_FLOAT_EQ(MMathCalcLengthYZ(&v), std::sqrt(160.0f));
}

TEST(MMath, EqualityOfTheFourFormTakesW) {
  // The two vectors differ in w alone, so a comparison of x, y and z would wrongly call them
  // equal.
  const ZglVector a = v4(0.0f, 1, 2, 3), c = v4(0.0f, 1, 2, 4);
  EXPECT_EQ(MMathIsVectorEqual4(&a, &c), 0);
  EXPECT_EQ(MMathIsVectorEqual4(&c, &c), 1);
}

TEST(MMath, ConversionsTruncateAndSaturate) {
  // The pattern in w is a NaN, which is unequal even to itself, so it is checked below through its
  // bits.
  const MIVector deg = {180, -90, 0, (s32)0x7FC00001};
  ZglVector rad;
  MMathDeg2RadVectorI(&rad, &deg);
  EXPECT_FLOAT_EQ(rad.x, PI);
  EXPECT_FLOAT_EQ(rad.y, -PI / 2);
  EXPECT_EQ(rad.z, 0.0f);
  EXPECT_EQ(pc_f32_bits(rad.w), 0x7FC00001u);  // w's bits, not a converted integer

  // 1e37 radians is about 5.7e38 degrees, beyond the float range, so y has to stop at the largest
  // float.
  const ZglVector r = v4(PI, 1e37f, -PI / 2, 4);
  ZglVector d;
  MMathRad2DegVector(&d, &r);
  EXPECT_FLOAT_EQ(d.x, 180.0f);
  EXPECT_EQ(d.y, MAX);
  EXPECT_FLOAT_EQ(d.z, -90.0f);
  EXPECT_EQ(d.w, 4.0f);
  MMathDeg2RadVector(&d, &d);
  EXPECT_NEAR(d.x, PI, 1e-6);
}

TEST(MMath, AnglesOfDirections) {
  // The 9s show that the call writes all four elements, even when both points are null.
  ZglVector out = v4(9, 9, 9, 9);
  MMathCalcAngle(&out, nullptr, nullptr);
  expect_vector_eq(out, v4(0, 0, 0, 1));

  // Pitch goes into x and yaw into y. Yaw is measured from +Z towards +X, so a target 5 along +X
  // has yaw pi/2 and one along +Z has yaw 0. Straight up, the yaw has no direction to follow and
  // comes out as 0.
  const ZglVector from = v4(2, 1, 3, 1), above = v4(2, 5, 3, 1), east = v4(7, 1, 3, 1), north = v4(2, 1, 8, 1);
  MMathCalcAngle(&out, &from, &above);
  expect_vector_eq(out, v4(1.5707964f, 0, 0, 1));
  MMathCalcAngle(&out, &from, &east);
  expect_vector_eq(out, v4(0, 1.5707964f, 0, 1));
  MMathCalcAngle(&out, &from, &north);
  expect_vector_eq(out, v4(0, 0, 0, 1));
  MMathCalcAngle(&out, nullptr, &east);  // from the point (0, 0, 0, 1)
  // The direction is (7, 1, 3), whose horizontal length is the root of 49 + 9 = 58.
  EXPECT_NEAR(out.y, std::atan2(7.0, 3.0), 1e-3);
  EXPECT_NEAR(out.x, std::atan2(1.0, std::sqrt(58.0)), 1e-3);
  EXPECT_EQ(MMathCalcDir(&from, &east), 1.5707964f);

  // The camera form: pitch toward `to`, yaw from `to` back to `from`.
  MMathCalcAngleCam(&out, &from, &east);
  expect_vector_eq(out, v4(0, -1.5707964f, 0, 1));
  MMathCalcAngleCam(&out, &from, &above);
  expect_vector_eq(out, v4(1.5707964f, 0, 0, 1));
}

TEST(MMath, OffsetFromAngleAndDistanceReachesTheTarget) {
  // The bases keep w at 0 because MMathCalcOffset adds the base's w to the yaw as a heading;
  // another value would turn the offset away from its target.
  const ZglVector bases[] = {v4(0, 0, 0, 0), v4(3, -2, 5, 0), v4(-10, 4, 1, 0)};
  const ZglVector targets[] = {v4(4, 1, 7, 1), v4(-6, -3, 2, 1), v4(-1, 8, -9, 1), v4(5, 0, -0.5f, 1)};
  for (const ZglVector &b : bases)
    for (const ZglVector &t : targets) {
      ZglVector polar, got;
      MMathCalcAngle(&polar, &b, &t);
      // The polar form holds pitch and yaw in x and y and the distance in w, so MMathCalcAngle and
      // MMathCalcDist together supply what MMathCalcOffset undoes.
      polar.w = MMathCalcDist(&b, &t);
      MMathCalcOffset(&got, &b, &polar);
      SCOPED_TRACE(testing::Message() << t.x << "," << t.y << "," << t.z);
      // An error in the angle moves the end point in proportion to the distance, so the tolerance
      // grows with it: 0.02 at a distance of 10.
      const double tol = polar.w * 2e-3;
      EXPECT_NEAR(got.x, t.x, tol);
      EXPECT_NEAR(got.y, t.y, tol);
      EXPECT_NEAR(got.z, t.z, tol);
      EXPECT_EQ(got.w, b.w);
    }
}

TEST(MMath, OffsetsTurnByTheBaseHeading) {
  const ZglVector base = v4(1, 2, 3, PI / 2), off = v4(0, 1, 2, 0);
  ZglVector out;
  MMathCalcOffsetXYZ(&out, &base, &off);  // +Z turned a quarter faces +X
  expect_vector_near(out, v4(3, 3, 3, PI / 2), 1e-5);
  // The angle is passed in here and the heading in base.w is not used: with angle 0 the offset is
  // added unturned, (1, 2 + 1, 3 + 2).
  MMathAddRotateVectorY(&out, 0.0f, &base, &off);
  expect_vector_near(out, v4(1, 3, 5, PI / 2), 1e-6);
  // With pitch and yaw 0 only the base's heading of pi/2 is left, so the distance of 2 goes along
  // +X.
  const ZglVector polar = v4(0, 0, 0, 2);
  MMathCalcOffset(&out, &base, &polar);
  expect_vector_near(out, v4(3, 2, 3, PI / 2), 1e-5);
}

TEST(MMath, HermiteEndsAreExact) {
  // The tangents come before the points in the argument list. The points carry 7 in w to show that
  // the result's w is set to 1 and not interpolated.
  const ZglVector t0 = v4(5, -3, 2, 0), t1 = v4(-1, 4, 8, 0), p0 = v4(0.1f, 0.2f, 0.3f, 7), p1 = v4(-4, 9.5f, 2, 7);
  ZglVector out;
  MMathCalcHermite(&out, 0.0f, &t0, &t1, &p0, &p1);
  expect_vector_eq(out, v4(0.1f, 0.2f, 0.3f, 1));
  MMathCalcHermite(&out, 1.0f, &t0, &t1, &p0, &p1);
  expect_vector_eq(out, v4(-4, 9.5f, 2, 1));
  MMathCalcHermite(&out, 0.5f, &t0, &t1, &p0, &p1);  // h = 1/2, 1/2, 1/8, -1/8
  expect_vector_near(out, v4(0.125f * 6 + 0.5f * (0.1f - 4), 0.125f * -7 + 0.5f * 9.7f, 0.125f * -6 + 0.5f * 2.3f, 1),
                     1e-5);
}

TEST(MMath, ScaleByOneFactorTakesEveryElement) {
  const ZglMatrix a = general_affine();
  ZglMatrix sc;
  MMathScaleMatrixS(&sc, &a, -2.0f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(sc.m[r][c], a.m[r][c] * -2.0f);
}

TEST(MMath, FacingMatrixTakesZOntoTheMirroredDirection) {
  // The last two directions are vertical: they have no horizontal part to take a yaw from, yet
  // must still give a usable matrix.
  const ZglVector dirs[] = {v4(1, 2, 3, 0), v4(-4, -1, 0.5f, 0), v4(0, 0, 5, 0), v4(0, -2, 0, 0), v4(0, 3, 0, 0)};
  for (const ZglVector &d : dirs) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
    ZglMatrix m;
    MMathCalcMatrixVector(&m, &d);
    const f32 len = MMathCalcLength(&d);
    // Row 2 is the image of the Z axis, with y negated: (0, -2, 0) gives (0, 1, 0).
    EXPECT_NEAR(m.m[2][0], d.x / len, 2e-3);
    EXPECT_NEAR(m.m[2][1], -d.y / len, 2e-3);
    EXPECT_NEAR(m.m[2][2], d.z / len, 2e-3);
    EXPECT_EQ(m.m[3][3], 1.0f);
  }
  ZglMatrix m = general_affine();
  ZglVector back, angle;
  MMathCalcVectorMatrix(&back, &m);
  expect_vector_eq(back, v4(2, -1.5f, -1, 1));
  MMathCalcAngleMatrix(&angle, &m);
  ZglVector want;
  MMathCalcAngle(&want, nullptr, &back);  // from (0, 0, 0, 1)
  expect_vector_eq(angle, want);
}

TEST(MMath, SpecialSubtractionOnXYZ) {
  const ZglVector a = v4(1, 2, 3, 4), b = v4(-2, 0.5f, 4, 8);
  ZglVector out;
  // A scale of 512 counts as 1, so z is 4 + 1 - 3 = 2. With a null b, which counts as zero, and
  // 256 the factor is 0.5: z is (1 - 3) * 0.5 = -1. The w is a's in both calls.
  MMathSpecialVectorSub(&out, &a, &b, 512.0f);
  expect_vector_eq(out, v4(-2 - 1, 0.5f - 2, 4 + 1 - 3, 4));
  MMathSpecialVectorSub(&out, &a, nullptr, 256.0f);
  expect_vector_eq(out, v4(-0.5f, -1, -1, 4));
}

// Every function with an output of an input's type, run once into a fresh
// record and once in place: the same result.
TEST(MMath, OutputsMayBeTheirInputs) {
  const ZglVector A = v4(1.5f, -2, 0.75f, 3), B = v4(-0.5f, 4, 2, -1), C = v4(2, 1, -3, 1), D = v4(0.5f, 0.5f, 9, 1);
  expect_in_place_alike({
      {"Hermite", [&](ZglVector *o, ZglVector *x, ZglVector *y) { MMathCalcHermite(o, 0.3f, x, y, &C, &D); }},
      {"Deg2Rad", [](ZglVector *o, ZglVector *x, ZglVector *) { MMathDeg2RadVector(o, x); }},
      {"Rad2Deg", [](ZglVector *o, ZglVector *x, ZglVector *) { MMathRad2DegVector(o, x); }},
      {"DirVector", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathCalcDirVector(o, x, y); }},
      {"Angle", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathCalcAngle(o, x, y); }},
      {"AngleCam", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathCalcAngleCam(o, x, y); }},
      {"AddRotateY", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathAddRotateVectorY(o, 0.6f, x, y); }},
      {"Offset", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathCalcOffset(o, x, y); }},
      {"OffsetXYZ", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathCalcOffsetXYZ(o, x, y); }},
      {"SubDivS", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathSubVectorDivS(o, x, y, 3.0f); }},
      {"Div", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathDivVector(o, x, y); }},
      {"Div4", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathDivVector4(o, x, y); }},
      {"DivS4", [](ZglVector *o, ZglVector *x, ZglVector *) { MMathDivVectorS4(o, x, 3.0f); }},
      {"SpecialSub", [](ZglVector *o, ZglVector *x, ZglVector *y) { MMathSpecialVectorSub(o, x, y, 100.0f); }},
  }, A, B);
}

// Fixture for the projection: a point is divided by its w, multiplied by the scale and moved by
// the offset. The y scale is negative, so a larger y lies higher on the screen, and z runs from
// the offset downwards as the point's z grows.
class MMathProjection : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&camera, 0, sizeof camera);
    camera.screen_scale = {256, -224, -1000, 0};
    camera.screen_offset = {2048, 2048, 2000, 0};
  }
  sCamera camera;
  ZglMatrix m = McMathUnitMatrix;
};

TEST_F(MMathProjection, PointsInsideMapToSixteenthsOfAPixel) {
  // Only x and y are in sixteenths: x is 16 * 2176 = 34816, while z stays a plain 1750.
  const ZglVector p = v4(1, -1, 0.5f, 2);  // n = (0.5, -0.5, 0.25)
  MIVector out = {9, 9, 9, 9};
  EXPECT_EQ(MMathRotTransPersClip(&out, &camera, &m, &p), 0);
  EXPECT_EQ(out.x, 16 * (2048 + 128));
  EXPECT_EQ(out.y, 16 * (2048 + 112));
  EXPECT_EQ(out.z, 2000 - 250);
  EXPECT_EQ(out.w, 0);

  // The new x is 1 + 2 * 2 = 5, and 5 / 2 = 2.5 lies outside the clip range. The w of 0 shows that
  // this form does no clip test.
  m.m[3][0] = 2;  // the matrix acts on the point: x + 2w
  MMathRotTransPers(&out, &camera, &m, &p);
  EXPECT_EQ(out.x, 16 * (2048 + 256 * 2.5f));
  EXPECT_EQ(out.w, 0);
}

TEST_F(MMathProjection, ClipTestsAreStrict) {
  struct Case {
    ZglVector p;
    s32 flag;
  };
  // A coordinate equal to w or -w is still inside. At w 0 only zero coordinates pass, so the
  // origin is inside and 0.001 is not.
  const Case cases[] = {
      {v4(1, 0, 0, 1), 0},          {v4(-1, 1, -1, 1), 0},         {v4(1.0001f, 0, 0, 1), 0x8000},
      {v4(0, -1.5f, 0, 1), 0x8000}, {v4(0, 0, 2, 1), 0x8000},      {v4(0, 0, -2, 1), 0x8000},
      {v4(0, 0, 0, 0), 0},          {v4(0.001f, 0, 0, 0), 0x8000}, {v4(0, 0, -0.001f, 0), 0x8000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << "," << c.p.z << "," << c.p.w);
    MIVector out;
    EXPECT_EQ(MMathRotTransPersClip(&out, &camera, &m, &c.p), c.flag);
    EXPECT_EQ(out.w, c.flag);
  }
}

TEST_F(MMathProjection, APointOnTheEyePlaneSaturates) {
  // In y, -3 times the quotient saturates to -MAX and the negative scale turns it positive, so the
  // integer stops at its upper limit. In z, 0 times the quotient is 0 and leaves the offset.
  const ZglVector p = v4(0.001f, -3, 0, 0);  // q is the largest float
  MIVector out;
  EXPECT_EQ(MMathRotTransPersClip(&out, &camera, &m, &p), 0x8000);
  EXPECT_EQ(out.x, 0x7FFFFFFF);
  EXPECT_EQ(out.y, 0x7FFFFFFF);  // the scale's y is negative
  EXPECT_EQ(out.z, 2000);
  camera.screen_scale.x = 0;  // a saturated quotient times zero is zero
  MMathRotTransPers(&out, &camera, &m, &p);
  EXPECT_EQ(out.x, 16 * 2048);
}

// The console's results beyond the float range come from the code itself:
// the edge cases raise none of the exceptions the game thread traps
// (invalid, division by zero, overflow), so no trap handler is needed.
TEST(MMathRules, EdgeCasesRaiseNoTrappedException) {
  constexpr unsigned TRAPPED = _MM_EXCEPT_INVALID | _MM_EXCEPT_DIV_ZERO | _MM_EXCEPT_OVERFLOW;
  sCamera camera;
  memset(&camera, 0, sizeof camera);
  camera.screen_scale = {2048, -1792, -8388607.5f, 0};
  camera.screen_offset = {2048, 2048, 8388607.5f, 0};
  const ZglVector big = v4(3e38f, -3e38f, 1e30f, 0), zero = v4(0, 0, 0, 0), one = v4(1, -2, 3, 4);
  const unsigned saved = _mm_getcsr();
  // The low six bits are sticky exception flags. Clearing them keeps earlier arithmetic out of the
  // result, and the mask bits above stay as they were.
  _mm_setcsr(saved & ~0x3Fu);
  ZglVector out;
  MIVector iout;
  MMathDivVector(&out, &one, &zero);
  MMathDivVector4(&out, &big, &zero);
  MMathDivVectorS(&out, &big, 0.0f);
  MMathDivVectorS4(&out, &one, 0.0f);
  MMathSubVectorDivS(&out, &big, &one, 0.0f);
  MMathNormalizeVector2(&out, &zero);
  MMathRad2DegVector(&out, &big);
  MMathRad2DegVectorI(&iout, &big);
  for (const ZglVector &p : {big, zero, one, v4(1e-40f, 5, 0, 1e-40f), v4(1e20f, 1e20f, 1e20f, 1e-20f)}) {
    MMathRotTransPersClip(&iout, &camera, &McMathUnitMatrix, &p);
    MMathRotTransPers(&iout, &camera, &McMathUnitMatrix, &p);
  }
  srsAtan2(3e38f, 1e38f);
  srsAtan2(1e-30f, -3e38f);
  sefGetSpherePos(&out, 1e30f);
  // The flags must be read before the saved register is put back, as that overwrites them.
  const unsigned raised = _mm_getcsr() & TRAPPED;
  _mm_setcsr(saved);
  EXPECT_EQ(raised, 0u);
}

TEST(SrsAtan2, AxesQuadrantsAndTheTable) {
  struct Case {
    f32 y, x, want;
  };
  // Results run from -pi/2 to 3 pi/2: with x negative, pi is added to the arc tangent, so (-1, -1)
  // gives 3.926991 and not -2.356194. Where y is larger than x the angle comes from the inverse
  // ratio: (2, 1) gives pi/2 - atan(1/2).
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 1.5707964f},
      {-1, 0, -1.5707964f},
      {0, 3, 0},
      {0, -2, PI},
      {1, 1, 0.785398f},
      {-1, -1, 3.926991f},
      {1, -1, PI - 0.785398f},
      {-1, 1, -0.785398f},
      {2, 1, 1.5707964f - 0.463648f},
      {-2, -1, 4.712389f - 0.463648f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.y << ", " << c.x << ")");
    EXPECT_NEAR(srsAtan2(c.y, c.x), c.want, 1e-6);
  }
  EXPECT_EQ(srsAtan2(1, 1), 0.785398f);  // table entry 1024, six decimals
}

TEST(SrsAtan2, MatchesTheLibraryWithinTheTableStep) {
  for (int i = 0; i < 720; ++i) {
    const double a = -PI + i * (2 * PI / 720) + 0.001;
    const f32 y = (f32)(7 * std::sin(a)), x = (f32)(7 * std::cos(a));
    const f32 got = srsAtan2(y, x);
    SCOPED_TRACE(a);
    EXPECT_GE(got, -1.5707964f);
    EXPECT_LE(got, 4.712389f);
    // The library answers within -pi to pi, so in the third quadrant the two results lie a full
    // turn apart; the remainder removes that turn.
    double d = std::remainder(got - std::atan2((double)y, (double)x), 2 * M_PI);
    // With entry 1024 standing for a ratio of 1, one table step is 1/1024, about 0.00098, and the
    // tolerance is just above it.
    EXPECT_NEAR(d, 0.0, 1.1e-3);
  }
  EXPECT_EQ(srsAtan2(1e38f, 3e38f), srsAtan2(1, 3));  // no overflow on the way
}

}  // namespace
