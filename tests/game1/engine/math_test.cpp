/*
 * Checks the engine's vector, matrix and quaternion routines against hand-worked values and
 * double-precision references. Points are row vectors: translation sits in row 3, and in a product
 * the left matrix acts first. Results are compared exactly where the arithmetic allows it and
 * within a tolerance where sines, roots or inverses round. The last tests look past the results at
 * the pc_vu0 registers, which routines leave in a fixed state that is part of what they must keep.
 */
#include "game1/engine/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/capture.h"
#include "support/math_support.h"

namespace {

using namespace zt;

// The values are short binary fractions and the divisors in B are powers of two, so the
// hand-worked results below carry no rounding.
const ZglVector A = {1.5f, -2.0f, 3.25f, 4.0f};
const ZglVector B = {-0.5f, 4.0f, 2.0f, 8.0f};
const ZglVector C = {10.0f, 20.0f, -30.0f, 40.0f};

// Every lane-wise routine, with the scalar where each takes it and w from the
// operand its XYZ form names.
TEST(EngineMath, LaneWiseRoutinesTakeTheirOperandsInOrder) {
  // In lane x, ScaleAdd is 0.25 * 1.5 + -0.5 = -0.125, ScaleSub is 0.375 - -0.5 = 0.875, and Inter
  // is 1.5 + 0.25 * (-0.5 - 1.5) = 1. The scalar thus weights the first operand when scaling but
  // the second when interpolating.
  const f32 s = 0.25f;
  expect_vector_cases({
      {"Div", [](ZglVector *d) { zglVectorDiv(d, &A, &B); }, {1.5f / -0.5f, -2.0f / 4.0f, 3.25f / 2.0f, 0.5f}},
      {"DivXYZ", [](ZglVector *d) { zglVectorDivXYZ(d, &A, &B); }, {-3.0f, -0.5f, 1.625f, 4.0f}},
      {"MulAdd", [](ZglVector *d) { zglVectorMulAdd(d, &A, &B, &C); }, {9.25f, 12.0f, -23.5f, 72.0f}},
      {"MulAddXYZ", [](ZglVector *d) { zglVectorMulAddXYZ(d, &A, &B, &C); }, {9.25f, 12.0f, -23.5f, 4.0f}},
      {"MulSub", [](ZglVector *d) { zglVectorMulSub(d, &A, &B, &C); }, {-10.75f, -28.0f, 36.5f, -8.0f}},
      {"MulSubXYZ", [](ZglVector *d) { zglVectorMulSubXYZ(d, &A, &B, &C); }, {-10.75f, -28.0f, 36.5f, 4.0f}},
      {"DivAdd", [](ZglVector *d) { zglVectorDivAdd(d, &A, &B, &C); }, {7.0f, 19.5f, -28.375f, 40.5f}},
      {"DivAddXYZ", [](ZglVector *d) { zglVectorDivAddXYZ(d, &A, &B, &C); }, {7.0f, 19.5f, -28.375f, 4.0f}},
      {"DivSub", [](ZglVector *d) { zglVectorDivSub(d, &A, &B, &C); }, {-13.0f, -20.5f, 31.625f, -39.5f}},
      {"DivSubXYZ", [](ZglVector *d) { zglVectorDivSubXYZ(d, &A, &B, &C); }, {-13.0f, -20.5f, 31.625f, 4.0f}},
      {"ScaleAdd", [s](ZglVector *d) { zglVectorScaleAdd(s, d, &A, &B); }, {-0.125f, 3.5f, 2.8125f, 9.0f}},
      {"ScaleAddXYZ", [s](ZglVector *d) { zglVectorScaleAddXYZ(s, d, &A, &B); }, {-0.125f, 3.5f, 2.8125f, 4.0f}},
      {"ScaleSub", [s](ZglVector *d) { zglVectorScaleSub(s, d, &A, &B); }, {0.875f, -4.5f, -1.1875f, -7.0f}},
      {"ScaleSubXYZ", [s](ZglVector *d) { zglVectorScaleSubXYZ(s, d, &A, &B); }, {0.875f, -4.5f, -1.1875f, 4.0f}},
      {"Inter", [s](ZglVector *d) { zglVectorInter(s, d, &A, &B); }, {1.0f, -0.5f, 2.9375f, 5.0f}},
      // The interpolation's XYZ form keeps w of the second point.
      {"InterXYZ", [s](ZglVector *d) { zglVectorInterXYZ(s, d, &A, &B); }, {1.0f, -0.5f, 2.9375f, 8.0f}},
  });
}

TEST(EngineMath, ResultsMayAliasTheirOperands) {
  ZglVector a = A;
  zglVectorScaleAdd(2.0f, &a, &a, &a);  // 2a + a
  expect_vector_eq(a, {4.5f, -6.0f, 9.75f, 12.0f});
  // The operands are (0, 3, 0) and (1, 0, 0), so z is 0 * 0 - 3 * 1 = -3. Storing the new y of 0
  // before working out z would give 0 instead, so the inputs have to be read before the output is
  // written.
  ZglVector v = {0, 3, 0, 1}, w = {1, 0, 0, 7};
  zglVectorOuter(&v, &v, &w);  // (3, 0, 0) x (1, 0, 0) with the first operand overwritten
  expect_vector_eq(v, {0.0f, 0.0f, -3.0f, 1.0f});
}

TEST(EngineMath, ClampWithLoAboveHiGivesLoBelowLoAndHiElsewhere) {
  const ZglVector lo = {5, 5, 5, 5}, hi = {1, 1, 1, 1};
  const ZglVector v = {0, 5, 7, -1};  // lane 1 equals lo: not below it, so hi
  ZglVector out;
  zglVectorClamp(&out, &v, &lo, &hi);
  expect_vector_eq(out, {5, 1, 1, 5});
  // The XYZ form clamps three lanes and passes on v's own w, here -1, where the full form gave 5.
  zglVectorClampXYZ(&out, &v, &lo, &hi);
  expect_vector_eq(out, {5, 1, 1, -1});
  const ZglVector lo2 = {0, 0, 0, 0}, hi2 = {2, 2, 2, 2};
  zglVectorClamp(&out, &v, &lo2, &hi2);
  expect_vector_eq(out, {0, 2, 2, 0});
}

TEST(EngineMath, FourLaneInnerProductSumsInOrderAndOuterKeepsTheFirstW) {
  // Order matters here: (1e8 + 1) - 1e8 loses the 1 in floats, 1e8 - 1e8 + 1 does not.
  const ZglVector a = {1e8f, 1.0f, -1e8f, 1.0f}, b = {1.0f, 1.0f, 1.0f, 1.0f};
  // Floats near 1e8 are 8 apart, so 1e8 + 1 rounds back to 1e8, the third term brings the sum to 0
  // and the last makes it 1. Adding the lanes in pairs would give 2.
  EXPECT_EQ(zglVectorInner4(&a, &b), ((1e8f + 1.0f) + -1e8f) + 1.0f);
  const ZglVector x = {1, 0, 0, 3}, y = {0, 1, 0, 9};
  ZglVector z;
  zglVectorOuter(&z, &x, &y);
  expect_vector_eq(z, {0, 0, 1, 3});
  // Swapping the operands flips the sign of the product and also changes which w is kept, 9 in
  // place of 3.
  zglVectorOuter(&z, &y, &x);
  expect_vector_eq(z, {0, 0, -1, 9});
}

TEST(EngineMath, PlaneThroughThreePoints) {
  const ZglVector p0 = {0, 0, 0, 1}, p1 = {1, 0, 0, 1}, p2 = {1, 0, 1, 1};
  ZglVector plane;
  // The edges from p0 are (1, 0, 0) and (1, 0, 1), whose cross product is (0, -1, 0). The order of
  // the points sets the side the normal faces: swapping p1 and p2 would turn it to +y.
  zglPlaneParameter(&plane, &p0, &p1, &p2);
  expect_vector_eq(plane, {0, -1, 0, 0});
  // Raised by 2: n.p + d = 0 on the plane, so d = 2 with n = (0, -1, 0).
  const ZglVector q0 = {0, 2, 0, 1}, q1 = {1, 2, 0, 1}, q2 = {1, 2, 1, 1};
  ZglVector raised = q0;
  // The result goes over the first point, so that point must be fully used before anything is
  // stored. Check with q0: 2 * -1 + 2 = 0.
  zglPlaneParameter(&raised, &raised, &q1, &q2);
  expect_vector_eq(raised, {0, -1, 0, 2});
}

TEST(EngineMath, FourByFourScaleScalesColumns) {
  const ZglMatrix g = general_affine();
  ZglMatrix s4 = g;
  // Scaling columns applies the scale after g, so the translation in row 3 is scaled too. Only the
  // w column keeps its values.
  MATRIX_scale4(&s4, 2, 2, 2);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s4.m[r][i], g.m[r][i] * (i < 3 ? 2.0f : 1.0f)) << r << " " << i;
}

