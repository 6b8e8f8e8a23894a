// The vector and matrix routines both games share: operands in order, sums
// in the VU's order, and the VU0 registers each leaves changed.
#include "common/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/math_support.h"

namespace {

using namespace zt;

// w is 4 so the two scale forms can be told apart: scaled by 0.25 it becomes 1, kept it stays 4.
const ZglVector A = {1.5f, -2.0f, 3.25f, 4.0f};

TEST(CommonMath, ScaleTakesItsScalarLastAndTheXYZFormKeepsW) {
  const f32 s = 0.25f;
  expect_vector_cases({
      {"Scale", [s](ZglVector *d) { zglVectorScale(d, &A, s); }, {0.375f, -0.5f, 0.8125f, 1.0f}},
      {"ScaleXYZ", [s](ZglVector *d) { zglVectorScaleXYZ(d, &A, s); }, {0.375f, -0.5f, 0.8125f, 4.0f}},
  });
}

TEST(CommonMath, MatrixProductMayAliasItsOperands) {
  ZglMatrix m = general_affine();
  // The expected product is taken in doubles before the call, because the call overwrites the
  // matrix that is both its operands.
  DMat want = dmul(dmat(m), dmat(m));
  zglMatrixMul(&m, &m, &m);
  expect_matrix_near(m, want, 1e-4);
}

TEST(CommonMath, InnerProductSumsInOrder) {
  // Order matters here: (1e8 + 1) - 1e8 loses the 1 in floats, 1e8 - 1e8 + 1 does not.
  const ZglVector a = {1e8f, 1.0f, -1e8f, 1.0f}, b = {1.0f, 1.0f, 1.0f, 1.0f};
  // The 5 must be overwritten, not added to. The w products are left out of the sum as well: the
  // three float terms come to 0, and a fourth would make it 1.
  f32 out = 5;
  EXPECT_EQ(zglVectorInner(&out, &a, &b), &out);
  EXPECT_EQ(out, (1e8f + 1.0f) + -1e8f);
}

TEST(CommonMath, NormalOfZeroStaysZeroAndOfThreeFourIsExact) {
  // The w values 5 and 1 must come through unchanged, as only x, y and z are scaled.
  const ZglVector zero = {0, 0, 0, 5}, v = {3, 0, 4, 1};
  ZglVector out;
  zglVectorNormal(&out, &zero);
  expect_vector_eq(out, {0, 0, 0, 5});
  EXPECT_EQ(q_register(), 3.4028235e38f) << "a zero length multiplies by the largest float";
  zglVectorNormal(&out, &v);
  expect_vector_eq(out, {0.6f, 0.0f, 0.8f, 1.0f});
  // Q keeps the reciprocal of the length: (3, 0, 4) has length 5, so Q is 0.2 and x becomes 3 *
  // 0.2 = 0.6.
  EXPECT_EQ(q_register(), 0.2f);
}

TEST(CommonMath, LengthsAndDistances) {
  // 9 + 16 + 144 = 169 gives 13; the w of 99 must not enter the sum.
  const ZglVector v = {3, -4, 12, 99};
  f32 len = 0;
  EXPECT_EQ(zglVectorLength(&len, &v), &len);
  EXPECT_EQ(len, 13.0f);
  // Here Q holds the length itself, unlike zglVectorNormal, which leaves the reciprocal there.
  EXPECT_EQ(q_register(), 13.0f);
  // The differences are again 3, 4 and 12, and the unequal w values must not count. The XZ form
  // also drops the 4.
  const ZglVector a = {4, 6, 15, 1}, b = {1, 2, 3, 7};
  EXPECT_EQ(zglPointLength(&a, &b), 13.0f);
  EXPECT_EQ(zglPointLengthXZ(&a, &b), std::sqrt(9.0f + 144.0f));
}

TEST(CommonMath, MatrixMulIsBTimesA) {
  f32 c = std::cos(0.5f), s = std::sin(0.5f);
  const ZglMatrix rx = matrix_of({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}});
  const ZglMatrix t = matrix_of({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2, -3, 5, 1}});
  ZglMatrix dst;
  EXPECT_EQ(zglMatrixMul(&dst, &rx, &t), &dst);
  // v.dst = (v.T).Rx: translated first, rotated second.
  const DRow v = {0.25, 1.5, -2, 1};
  DRow got = drow_times(v, dmat(dst));
  DRow want = drow_times(drow_times(v, dmat(t)), dmat(rx));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5);
  // Each lane summed in accumulate order, row k of b through a.
  const ZglMatrix a = general_affine(), b = matrix_of({{1.1f, 0.3f, -0.7f, 0.2f}, {0.9f, -1.3f, 0.5f, 0.1f},
                                                       {-0.4f, 2.2f, 1.7f, -0.6f}, {3.3f, -0.8f, 0.6f, 1.5f}});
  // These are compared for exact equality, so the brackets in the expected sum matter: float
  // addition rounds after each step, and another grouping may differ in the last bit.
  zglMatrixMul(&dst, &a, &b);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(dst.m[r][i], ((b.m[r][0] * a.m[0][i] + b.m[r][1] * a.m[1][i]) + b.m[r][2] * a.m[2][i]) +
                                 b.m[r][3] * a.m[3][i]);
}

