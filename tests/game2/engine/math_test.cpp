// The second game's own math routines, and the shared ones as this program
// links them.
#include "game2/engine/math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

#include "common/engine/dma.h"
#include "common/math/matrix_stack.h"
#include "game2/engine/studio.h"
#include "platform/console/program.h"
#include "platform/console/ps2_tags.h"
#include "tests/support/console_memory.h"
#include "tests/support/live_gs.h"
#include "tests/support/math_support.h"

namespace {

using zt::REG_ACC;
using zt::REG_Q;
using zt::RegSet;
using zt::reg_range;
using zt::operator+;

// Calls the math routines with inputs small enough to work out by hand and compares the results,
// by bits where rounding and the sign of zero matter and by a tolerance elsewhere. Most routines
// work through the emulated VU0 in pc_vu0, which outlives a call, so some tests also check the
// registers left behind, such as Q, ACC and VF0. The projection test needs the studio's cameras
// and the matrix stack set up first, and the geometry test needs the device thread running to
// serve its DMA transfer.
constexpr f32 PI = 3.1415927f;

// Stricter than comparing floats: 0.0 and -0.0 differ here, and w counts like the other three.
bool same_bits(const ZglVector &a, const ZglVector &b) { return memcmp(&a, &b, 16) == 0; }

// An affine matrix for row vectors, with the translation in the last row. Its upper part is
// neither symmetric nor a pure rotation, so swapped rows and columns show up in the results.
ZglMatrix general_affine() {
  ZglMatrix m = {{{0.8f, 0.1f, -0.3f, 0}, {-0.2f, 0.9f, 0.25f, 0}, {0.35f, -0.15f, 1.1f, 0}, {4, -2, 7.5f, 1}}};
  return m;
}

TEST(Game2Math, ArcTangentsGiveTheirRangesEdgeValues) {
  struct Case {
    const char *name;
    f32 got, want;
  };
  // zglAtan2 takes y first and zglAtan2Angle takes x first. The sign of a zero y picks the side of
  // the cut: 0.0 with x = -1 gives pi, -0.0 gives -pi.
  const Case cases[] = {
      {"atan2(0, -1)", zglAtan2(0.0f, -1.0f), 3.1415927f},
      {"atan2(-0, -1)", zglAtan2(-0.0f, -1.0f), -3.1415927f},
      {"atan2(0, 0)", zglAtan2(0.0f, 0.0f), 0.0f},
      {"atan2(-2, 0)", zglAtan2(-2.0f, 0.0f), -1.5707964f},
      {"angle(-1, 0)", zglAtan2Angle(-1.0f, 0.0f), PI},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // x = 0 reads as 0.00001: the arc tangent of 100000, short of pi/2.
  EXPECT_NEAR(zglAtan2Angle(0.0f, 1.0f), 1.5707863f, 2e-7f);
  EXPECT_LT(zglAtan2Angle(0.0f, 1.0f), 1.5707963f);
  // For positive x a negative angle is moved up by a full turn: -0.785398 + 6.283185 = 5.497787.
  EXPECT_NEAR(zglAtan2Angle(1.0f, -1.0f), 5.497787f, 1e-6f);
  EXPECT_NEAR(zglAtan2Angle(-1.0f, -1.0f), 3.92699f, 1e-5f);  // x < 0: + pi, not wrapped
}

TEST(Game2Math, ScaleAddAndInterpolationKeepTheirOwnW) {
  const ZglVector v = {1, 2, 3, 4}, a = {0.5f, -1, 8, 10}, b = {3, 4, -1, 20};
  struct Case {
    const char *name;
    std::function<void(ZglVector *)> run;
    ZglVector want;
  };
  // The forms without XYZ compute w as well: 4 x 2 + 10 = 18. The XYZ forms keep a w from an
  // input, and which one differs: the scaled forms take it from v, 4, but the interpolation takes
  // it from its second end, 20.
  const Case cases[] = {
      {"ScaleAdd", [&](ZglVector *d) { zglVectorScaleAdd(d, &v, 2, &a); }, {2.5f, 3, 14, 18}},
      {"ScaleAddXYZ", [&](ZglVector *d) { zglVectorScaleAddXYZ(d, &v, 2, &a); }, {2.5f, 3, 14, 4}},
      {"ScaleSub", [&](ZglVector *d) { zglVectorScaleSub(d, &v, 2, &a); }, {1.5f, 5, -2, -2}},
      {"ScaleSubXYZ", [&](ZglVector *d) { zglVectorScaleSubXYZ(d, &v, 2, &a); }, {1.5f, 5, -2, 4}},
      {"Inter", [&](ZglVector *d) { zglVectorInter(d, &a, &b, 0.5f); }, {1.75f, 1.5f, 3.5f, 15}},
      {"InterXYZ", [&](ZglVector *d) { zglVectorInterXYZ(d, &a, &b, 0.5f); }, {1.75f, 1.5f, 3.5f, 20}},
  };
  for (const Case &c : cases) {
    // Filled with -1 so that a component the routine does not write is seen as a mismatch.
    ZglVector d = {-1, -1, -1, -1};
    c.run(&d);
    EXPECT_TRUE(same_bits(d, c.want)) << c.name << ": " << d.x << " " << d.y << " " << d.z << " " << d.w;
  }
}

TEST(Game2Math, CrossProductsAndPlanes) {
  const ZglVector a = {2, 0, 0, 7}, b = {0, 3, 0, 9}, par = {-4, 0, 0, 1};
  ZglVector d;
  zglVectorOuter(&d, &a, &b);
  // The cross product (2, 0, 0) x (0, 3, 0) is (0, 0, 6), and w comes from the first operand, in
  // the normalised form too.
  EXPECT_TRUE(same_bits(d, {0, 0, 6, 7}));
  zglVectorOuterNormal(&d, &a, &b);
  EXPECT_TRUE(same_bits(d, {0, 0, 1, 7}));
  // Parallel: a zero product times the largest float stays zero.
  zglVectorOuterNormal(&d, &a, &par);
  EXPECT_EQ(d.x, 0.0f);  // -0.0 where the VU's order of products gives one
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_EQ(d.z, 0.0f);
  EXPECT_EQ(d.w, 7.0f);
  // The reciprocal of a zero length is the largest float and not infinity. Infinity times zero
  // would be NaN, while this keeps the product zero.
  EXPECT_EQ(zt::q_register(), CMN_VU_MAX);

  const ZglVector p0 = {0, 0, 5, 2}, p1 = {1, 0, 5, 3}, p2 = {1, 1, 5, 4};
  zglPlaneOuter(&d, &p0, &p1, &p2);  // (-1, 0, 0) x (0, 1, 0)
  // The w here is p0's and not a plane distance; only zglPlaneParameter computes that.
  EXPECT_TRUE(same_bits(d, {0, 0, -1, 2}));
  zglPlaneNormal(&d, &p0, &p1, &p2);
  EXPECT_TRUE(same_bits(d, {0, 0, -1, 2}));
  // The plane z = 5 with its normal (0, 0, 1): n.p + w = 0 on it.
  zglPlaneParameter(&d, &p0, &p1, &p2);
  // The normal is opposite to the one from zglPlaneNormal for the same three points, so the two
  // cannot be swapped for each other.
  EXPECT_TRUE(same_bits(d, {0, 0, 1, -5})) << d.x << " " << d.y << " " << d.z << " " << d.w;
  ZglVector q = p0;
  zglPlaneParameter(&q, &q, &p1, &p2);  // dst may be p0
  EXPECT_TRUE(same_bits(q, d));
}

TEST(Game2Math, NormalisingCopyUsesTheLargestFloatForZero) {
  ZglVector d;
  const ZglVector v = {3, 0, 4, 9}, zero = {0, 0, 0, 5};
  zglVectorNormal_00292E90(&d, &v);
  // The length of (3, 0, 4) is 5. The w of 9 takes no part in the length and is copied unscaled.
  EXPECT_TRUE(same_bits(d, {0.6f, 0, 0.8f, 9}));
  zglVectorNormal_00292E90(&d, &zero);
  EXPECT_TRUE(same_bits(d, {0, 0, 0, 5}));
  EXPECT_EQ(zt::q_register(), CMN_VU_MAX);
}

TEST(Game2Math, RotationsTurnTwoRowsInPlace) {
  const ZglMatrix a = general_affine();
  const f32 t = 0.7f;
  struct Case {
    const char *name;
    ZglMatrix *(*rot)(ZglMatrix *, const ZglMatrix *, f32);
    // The two rows that are turned, and the sign of the sine in the first of them. Row ra becomes
    // cos x ra + g x sin x rb and row rb becomes cos x rb - g x sin x ra, with g = -1 for Y only.
    int ra, rb;
    f32 g;
  };
  const Case cases[] = {{"X", zglMatrixRotX, 1, 2, 1}, {"Y", zglMatrixRotY, 0, 2, -1}, {"Z", zglMatrixRotZ, 0, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ZglMatrix out, in_place = a;
    c.rot(&out, &a, t);
    // Source and destination are one matrix, so both rows must be read before either is stored.
    // The result has to match the separate destination bit for bit.
    c.rot(&in_place, &in_place, t);
    EXPECT_EQ(memcmp(&out, &in_place, sizeof out), 0);
    const double s = std::sin((double)t), co = std::cos((double)t);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(out.m[c.ra][i], co * a.m[c.ra][i] + c.g * s * a.m[c.rb][i], 1e-5);
      EXPECT_NEAR(out.m[c.rb][i], co * a.m[c.rb][i] - c.g * s * a.m[c.ra][i], 1e-5);
      for (int r = 0; r < 4; ++r)
        if (r != c.ra && r != c.rb) {
          // The rows not involved, the translation among them, are copied exactly, so no tolerance
          // is allowed.
          EXPECT_EQ(out.m[r][i], a.m[r][i]);
        }
    }
  }
  // About z through the axis form: the same turn.
  ZglMatrix v, z;
  const ZglVector axis = {0, 0, 1, 0};
  zglMatrixRotV(&v, &a, &axis, t);
  zglMatrixRotZ(&z, &a, t);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v.m[r][i], z.m[r][i], 1e-5) << r << "," << i;
}

TEST(Game2Math, InverseUndoesAnAffineMatrix) {
  const ZglMatrix a = general_affine();
  ZglMatrix inv, p;
  zglMatrixInverse(&inv, &a);
  zglMatrixMul(&p, &a, &inv);
  // The translation is covered too: the last row of the product is zero only if the inverse moves
  // points back by the right amount.
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.m[r][i], r == i ? 1.0 : 0.0, 1e-5) << r << "," << i;
  // Exact, not merely close: the corner is not left with a rounding error.
  EXPECT_EQ(inv.m[3][3], 1.0f);
}