TEST(EngineMath, AffineInverseIgnoresTheWColumn) {
  ZglMatrix g = general_affine();
  g.m[0][3] = 5;  // not affine: the inverse ignores these
  g.m[3][3] = -2;
  ZglMatrix inv;
  zglMatrixInverse(&inv, &g);
  ZglMatrix affine = general_affine();
  // The product is taken with the clean affine matrix, not with g. The inverse is expected to
  // behave as if the w column had been (0, 0, 0, 1), and to write that column itself.
  DMat p = dmul(dmat(affine), dmat(inv));
  DMat id = dmat(identity());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[r][c], id[r][c], 1e-5);
  EXPECT_EQ(inv.m[0][3], 0);
  EXPECT_EQ(inv.m[3][3], 1);
  // A pure translation inverts exactly.
  ZglMatrix t = matrix_of({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
  // Source and destination are the same matrix here, so the inverse must also work in place.
  zglMatrixInverse(&t, &t);
  expect_matrix_eq(t, matrix_of({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-1, -2, -3, 1}}));
}

TEST(EngineMath, Transposes) {
  const ZglMatrix m = numbered_matrix();
  ZglMatrix t4;
  MATRIX_transpose4(&t4, &m);
  ZglMatrix t3 = m;
  MATRIX_transpose3(&t3);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(t4.m[r][c], m.m[c][r]);
      // The 3x3 form works in place and swaps only the upper left block. Row 3 and column 3, with
      // the translation and the w values, stay where they were.
      EXPECT_EQ(t3.m[r][c], (r < 3 && c < 3) ? m.m[c][r] : m.m[r][c]);
    }
}

