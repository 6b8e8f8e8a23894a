// The effect math helpers: the effect generator and its shapes, key lists
// played through their cursor (bounded by the list's bytes), the table
// arctangent, direction matrices and the rotation step.
#include "game1/effect/sef_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/capture.h"
#include "support/math_support.h"

namespace {

using namespace zt;

constexpr f32 PI = 3.1415927f;

ZglVector v4(f32 x, f32 y, f32 z, f32 w) { return {x, y, z, w}; }

// The key functions take their bound in bytes. Binding the array by reference keeps its length,
// which a pointer parameter would lose; the end mark counts as a key.
template <typename Key, size_t N>
u32 bytes_of(const Key (&)[N]) {
  return (u32)(N * sizeof(Key));
}

EffectKeyCursor cursor_at(s32 index, s32 frame) {
  EffectKeyCursor c;
  // Clearing the whole cursor also zeroes its stored value, so a test sees only what the calls
  // wrote.
  memset(&c, 0, sizeof c);
  c.index = index;
  c.frame = frame;
  return c;
}

// The generator's state is one global that each draw advances. Setting it before each test makes
// the draws repeatable whatever ran earlier.
class SefRandom : public ::testing::Test {
 protected:
  void SetUp() override { sefRandSeed = 0x12345678; }
};

TEST_F(SefRandom, FirstDrawAfterStartUp) {
  // A draw takes 15 bits of the new state, bits 16 to 30, and scales them by about 1/32767, so
  // results run from 0 to 1. From this seed the bits are 2929, which gives about 0.0894.
  EXPECT_EQ(sefRandf(), 2929 * 3.0518509e-05f);
  EXPECT_NEAR(2929 * 3.0518509e-05f, 0.0894, 1e-4);
  // The next state follows the same step.
  EXPECT_EQ(sefRandSeed, 0x12345678u * 1103515245u + 12345u);
  // The state is advanced first and the draw is taken from the new state, so the expected value
  // has to be computed from the state after this step.
  const u32 seed = sefRandSeed * 1103515245u + 12345u;
  EXPECT_EQ(sefRandf(), (f32)((seed >> 16) & 0x7FFF) * 3.0518509e-05f);
}

TEST_F(SefRandom, ShapesStayOnTheirShapes) {
  for (int i = 0; i < 200; ++i) {
    ZglVector c;
    sefGetCirclePos(&c, 3.0f);
    EXPECT_NEAR(std::hypot(c.x, c.z), 3.0f, 1e-4);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.w, 1.0f);

    ZglVector s;
    sefGetSpherePos(&s, 2.5f);
    EXPECT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 2.5f, 1e-4);
    EXPECT_EQ(s.w, 1.0f);

    // Sizes are in tenths and the box stands on its bottom face: 40 gives x from -2 to 2, 20 gives
    // y from 0 to 2, and -10 gives z from -0.5 to 0.5, as a negative size only swaps the ends.
    const MIVector size = {40, 20, -10, 0};
    ZglVector b;
    sefGetCubePosBtm(&b, &size);
    EXPECT_LE(std::fabs(b.x), 2.0f + 1e-5f);
    EXPECT_GE(b.y, 0.0f);
    EXPECT_LE(b.y, 2.0f + 1e-5f);
    EXPECT_LE(std::fabs(b.z), 0.5f + 1e-5f);
    // The box leaves w at 0, where the circle and the sphere set it to 1.
    EXPECT_EQ(b.w, 0.0f);
  }
}