TEST(Game2Math, EulerFromRotationKeepsTheGimbalCase) {
  ZglVector d = {9, 9, 9, 9};
  const ZglVector gimbal = {PI / 2, 0, 0, 3};
  zglEulerFromRotation(&d, &gimbal);
  // With x at pi / 2 the whole input is passed through, its w of 3 included. The ordinary path
  // below writes only x, y and z, so there the 9 stays in w.
  EXPECT_TRUE(same_bits(d, gimbal));
  d = {9, 9, 9, 9};
  const ZglVector yaw = {0, 0.3f, 0, 0};
  zglEulerFromRotation(&d, &yaw);
  EXPECT_EQ(d.x, 0.0f);
  // The zero comes out negative, which EXPECT_EQ alone would not notice.
  EXPECT_TRUE(std::signbit(d.x));
  EXPECT_NEAR(d.y, 0.3f, 1e-6f);
  EXPECT_NEAR(d.z, 0.0f, 1e-6f);
  EXPECT_EQ(d.w, 9.0f);  // w untouched
}

// Cameras 0 and 1 with a plain perspective (w = -z), told apart by their offset.
void craft_cameras() {
  for (int i = 0; i < 2; ++i) {
    sCamera *cam = zglStudioGetCamera2(i);
    // Row vectors times this matrix give w = -z, so points with negative z are in front. The clip
    // z is -z - 0.2w, hence 3.8 for z = -4 and w = 1.
    cam->clipMatrix = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1, -1}, {0, 0, -0.2f, 0}}};
    cam->viewportScale = {256, -224, -1000, 0};
    cam->viewportOffset = {i == 0 ? 2048.0f : 1024.0f, 2048, 5000, 0};
  }
}