TEST(CommonMath, TransAndScale) {
  ZglMatrix m;
  zglMatrixUnit(&m);
  const ZglVector t1 = {1, 2, 3, 1}, t0 = {1, 2, 3, 0};
  ZglMatrix out;
  zglMatrixTrans(&out, &m, &t1);
  EXPECT_EQ(out.m[3][0], 1);
  EXPECT_EQ(out.m[3][1], 2);
  EXPECT_EQ(out.m[3][2], 3);
  EXPECT_EQ(out.m[3][3], 1);
  // The new row 3 is 1, 2 and 3 times rows 0 to 2 plus w times the old row 3. With w 0 the last
  // part vanishes, and from a unit matrix [3][3] comes out 0.
  zglMatrixTrans(&out, &m, &t0);
  EXPECT_EQ(out.m[3][3], 0) << "w 0 drops the old translation";
  // A translation applied before a: the new row is v.a.
  const ZglMatrix g = general_affine();
  zglMatrixTrans(&out, &g, &t1);
  DRow want = drow_times({1, 2, 3, 1}, dmat(g));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out.m[3][i], want[i], 1e-5);
  // Only row 3 is rebuilt; the axes have to be copied bit for bit.
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.m[r][i], g.m[r][i]);

  const ZglVector s = {2, 2, 2, 1};
  ZglMatrix sc;
  zglMatrixScale(&sc, &g, &s);
  // Each component of s multiplies a whole row, its w column included, and the w of 1 leaves row 3
  // as it was.
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sc.m[r][i], g.m[r][i] * (r < 3 ? 2.0f : 1.0f));
}

TEST(CommonMath, ReverseIsTheFullTranspose) {
  ZglMatrix m = numbered_matrix();
  ZglMatrix t;
  zglMatrixReverse(&t, &m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.m[r][c], m.m[c][r]);
  // In place, each pair must be swapped without losing either value. t is filled by the call
  // above, before m changes, and serves as the expected result.
  zglMatrixReverse(&m, &m);
  expect_matrix_eq(m, t);
}

TEST(CommonMath, UnitForms) {
  ZglMatrix m;
  zglMatrixUnit4s(&m);
  // The 4s form has 1 in the w of rows 0 to 2, where the plain unit matrix has 0.
  expect_matrix_eq(m, matrix_of({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}}));
  zglMatrixUnit(&m);
  expect_matrix_eq(m, identity());
}

// One routine call and the exact set of VU0 registers it may leave changed; an empty set means it
// must leave them all alone.
struct RegCase {
  const char *name;
  std::function<void()> run;
  RegSet changed;
};