TEST_F(SefRandom, BoxDrawsTakeXYZInOrder) {
  const MIVector size = {40, 20, 10, 0};
  ZglVector b;
  sefGetCubePosBtm(&b, &size);
  // Going back to the seed replays the same three draws. The declarators below are evaluated left
  // to right, so r1, r2 and r3 are the first, second and third draw.
  sefRandSeed = 0x12345678;
  const f32 r1 = sefRandf(), r2 = sefRandf(), r3 = sefRandf();
  // For exact equality the expression keeps the helper's order of operations. A draw of 0 gives -2
  // and a draw of 1 gives 2.
  EXPECT_EQ(b.x, 0.1f * (r1 * 40 - 0.5f * 40));
  EXPECT_EQ(b.y, 0.1f * (r2 * 20));
  EXPECT_EQ(b.z, 0.1f * (r3 * 10 - 0.5f * 10));
}

TEST_F(SefRandom, RangeKinds) {
  // One parameter serves all kinds, in tenths: read as a radius, x gives 3; read as a box, the
  // sides are 3, 2 and 1. Kind 0 fills the sphere, 1 stays on its surface, 2 is a box centred on
  // the origin, 3 hangs below it, 4 stands above it, and 6 is an upright cylinder of radius 3 and
  // height 2.
  const MIVector p = {30, 20, 10, 0};
  for (int i = 0; i < 100; ++i) {
    ZglVector o;
    sefGetOfsRange(&o, &p, 0);
    EXPECT_LE(std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z), 3.0f + 1e-4f);
    sefGetOfsRange(&o, &p, 1);
    EXPECT_NEAR(std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z), 3.0f, 1e-4);
    EXPECT_EQ(o.w, 1.0f);
    sefGetOfsRange(&o, &p, 2);
    EXPECT_LE(std::fabs(o.x), 1.5f + 1e-5f);
    EXPECT_LE(std::fabs(o.y), 1.0f + 1e-5f);
    EXPECT_LE(std::fabs(o.z), 0.5f + 1e-5f);
    EXPECT_EQ(o.w, 0.0f);
    sefGetOfsRange(&o, &p, 3);
    EXPECT_LE(o.y, 0.0f);
    EXPECT_GE(o.y, -2.0f - 1e-5f);
    sefGetOfsRange(&o, &p, 4);
    EXPECT_GE(o.y, 0.0f);
    sefGetOfsRange(&o, &p, 6);
    EXPECT_LE(std::hypot(o.x, o.z), 3.0f + 1e-4f);
    EXPECT_GE(o.y, 0.0f);
    EXPECT_LE(o.y, 2.0f + 1e-5f);
  }
  // A zero radius leaves the origin and draws nothing.
  const MIVector none = {0, 5, 5, 0};
  ZglVector o;
  // An unchanged state proves that no number was drawn. That matters because an extra draw would
  // shift each later result. Only x is the radius here, so the 5s in y and z make no difference.
  const u32 before = sefRandSeed;
  sefGetOfsRange(&o, &none, 0);
  sefGetOfsRange(&o, &none, 1);
  EXPECT_EQ(sefRandSeed, before);
  EXPECT_EQ(o.x, 0.0f);
  EXPECT_EQ(o.w, 1.0f);
}

TEST_F(SefRandom, TiltedRingIsTheCircleTurnedByXThenZ) {
  const MIVector p = {50, 90, 0, 0};  // radius 5 tilted a quarter about X
  ZglVector ring, c;
  sefGetOfsRange(&ring, &p, 5);
  // The same seed gives the plain circle the same angle as the ring, so the two points can be
  // compared one to one.
  sefRandSeed = 0x12345678;
  sefGetCirclePos(&c, 5.0f);
  // X by 90 degrees takes z onto y.
  EXPECT_NEAR(ring.x, c.x, 1e-5);
  // A quarter turn about X takes (x, 0, z) to (x, -z, 0). The turn about Z is 0 degrees here and
  // adds nothing.
  EXPECT_NEAR(ring.y, -c.z, 1e-4);
  EXPECT_NEAR(ring.z, 0.0f, 1e-4);
  EXPECT_EQ(ring.w, 1.0f);
}

