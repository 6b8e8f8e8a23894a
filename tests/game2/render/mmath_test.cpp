// The second game's own effect math against a reference generator and
// hand-computed values: the Mersenne Twister and its float forms, turns,
// Hermite key lists, transposes, look-at and facing matrices, rotations
// between directions, and the range tests of techniques.
#include "game2/render/mmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "game2/engine/camera.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/program.h"
#include "support/math_support.h"

namespace {

using namespace zt;

constexpr f32 PI = 3.1415927f;

ZglVector v4(f32 x, f32 y, f32 z, f32 w) { return {x, y, z, w}; }

// The state word whose tempered output is y: each tempering step undone.
u32 untemper(u32 y) {
  // The steps are undone in reverse order. One pass undoes the shift by 18, as twice 18 exceeds 32
  // bits. One also undoes the shift by 15: its mask only touches bits 17 and up, and those move
  // out of the word when shifted again.
  y ^= y >> 18;
  y ^= (y << 15) & 0xEFC60000u;
  u32 x = y;
  // The low 7 bits are right from the start and each pass settles 7 more, so five passes cover all
  // 32.
  for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9D2C5680u);
  y = x;
  // Here the top 11 bits are right from the start and each pass settles 11 more, going down.
  for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
  return x;
}

// The next number the generator gives is `value`.
void next_random_is(u32 value) {
  MMathRandomSeed(1);
  // The first draw after seeding rebuilds the state, which would overwrite a word planted earlier.
  MMathRandomNext();  // regenerated, index 1
  MMathRandomState[MMathRandomIndex] = untemper(value);
}

void fresh_generator() {
  // An index one past the word count stands for a generator that was never seeded. The next draw
  // then seeds it by itself with 5489.
  MMathRandomIndex = MMATH_RANDOM_WORDS + 1;
  MMathRandomLastSeed = 0;
}

TEST(MMathRandom, FreshSeededAndReseededStreamsAreMT19937) {
  fresh_generator();
  EXPECT_EQ(MMathRandomNext(), 3499211612u) << "the first number of a fresh program";
  EXPECT_EQ(MMathRandomLastSeed, 5489u);
  struct Case {
    u32 seed, want_seed;
  };
  fresh_generator();
  // The order of the cases matters: seed 0 stands for the last seed plus 5489, so it gives 5489 at
  // first, then 10978, and 17834 after 12345. Any other seed is taken as it is.
  const Case cases[] = {{0, 5489}, {0, 10978}, {12345, 12345}, {0, 12345 + 5489}};
  for (const Case &c : cases) {
    MMathRandomSeed(c.seed);
    EXPECT_EQ(MMathRandomLastSeed, c.want_seed);
    std::mt19937 ref(c.want_seed);
    // 2000 draws use up the 624 words of state three times over, so the rebuilding is compared as
    // well as the first block.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(MMathRandomNext(), ref()) << c.want_seed << " draw " << i;
  }
}

TEST(MMathRandom, FloatFormsIncludeTheirUpperEnds) {
  struct Case {
    // `next` is the raw number to convert. The top one gives exactly 1.0 because it rounds up to
    // 2^32 as a float. The signed form is twice the unit one minus 1, and the whole form drops the
    // lowest bit.
    u32 next;
    f32 unit, sign, two_pi;
    s32 whole;
  } cases[] = {
      {0xFFFFFFFFu, 1.0f, 1.0f, 6.283185f, 0x7FFFFFFF},
      {0, 0.0f, -1.0f, 0.0f, 0},
      {0x80000000u, 0.5f, 0.0f, 3.1415925f, 0x40000000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.next);
    next_random_is(c.next);
    EXPECT_EQ(MMathMakeRandom(), c.unit);
    // Each form draws one number, so the wanted one is planted again before each call.
    next_random_is(c.next);
    EXPECT_EQ(MMathMakeRandomSigned(), c.sign);
    next_random_is(c.next);
    EXPECT_FLOAT_EQ(MMathMakeRandom2PI(), c.two_pi);
    next_random_is(c.next);
    EXPECT_FLOAT_EQ(MMathMakeRandomPI(), c.two_pi - PI);
    next_random_is(c.next);
    EXPECT_EQ(MMathMakeRandomInt(), c.whole);
  }
  MMathRandomSeed(77);
  for (int i = 0; i < 10000; ++i) {
    const f32 r = MMathMakeRandom2PI();
    ASSERT_GE(r, 0.0f);
    // The bound is the float nearest to a full turn and is itself allowed.
    ASSERT_LE(r, 6.2831855f);
  }
}