// The registers each routine leaves changed: those that share the matrix
// stack top (VF28-VF31) and the current matrix (VF27-VF30) above all.
TEST(CommonMath, RoutinesLeaveExactlyTheirRegistersChanged) {
  // The operands are static so that the lambdas in the table can use them without capturing
  // anything.
  static ZglMatrix dst;
  static ZglVector v;
  static f32 f;
  static const ZglVector p = {1, 2, 3, 1}, q = {-2, 0.5f, 4, 1};
  static const ZglMatrix a = general_affine();
  static const ZglMatrix b = matrix_of({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
  // The length routines and zglVectorNormal share this set, scratch registers VF2-VF4 and the Q
  // register, so none of them disturbs VF27-VF31.
  const RegSet lengths = RegSet{2, 3, 4, REG_Q};
  const RegCase cases[] = {
      {"zglMatrixMul", [] { zglMatrixMul(&dst, &a, &b); }, reg_range(2, 5) + reg_range(27, 30) + RegSet{REG_ACC}},
      {"zglVectorMulMat", [] { zglVectorMulMat(&v, &a, &p); }, RegSet{1} + reg_range(27, 31)},
      {"zglVectorLength", [] { zglVectorLength(&f, &p); }, lengths},
      {"zglPointLength", [] { zglPointLength(&p, &q); }, lengths},
      {"zglPointLengthXZ", [] { zglPointLengthXZ(&p, &q); }, lengths},
      {"zglVectorNormal", [] { zglVectorNormal(&v, &p); }, lengths},
      // No registers at all.
      {"zglMatrixScale", [] { zglMatrixScale(&dst, &a, &p); }, {}},
      {"zglMatrixTrans", [] { zglMatrixTrans(&dst, &a, &p); }, {}},
      {"zglMatrixReverse", [] { zglMatrixReverse(&dst, &a); }, {}},
      {"zglMatrixUnit", [] { zglMatrixUnit(&dst); }, {}},
      {"zglMatrix2Quaternion", [] { zglMatrix2Quaternion(&v, &a); }, {}},
      {"zglVectorInner", [] { zglVectorInner(&f, &p, &q); }, {}},
      {"zglVectorScale", [] { zglVectorScale(&v, &p, 2); }, {}},
  };
  for (const RegCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The sets must be equal, so a routine fails for changing an extra register and also for no
    // longer changing a listed one. Code that relies on what is left in a register is covered both
    // ways.
    EXPECT_EQ(vu0_touched_by(c.run), c.changed);
  }
}

TEST(CommonMath, RegistersHoldWhatTheVectorCodeLeaves) {
  const ZglMatrix a = general_affine();
  const ZglMatrix b = matrix_of({{1.1f, 0.3f, -0.7f, 0.2f}, {0.9f, -1.3f, 0.5f, 0.1f}, {-0.4f, 2.2f, 1.7f, -0.6f},
                                 {3.3f, -0.8f, 0.6f, 1.5f}});
  ZglMatrix dst;
  zglMatrixMul(&dst, &a, &b);
  // Result rows 0 to 2 stay in VF2-VF4 and rows 0 to 2 of a in VF27-VF29.
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(same_vf(2 + r, dst.m[r])) << "result row " << r;
    EXPECT_TRUE(same_vf(27 + r, a.m[r])) << "a row " << r;
  }
  EXPECT_TRUE(same_vf(5, b.m[3]));
  // VF30 ends with the result's last row and not with row 3 of a, so after a product VF27-VF30
  // hold no complete matrix.
  EXPECT_TRUE(same_vf(30, dst.m[3]));
  // The last product is added on the way into the result, not into the accumulator, which
  // therefore still holds the sum of the first three terms of row 3.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(pc_vu0.acc[i] + b.m[3][3] * a.m[3][i], dst.m[3][i]) << "the accumulator lacks row 3's last term";

  const ZglVector v = {0.5f, -1, 2, 1};
  ZglVector out;
  zglVectorMulMat(&out, &a, &v);
  EXPECT_TRUE(same_vf(1, &v.x));
  EXPECT_TRUE(same_vf(31, &out.x));
  // Unlike the matrix product, this leaves the whole of a in VF27-VF30, with the input vector in
  // VF1 and the result in VF31.
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(same_vf(27 + r, a.m[r]));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ((&out.x)[i],
              ((v.x * a.m[0][i] + v.y * a.m[1][i]) + v.z * a.m[2][i]) + v.w * a.m[3][i]);
}

}  // namespace