TEST_F(SefRandom, UnknownRangeKindsPrintAndGiveTheOrigin) {
  const MIVector p = {30, 20, 10, 0};
  for (s32 kind : {7, -1}) {
    // Filling the vector with 5s first shows that the origin is really written and not just left
    // over.
    ZglVector o = v4(5, 5, 5, 5);
    StdoutCapture out;
    sefGetOfsRange(&o, &p, kind);
    EXPECT_EQ(out.take(), "bad range prm : " + std::to_string(kind) + "\n");
    expect_vector_eq(o, v4(0, 0, 0, 1));
  }
}

// {0, 100}, {10, 200}, end: a scalar list played one frame per call.
const EffectScalarKey RAMP[] = {{0, 100, -1}, {10, 200, -1}, {SEF_KEY_END, 0, -1}};

TEST(SefKeys, ScalarListReachesItsLastKeyAndHolds) {
  EffectKeyCursor c = cursor_at(0, 0);
  // Each call first moves the cursor on one frame and then interpolates, with values in
  // hundredths: after five calls the frame is 5 of 10, halfway between 1.0 and 2.0.
  for (int i = 0; i < 5; ++i) sefLerpFloat(RAMP, &c, bytes_of(RAMP));
  EXPECT_EQ(c.frame, 5);
  EXPECT_EQ(c.index, 0);
  EXPECT_FLOAT_EQ(c.scalar.f, 1.5f);
  for (int i = 0; i < 5; ++i) sefLerpFloat(RAMP, &c, bytes_of(RAMP));
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.frame, 10);
  EXPECT_FLOAT_EQ(c.scalar.f, 2.0f);
  // Once the key after the current one is the end mark, the cursor stands still: further calls
  // change neither index, frame nor value.
  for (int i = 0; i < 20; ++i) sefLerpFloat(RAMP, &c, bytes_of(RAMP));
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.frame, 10);
  EXPECT_FLOAT_EQ(c.scalar.f, 2.0f);

  EffectKeyCursor i = cursor_at(0, 0);
  // The integer form reads the same keys without dividing by a hundred: three frames in, 100 + 100
  // * 3 / 10 = 130.
  for (int k = 0; k < 3; ++k) sefLerpInt(RAMP, &i, bytes_of(RAMP));
  EXPECT_EQ(i.scalar.i, 130);
}

TEST(SefKeys, LoopTargetRestartsTheList) {
  // The third field is the key to jump to when this one is reached, with -1 for none. The list
  // starts at frame 2, not 0, to tell apart a restart at the first key's frame from a restart at
  // frame zero.
  const EffectScalarKey keys[] = {{2, 0, -1}, {4, 40, 0}, {SEF_KEY_END, 0, -1}};
  EffectKeyCursor c = cursor_at(0, 2);
  sefProgressKey3(keys, &c, bytes_of(keys));
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.frame, 3);
  EXPECT_EQ(sefLerpInt(keys, &c, bytes_of(keys)), 0);  // reaches key 1: back to key 0 at its frame
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.frame, 2);
  sefLerpInt(keys, &c, bytes_of(keys));
  EXPECT_EQ(c.frame, 3);
  // One frame after the restart the cursor is again halfway from frame 2 to frame 4, so the value
  // is 40 / 2 = 20.
  EXPECT_EQ(c.scalar.i, 20);
}

TEST(SefKeys, ProgressStopsPastTheLastFrameAndAtTheEndMark) {
  const EffectScalarKey keys[] = {{0, 1, -1}, {1023, 2, -1}, {SEF_KEY_END, 0, -1}};
  EffectKeyCursor c = cursor_at(0, 1023);
  sefProgressKey3(keys, &c, bytes_of(keys));
  EXPECT_EQ(c.frame, 1024);
  EXPECT_EQ(c.index, 0);  // frame 1024 passes no key
  // At the end mark sefProgressKey3 still counts the frame up, from 5 to 6, but leaves the index,
  // so the cursor cannot walk beyond the list.
  EffectKeyCursor e = cursor_at(2, 5);
  sefProgressKey3(keys, &e, bytes_of(keys));
  EXPECT_EQ(e.frame, 6);
  EXPECT_EQ(e.index, 2);
}

