/*
 * Exercises a matrix stack and a separate current matrix, both kept in the emulated VU0 state
 * pc_vu0. The top of the stack lives in registers, pushed matrices go to slots in VU0 memory, and
 * a control register holds the index of the next slot. The current matrix sits in VF27-VF30 and
 * overlaps the stack top in VF28-VF31, so work on one destroys the other. Expected values come
 * from the first game's library, from double precision references or from matrices written out by
 * hand. Because library routines also write these registers, a result has to be read back before
 * the reference is computed.
 */
#include "common/math/matrix_stack.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

// The first game's matrix library is the reference the stack's routines
// are held against.
#include "game1/engine/math.h"
#include "support/console_memory.h"
#include "support/math_support.h"

namespace {

using namespace zt;

// Copies the top out of the registers so that it can be compared after later calls have reused
// them.
ZglMatrix top() {
  ZglMatrix m;
  zglMatrixStackSave(&m);
  return m;
}

// A matrix told apart from every other by its number.
ZglMatrix numbered(int n) {
  ZglMatrix m = general_affine();
  // The number goes in [3][3], so a popped matrix can be identified by that one element or
  // compared whole.
  m.m[3][3] = (f32)n;
  return m;
}

// The index counts 16-byte quadwords, not matrices: a 4x4 float matrix is 64 bytes, so one push
// moves it by 4.
u32 stack_index() { return pc_vu0.ctrl[VU0_CTRL_STACK]; }

class EngineStack : public testing::Test {
 protected:
  void SetUp() override {
    // The tests reach VU0 memory through fixed addresses, so it has to be mapped first; if that
    // fails, the test body does not run.
    ASSERT_TRUE(console_windows());
    // The state is global. Clearing it puts the stack index back to 0 and keeps registers from one
    // test out of the next.
    memset(&pc_vu0, 0, sizeof pc_vu0);
    // VF0 is a constant on the VU, (0, 0, 0, 1), and the memset has just wiped its w.
    pc_vu0.vf[0][3] = 1.0f;
  }
};

TEST_F(EngineStack, PushChangePopRestoresTheTop) {
  const ZglMatrix m1 = numbered(1);
  zglMatrixStackLoad(&m1);
  zglMatrixStackPush();
  zglMatrixStackRotX(0.5f);
  const ZglVector t = {1, 2, 3, 1};
  zglMatrixStackTrans(&t);
  // Makes sure the top really changed; otherwise the comparison after the pop would prove nothing.
  EXPECT_NE(top().m[3][0], m1.m[3][0]);
  zglMatrixStackPop(1);
  expect_matrix_eq(top(), m1);
  EXPECT_EQ(stack_index(), 0u);
}

TEST_F(EngineStack, ThreePushesAndAPopOfTwo) {
  // Starting at 40, the pushes store matrices 1, 2 and 3 at 40, 44 and 48 and leave the index at
  // 52. A pop of two goes back to 44 and loads matrix 2.
  pc_vu0.ctrl[VU0_CTRL_STACK] = 40;
  for (int i = 1; i <= 3; ++i) {
    ZglMatrix m = numbered(i);
    zglMatrixStackLoad(&m);
    zglMatrixStackPush();
  }
  zglMatrixStackPop(2);
  expect_matrix_eq(top(), numbered(2));
  EXPECT_EQ(stack_index(), 44u) << "one slot above where it started";
}

TEST_F(EngineStack, PopZeroReloadsTheSlotAtTheIndex) {
  pc_vu0.ctrl[VU0_CTRL_STACK] = 8;
  const ZglMatrix left = numbered(77);
  // Writes a matrix straight into the slot at index 8, which is 16 * 8 = 128 bytes past the base,
  // without any push.
  memcpy((void *)(uintptr_t)(VU0_STACK_ADDR + 16 * 8), &left, sizeof left);
  const ZglMatrix other = numbered(5);
  zglMatrixStackLoad(&other);
  // A count of 0 leaves the index alone but still loads, so the matrix in the top is replaced by
  // the one in the slot.
  zglMatrixStackPop(0);
  expect_matrix_eq(top(), left);
  EXPECT_EQ(stack_index(), 8u);
}

TEST_F(EngineStack, ThirtyThreePushesWrapOntoTheFirstSlot) {
  for (int i = 1; i <= 33; ++i) {
    ZglMatrix m = numbered(i);
    zglMatrixStackLoad(&m);
    zglMatrixStackPush();
  }
  // The stack has 32 slots, 128 quadwords, so 33 pushes give 132, which wraps to 4.
  EXPECT_EQ(stack_index(), 4u);
  std::vector<int> popped;
  // The first pop goes back to slot 0 and finds matrix 33. The next wraps to slot 31 and finds
  // matrix 32, and so on down to matrix 2 in slot 1; the last one reaches slot 0 again.
  for (int i = 0; i < 33; ++i) {
    zglMatrixStackPop(1);
    popped.push_back((int)top().m[3][3]);
  }
  std::vector<int> want;
  for (int i = 33; i >= 2; --i) want.push_back(i);
  want.push_back(33);  // not M1: the 33rd push overwrote it
  EXPECT_EQ(popped, want);
}

TEST_F(EngineStack, PopPassesItsCountAsSixteenBits) {
  for (int i = 1; i <= 2; ++i) {
    ZglMatrix m = numbered(i);
    zglMatrixStackLoad(&m);
    zglMatrixStackPush();
  }
  // The low 16 bits of 0x10001 are 1. The full count, 65537, is also 1 modulo the 32 slots, so the
  // top and the index would come out the same; only the check of the count word shows that the
  // upper half was dropped.
  zglMatrixStackPop(0x10001);
  EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_POP_COUNT] & 0xFFFF0000u, 0u);
  EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_START], 1480u / 8) << "the start word names the microprogram";
  expect_matrix_eq(top(), numbered(2));
  EXPECT_EQ(stack_index(), 4u);
}