TEST(Game2Math, RotTransPersNProjectsThroughTheStudioCameraAndKeepsTheStack) {
  ASSERT_TRUE(zt::console_windows());
  craft_cameras();
  const ZglMatrix g = general_affine();
  zglMatrixStackLoad(&g);
  pc_vu0.ctrl[VU0_CTRL_STACK] = 20;
  // v = p.clip = (1, 0.5, 3.8, 4), q = 1/4; the second point lies behind.
  const ZglVector pts[2] = {{0.5f, 0.25f, -4, 1}, {0, 0, 3, 1}};
  ZglScreenVertex out[3] = {};
  zglRotTransPersN(out, nullptr, pts, 2, 0);
  EXPECT_EQ(out[0].q, 0.25f);
  // Screen positions are in sixteenths of a pixel, cut to integers: x = 16 x (64 + 2048) = 33,792
  // and y = 16 x (2048 - 28) = 32,320. Depth is not scaled by 16: 5000 - 950 = 4050.
  EXPECT_EQ(out[0].x, (s32)(16 * (0.25f * 256 + 2048)));
  EXPECT_EQ(out[0].y, (s32)(16 * (0.125f * -224 + 2048)));
  EXPECT_EQ(out[0].z, (s32)(0.95f * -1000 + 5000));
  // A point behind the camera is still projected and written. The negative q is the only sign of
  // it, and callers have to test for that.
  EXPECT_LT(out[1].q, 0.0f);
  EXPECT_EQ(out[2].x, 0) << "nothing past the count";
  ZglMatrix top;
  zglMatrixStackSave(&top);
  EXPECT_EQ(memcmp(&top, &g, sizeof g), 0);
  EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_STACK], 20u);

  // A model matrix acts before the camera's; the camera number picks the camera.
  const ZglMatrix model = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -4, 1}}};
  const ZglVector origin = {0.5f, 0.25f, 0, 1};
  ZglScreenVertex moved, other;
  // The model moves z from 0 to -4, which gives the first point of the earlier call, so the output
  // must be the same to the bit.
  zglRotTransPersN(&moved, &model, &origin, 1, 0);
  EXPECT_EQ(memcmp(&moved, &out[0], sizeof moved), 0);
  zglRotTransPersN(&other, &model, &origin, 1, 1);
  // The cameras' offsets differ by 1,024 pixels, 16,384 in the output's units; nothing else in the
  // projection changes.
  EXPECT_EQ(other.x, out[0].x - 16 * 1024);
  EXPECT_EQ(other.y, out[0].y);
  // Outside 0-7 camera 0 answers.
  zglRotTransPersN(&other, &model, &origin, 1, 8);
  EXPECT_EQ(memcmp(&other, &out[0], sizeof other), 0);

  // No points: only the push and the pop.
  ZglScreenVertex untouched = {1, 2, 3, 4};
  // A count of zero and a negative one both write no vertex, and the stack pointer is balanced in
  // this case as well.
  zglRotTransPersN(&untouched, nullptr, pts, 0, 0);
  zglRotTransPersN(&untouched, nullptr, pts, -3, 0);
  EXPECT_EQ(untouched.x, 1);
  EXPECT_EQ(untouched.q, 4.0f);
  EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_STACK], 20u);
}