TEST(SefKeys, IntegerListStartingWithTheEndMark) {
  const EffectScalarKey keys[] = {{SEF_KEY_END, -77, -1}};
  EffectKeyCursor c = cursor_at(0, 0);
  c.scalar.i = 5;
  // A list that is nothing but an end mark gives the mark's own value, replacing the 5 left in the
  // cursor, and the frame does not advance.
  EXPECT_EQ(sefLerpInt(keys, &c, bytes_of(keys)), -77);
  EXPECT_EQ(c.scalar.i, -77);
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.frame, 0);
}

TEST(SefKeys, IntegerResultKeepsSixteenBits) {
  const EffectScalarKey keys[] = {{0, 32767, -1}, {2, -32768, -1}, {SEF_KEY_END, 0, -1}};
  EffectKeyCursor c = cursor_at(0, 0);
  // Halfway between 32767 and -32768 lies -0.5. The second call reaches the last key and gives
  // -32768 itself.
  EXPECT_EQ(sefLerpInt(keys, &c, bytes_of(keys)), 0);  // -0.5 truncated toward zero
  EXPECT_EQ(sefLerpInt(keys, &c, bytes_of(keys)), -32768);
  // Before the first key's frame the value runs past 16 bits: its low 16
  // bits are kept, sign-extended.
  const EffectScalarKey wide[] = {{0, -32768, -1}, {1, 32767, -1}, {SEF_KEY_END, 0, -1}};
  EffectKeyCursor w = cursor_at(0, -2);
  // The call moves the frame from -2 to -1, one frame before the first key, so the value is -32768
  // - 65535 = -98303. Its low 16 bits are 0x8001, which reads as -32767 when sign-extended.
  EXPECT_EQ(sefLerpInt(wide, &w, bytes_of(wide)), -32767);  // -98303
  EXPECT_EQ(w.scalar.i, -32767);
}

TEST(SefKeys, ListWithoutEndMarkHoldsItsLastKey) {
  // Effect data cut short: the cursor stops at the list's bytes.
  const EffectScalarKey keys[] = {{0, 0, -1}, {4, 400, -1}, {6, 999, -1}};
  // The bound covers only the first two keys. The third, with 999, lies just behind it in memory,
  // so a read past the bound would pull the value away from 4.0.
  const u32 two = 2 * sizeof(EffectScalarKey);
  EffectKeyCursor c = cursor_at(0, 0);
  for (int i = 0; i < 30; ++i) sefLerpFloat(keys, &c, two);
  EXPECT_EQ(c.index, 1);
  EXPECT_FLOAT_EQ(c.scalar.f, 4.0f);
  // A list of no whole key reads as an end mark.
  EffectKeyCursor e = cursor_at(0, 0);
  EXPECT_EQ(sefLerpInt(keys, &e, 5), 0);
  EXPECT_EQ(e.frame, 0);
  // A null list is answered before any key is read, although the size given claims 100 bytes.
  EXPECT_EQ(sefLerpInt(nullptr, &e, 100), 0);

  const EffectVectorKey vk[] = {{0, 10, 20, 30, -1}, {2, 30, 40, 50, -1}};
  EffectKeyCursor v = cursor_at(0, 0);
  // Vector keys are whole units, not hundredths, so the x of 30 comes out as 30.0 when the cursor
  // stops at the second key.
  for (int i = 0; i < 10; ++i) sefLerpVector(vk, &v, sizeof vk);
  EXPECT_EQ(v.index, 1);
  EXPECT_EQ(v.frame, 2);
  EXPECT_FLOAT_EQ(v.vector.f[0], 30.0f);
  // The result is 0 once there is no next key to move towards, and sefProgressKey5 goes on
  // returning the key the cursor rests on.
  EXPECT_EQ(sefLerpVector(vk, &v, sizeof vk), 0);
  EXPECT_EQ(sefProgressKey5(vk, &v, sizeof vk), &vk[1]);
}