TEST(MMathGame2, TurnsHermiteKeysAndTransposes) {
  // The difference is 6.1, more than half a turn, so the near way is 6.1 - 6.283185. The far way
  // does the reverse: a difference of 0.2 becomes -6.083185, and equal angles give a whole turn
  // backwards.
  EXPECT_NEAR(MMathCalcRotNear(0.1f, 6.2f), -0.183185f, 1e-5);
  EXPECT_NEAR(MMathCalcRotFar(0.1f, 0.3f), -6.083185f, 1e-5);
  EXPECT_FLOAT_EQ(MMathCalcRotFar(1.0f, 1.0f), -6.283185f);
  // fmodf of the difference: one correction brings it within half a turn.
  EXPECT_NEAR(MMathCalcRotNear(-6.0f, 6.0f), 12.0f - 2 * 6.283185f, 1e-5);

  // The fourth number of a key is its time, and the last entry carries the end mark there. A
  // max_keys of 8 is more than the list holds, so only the mark stops the reading.
  const MMathHermiteKey keys[] = {{0, 0, 0, 0, 0}, {10, 20, 0, 10, 0}, {20, 0, 10, 20, 0}, {0, 0, 0, MMATH_KEY_END, 0}};
  struct Case {
    const char *what;
    f32 t;
    s32 max_keys;
    // Halfway, x is the mean 5 plus an eighth of the difference of the tangents. The inner key's
    // tangent is half the span of its neighbours, 20 / 2 = 10, and the first key's is half its one
    // segment, 5, so x = 5 + (5 - 10) / 8 = 4.375.
    ZglVector want;
  } cases[] = {
      {"after the last key", 25, 8, v4(20, 0, 10, 1)},
      {"on the middle key", 10, 8, v4(10, 20, 0, 1)},
      {"before the first", -3, 8, v4(0, 0, 0, 1)},
      {"halfway in the first segment", 5, 8, v4(4.375f, 11.25f, -0.625f, 1)},
      {"two keys read at most", 25, 2, v4(10, 20, 0, 1)},
      {"one key", 5, 1, v4(0, 0, 0, 1)},
      {"no keys", 5, 0, v4(0, 0, 0, 1)},
      {"only the end mark", 5, 8, v4(0, 0, 0, 1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with 9 beforehand, so a component left unwritten would show, w included.
    ZglVector out = v4(9, 9, 9, 9);
    const MMathHermiteKey *list = std::strcmp(c.what, "only the end mark") == 0 ? &keys[3] : keys;
    MMathEvalHermiteKeys(&out, list, c.t, c.max_keys);
    expect_vector_near(out, c.want, 1e-5);
  }

  // Negative zeros show which elements were computed and which were only copied. They equal zero
  // in a comparison, so the sign bit is tested apart.
  const f32 nz = -0.0f;
  const ZglMatrix m = matrix_of({{nz, nz, 2, nz}, {3, nz, nz, 5}, {nz, 7, nz, nz}, {nz, 1, nz, nz}});
  ZglMatrix t;
  MMathTransposeMatrix(&t, &m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(t.m[r][c], m.m[c][r]);
      EXPECT_FALSE(std::signbit(t.m[r][c])) << r << c;
    }
  MMathTransposeMatrix3(&t, &m);
  EXPECT_EQ(t.m[0][1], 3.0f);
  EXPECT_FALSE(std::signbit(t.m[1][0]));
  EXPECT_TRUE(std::signbit(t.m[0][0])) << "the diagonal stays";
  EXPECT_TRUE(std::signbit(t.m[0][3])) << "rows keep their w";
  EXPECT_EQ(t.m[1][3], 5.0f);
  EXPECT_TRUE(std::signbit(t.m[3][0])) << "row 3 stays";
  MMathTransposeMatrix(&t, &t);  // in place
  // The source is the 3x3 transpose just made, so transposing it again brings the 3 back to where
  // m had it. Overwriting an element before reading its partner would lose it.
  EXPECT_EQ(t.m[1][0], 3.0f);
  EXPECT_EQ(t.m[0][2], 2.0f);
}

TEST(MMathGame2, ScalesOfRowsAndTheTranslation) {
  const ZglMatrix m = general_affine();
  ZglMatrix a, b;
  MMathScaleMatrixS(&a, &m, 2.0f);
  // S scales the translation too, apart from its w, while RotS scales the three upper rows only.
  MMathScaleMatrixRotS(&b, &m, 2.0f);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(a.m[1][c], 2.0f * m.m[1][c]);
    EXPECT_EQ(b.m[2][c], 2.0f * m.m[2][c]);
    EXPECT_EQ(b.m[3][c], m.m[3][c]) << "RotS keeps row 3";
  }
  EXPECT_EQ(a.m[3][2], 2.0f * m.m[3][2]);
  EXPECT_EQ(a.m[3][3], m.m[3][3]) << "row 3's w stays";
  // The result is row 2 plus row 3, the end of the matrix's Z axis seen from its own translation;
  // the w values are added as well.
  ZglVector z;
  MMathCalcVectorMatrixZ(&z, &m);
  expect_vector_eq(z, v4(m.m[2][0] + m.m[3][0], m.m[2][1] + m.m[3][1], m.m[2][2] + m.m[3][2], m.m[2][3] + m.m[3][3]));
}

TEST(MMathGame2, TheOrdersFromZRunTheirStepsInNameOrder) {
  const ZglMatrix m = general_affine();
  const ZglVector ang = v4(0.3f, -1.1f, 2.2f, 0);
  using Combined = ZglMatrix *(*)(ZglMatrix *, const ZglMatrix *, const ZglVector *);
  const struct {
    const char *name;
    Combined fn;
    int axes[3];
  } cases[] = {{"ZXY", MMathRotateMatrixZXY, {2, 0, 1}}, {"ZYX", MMathRotateMatrixZYX, {2, 1, 0}}};
  using Single = ZglMatrix *(*)(ZglMatrix *, const ZglMatrix *, f32);
  const Single single[3] = {MMathRotateMatrixX, MMathRotateMatrixY, MMathRotateMatrixZ};
  // An axis number indexes the angles directly, 0 for x up to 2 for z, which relies on the
  // vector's components lying next to each other.
  const f32 *angles = &ang.x;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ZglMatrix want = m;
    for (int axis : c.axes) single[axis](&want, &want, angles[axis]);
    ZglMatrix got = m;
    c.fn(&got, &got, &ang);  // in place
    expect_matrix_eq(got, want);
    // A null source stands for the unit matrix.
    c.fn(&got, nullptr, &ang);
    ZglMatrix from_unit = MMathUnitMatrix;
    for (int axis : c.axes) single[axis](&from_unit, &from_unit, angles[axis]);
    expect_matrix_eq(got, from_unit);
  }
}