TEST(Game2Math, QuaternionsFromMatricesAndTheirInterpolation) {
  // Half a turn about X makes the quaternion's w zero, so a conversion that divides by w could not
  // return this result.
  const ZglMatrix half_x = {{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}};
  ZglVector q;
  zglMatrix2Quaternion(&q, &half_x);
  EXPECT_TRUE(same_bits(q, {1, 0, 0, 0}));

  const ZglVector q0 = {0, 0, 0.6f, 0.8f}, big = {0, 0, 1.2f, 1.6f}, neg = {-0.0f, -0.0f, -0.6f, -0.8f};
  // The weights 1 and 0 pick out the first input, which has length 2, so the expected length of 1
  // shows that the result is normalised.
  zglQuaternionInterpolateLinear(&q, &big, &q0, 1, 0);
  EXPECT_NEAR(q.z, 0.6f, 1e-6f);
  EXPECT_NEAR(q.w, 0.8f, 1e-6f);
  zglQuaternionInterpolateLinear(&q, &q0, &neg, 0.5f, 0.5f);  // neg flipped first
  EXPECT_NEAR(q.z, 0.6f, 1e-6f);
  EXPECT_NEAR(q.w, 0.8f, 1e-6f);
  // The multiply-accumulate leaves w0 q0 in ACC.
  EXPECT_EQ(pc_vu0.acc[2], 0.5f * 0.6f);
}