TEST(SefKeys, LoopTargetOutsideTheListIsNotFollowed) {
  const EffectScalarKey keys[] = {{0, 0, -1}, {2, 20, 50}, {4, 40, -1}, {SEF_KEY_END, 0, -1}};
  EffectKeyCursor c = cursor_at(0, 1);
  // The step reaches the key at frame 2, whose loop target of 50 lies outside this four-key list.
  // The cursor stays on that key as if it had no target.
  sefProgressKey3(keys, &c, bytes_of(keys));
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.frame, 2);
}

// x: 0 at frame 0, 3 at frame 2; y and z go down.
const EffectVectorKey VRAMP[] = {{0, 0, 10, -4, -1}, {2, 3, 0, -8, -1}, {SEF_KEY_END, 0, 0, 0, -1}};

TEST(SefKeys, VectorListsInterpolate) {
  EffectKeyCursor c = cursor_at(0, 0);
  // One call reaches frame 1 of 2, so each part is halfway: 0 to 3 gives 1.5, 10 to 0 gives 5, and
  // -4 to -8 gives -6.
  EXPECT_EQ(sefLerpVector(VRAMP, &c, bytes_of(VRAMP)), 1);
  EXPECT_EQ(c.frame, 1);
  EXPECT_FLOAT_EQ(c.vector.f[0], 1.5f);
  EXPECT_FLOAT_EQ(c.vector.f[1], 5.0f);
  EXPECT_FLOAT_EQ(c.vector.f[2], -6.0f);
  EXPECT_EQ(c.vector.f[3], 1.0f);
  EXPECT_EQ(sefLerpVector(VRAMP, &c, bytes_of(VRAMP)), 1);  // reaches key 1
  EXPECT_EQ(c.index, 1);
  EXPECT_FLOAT_EQ(c.vector.f[0], 3.0f);
  // The 99 is a marker: it must survive the next call, which returns 0 and leaves both the value
  // and the frame alone.
  c.vector.f[0] = 99;
  EXPECT_EQ(sefLerpVector(VRAMP, &c, bytes_of(VRAMP)), 0);  // the key after is the end mark
  EXPECT_EQ(c.vector.f[0], 99.0f);
  EXPECT_EQ(c.frame, 2);

  EffectKeyCursor sc = cursor_at(0, 0);
  // The SC form gives a tenth of the plain one for x, y and z, so 1.5 becomes 0.15, while w stays
  // 1.
  EXPECT_EQ(sefLerpVectorSC(VRAMP, &sc, bytes_of(VRAMP)), 1);
  EXPECT_FLOAT_EQ(sc.vector.f[0], 0.15f);
  EXPECT_FLOAT_EQ(sc.vector.f[1], 0.5f);
  EXPECT_EQ(sc.vector.f[3], 1.0f);

  EffectKeyCursor iv = cursor_at(0, 0);
  sefLerpIVector(VRAMP, &iv, bytes_of(VRAMP));
  EXPECT_EQ(iv.vector.i[0], 1);  // 1.5 truncated
  EXPECT_EQ(iv.vector.i[1], 5);
  EXPECT_EQ(iv.vector.i[2], -6);
  EXPECT_EQ(iv.vector.i[3], -1);  // the next key's loop target
}