TEST_F(EngineStack, RtpsOfAPointThroughTheIdentity) {
  zglMatrixStackUnit();
  const ZglVector p = {1.5f, -2.25f, 0.5f, 1}, scale = {1, 1, 1, 1}, offset = {2048, 2048, 0, 0};
  ZglScreenVertex v;
  EXPECT_EQ(zglMatrixStackRTPS(&v, &p, &scale, &offset), &v);
  // Screen x and y are in sixteenths: (2048 + 1.5) * 16 = 32792 and (2048 - 2.25) * 16 = 32732. z
  // is not multiplied by 16, and its 0.5 is cut to 0.
  EXPECT_EQ(v.x, 32792);
  EXPECT_EQ(v.y, 32732);
  EXPECT_EQ(v.z, 0);
  EXPECT_EQ(v.q, 1.0f);
  expect_matrix_eq(top(), identity());
}

TEST_F(EngineStack, RtpsOfAZeroWSaturates) {
  zglMatrixStackUnit();
  const ZglVector p = {1, -1, 0, 0}, scale = {1, 1, 1, 1}, offset = {2048, 2048, 0, 0};
  ZglScreenVertex v;
  zglMatrixStackRTPS(&v, &p, &scale, &offset);
  // A w of 0 gives the largest float as its reciprocal. Multiplied by it, x and y pass the integer
  // range and stop at its two ends by sign, while a z of 0 stays 0.
  EXPECT_EQ(v.q, FLT_MAX);
  EXPECT_EQ(v.x, 0x7FFFFFFF);
  EXPECT_EQ((u32)v.y, 0x80000000u);
  EXPECT_EQ(v.z, 0);
}

// op changes the stack top, and want computes the same step from the starting matrix with the
// library. exact asks for equal values; without it a small tolerance is allowed.
struct StackOpCase {
  const char *name;
  std::function<void()> op;
  std::function<ZglMatrix(const ZglMatrix &)> want;
  bool exact;
};