// The Part's order of sums, in plain floats: the four-lane body must give
// the same bits, its Q and VF19.x too.
TEST(Game2Math, QuaternionInterpolationRoundsAsTheScalarOrder) {
  struct Case {
    ZglVector a, b;
    f32 w0, w1;
  };
  const Case cases[] = {
      {{0.1f, 0.2f, 0.3f, 0.4f}, {0.7f, -0.3f, 0.11f, 0.9f}, 0.3f, 0.7f},
      {{1e7f, 1, -1e7f, 0.5f}, {1, 3e-3f, 1, 7}, 0.25f, 0.75f},  // the order of sums shows
      {{0.6f, 0, 0.8f, 0}, {-0.6f, 0.1f, -0.8f, 0}, 0.9f, 0.1f},    // flipped
      {{0, 0, 0, 0}, {0, 0, 0, 0}, 1, 1},                          // the largest float
  };
  for (const Case &c : cases) {
    const f32 *p = &c.a.x, *q = &c.b.x;
    // The brackets fix the order of the sums. In the second case 1e7 + 0.003 rounds to 1e7, then
    // -1e7 leaves 0 and 3.5 is added: 3.5, where the exact sum is 3.503. Regrouping could change
    // the result's bits.
    const f32 d = ((p[0] * q[0] + p[1] * q[1]) + p[2] * q[2]) + p[3] * q[3];
    f32 r[4];
    // The second quaternion is negated unless the dot product is above zero, so a dot product of
    // exactly zero negates it too. Both signs stand for the same rotation, and this takes the
    // shorter way round.
    for (int i = 0; i < 4; ++i) r[i] = c.w0 * p[i] + c.w1 * (d > 0.0f ? q[i] : -q[i]);
    const f32 len = std::sqrt(((r[0] * r[0] + r[1] * r[1]) + r[2] * r[2]) + r[3] * r[3]);
    // Guards the all-zero input: the largest float times zero is zero, where 1 / 0 would lead to
    // NaN.
    const f32 k = len == 0.0f ? 3.4028235e38f : 1.0f / len;
    const ZglVector want = {r[0] * k, r[1] * k, r[2] * k, r[3] * k};
    ZglVector got;
    zglQuaternionInterpolateLinear(&got, &c.a, &c.b, c.w0, c.w1);
    EXPECT_TRUE(same_bits(got, want)) << c.a.x << " " << got.x << " " << want.x << " " << got.w << " " << want.w;
    // The routine's by-products are compared as well: VF19.x holds the dot product and Q the
    // reciprocal of the length.
    EXPECT_EQ(pc_vu0.vf[19][0], d);
    EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_Q], std::bit_cast<u32>(k));
  }
}