TEST(SefKeys, VectorKeysOnOneFrameGiveTheKey) {
  // The second and third keys share frame 1, so the span between them is zero frames and cannot be
  // divided by. The key reached first is given as it stands, and the cursor stops at index 1.
  const EffectVectorKey keys[] = {{0, 1, 2, 3, -1}, {1, 7, 8, 9, 4}, {1, 70, 80, 90, -1}, {SEF_KEY_END, 0, 0, 0, -1}};
  EffectKeyCursor c = cursor_at(0, 0);
  EXPECT_EQ(sefLerpVector(keys, &c, sizeof keys), 1);
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.vector.f[0], 7.0f);
  EXPECT_EQ(c.vector.f[3], 1.0f);
  EffectKeyCursor i = cursor_at(0, 0);
  sefLerpIVector(keys, &i, sizeof keys);
  EXPECT_EQ(i.vector.i[0], 7);
  EXPECT_EQ(i.vector.i[3], 4);  // the key's own loop target
}

TEST(SefKeys, FixedPointInterpolationShiftsTowardMinusInfinity) {
  EffectKeyCursor c = cursor_at(0, 0);
  EXPECT_EQ(sefLerpIVector2(VRAMP, &c, bytes_of(VRAMP)), 1);  // c = 32768
  EXPECT_EQ(c.vector.i[0], 1);                                // (3 * 32768) >> 16
  EXPECT_EQ(c.vector.i[1], 5);
  EXPECT_EQ(c.vector.i[2], -6);
  EXPECT_EQ(c.vector.i[3], 1);

  const EffectVectorKey neg[] = {{0, 0, 0, 0, -1}, {2, -3, 0, 0, -1}, {SEF_KEY_END, 0, 0, 0, -1}};
  EffectKeyCursor n = cursor_at(0, 0);
  sefLerpIVector2(neg, &n, bytes_of(neg));
  // The weight is 16.16 fixed point, with 32768 for one half. -3 * 32768 = -98304, and shifted
  // right by 16 that is -2, where truncation toward zero would give -1.
  EXPECT_EQ(n.vector.i[0], -2);

  // At the last key: that key, with its loop target negated.
  const EffectVectorKey last[] = {{0, 4, 5, 6, 3}, {SEF_KEY_END, 0, 0, 0, -1}};
  EffectKeyCursor l = cursor_at(0, 0);
  EXPECT_EQ(sefLerpIVector2(last, &l, bytes_of(last)), -3);
  EXPECT_EQ(l.vector.i[0], 4);
  EXPECT_EQ(l.vector.i[2], 6);
  EXPECT_EQ(l.frame, 0);
}

TEST(SefKeys, SingleKeyForms) {
  const EffectVectorKey pair[] = {{0, 10, -20, 30, -1}, {5, 20, 0, -30, 7}};
  ZglVector v;
  sefLerpVectorA(&pair[0], &v);
  expect_vector_eq(v, v4(10, -20, 30, 1));
  MIVector i;
  sefLerpIVectorA(&pair[1].x, &i);
  EXPECT_EQ(i.x, 20);
  EXPECT_EQ(i.z, -30);
  EXPECT_EQ(i.w, 7);
  // The A forms copy one key; the B forms blend it with the key directly behind it in memory, so
  // they need two adjoining keys. A quarter of the way from (10, -20, 30) to (20, 0, -30) is
  // (12.5, -15, 15). The integer form truncates 12.5 to 12 and takes w from the second key.
  sefLerpVectorB(&pair[0], &v, 0.25f);
  expect_vector_eq(v, v4(12.5f, -15, 15, 0));
  sefLerpIVectorB(&pair[0].x, &i, 0.25f);
  EXPECT_EQ(i.x, 12);
  EXPECT_EQ(i.y, -15);
  EXPECT_EQ(i.z, 15);
  EXPECT_EQ(i.w, 7);
}