TEST_F(EngineStack, OperationsMultiplyTheTopAsTheLibraryDoes) {
  static const ZglMatrix m = matrix_of({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}});
  static const ZglVector v = {2, -1, 0.5f, 3};
  static const ZglVector axis = {0.6f, 0, 0.8f, 0};
  const StackOpCase cases[] = {
      {"Unit", [] { zglMatrixStackUnit(); }, [](const ZglMatrix &) { return identity(); }, true},
      {"Mul", [] { zglMatrixStackMul(&m); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         // zglMatrixMul(&r, &t, &m) is m times t, so the stack puts the new matrix in front of the
         // top and a row vector passes through m first.
         return *zglMatrixMul(&r, &t, &m);
       },
       true},
      {"Reverse", [] { zglMatrixStackReverse(); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixReverse(&r, &t);
       },
       true},
      {"Inverse", [] { zglMatrixStackInverse(); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixInverse(&r, &t);
       },
       false},
      {"Scale", [] { zglMatrixStackScale(&v); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixScale(&r, &t, &v);
       },
       true},
      {"Trans", [] { zglMatrixStackTrans(&v); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixTrans(&r, &t, &v);
       },
       true},
      {"RotX", [] { zglMatrixStackRotX(0.7f); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixRotX(&r, &t, 0.7f);
       },
       true},
      {"RotY", [] { zglMatrixStackRotY(-1.9f); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixRotY(&r, &t, -1.9f);
       },
       true},
      {"RotZ", [] { zglMatrixStackRotZ(2.6f); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixRotZ(&r, &t, 2.6f);
       },
       true},
      {"RotV", [] { zglMatrixStackRotV(&axis, 0.9f); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixRotV(&r, &t, &axis, 0.9f);
       },
       false},
      {"Frustum", [] { zglMatrixStackFrustum(-2, 3, -1, 1.5f, 0.5f, 20); },
       [](const ZglMatrix &t) {
         ZglMatrix r;
         return *zglMatrixFrustum(&r, &t, -2, 3, -1, 1.5f, 0.5f, 20);
       },
       false},
  };
  for (const StackOpCase &c : cases) {
    SCOPED_TRACE(c.name);
    const ZglMatrix start = general_affine();
    // Loading afresh for each case keeps one operation's result out of the next.
    zglMatrixStackLoad(&start);
    c.op();
    // Read the top first: the library's routines share its registers.
    const ZglMatrix got = top();
    const ZglMatrix want = c.want(start);
    if (c.exact)
      expect_matrix_eq(got, want);
    else
      expect_matrix_near(got, dmat(want), 2e-5);
  }
  // Frustum leaves its arguments in VU0 memory as two quadwords, (left, bottom, near, 0) and
  // (right, top, far, 0), which is not the order of the call. They are those of the Frustum case
  // in the table.
  const f32 *params = (const f32 *)(uintptr_t)VU0_FRUSTUM_ADDR;
  const f32 written[8] = {-2, -1, 0.5f, 0, 3, 1.5f, 20, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(params[i], written[i]) << i;
}