TEST(Game2Math, RoutinesLeaveTheirRegistersAndRestoreVf0) {
  // Static, so that the lambdas below can use them without a capture; only a lambda without
  // captures converts to the plain function pointer in Case.
  static ZglVector v;
  static ZglMatrix dst;
  static const ZglVector p = {1, 2, 3, 1}, q = {-2, 0.5f, 4, 1}, r = {0.5f, 3, -1, 1};
  static const ZglMatrix a = general_affine();
  // VF0 counts as changed when a routine puts its constant back over the test's sentinel. An empty
  // set in the table means that the routine leaves the emulated VU0 as it was.
  const RegSet vf0 = {0};
  struct Case {
    const char *name;
    void (*run)();
    RegSet changed;
  };
  const Case cases[] = {
      {"zglVectorSubXYZ", [] { zglVectorSubXYZ(&v, &p, &q); }, vf0 + RegSet{2, 3}},
      {"zglVectorAddXYZ_001B20B0", [] { zglVectorAddXYZ_001B20B0(&v, &p, &q); }, vf0 + RegSet{2, 3}},
      {"zglVectorMul", [] { zglVectorMul(&v, &p, &q); }, vf0 + RegSet{20, 21}},
      {"zglVectorCopy_001B2008", [] { zglVectorCopy_001B2008(&v, &p); }, {}},
      {"zglVectorCopy_00292E28", [] { zglVectorCopy_00292E28(&v, &p); }, vf0 + RegSet{2}},
      {"zglVectorAddXYZ_00292E38", [] { zglVectorAddXYZ_00292E38(&v, &p, &q); }, vf0 + reg_range(2, 4)},
      {"zglVectorSubXYZ_00292E58", [] { zglVectorSubXYZ_00292E58(&v, &p, &q); }, vf0 + reg_range(2, 4)},
      {"zglVectorMul_00292E78", [] { zglVectorMul_00292E78(&v, &p, &q); }, vf0 + reg_range(2, 4)},
      {"zglVectorNormal_00292E90", [] { zglVectorNormal_00292E90(&v, &p); }, vf0 + RegSet{2, 3, REG_Q}},
      {"zglVectorOuter", [] { zglVectorOuter(&v, &p, &q); }, vf0 + RegSet{1, 2, REG_ACC}},
      {"zglVectorOuterNormal", [] { zglVectorOuterNormal(&v, &p, &q); }, vf0 + RegSet{1, 2, REG_ACC, REG_Q}},
      {"zglPlaneOuter", [] { zglPlaneOuter(&v, &p, &q, &r); }, vf0 + RegSet{1, 2, 3, REG_ACC}},
      {"zglPlaneNormal", [] { zglPlaneNormal(&v, &p, &q, &r); }, vf0 + RegSet{1, 2, 3, REG_ACC, REG_Q}},
      {"zglPlaneParameter", [] { zglPlaneParameter(&v, &p, &q, &r); }, vf0 + RegSet{1, 2, 3, 4, REG_ACC, REG_Q}},
      {"zglVectorScaleAdd", [] { zglVectorScaleAdd(&v, &p, 2, &q); }, {}},
      {"zglMatrixCopy", [] { zglMatrixCopy(&dst, &a); }, {}},
      {"zglMatrixCopy_00292EB8", [] { zglMatrixCopy_00292EB8(&dst, &a); }, vf0 + reg_range(2, 5)},
      {"zglMatrixInverse", [] { zglMatrixInverse(&dst, &a); }, {}},
      {"zglMatrixRotX", [] { zglMatrixRotX(&dst, &a, 0.4f); }, vf0 + RegSet{1, 4, REG_ACC} + reg_range(27, 30)},
      {"zglMatrixRotY", [] { zglMatrixRotY(&dst, &a, 0.4f); }, vf0 + RegSet{1, 4, REG_ACC} + reg_range(27, 30)},
      {"zglMatrixRotZ", [] { zglMatrixRotZ(&dst, &a, 0.4f); }, vf0 + RegSet{1, 4, REG_ACC} + reg_range(27, 30)},
      {"zglMatrixRotV", [] { zglMatrixRotV(&dst, &a, &p, 0.4f); },
       vf0 + RegSet{1, 2, 3, 4, 5, REG_ACC} + reg_range(27, 30)},
      {"tiVu0LoadIdentityMatrix", [] { tiVu0LoadIdentityMatrix(); }, reg_range(27, 30)},
      {"zglQuaternionInterpolateLinear", [] { zglQuaternionInterpolateLinear(&v, &p, &q, 0.3f, 0.7f); },
       vf0 + RegSet{1, 10, 11, REG_ACC, REG_Q} + reg_range(18, 26)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The sets must match exactly, so one register too many fails as surely as a missing one. A
    // change in how a routine uses VU0 needs its row updated.
    EXPECT_EQ(zt::vu0_touched_by(c.run), c.changed);
    // Where VF0 was written, it has to hold its constant (0, 0, 0, 1) afterwards.
    if (c.changed.count(0)) {
      EXPECT_TRUE(same_bits(*(const ZglVector *)pc_vu0.vf[0], {0, 0, 0, 1}));
    }
  }
  // Sine and cosine zero VF4's other words.
  zt::vu0_fill_sentinels();
  EXPECT_NEAR(zglCos(0.5f), std::cos(0.5f), 1e-6f);
  EXPECT_EQ(pc_vu0.vf[4][1], 0.0f);
  EXPECT_EQ(pc_vu0.vf[4][3], 0.0f);
  tiVu0LoadIdentityMatrix();
  // Register 27 holds row 0 and register 30 row 3, so r - 27 is the row and i the column.
  for (int r = 27; r <= 30; ++r)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pc_vu0.vf[r][i], r - 27 == i ? 1.0f : 0.0f);
}