TEST(SefDirection, MatrixAndVectorCarryPlusZOntoTheDirection) {
  const ZglVector dirs[] = {v4(1, 2, 3, 0), v4(-4, -1, 0.5f, 0), v4(0.2f, 0, -5, 0), v4(3, -3, 0, 0)};
  for (const ZglVector &d : dirs) {
    SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
    ZglMatrix m;
    sefGetDirMatrix(&m, &d);
    const f32 len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The tolerance allows for the arctangent, which comes from a table and not from an exact
    // function.
    EXPECT_NEAR(m.m[2][0], -d.x / len, 3e-3);  // Z row points away
    EXPECT_NEAR(m.m[2][1], -d.y / len, 3e-3);
    EXPECT_NEAR(m.m[2][2], -d.z / len, 3e-3);
    expect_matrix_eq(m, [&] {
      ZglMatrix want;
      // The same table function builds the expected angles, pitch from the height over the
      // horizontal length and heading from the negated x and z, so its error is on both sides and
      // the matrices can be compared tightly.
      const ZglVector a = {srsAtan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)), srsAtan2(-d.x, -d.z), 0, 0};
      MMathRotateMatrixYX(&want, nullptr, &a);
      return want;
    }());
    const ZglVector z = v4(0, 0, 1, 5);
    ZglVector out;
    // The call is given no direction, so it relies on the one from the sefGetDirMatrix call before
    // it. Calling them in another order would turn the vector by an earlier direction. The w of 5
    // passes through.
    sefGetDirVector(&out, &z);
    EXPECT_NEAR(out.x, d.x / len, 3e-3);
    EXPECT_NEAR(out.y, d.y / len, 3e-3);
    EXPECT_NEAR(out.z, d.z / len, 3e-3);
    EXPECT_EQ(out.w, 5.0f);
  }
}

TEST(SefRotation, ChangeTurnsTheAnglesAndBuildsByTheFlags) {
  const ZglMatrix base = general_affine();
  const ZglVector angles = v4(0.1f, 0.2f, 0.3f, 9);
  const f32 d2r = 0.017453292f;
  const ZglVector change_rad = v4(10 * d2r, 20 * d2r, -30 * d2r, 1);
  // Only x, y and z are turned; w keeps the 9 of the incoming angles, not the 1 of the change.
  const ZglVector turned = v4(0.1f + change_rad.x, 0.2f + change_rad.y, 0.3f + change_rad.z, 9);
  ZglMatrix yzx;
  MMathRotateMatrixY(&yzx, nullptr, turned.y);
  MMathRotateMatrixZ(&yzx, &yzx, turned.z);
  MMathRotateMatrixX(&yzx, &yzx, turned.x);
  ZglMatrix by_change, xyz, yxz;
  MMathRotateMatrixXYZ(&by_change, &base, &change_rad);
  MMathRotateMatrixXYZ(&xyz, nullptr, &turned);
  MMathRotateMatrixYXZ(&yxz, nullptr, &turned);
  struct Case {
    s32 flags;
    const ZglMatrix *want;
  };
  // In these cases bit 0x4000 decides first and gives the Y, Z, X build. Otherwise a value of 1,
  // ignoring bits 0x2000 and 0x8000, turns the base matrix by the change alone. What remains is X,
  // Y, Z with bit 0x2000 and Y, X, Z without it, as 0x2005 and 0x10001 show.
  const Case cases[] = {
      {1, &by_change}, {0x2001, &by_change}, {0x8001, &by_change}, {0x10001, &yxz},
      {0x4001, &yzx},  {0x4000, &yzx},       {0x6003, &yzx},       {0, &yxz},
      {2, &yxz},       {0x2000, &xyz},       {0x2005, &xyz},       {-1, &yzx},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    // The change is turned from degrees to radians in place, so it has to be set afresh for each
    // case; using it again would convert it twice.
    ZglVector change = v4(10, 20, -30, 1), out_turned;
    ZglMatrix rotation;
    const SefRotating r = {&base, &rotation, &angles, &out_turned, &change};
    sefCalcRotChange(&r, c.flags, 1);
    expect_vector_eq(change, change_rad);
    expect_vector_eq(out_turned, turned);
    expect_matrix_eq(rotation, *c.want);
  }
  ZglVector change = v4(10, 20, -30, 1), out_turned;
  ZglMatrix rotation = base;
  const SefRotating r = {&base, &rotation, &angles, &out_turned, &change};
  // With a last argument of 0 the angles and the change are still updated, but the matrix is left
  // as it was.
  sefCalcRotChange(&r, 1, 0);
  expect_vector_eq(change, change_rad);
  expect_vector_eq(out_turned, turned);
  expect_matrix_eq(rotation, base);  // not rebuilt
}