// Where +Z goes under a matrix.
ZglVector z_axis(const ZglMatrix &m) { return v4(m.m[2][0], m.m[2][1], m.m[2][2], 0); }

TEST(MMathGame2, LookAtAndFacingTurnZTowardsTheTarget) {
  const ZglVector from = v4(1, 2, 3, 1), pos = v4(7, 8, 9, 0);
  struct Case {
    // The directions from `from` are straight along Z, along X, halfway between Y and Z, and
    // negative on all three axes.
    ZglVector to;
  } cases[] = {{v4(1, 2, 13, 1)}, {v4(11, 2, 3, 1)}, {v4(1, 7, 8, 1)}, {v4(-4, -3, -2, 1)}};
  for (const Case &c : cases) {
    const f32 dx = c.to.x - from.x, dy = c.to.y - from.y, dz = c.to.z - from.z;
    const f32 len = std::sqrt(dx * dx + dy * dy + dz * dz);
    ZglMatrix look, rolled, want_rolled;
    MMathCalcLookAtMatrix(&look, &from, &c.to, &pos, 0.0f);
    expect_vector_near(z_axis(look), v4(dx / len, dy / len, dz / len, 0), 2e-3);
    // The translation row gets w 1 although pos carries 0.
    expect_vector_eq(ZglVector{look.m[3][0], look.m[3][1], look.m[3][2], look.m[3][3]}, v4(7, 8, 9, 1));
    // The roll turns about that axis: the unrolled matrix turned about Z.
    MMathCalcLookAtMatrix(&rolled, &from, &c.to, nullptr, 0.6f);
    ZglMatrix plain;
    MMathCalcLookAtMatrix(&plain, &from, &c.to, nullptr, 0.0f);
    MMathRotateMatrixZ(&want_rolled, &plain, 0.6f);
    expect_matrix_eq(rolled, want_rolled);
    expect_vector_near(z_axis(rolled), z_axis(plain), 1e-5);
    // The direction is passed at its full length, so the facing matrix must not depend on a unit
    // vector.
    const ZglVector dir = v4(dx, dy, dz, 0);
    ZglMatrix facing;
    MMathCalcMatrixVector(&facing, &dir);
    expect_vector_near(z_axis(facing), v4(dx / len, dy / len, dz / len, 0), 2e-3);
  }
  ZglVector ang;
  const ZglVector above = v4(1, 12, 3, 1);
  MMathCalcAngle(&ang, &from, &above);
  EXPECT_NEAR(ang.x, -PI / 2, 1e-4) << "a target above: negative pitch";
}