TEST(Game2Math, AddressNamedCopiesAreReachedByTheirAddresses) {
  struct Case {
    u32 addr;
    void *fn;
  };
  const Case cases[] = {
      {0x1B20E8, (void *)&zglVectorSubXYZ},          {0x1B20B0, (void *)&zglVectorAddXYZ_001B20B0},
      {0x1B2008, (void *)&zglVectorCopy_001B2008},   {0x1B2034, (void *)&zglMatrixCopy},
      {0x292E28, (void *)&zglVectorCopy_00292E28},   {0x292E38, (void *)&zglVectorAddXYZ_00292E38},
      {0x292E58, (void *)&zglVectorSubXYZ_00292E58}, {0x292E78, (void *)&zglVectorMul_00292E78},
      {0x292E90, (void *)&zglVectorNormal_00292E90}, {0x292EB8, (void *)&zglMatrixCopy_00292EB8},
  };
  // Several copies do the same arithmetic but leave different registers changed, so an address has
  // to lead to its own copy and not merely to one with an equal result.
  for (const Case &c : cases) EXPECT_EQ(pc_code_ptr(0, c.addr), c.fn) << std::hex << c.addr;
}

TEST(Game2Math, BlockCopyOfNoBlocksCopiesNothing) {
  alignas(16) u8 src[48], dst[48];
  // The source bytes run from 1 to 48 and so never equal the 0xEE fill.
  for (int i = 0; i < 48; ++i) src[i] = (u8)(i + 1), dst[i] = 0xEE;
  // The count is in blocks of 16 bytes and is signed: zero and negative counts copy nothing. Two
  // blocks are 32 bytes, so byte 32 is the first that must stay.
  zglMemCopy16(dst, src, 0);
  for (u8 b : dst) ASSERT_EQ(b, 0xEE);
  zglMemCopy16(dst, src, -3);
  for (u8 b : dst) ASSERT_EQ(b, 0xEE);
  zglMemCopy16(dst, src, 2);
  EXPECT_EQ(memcmp(dst, src, 32), 0);
  EXPECT_EQ(dst[32], 0xEE);
}