TEST(SefMatrices, ScaleThenRotateThenMove) {
  const ZglVector angles = v4(0.3f, -0.7f, 1.2f, 0), pos = v4(4, -5, 6, 0), scale = v4(2, 3, 0.5f, 1);
  ZglMatrix m;
  sefCalcRotTransSMatrix(&angles, &pos, &scale, &m);
  const ZglVector p = v4(1, -1, 2, 1);
  // The expected point is built step by step: (1, -1, 2) scaled by (2, 3, 0.5) is (2, -3, 1),
  // which is then rotated and last moved by (4, -5, 6).
  ZglVector got, scaled = v4(2, -3, 1, 0), rotated;
  MMathApplyMatrix(&got, &m, &p);
  ZglMatrix rot;
  MMathRotateMatrixXYZ(&rot, nullptr, &angles);
  MMathApplyMatrix(&rotated, &rot, &scaled);
  expect_vector_near(got, v4(rotated.x + 4, rotated.y - 5, rotated.z + 6, 1), 1e-5);
  const ZglVector half = v4(1, 1, 1, 0.5f);
  sefCalcRotTransSMatrix(&angles, &pos, &half, &m);
  // A scale w of 0.5 halves the whole translation row, so the x position of 4 becomes 2 and the
  // corner element 0.5.
  EXPECT_FLOAT_EQ(m.m[3][0], 2.0f);  // row 3 times scale.w
  EXPECT_FLOAT_EQ(m.m[3][3], 0.5f);

  ZglMatrix merged;
  const ZglVector at = v4(7, 8, 9, 10);
  sefMergeMatrixPos(&merged, &rot, &at);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(merged.m[1][c], rot.m[1][c]);
  EXPECT_EQ(merged.m[3][3], 10.0f);
  // Source and destination may be the same matrix: the result must equal the one merged into a
  // separate matrix.
  sefMergeMatrixPos(&rot, &rot, &at);
  expect_matrix_eq(rot, merged);
}

TEST(SefVectors, ConversionsAndScaledAdds) {
  const ZglVector deg = v4(180, 90, -45, 3);
  ZglVector out;
  sefDeg2RadVector(&out, &deg);
  expect_vector_near(out, v4(PI, PI / 2, -PI / 4, 3), 1e-6);
  const MIVector iv = {10, -20, 3, 99};
  const ZglVector base = v4(1, 2, 3, 4);
  // The integer vector is scaled and added to the base: 1 + 10 * 0.5 = 6, 2 - 20 * 0.5 = -8 and 3
  // + 3 * 0.5 = 4.5. w comes from the base, and the 99 is ignored.
  sefScaleIVectorAdd(&out, &iv, &base, 0.5f);
  expect_vector_eq(out, v4(6, -8, 4.5f, 4));
}

TEST(SefMemory, ZeroClearsWholeWords) {
  struct Case {
    s32 bytes, cleared;
  };
  // The size is rounded down to whole 4-byte words: 7 bytes clear 4 and 35 clear 32, while 3, 0
  // and a negative size clear nothing.
  const Case cases[] = {{7, 4}, {35, 32}, {16, 16}, {3, 0}, {0, 0}, {-8, 0}, {20, 20}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    // The buffer is longer than the largest case and filled with a non-zero pattern, so a write
    // beyond the expected end is seen.
    alignas(16) u8 buf[48];
    memset(buf, 0xAB, sizeof buf);
    sefMemZero(buf, c.bytes);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(buf[i], i < c.cleared ? 0 : 0xAB) << i;
  }
}

}  // namespace