// One elementary rotation: the routine, the two rows it mixes and a double-precision matrix to
// compare with.
struct RotCase {
  const char *name;
  ZglMatrix *(*rot)(ZglMatrix *, const ZglMatrix *, f32);
  int a, b;  // the rows that change
  DMat (*ref)(double);
};

// Each row is the image of one unit axis. With t a quarter turn, row 1 of the X form becomes (0,
// 0, 1), so y turns towards z. The Y form has its signs the other way round because it turns z
// towards x.
DMat ref_rx(double t) { return {{{1, 0, 0, 0}, {0, cos(t), sin(t), 0}, {0, -sin(t), cos(t), 0}, {0, 0, 0, 1}}}; }
DMat ref_ry(double t) { return {{{cos(t), 0, -sin(t), 0}, {0, 1, 0, 0}, {sin(t), 0, cos(t), 0}, {0, 0, 0, 1}}}; }
DMat ref_rz(double t) { return {{{cos(t), sin(t), 0, 0}, {-sin(t), cos(t), 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

TEST(EngineMath, ElementaryRotationsActBeforeTheMatrix) {
  const RotCase cases[] = {
      {"X", zglMatrixRotX, 1, 2, ref_rx},
      {"Y", zglMatrixRotY, 0, 2, ref_ry},
      {"Z", zglMatrixRotZ, 0, 1, ref_rz},
  };
  const ZglMatrix g = general_affine();
  for (const RotCase &c : cases) {
    // The angles cover both signs, and 4.0 lies beyond pi, so an angle need not be reduced by the
    // caller.
    for (f32 angle : {0.3f, -2.5f, 4.0f}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(angle));
      ZglMatrix dst;
      c.rot(&dst, &g, angle);
      expect_matrix_near(dst, dmul(c.ref(angle), dmat(g)), 2e-5);
      // Multiplying by the rotation from the left mixes rows a and b alone. The other two are
      // plain copies and so must match bit for bit, without a tolerance.
      for (int r = 0; r < 4; ++r) {
        if (r == c.a || r == c.b) continue;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.m[r][i], g.m[r][i]);
      }
    }
  }
}

TEST(EngineMath, AxisRotationUsesTheAxisAsGiven) {
  const ZglMatrix g = general_affine();
  const ZglVector z = {0, 0, 1, 0};
  ZglMatrix v, rz;
  zglMatrixRotV(&v, &g, &z, 0.7f);
  zglMatrixRotZ(&rz, &g, 0.7f);
  expect_matrix_near(v, dmat(rz), 1e-5);
  // Not normalised: an axis of length 2 scales the h terms by 4.
  ZglMatrix unit, twice;
  zglMatrixUnit(&unit);
  const ZglVector z2 = {0, 0, 2, 0};
  zglMatrixRotV(&twice, &unit, &z2, 0.7f);
  // The axis enters the 1 - cos terms twice and the sine terms once. With z = 2 that gives 2 * 2 *
  // (1 - c) + c, about 1.706, on the diagonal and 2 * s beside it. A caller wanting a pure
  // rotation has to pass a unit axis.
  double c = cos(0.7), s = sin(0.7);
  EXPECT_NEAR(twice.m[2][2], 4 * (1 - c) + c, 1e-5);
  EXPECT_NEAR(twice.m[0][1], 2 * s, 1e-5);
}

TEST(EngineMath, FrustumMatrix) {
  ZglMatrix unit, f;
  zglMatrixUnit(&unit);
  // With x from -2 to 2, y from -1 to 1 and z from 1 to 11, the entries are 2 * 1 / 4 = 0.5, 2 * 1
  // / 2 = 1, -(11 + 1) / 10 = -1.2 and -2 * 11 * 1 / 10 = -2.2. The symmetric limits make the
  // off-centre terms 0.
  zglMatrixFrustum(&f, &unit, -2, 2, -1, 1, 1, 11);
  expect_matrix_near(f, {{{0.5, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.2, -1}, {0, 0, -2.2, 0}}}, 1e-6);
  const ZglMatrix g = general_affine();
  ZglMatrix fg;
  zglMatrixFrustum(&fg, &g, -2, 2, -1, 1, 1, 11);
  expect_matrix_near(fg, dmul(dmat(f), dmat(g)), 1e-5);
}

TEST(EngineMath, UnitForms) {
  ZglMatrix m;
  MATRIX_identity(&m);
  expect_matrix_eq(m, identity());
  // In the 4s form the w of rows 0 to 2 holds a scale for that row, so its identity has 1 there,
  // where a plain matrix has 0.
  MATRIX_identity4s(&m);
  EXPECT_EQ(m.m[2][3], 1);
}

TEST(EngineMath, AffineProductsOfTheOlderRoutines) {
  const ZglMatrix a = general_affine();
  // The 7s in the w column are bait: the product has to treat that column as (0, 0, 0, 1), which
  // b_affine spells out for the reference. The second source acts first, so the reference is b
  // times a.
  ZglMatrix b = matrix_of({{0, 1, 0, 7}, {-1, 0, 0, 7}, {0, 0, 1, 7}, {1, 2, 3, 7}});
  ZglMatrix out = a;
  MATRIX_mul3x4(&out, &out, &b);  // out may be a
  ZglMatrix b_affine = b;
  for (int r = 0; r < 4; ++r) b_affine.m[r][3] = r == 3;
  expect_matrix_near(out, dmul(dmat(b_affine), dmat(a)), 1e-5);
  EXPECT_EQ(out.m[1][3], 0);
  EXPECT_EQ(out.m[3][3], 1);

  // 4s times a plain matrix: rows keep a's scale words; the scale word of row
  // i multiplies column i of the moved translation.
  ZglMatrix s4 = matrix_of({{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}, {5, 6, 7, 1}});
  ZglMatrix rs;
  MATRIX_mul4sx3(&rs, &s4, &b);
  EXPECT_EQ(rs.m[0][0], 0);
  EXPECT_EQ(rs.m[0][1], 1);
  EXPECT_EQ(rs.m[1][0], -1);
  EXPECT_EQ(rs.m[0][3], 2);
  EXPECT_EQ(rs.m[1][3], 3);
  EXPECT_EQ(rs.m[2][3], 4);
  // The translation (1, 2, 3) of b is multiplied by the scale words 2, 3 and 4 and added to (5, 6,
  // 7), giving 7, 12 and 19.
  EXPECT_EQ(rs.m[3][0], 2 * 1 + 5);
  EXPECT_EQ(rs.m[3][1], 3 * 2 + 6);
  EXPECT_EQ(rs.m[3][2], 4 * 3 + 7);
  EXPECT_EQ(rs.m[3][3], 1);
}

TEST(EngineMath, FourSConversionsSquareNonUnitRows) {
  // Row 0 has length 5. Converting to 4s stores that 5 as the scale word but leaves (0, 3, 4) as
  // it is, so converting back multiplies by 5 again and gives (0, 15, 20). Only rows of length 1
  // survive the round trip; the 9s in w are overwritten.
  const ZglMatrix src = matrix_of({{0, 3, 4, 9}, {1, 0, 0, 9}, {0, 0, 2, 9}, {7, 8, 9, 1}});
  ZglMatrix s4, plain;
  MATRIX_convert4s(&s4, &src);
  EXPECT_EQ(s4.m[0][3], 5);
  EXPECT_EQ(s4.m[1][3], 1);
  EXPECT_EQ(s4.m[2][3], 2);
  MATRIX_convert4(&plain, &s4);
  expect_matrix_eq(plain, matrix_of({{0, 15, 20, 0}, {1, 0, 0, 0}, {0, 0, 4, 0}, {7, 8, 9, 1}}));
}

TEST(EngineMath, ConvertAndMultiplyForms) {
  const ZglMatrix s4 = matrix_of({{1, 0, 0, 2}, {0, 0, 1, 3}, {0, -1, 0, 0.5f}, {1, 2, 3, 1}});
  const ZglMatrix b = general_affine();
  ZglMatrix plain;
  MATRIX_convert4(&plain, &s4);
  ZglMatrix m = s4, dst;
  MATRIX_convert4MulMatrix(&dst, &m, &b);
  expect_matrix_eq(m, plain);  // converted in place
  expect_matrix_near(dst, dmul(dmat(b), dmat(plain)), 1e-5);
  // The Rev form differs in two ways: the converted matrix acts before b instead of after it, and
  // its source keeps the 4s form. After the other call the caller's matrix is plain and must not
  // be converted a second time.
  ZglMatrix m2 = s4;
  MATRIX_convert4MulMatrixRev(&dst, &m2, &b);
  expect_matrix_eq(m2, s4);
  expect_matrix_near(dst, dmul(dmat(plain), dmat(b)), 1e-5);
}

TEST(EngineMath, OlderRotationsTranslationsAndScales) {
  ZglMatrix r;
  MATRIX_rotate4(&r, 0.9f, 0, 0, 5);  // the axis is normalised
  expect_matrix_near(r, ref_rz(0.9), 1e-5);
  const ZglMatrix g = general_affine();
  struct {
    void (*rot)(ZglMatrix *, f32);
    DMat (*ref)(double);
  } rots[] = {{MATRIX_rotX4, ref_rx}, {MATRIX_rotY4, ref_ry}, {MATRIX_rotZ4, ref_rz}};
  for (auto &c : rots) {
    ZglMatrix m = g;
    c.rot(&m, 1.1f);
    expect_matrix_near(m, dmul(c.ref(1.1), dmat(g)), 2e-5);
  }
  // The 4s rotations turn the unit axes and keep the scale words and translation.
  const ZglMatrix s4 = matrix_of({{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}, {5, 6, 7, 1}});
  ZglMatrix m = s4;
  MATRIX_rotZ4s(&m, 0.5f);
  expect_matrix_near(m, {{{cos(0.5), sin(0.5), 0, 2}, {-sin(0.5), cos(0.5), 0, 3}, {0, 0, 1, 4}, {5, 6, 7, 1}}}, 1e-5);
  // A turn by 0 has to leave everything as it was, which shows that these two routines also keep
  // the scale words and the translation.
  MATRIX_rotX4s(&m, 0.0f);
  MATRIX_rotY4s(&m, 0.0f);
  expect_matrix_near(m, {{{cos(0.5), sin(0.5), 0, 2}, {-sin(0.5), cos(0.5), 0, 3}, {0, 0, 1, 4}, {5, 6, 7, 1}}}, 1e-5);

  ZglMatrix t = g;
  MATRIX_translate4(&t, 1, 2, 3);
  DRow want = drow_times({1, 2, 3, 1}, dmat(g));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(t.m[3][i], want[i], 1e-5);
  ZglMatrix t4s = s4;
  // Each axis has length 1 and its own scale word, so a step of 1 moves by 2, 3 and 4: (5, 6, 7)
  // becomes (7, 9, 11).
  MATRIX_translate4s(&t4s, 1, 1, 1);  // moves by the scaled axes
  EXPECT_EQ(t4s.m[3][0], 7);
  EXPECT_EQ(t4s.m[3][1], 9);
  EXPECT_EQ(t4s.m[3][2], 11);
  EXPECT_EQ(t4s.m[3][3], 1);
  // Scaling touches the scale words alone, here 2 * 2, 3 * 3 and 4 * 4.
  MATRIX_scale4s(&t4s, 2, 3, 4);
  EXPECT_EQ(t4s.m[0][3], 4);
  EXPECT_EQ(t4s.m[1][3], 9);
  EXPECT_EQ(t4s.m[2][3], 16);
}

TEST(EngineMath, PrintWritesFourRows) {
  ZglMatrix m = general_affine();
  StdoutCapture cap;
  MATRIX_print(&m);
  // Output to stdout can sit in the C library's buffer, so it is flushed before the capture is
  // read.
  fflush(stdout);
  EXPECT_EQ(cap.take(),
            "\t   0.500   -1.250    2.000    0.000\n"
            "\t   3.000    0.750   -0.500    0.000\n"
            "\t  -2.000    1.500    1.000    0.000\n"
            "\t   4.000   -3.000    7.000    1.000\n");
}

// Rotation by angle about a unit axis as a quaternion.
ZglVector axis_quat(f32 x, f32 y, f32 z, f32 angle) {
  // A quaternion holds half the angle. The axis must have length 1, or the result is not a unit
  // quaternion and later comparisons with it fail.
  f32 s = std::sin(angle / 2);
  return {x * s, y * s, z * s, std::cos(angle / 2)};
}

TEST(EngineMath, QuaternionMatrixConversions) {
  // Rotations with a positive trace and each branch of a non-positive one.
  const ZglVector quats[] = {axis_quat(0, 0, 1, 0.8f), axis_quat(1, 0, 0, 3.0f), axis_quat(0, 1, 0, 3.0f),
                             axis_quat(0, 0, 1, 3.0f), axis_quat(0.48f, 0.6f, 0.64f, 2.2f)};
  // The trace of a rotation is 1 + 2 * cos(angle): about 2.39 for 0.8, -0.98 for 3.0 and -0.18 for
  // 2.2. Only the first is positive; the others lean towards x, y or z.
  for (const ZglVector &q : quats) {
    SCOPED_TRACE(q.w);
    ZglMatrix m, m2;
    QUAT_toMatrix4(&q, &m);
    zglQuaternion2Matrix(&m2, &q);
    expect_matrix_eq(m2, m);
    ZglVector back, back2;
    MATRIX_toQuat4(&m, &back);
    EXPECT_EQ(zglMatrix2Quaternion(&back2, &m), &back2);
    expect_vector_eq(back2, back);
    // Same rotation: q or -q.
    f32 sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0 ? -1.0f : 1.0f;
    expect_vector_near({sign * back.x, sign * back.y, sign * back.z, sign * back.w}, q, 2e-5);
  }
  // About z: the rows of Rz.
  ZglVector qz = axis_quat(0, 0, 1, 0.8f);
  ZglMatrix m;
  QUAT_toMatrix4(&qz, &m);
  expect_matrix_near(m, ref_rz(0.8), 1e-6);
  // Not normalised first: doubling the quaternion changes the matrix.
  ZglVector q2 = {0, 0, 2 * qz.z, 2 * qz.w};
  QUAT_toMatrix4(&q2, &m);
  // The entry is 1 - 2 * (y * y + z * z), so doubling z multiplies its square by 4. Callers must
  // pass unit quaternions to get a rotation.
  EXPECT_NEAR(m.m[0][0], 1 - 2 * (4 * qz.z * qz.z), 1e-6);
}

TEST(EngineMath, QuaternionAxisAndAngle) {
  ZglVector q = axis_quat(0, 0, 1, 1.2f), out = {7, 8, 9, 10};
  QUAT_toAxis(&q, &out);
  EXPECT_NEAR(out.x, 0, 1e-6);
  EXPECT_NEAR(out.z, 1, 1e-6);
  // The angle comes back negated in w while the axis keeps its direction. That is also why the
  // identity below gives -0.0f.
  EXPECT_NEAR(out.w, -1.2, 1e-6);
  const ZglVector unit = {0, 0, 0, 1};
  out = {7, 8, 9, 10};
  QUAT_toAxis(&unit, &out);  // no angle: the axis is left as it was
  expect_vector_eq(out, {7, 8, 9, -0.0f});
}

TEST(EngineMath, QuaternionInterpolationFlipsAtOrBelowZero) {
  const ZglVector q1 = axis_quat(0, 1, 0, 0.6f);
  const ZglVector neg = {-q1.x, -q1.y, -q1.z, -q1.w};
  ZglVector out;
  // neg is the same rotation as q1 with a dot product of -1. Without the flip the two halves would
  // cancel to zero.
  zglQuaternionInterpolateLinear(&out, &q1, &neg, 0.5f, 0.5f);
  expect_vector_near(out, q1, 1e-6);
  // Orthogonal: dot exactly 0 flips q2 in the normalising form, not in QUAT_interpL.
  const ZglVector a = {1, 0, 0, 0}, b = {0, 1, 0, 0};
  zglQuaternionInterpolateLinear(&out, &a, &b, 0.5f, 0.5f);
  // The sum (0.5, -0.5, 0, 0) has squared length 0.5, so each lane is multiplied by about 1.414.
  // The expected value uses the reciprocal root as well, because the comparison is exact and a
  // plain division could round differently.
  f32 h = 1.0f / std::sqrt(0.5f);
  expect_vector_eq(out, {0.5f * h, -0.5f * h, 0, 0});
  QUAT_interpL(&out, &a, &b, 0.5f, 0.5f);
  expect_vector_eq(out, {0.5f, 0.5f, 0, 0});
  QUAT_interpL(&out, &q1, &neg, 0.25f, 0.75f);  // negative dot: flipped, not normalised
  expect_vector_eq(out, {0.25f * q1.x + 0.75f * q1.x, 0.25f * q1.y + 0.75f * q1.y, 0.25f * q1.z + 0.75f * q1.z,
                         0.25f * q1.w + 0.75f * q1.w});
  // A zero sum keeps zero through the largest-float multiplier.
  const ZglVector zero = {0, 0, 0, 0};
  // The reciprocal root of 0 would be infinite, and 0 times infinity is not a number. A finite
  // multiplier keeps the lanes at 0.
  zglQuaternionInterpolateLinear(&out, &zero, &zero, 1, 1);
  expect_vector_eq(out, {0, 0, 0, 0});
}

TEST(EngineMath, SphericalInterpolation) {
  const ZglVector q = axis_quat(0.6f, 0.0f, 0.8f, 0.9f);
  ZglVector out;
  // Both inputs are the same, so the angle between them is 0 and so is its sine, which the
  // spherical weights would divide by.
  QUAT_interpS(0.25f, 0.75f, &out, &q, &q);  // the linear branch
  expect_vector_eq(out, {0.25f * q.x + 0.75f * q.x, 0.25f * q.y + 0.75f * q.y, 0.25f * q.z + 0.75f * q.z,
                         0.25f * q.w + 0.75f * q.w});
  // Halfway between rotations of 0 and 1.2 about z is the rotation of 0.6.
  const ZglVector q0 = axis_quat(0, 0, 1, 0), q12 = axis_quat(0, 0, 1, 1.2f);
  QUAT_interpS(0.5f, 0.5f, &out, &q0, &q12);
  expect_vector_near(out, axis_quat(0, 0, 1, 0.6f), 1e-6);
  // A negative dot takes the short way round.
  const ZglVector far = {-q12.x, -q12.y, -q12.z, -q12.w};
  // The dot product of q0 and far is -cos(0.6), about -0.83. The expected result is the one for
  // q12, as both stand for the same rotation.
  QUAT_interpS(0.5f, 0.5f, &out, &q0, &far);
  expect_vector_near(out, axis_quat(0, 0, 1, 0.6f), 1e-6);
}

// One call and the exact set of registers it is expected to leave changed.
struct RegCase {
  const char *name;
  std::function<void()> run;
  RegSet changed;
};

// The registers each routine leaves changed: those that share the matrix
// stack top (VF28-VF31) and the current matrix (VF27-VF30) above all.
TEST(EngineMath, RoutinesLeaveExactlyTheirRegistersChanged) {
  // The lambdas below capture nothing, so the data they use is static. Where a routine changes its
  // matrix in place, m is refilled inside the lambda so that each run starts from the same input.
  static ZglMatrix dst, m;
  static ZglVector v;
  static const ZglVector p = {1, 2, 3, 1}, q = {-2, 0.5f, 4, 1}, r = {0.5f, 3, -1, 1};
  static const ZglMatrix a = general_affine();
  static const ZglMatrix b = matrix_of({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
  static const ZglMatrix s4 = matrix_of({{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}, {5, 6, 7, 1}});
  const RegSet lengths = RegSet{2, 3, 4, REG_Q};
  const RegCase cases[] = {
      {"zglMatrixRotX", [] { zglMatrixRotX(&dst, &a, 0.4f); }, RegSet{1, 4, REG_ACC} + reg_range(27, 30)},
      {"zglMatrixRotY", [] { zglMatrixRotY(&dst, &a, 0.4f); }, RegSet{1, 4, REG_ACC} + reg_range(27, 30)},
      {"zglMatrixRotZ", [] { zglMatrixRotZ(&dst, &a, 0.4f); }, RegSet{1, 4, REG_ACC} + reg_range(27, 30)},
      {"zglQuaternion2Matrix", [] { zglQuaternion2Matrix(&dst, &q); }, reg_range(14, 17) + RegSet{20, 27, 28, 29, 31}},
      {"zglQuaternionInterpolateLinear", [] { zglQuaternionInterpolateLinear(&v, &p, &q, 0.3f, 0.7f); },
       RegSet{1, 10, 11, REG_Q} + reg_range(18, 26)},
      {"MATRIX_convert4MulMatrix", [] { m = s4; MATRIX_convert4MulMatrix(&dst, &m, &b); },
       reg_range(2, 5) + reg_range(27, 30)},
      {"MATRIX_convert4MulMatrixRev", [] { MATRIX_convert4MulMatrixRev(&dst, &s4, &b); },
       reg_range(2, 5) + reg_range(27, 30)},
      {"zglPlaneParameter", [] { zglPlaneParameter(&v, &p, &q, &r); }, lengths},
      // Sine and cosine as the engine's trigonometry leaves them.
      {"zglMatrixRotV", [] { zglMatrixRotV(&dst, &a, &p, 0.4f); }, RegSet{1, 4}},
      {"MATRIX_rotate4", [] { MATRIX_rotate4(&dst, 0.4f, 1, 2, 3); }, RegSet{1, 4}},
      {"MATRIX_rotX4s", [] { m = s4; MATRIX_rotX4s(&m, 0.4f); }, RegSet{1, 4}},
      // No registers at all.
      {"zglMatrixInverse", [] { zglMatrixInverse(&dst, &a); }, {}},
      {"zglMatrixFrustum", [] { zglMatrixFrustum(&dst, &a, -1, 1, -1, 1, 1, 10); }, {}},
      {"zglVectorScaleAdd", [] { zglVectorScaleAdd(2, &v, &p, &q); }, {}},
      {"zglVectorOuter", [] { zglVectorOuter(&v, &p, &q); }, {}},
      {"MATRIX_mul3x4", [] { MATRIX_mul3x4(&dst, &a, &b); }, {}},
      {"MATRIX_mul4sx3", [] { MATRIX_mul4sx3(&dst, &s4, &b); }, {}},
      {"MATRIX_convert4s", [] { MATRIX_convert4s(&dst, &a); }, {}},
      {"MATRIX_translate4s", [] { m = s4; MATRIX_translate4s(&m, 1, 2, 3); }, {}},
      {"MATRIX_toQuat4", [] { MATRIX_toQuat4(&a, &v); }, {}},
      {"QUAT_toMatrix4", [] { QUAT_toMatrix4(&q, &dst); }, {}},
      {"QUAT_interpL", [] { QUAT_interpL(&v, &p, &q, 0.5f, 0.5f); }, {}},
      {"QUAT_interpS", [] { QUAT_interpS(0.5f, 0.5f, &v, &p, &q); }, {}},
      {"QUAT_toAxis", [] { QUAT_toAxis(&q, &v); }, {}},
  };
  for (const RegCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The sets must be equal, so an extra register fails the case just as a missing one does. A
    // change to a routine that alters its register use needs its row updated here.
    EXPECT_EQ(vu0_touched_by(c.run), c.changed);
  }
}

TEST(EngineMath, RegistersHoldWhatTheVectorCodeLeaves) {
  const ZglMatrix a = general_affine();
  ZglMatrix dst;
  zglMatrixRotX(&dst, &a, 0.4f);
  // After the X rotation VF27 and VF28 hold the two source rows and VF29 and VF30 the new ones.
  // VF4 keeps the angle, and VF1 the cosine in x and the sine in y.
  EXPECT_TRUE(same_vf(27, a.m[1]));
  EXPECT_TRUE(same_vf(28, a.m[2]));
  EXPECT_TRUE(same_vf(29, dst.m[1]));
  EXPECT_TRUE(same_vf(30, dst.m[2]));
  EXPECT_EQ(pc_vu0.vf[4][0], 0.4f);
  EXPECT_NEAR(pc_vu0.vf[1][0], std::cos(0.4), 1e-6);
  EXPECT_NEAR(pc_vu0.vf[1][1], std::sin(0.4), 1e-6);
  // The new rows come from the engine's own cosine and sine, bit for bit.
  f32 c = pc_vu0.vf[1][0], s = pc_vu0.vf[1][1];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.m[1][i], c * a.m[1][i] + s * a.m[2][i]);

  const ZglVector q = {0.1f, 0.2f, 0.3f, 0.9f};
  zglQuaternion2Matrix(&dst, &q);
  EXPECT_TRUE(same_vf(31, &q.x));
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(same_vf(27 + r, dst.m[r]));
  // The z lane of VF14 holds q.z doubled, 2 * 0.3.
  EXPECT_EQ(pc_vu0.vf[14][2], 0.6f);
}

}  // namespace