TEST(Game2Math, GeometryInitSeedsBothGeneratorsAndSendsTheResidentProgram) {
  // The send goes to the DMA registers, which the device thread serves.
  ASSERT_TRUE(zt::console_windows());
  zt::live_gs_start();
  // Channel 0 has to be idle before its registers are changed, or a transfer still running could
  // be disturbed.
  ASSERT_TRUE(zgl_dma_wait_channel(0));
  u32 *vif0 = zt::words_at(0x10008000), *stat = zt::words_at(0x1000E010);
  // Atomic stores, because the device thread works on the same words. The control word and the tag
  // address are cleared so that the values checked later must come from this transfer.
  __atomic_store_n(&vif0[0], 0u, __ATOMIC_RELEASE);
  __atomic_store_n(&vif0[0x30 / 4], 0u, __ATOMIC_RELEASE);
  // Bit 0 of the status word is channel 0's. It is set in advance and has to be still set at the
  // end.
  __atomic_fetch_or(stat, 1u, __ATOMIC_ACQ_REL);
  // A program of one end tag stands in for the disc's.
  u32 saved[4];
  memcpy(saved, zglVu0ResidentMicroprogram, sizeof saved);
  // An end tag with a count of zero moves no data and finishes the chain at once. The tag's other
  // words are zero, which the VIF reads as no operation when the tag itself is transferred.
  zglVu0ResidentMicroprogram[0] = dma_tag_w0(DMA_ID_END, 0);
  zglVu0ResidentMicroprogram[1] = zglVu0ResidentMicroprogram[2] = zglVu0ResidentMicroprogram[3] = 0;
  // Values other than the expected seeds, so a seed that is not written cannot pass; the second
  // must come back to 0.
  iRandSeed[0] = 1, iRandSeed[1] = 2;
  pc_vu0.ctrl[VU0_CTRL_R] = 0;
  zglGeometryInit();
  EXPECT_EQ(iRandSeed[0], 0x12345678u);
  EXPECT_EQ(iRandSeed[1], 0u);
  // 0.1 is 0x3DCCCCCD. Its 23 fraction bits, 0x4CCCCD, joined to 0x3F800000 give 0x3FCCCCCD, as
  // the VU's random register keeps a number from 1 up to 2.
  EXPECT_EQ(pc_vu0.ctrl[VU0_CTRL_R], 0x3FCCCCCDu);  // 0.1's fraction under the exponent of 1
  EXPECT_EQ(vif0[0x30 / 4], (u32)(uintptr_t)zglVu0ResidentMicroprogram) << "the chain starts at the program";
  EXPECT_EQ((uintptr_t)zglVu0ResidentMicroprogram % 16, 0u);
  // The device thread walked the chain to its end and closed the channel.
  ASSERT_TRUE(zgl_dma_wait_channel(0));
  // 0x45 is 0x40 for the tag transfer, 0x04 for chain mode and 0x01 for the direction from memory.
  // The start bit, 0x100, is gone because the transfer has ended.
  EXPECT_EQ(vif0[0], 0x45u) << "source chain, tag transfer, ended";
  EXPECT_EQ(__atomic_load_n(stat, __ATOMIC_ACQUIRE) & 1u, 1u);
  // The array is shared by the whole process, so the real first tag is put back for later users.
  memcpy(zglVu0ResidentMicroprogram, saved, sizeof saved);
}

TEST(Game2Math, Vu1RegisterReadersPointVi01AtTheirRegisters) {
  // Entry 1 of the control registers is VI01. It is cleared so that the first value must come from
  // the call, and the second reader then has to replace it with a different one.
  pc_vu0.ctrl[1] = 0;
  zglVu1ReadControlRegisters();
  EXPECT_EQ(pc_vu0.ctrl[1], 0x430u);
  zglVu1ReadIntegerRegisters();
  EXPECT_EQ(pc_vu0.ctrl[1], 0x420u);
}

}  // namespace