TEST(MMathGame2, RotationsBetweenDirections) {
  struct Case {
    ZglVector a, b;
    // 1 means the shortest turn was found, 0 that the directions are opposite and have no single
    // axis between them. The opposite case then falls back to a half turn about Y, the quaternion
    // 0, 1, 0, 0, and the matrix form must agree.
    s32 result;
  } cases[] = {
      {v4(1, 0, 0, 0), v4(0, 1, 0, 0), 1},
      {v4(0, 0, 1, 0), v4(0.6f, 0, 0.8f, 0), 1},
      {v4(0, 0, 1, 0), v4(0, 0, -1, 0), 0},
  };
  for (const Case &c : cases) {
    ZglVector q;
    ZglMatrix from_q, m;
    EXPECT_EQ(MMathQuatBetweenVectors(&q, &c.a, &c.b), c.result);
    EXPECT_EQ(MMathMatrixBetweenVectors(&m, &c.a, &c.b), c.result);
    MMathQuatToMatrix(&from_q, &q);
    expect_matrix_near(m, dmat(from_q), 1e-5);
    if (c.result) {
      ZglVector turned;
      const ZglVector a1 = v4(c.a.x, c.a.y, c.a.z, 1);
      MMathApplyMatrix(&turned, &m, &a1);
      expect_vector_near(turned, v4(c.b.x, c.b.y, c.b.z, 1), 1e-5);
    } else {
      expect_vector_eq(q, v4(0, 1, 0, 0));
    }
    EXPECT_EQ(from_q.m[0][3], 0.0f);
    expect_vector_eq(ZglVector{from_q.m[3][0], from_q.m[3][1], from_q.m[3][2], from_q.m[3][3]}, v4(0, 0, 0, 1));
  }
  // The twin gives the same and is the code map's at its address.
  const ZglVector q = v4(0.1f, -0.5f, 0.3f, 0.8f);
  ZglMatrix a, b;
  MMathQuatToMatrix(&a, &q);
  MMathQuatToMatrix_00272EC8(&b, &q);
  expect_matrix_eq(a, b);
  EXPECT_EQ(pc_code_ptr(0, 0x272EC8), (void *)&MMathQuatToMatrix_00272EC8);
}

TEST(MMathGame2, ProjectionOntoTheViewport) {
  sCamera cam;
  memset(&cam, 0, sizeof cam);
  cam.viewportScale = v4(256, -224, -1000, 0);
  cam.viewportOffset = v4(2048, 2048, 2000, 0);
  const ZglMatrix unit = MMathUnitMatrix;
  MIVector out;
  const ZglVector p = v4(0.5f, 0.25f, 0.5f, 1);
  MMathRotTransPers(&out, &cam, &unit, &p);
  // x is 0.5 * 256 + 2048 = 2176 and y is 0.25 * -224 + 2048 = 1992, both kept in sixteenths. z,
  // -500 + 2000, is not multiplied by 16.
  EXPECT_EQ(out.x, (s32)((0.5f * 256 + 2048) * 16));
  EXPECT_EQ(out.y, (s32)((0.25f * -224 + 2048) * 16));
  EXPECT_EQ(out.z, 1500);
  EXPECT_EQ(out.w, 0);
  const ZglVector eye = v4(1, -1, 0, 0);  // w 0: the largest float as 1/w
  MMathRotTransPers(&out, &cam, &unit, &eye);
  // Both coordinates overflow upwards, y too since -1 times -224 is positive, and they stop at the
  // largest integer.
  EXPECT_EQ(out.x, 0x7FFFFFFF);
  EXPECT_EQ(out.y, 0x7FFFFFFF);
}