TEST_F(EngineStack, FrustumRowsAndAZeroWidth) {
  struct Case {
    const char *name;
    f32 l, r, b, t, n, f;
    ZglMatrix want;
  };
  const f32 MAX = 3.4028235e38f;
  // For the plain case, 2 * near / width = 2 / 4 = 0.5 and (right + left) / width = 2 / 4 = 0.5.
  // In depth, -(5 + 1) / 4 = -1.5 and -2 * 5 * 1 / 4 = -2.5.
  const Case cases[] = {
      {"plain", -1, 3, -2, 2, 1, 5,
       matrix_of({{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0.5f, 0, -1.5f, -1}, {0, 0, -2.5f, 0}})},
      // The reciprocal of a zero width is the largest float.
      {"zero width", 0.25f, 0.25f, -1, 1, 0.5f, 1.5f,
       matrix_of({{MAX, 0, 0, 0}, {0, 0.5f, 0, 0}, {0.5f * MAX, 0, -2, -1}, {0, 0, -1.5f, 0}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zglMatrixStackUnit();
    zglMatrixStackFrustum(c.l, c.r, c.b, c.t, c.n, c.f);
    expect_matrix_eq(top(), c.want);
    const f32 *params = (const f32 *)(uintptr_t)VU0_FRUSTUM_ADDR;
    const f32 written[8] = {c.l, c.b, c.n, 0, c.r, c.t, c.f, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(params[i], written[i]) << i;
  }
}

TEST_F(EngineStack, PushUnitAndMulVector) {
  const ZglMatrix g = general_affine();
  zglMatrixStackLoad(&g);
  zglMatrixStackPushUnit();
  expect_matrix_eq(top(), identity());
  zglMatrixStackPop(1);
  expect_matrix_eq(top(), g);
  const ZglVector v = {1, 2, 3, 1};
  ZglVector out, want;
  zglMatrixStackMulVector(&out, &v);
  // The top has to be checked before the library call below, since zglVectorMulMat writes
  // VF27-VF31 and with them the stack top.
  expect_matrix_eq(top(), g);
  zglVectorMulMat(&want, &g, &v);
  expect_vector_eq(out, want);
}

// The current matrix: a 4s matrix in VF27-VF30.
ZglMatrix current() {
  ZglMatrix m;
  CUR_MATRIX_Get(&m);
  return m;
}

// In a 4s matrix the w of rows 0 to 2 is that axis's scale, here 2, and row 3 is the translation.
// The axes are a quarter turn about z, so swapped rows or signs show up.
const ZglMatrix CUR_START = matrix_of({{0, 1, 0, 2}, {-1, 0, 0, 2}, {0, 0, 1, 2}, {5, 6, 7, 1}});

// Rows 0-2 of the current matrix as a 3x3 of unit axes.
DMat axes_of(const ZglMatrix &m) {
  DMat d{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) d[r][c] = m.m[r][c];
  // The scale words are left out, since a rotation must not mix them; the 1 completes a 4x4 that
  // dmul can take.
  d[3][3] = 1;
  return d;
}

TEST_F(EngineStack, CurrentMatrixUnitSetAndGet) {
  CUR_MATRIX_Set(&CUR_START);
  expect_matrix_eq(current(), CUR_START);
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(same_vf(27 + r, CUR_START.m[r]));
  // Both unit forms reset only rows 0 to 2, so the translation (5, 6, 7) survives; they differ in
  // the scale words, 0 here and 1 for Unit4s.
  CUR_MATRIX_Unit();
  expect_matrix_eq(current(), matrix_of({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}));
  CUR_MATRIX_Unit4s();
  expect_matrix_eq(current(), matrix_of({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {5, 6, 7, 1}}));
  ZglVector t;
  CUR_MATRIX_Set(&CUR_START);
  // With 9 in the register's w, the 1 that GetT returns cannot have been copied from there.
  pc_vu0.vf[30][3] = 9;
  CUR_MATRIX_GetT(&t);
  expect_vector_eq(t, {5, 6, 7, 1});
  const ZglVector nt = {-1, -2, -3, 0};
  CUR_MATRIX_SetT(&nt);
  EXPECT_EQ(current().m[3][0], -1);
  EXPECT_EQ(current().m[3][3], 9) << "SetT keeps w";
  const ZglMatrix r = general_affine();
  // Only the 3x3 part is taken from r; its own w column is ignored.
  CUR_MATRIX_SetR(&r);
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(current().m[row][i], r.m[row][i]);
    EXPECT_EQ(current().m[row][3], 2) << "the scale words stay";
  }
}

TEST_F(EngineStack, ScaleThenTranslateMovesByTheScaledAxes) {
  CUR_MATRIX_Set(&CUR_START);
  const ZglVector s = {2, 3, 4, 1}, t = {1, 1, 1, 1};
  // The scale words become 2 * 2, 2 * 3 and 2 * 4 while the axes keep their length. The order
  // matters: translating first would use scales of 2 and end at (3, 8, 9).
  CUR_MATRIX_Sxyz4s(&s);
  EXPECT_EQ(current().m[0][3], 4);
  EXPECT_EQ(current().m[1][3], 6);
  EXPECT_EQ(current().m[2][3], 8);
  CUR_MATRIX_Txyz4s(&t);
  // 4.(0, 1, 0) + 6.(-1, 0, 0) + 8.(0, 0, 1) added to (5, 6, 7).
  const ZglMatrix m = current();
  EXPECT_EQ(m.m[3][0], -1);
  EXPECT_EQ(m.m[3][1], 10);
  EXPECT_EQ(m.m[3][2], 15);
}

TEST_F(EngineStack, CurrentMatrixRotationsTurnTheAxes) {
  struct {
    void (*rot)(const f32 *);
    DMat (*ref)(double);
  } cases[] = {{CUR_MATRIX_Rx4s, [](double t) -> DMat {
                  return {{{1, 0, 0, 0}, {0, cos(t), sin(t), 0}, {0, -sin(t), cos(t), 0}, {0, 0, 0, 1}}};
                }},
               {CUR_MATRIX_Ry4s, [](double t) -> DMat {
                  return {{{cos(t), 0, -sin(t), 0}, {0, 1, 0, 0}, {sin(t), 0, cos(t), 0}, {0, 0, 0, 1}}};
                }},
               {CUR_MATRIX_Rz4s, [](double t) -> DMat {
                  return {{{cos(t), sin(t), 0, 0}, {-sin(t), cos(t), 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
                }}};
  const f32 angle = 0.8f;
  for (auto &c : cases) {
    CUR_MATRIX_Set(&CUR_START);
    // Puts a wrong value in the w of row 3, so the 1 checked below must have been written by the
    // rotation itself.
    pc_vu0.vf[30][3] = 7;
    c.rot(&angle);
    ZglMatrix m = current();
    // The rotation stands in front of the old axes, so the matrix turns about its own axes and not
    // the world's.
    DMat want = dmul(c.ref(angle), axes_of(CUR_START));
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.m[r][i], want[r][i], 1e-6) << r << " " << i;
      EXPECT_EQ(m.m[r][3], 2);
    }
    EXPECT_EQ(m.m[3][0], 5);
    EXPECT_EQ(m.m[3][3], 1) << "row 3 w = 1";
  }
  // Z, then Y, then X: Rx(a2) x Ry(a1) x Rz(a0) x M.
  const f32 a[3] = {0.3f, -0.6f, 1.1f};
  CUR_MATRIX_Set(&CUR_START);
  CUR_MATRIX_Rzyx4s(a);
  DMat want = dmul(cases[0].ref(a[2]), dmul(cases[1].ref(a[1]), dmul(cases[2].ref(a[0]), axes_of(CUR_START))));
  ZglMatrix m = current();
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.m[r][i], want[r][i], 2e-6);
}

TEST_F(EngineStack, FourSByAffine) {
  const ZglMatrix s4 = matrix_of({{1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}, {5, 6, 7, 9}});
  CUR_MATRIX_Set(&s4);
  const ZglMatrix m = matrix_of({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 1}});
  CUR_MATRIX_4s3(&m);
  // The translation of m is scaled and then added: 2 * 1 + 5 = 7, 3 * 1 + 6 = 9, 4 * 1 + 7 = 11.
  // The scale words stay, and the 9 in the last w becomes 1.
  expect_matrix_eq(current(), matrix_of({{0, 1, 0, 2}, {-1, 0, 0, 3}, {0, 0, 1, 4}, {7, 9, 11, 1}}));
}

TEST_F(EngineStack, CurrentMatrixWorksOnlyInItsRegisters) {
  // This is an upper bound shared by the operations below, not an exact set for each. VF31 is not
  // in it, but VF28-VF30 are, so a stack top still needed must be saved before these run.
  const RegSet allowed = RegSet{1, 4, 8, 9} + reg_range(19, 30);
  const f32 a[3] = {0.3f, -0.6f, 1.1f};
  const ZglVector v = {1, 2, 3, 1};
  const ZglMatrix m = general_affine();
  std::function<void()> ops[] = {
      [] { CUR_MATRIX_Unit(); },  [] { CUR_MATRIX_Unit4s(); }, [&] { CUR_MATRIX_Set(&m); },
      [&] { CUR_MATRIX_SetT(&v); }, [&] { CUR_MATRIX_SetR(&m); }, [&] { CUR_MATRIX_4s3(&m); },
      [&] { CUR_MATRIX_Txyz4s(&v); }, [&] { CUR_MATRIX_Rzyx4s(a); }, [&] { CUR_MATRIX_Sxyz4s(&v); },
  };
  int i = 0;
  for (auto &op : ops) {
    RegSet changed = vu0_touched_by(op);
    for (int r : changed) EXPECT_TRUE(allowed.count(r)) << "op " << i << " changed register " << r;
    // An operation that appears to change nothing would pass the loop above without being tested.
    EXPECT_FALSE(changed.empty());
    ++i;
  }
}

}  // namespace