TEST(MMathGame2, PointInTriangleCountsItsEdges) {
  const ZglVector A = v4(0, 0, 0, 1), B = v4(10, 0, 0, 1), C = v4(0, 0, 10, 1);
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    ZglVector p;
    // Points on an edge or a corner count as inside: 5, 5 lies on the slanted edge where x + z =
    // 10, and 6, 6 is beyond it. A NaN coordinate gives 0.
    s32 want;
  } cases[] = {{v4(2, 0, 2, 1), 1}, {v4(5, 0, 0, 1), 1}, {v4(5, 0, 5, 1), 1}, {v4(0, 0, 0, 1), 1},
               {v4(6, 0, 6, 1), 0}, {v4(-1, 0, 2, 1), 0}, {v4(nan, 0, 2, 1), 0}};
  for (const Case &c : cases) EXPECT_EQ(MMathPointInTriangle(&A, &B, &C, &c.p), c.want) << c.p.x << " " << c.p.z;
}

struct Ranges : testing::Test {
  ZorvActor self, target;
  void SetUp() override {
    memset(&self, 0, sizeof self);
    memset(&target, 0, sizeof target);
    // self stands away from the origin, so a test that used absolute positions in place of the
    // difference would fail.
    self.position[0] = 100, self.position[2] = -50, self.position[3] = 1;
    target.position[3] = 1;
  }
  // The target at (right, up, ahead) of self as self faces.
  void place(f32 right, f32 up, f32 ahead) {
    // At yaw 0 ahead is +Z and right is +X. A yaw of a quarter turn makes ahead +X: 40 ahead of
    // self is then x 140, z -50.
    const f32 yaw = self.rotation[1], c = std::cos(yaw), s = std::sin(yaw);
    target.position[0] = self.position[0] + right * c + ahead * s;
    target.position[1] = up;
    target.position[2] = self.position[2] - right * s + ahead * c;
  }
};

TEST_F(Ranges, EachKindTestsItsShape) {
  const f32 deg = PI / 180;
  struct Case {
    const char *what;
    s32 kind;
    // The rectangle's size is its full width, so 20 reaches 10 to either side. For the distance
    // kinds it is the radius, and 3, 4 lies exactly 5 away, on the limit and inside. The fans are
    // given 0 and still hit, as they bring their own radius. Their angle counts to each side of
    // the facing, which is why the 30 degree fan takes a target at 20.
    f32 size, yaw, right, ahead;
    s32 want;
  } cases[] = {
      {"rect ahead", 1, 20, 0, 9.9f, 30, 1},
      {"rect beside", 1, 20, 0, 10.1f, 30, 0},
      {"rect behind", 1, 20, 0, 0, -1, 0},
      {"rect past its depth", 1, 20, 0, 0, 50.5f, 0},
      {"rect turned", 1, 20, PI / 2, 0, 40, 1},
      {"distance", 2, 5, 0, 3, 4, 1},
      {"distance short", 2, 4.9f, 0, 3, 4, 0},
      {"kind 3 as 2", 3, 5, 0, 3, 4, 1},
      {"fan on the facing", 4, 0, 0, 0, 40, 1},
      {"fan 15 past its side", 4, 0, 0, 40 * std::sin(20 * deg), 40 * std::cos(20 * deg), 0},
      {"fan 30 takes 20 degrees", 5, 0, 0, -40 * std::sin(20 * deg), 40 * std::cos(20 * deg), 1},
      {"fan 60 takes 55 degrees", 7, 0, 1.0f, 40 * std::sin(55 * deg), 40 * std::cos(55 * deg), 1},
      {"fan past its radius", 7, 0, 0, 0, 51, 0},
      {"fan behind", 7, 0, 0, 0, -10, 0},
      {"kind 8", 8, 100, 0, 0, 1, 0},
      {"kind 0", 0, 100, 0, 0, 1, 0},
  };
  for (const Case &c : cases) {
    self.rotation[1] = c.yaw;
    place(c.right, 75, c.ahead);  // heights do not count
    EXPECT_EQ(MMathActorsInRangeByKind(c.kind, &self, &target, c.size), c.want) << c.what;
  }
  EXPECT_EQ(MMathActorsInRangeByKind(2, nullptr, &target, 5), 0);
  EXPECT_EQ(MMathActorsInRangeByKind(2, &self, nullptr, 5), 0);
  // The last case left the target one unit straight ahead, so the 0 comes from the third argument
  // and not from the place.
  EXPECT_EQ(MMathIsInFanSectors(&self, &target, 3), 0);
}

}  // namespace
