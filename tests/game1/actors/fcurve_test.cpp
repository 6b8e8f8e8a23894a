/*
 * Checks curve evaluation against values worked out by hand or in double precision, for packed
 * sets, track curves, version-1 camera packs and float key tables. The tests place encoded bytes
 * at fixed addresses and hand those addresses to the functions being tested. A pack reader keeps a
 * cursor and each value read uses up one curve, so curves are laid out in the order they will be
 * read, with a copy for each extra sample. Track curves and key tables have no cursor and can be
 * sampled repeatedly. A key without a size, or a stream that leaves memory, ends a pass, and later
 * reads give 0.
 */
#include "game1/actors/fcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/anim_data.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

using zt::CurveSet;
using zt::CurveStream;
using zt::PackedKey;
using zt::TrackKey;

constexpr u32 SET_AT = 0x01000000u;
constexpr u32 OTHER_AT = 0x01080000u;
// Cast to f32 this gives single-precision 1/30, so the expected key times agree with times formed
// in float.
constexpr double FRAME = 0.033333335;

class FcurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    saved_step_ = fcv2Step;
    // The setter stores half of what it is given, so fcv2Step becomes 1/60 here. The snapping test
    // depends on that value.
    FCV2_setStep(1.0f / 30.0f);
  }
  // Writes the variable directly, because passing the saved value through FCV2_setStep would halve
  // it again.
  void TearDown() override { fcv2Step = saved_step_; }

  // A version-2 set whose packed time unit is exactly `duration`/65535 frames.
  sCurveReader reader_for(const CurveStream &stream, u16 duration = 60, s16 offset = 0) {
    // Each call overwrites the set at SET_AT, and the returned reader has its cursor inside that
    // set. A reader from an earlier call must not be used after a second one.
    CurveSet set;
    set.duration = duration;
    set.end = duration;
    set.offset = offset;
    set.stream = stream.data();
    zt::place(SET_AT, zt::curve_set(set));
    sCurveReader r = {};
    FCV2_resetPack(&r, (const void *)(uintptr_t)SET_AT);
    return r;
  }

  f32 saved_step_ = 0.0f;
};

// Hermite in double: the reference the float evaluation must meet.
double hermite_ref(double p0, double m0, double p1, double m1, double x, double d) {
  // Tangents are in value units per second while s runs from 0 to 1, hence the factor d on both
  // tangent terms. Halfway, the weights are 0.5 for each value, d/8 for m0 and -d/8 for m1.
  double s = x / d;
  return (2 * s * s * s - 3 * s * s + 1) * p0 + (3 * s * s - 2 * s * s * s) * p1 + d * (s * s * s - 2 * s * s + s) * m0 +
         d * (s * s * s - s * s) * m1;
}

// Seconds of a packed time with a set of `duration` frames.
double packed_seconds(u16 time, u16 duration) { return time * ((double)duration / 65535.0 * FRAME); }

TEST_F(FcurveTest, CheckDataTellsAbsentFromWrong) {
  // The fourth byte separates a good header from a wrong one here: 0 is accepted with result 0, 1
  // is refused with result 2, and a null pointer has its own result, 1.
  zt::place(SET_AT, {'F', 'C', 'V', 0});
  zt::place(OTHER_AT, {'F', 'C', 'V', 1});
  EXPECT_EQ(FCV2_checkData((const void *)(uintptr_t)SET_AT), 0);
  EXPECT_EQ(FCV2_checkData(nullptr), 1);
  EXPECT_EQ(FCV2_checkData((const void *)(uintptr_t)OTHER_AT), 2);
}

TEST_F(FcurveTest, StepSetsHalfOfItsMagnitude) {
  FCV2_setStep(-0.5f);
  EXPECT_EQ(fcv2Step, 0.25f);
}

// Each key kind as the start of a segment from time 0 (value 1) to 65535
// (value 3), evaluated a third of the way; the end key is linear unless named.
struct SegmentCase {
  const char *name;
  // Keys are written as kind, time, value, then tangents. Kind 1 has an incoming and an outgoing
  // tangent, kind 4 has one, and kinds 0, 2 and 3 carry none.
  PackedKey start;
  PackedKey end;
  double m0, m1;  // reference tangents (value units per second)
  bool linear;
};

TEST_F(FcurveTest, EachKeyKindInterpolatesItsSegment) {
  // The tangents 9.0 and 4.0 in the second case face away from the segment and must not affect it.
  // Only the start key's outgoing 0.75 and the end key's incoming -1.5 count, which is why those
  // two appear as m0 and m1.
  const SegmentCase cases[] = {
      {"linear", {0, 0, 1.0f}, {0, 65535, 3.0f}, 0, 0, true},
      {"hermite own tangents", {1, 0, 1.0f, 9.0f, 0.75f}, {1, 65535, 3.0f, -1.5f, 4.0f}, 0.75, -1.5, false},
      {"hermite leaving flat", {2, 0, 1.0f}, {4, 65535, 3.0f, 2.5f}, 0, 2.5, false},
      {"hermite one tangent", {4, 0, 1.0f, -0.6f}, {2, 65535, 3.0f}, -0.6, 0, false},
  };
  const u16 duration = 60;  // the segment spans 2 s
  for (const SegmentCase &c : cases) {
    for (double frac : {0.0, 1.0 / 3.0, 0.5, 0.9}) {
      // Reading a value moves the cursor past the curve, so each sample gets a new stream and
      // reader.
      CurveStream s;
      s.keyed({c.start, c.end});
      sCurveReader r = reader_for(s, duration);
      double d = packed_seconds(65535, duration);
      f32 t = (f32)(d * frac);
      // Uses the rounded t rather than frac, so that float rounding of the time does not count as
      // an evaluation error. A third of the way along, the linear case gives 1 + 2/3.
      double want = c.linear ? 1.0 + 2.0 * ((double)t / d) : hermite_ref(1.0, c.m0, 3.0, c.m1, (double)t, d);
      EXPECT_NEAR(FCV2_getPackValue(&r, t), want, 1e-6) << c.name << " at " << frac;
    }
  }
}

TEST_F(FcurveTest, StepKeyHoldsAndASegmentEndingInAStepHeadsToZero) {
  CurveStream s;
  s.keyed({{3, 0, 4.0f}, {0, 32768, 8.0f}});  // step then linear
  s.keyed({{0, 0, 2.0f}, {3, 65535, 5.0f}});  // linear into a step key
  sCurveReader r = reader_for(s);
  // This is 1 s, the middle of the 60-frame set. The first read, at 0.5 s, lies before the key at
  // 32768, so the step key still holds 4. In the second curve the end value 5 is ignored: blending
  // toward it would give 3.5 instead of 1.
  f32 half = (f32)packed_seconds(65535, 60) / 2.0f;
  EXPECT_EQ(FCV2_getPackValue(&r, half * 0.5f), 4.0f);
  EXPECT_NEAR(FCV2_getPackValue(&r, half), 1.0f, 1e-6);  // 2 + (0 - 2) x 0.5
}

TEST_F(FcurveTest, TimesWithinAQuarterStepOfAKeySnapToIt) {
  CurveStream s;
  // Four equal curves, one for each of the four reads below.
  for (int i = 0; i < 4; ++i) s.keyed({{0, 0, 0.0f}, {0, 32768, 10.0f}, {0, 65535, 0.0f}});
  sCurveReader r = reader_for(s);
  // About 1 s, computed in float. The curve climbs and falls by 10 per second around this key, so
  // 1.5 quarters (0.0125 s) away the value is about 9.875, clearly different from the snapped 10.
  f32 tk = (f32)(32768 * ((f32)60 / 65535.0f * (f32)FRAME));
  f32 quarter = 1.0f / 120.0f;  // half step 1/60
  EXPECT_EQ(FCV2_getPackValue(&r, tk - quarter * 0.9f), 10.0f);
  EXPECT_EQ(FCV2_getPackValue(&r, tk + quarter * 0.9f), 10.0f);
  EXPECT_NE(FCV2_getPackValue(&r, tk - quarter * 1.5f), 10.0f);
  EXPECT_NE(FCV2_getPackValue(&r, tk + quarter * 1.5f), 10.0f);
}

TEST_F(FcurveTest, FirstAndLastKeysHoldOutsideTheRun) {
  CurveStream s;
  // The run covers times 6000 to 12000, about 0.18 s to 0.37 s of the 2 s set, so reads at 0 s and
  // 100 s fall on either side. The third curve has a single key, whose value applies whatever the
  // time or tangents.
  s.keyed({{0, 6000, 2.0f}, {0, 12000, 6.0f}}).keyed({{0, 6000, 2.0f}, {0, 12000, 6.0f}}).keyed({{1, 100, 7.5f, 1, 1}});
  sCurveReader r = reader_for(s);
  EXPECT_EQ(FCV2_getPackValue(&r, 0.0f), 2.0f);
  EXPECT_EQ(FCV2_getPackValue(&r, 100.0f), 6.0f);
  EXPECT_EQ(FCV2_getPackValue(&r, 100.0f), 7.5f);  // one key: its value
}

TEST_F(FcurveTest, CurveKindsAndTheirSizesKeepTheStreamInStep) {
  CurveStream s;
  // Each curve has to be skipped by its exact size, since one wrong length would spoil the values
  // after it; the final 1.25 shows that the cursor is still aligned. The kinds 0x31 and 0xF2 are
  // expected to behave as a constant and an empty curve in spite of their high bits.
  s.empty(0).empty(5).constant(7.0f).constant(-2.0f, 0x31).empty(0xF2).keyed({{0, 0, 9.0f}}).constant(1.25f);
  sCurveReader r = reader_for(s);
  const f32 want[] = {0.0f, 0.0f, 7.0f, -2.0f, 0.0f, 9.0f, 1.25f};
  for (f32 w : want) EXPECT_EQ(FCV2_getPackValue(&r, 0.5f), w);
}

TEST_F(FcurveTest, VersionOneSpreadsKeyTimesOverEndMinusStart) {
  CurveSet set;
  set.version = 1;
  set.start = 30;
  set.end = 90;
  // Two copies, for the two samples. The key times 0 to 65535 are spread over 90 - 30 = 60 frames,
  // or 2 s.
  set.stream = CurveStream().keyed({{0, 0, 0.0f}, {0, 65535, 60.0f}}).keyed({{0, 0, 0.0f}, {0, 65535, 60.0f}}).data();
  zt::place(SET_AT, zt::curve_set(set));
  sCurveReader r = {};
  FCV2_resetPack(&r, (const void *)(uintptr_t)SET_AT);
  EXPECT_EQ(r.offset, 0.0f);
  EXPECT_NEAR(FCV2_getPackValue(&r, 1.0f), 30.0f, 1e-4);  // halfway: 60 frames span 2 s
  EXPECT_EQ(FCV2_getPackValue(&r, 2.0f), 60.0f);
}

TEST_F(FcurveTest, TimeOffsetShiftsEveryEvaluation) {
  CurveStream s;
  s.keyed({{0, 0, 0.0f}, {0, 65535, 60.0f}});
  sCurveReader r = reader_for(s, 60, -15);  // -0.5 s
  EXPECT_NEAR(r.offset, -0.5f, 1e-6);
  // The offset is added to the requested time: 1.5 - 0.5 = 1 s, halfway through the 2 s segment
  // from 0 to 60.
  EXPECT_NEAR(FCV2_getPackValue(&r, 1.5f), 30.0f, 1e-4);
}

TEST_F(FcurveTest, AKeyWithoutSizeEndsThePass) {
  CurveStream s;
  // Kind 9 has no known size, so the start of the next curve can't be found. The first value
  // survives because it is settled at key 0, but the constants 3 and 4 are never reached and both
  // read as 0.
  s.keyed({{0, 0, 5.0f}, {9, 100, 1.0f}}).constant(3.0f).constant(4.0f);
  sCurveReader r = reader_for(s);
  zt::StderrCapture err;
  EXPECT_EQ(FCV2_getPackValue(&r, 0.0f), 5.0f);  // decided before the bad key
  EXPECT_EQ(r.next, nullptr);
  EXPECT_EQ(FCV2_getPackValue(&r, 0.0f), 0.0f);
  EXPECT_EQ(FCV2_getPackValue(&r, 0.0f), 0.0f);
  EXPECT_NE(err.take().find("key without a size"), std::string::npos);
}

TEST_F(FcurveTest, AStreamRunningOutOfMainMemoryEndsThePass) {
  // A keyed curve with 8 keys whose last ones would lie past 0x02000000.
  const u32 at = 0x02000000u - 20;
  // Only two keys are written, 20 bytes below the end of memory. The count at the front of the
  // curve is then raised to 8, so that walking the keys would cross the end.
  zt::place(at, CurveStream().keyed({{0, 0, 1.0f}, {0, 10, 2.0f}}).data());
  *(u16 *)(uintptr_t)at = 8;
  sCurveReader r = {};
  // The reader is filled in by hand because there is no set header here to reset from. With scale
  // 1, time 100 lies beyond the written keys and forces the walk onward.
  r.next = (const u8 *)(uintptr_t)at;
  r.scale = 1.0f;
  r.half_step = 1.0f / 60.0f;
  zt::StderrCapture err;
  EXPECT_EQ(FCV2_getPackValue(&r, 100.0f), 0.0f);
  EXPECT_EQ(r.next, nullptr);
  err.take();
}

TEST_F(FcurveTest, AttributesOfACurveSet) {
  CurveSet set;
  // The records cover the cases for id 3: a play range, two loop ranges to choose between, and a
  // loop range for id 2 that must be passed over.
  set.attrs = {zt::attr_name("ABCDEFGH"),     zt::attr_play_range(3, 16, 10, 40), zt::attr_loop_range(3, 12, 30),
               zt::attr_loop_range(2, 1, 2), zt::attr_user({1, 2, 3, 4}),       zt::attr_loop_range(3, 14, 32)};
  set.stream = CurveStream().constant(8.0f).data();
  const u32 at = zt::place(SET_AT, zt::curve_set(set));
  sCurveReader r = {};
  // Has to be set before the reset, which picks the range records by this id.
  r.anim_id = 3;
  FCV2_resetPack(&r, (const void *)(uintptr_t)at);
  EXPECT_EQ(r.hash, zt::anim_name_hash("ABCDEFGH"));
  ASSERT_NE(r.play_range, nullptr);
  ASSERT_NE(r.loop_range, nullptr);
  // Byte 6 tells the matching loop records apart: 14 in the last one, 12 in the first.
  EXPECT_EQ(((const u8 *)r.loop_range)[6], 14);  // the last matching record wins
  ASSERT_NE(r.user, nullptr);
  EXPECT_EQ(memcmp(r.user, "\1\2\3\4", 4), 0);
  EXPECT_EQ(FCV2_getPackValue(&r, 0.0f), 8.0f);  // the stream starts after the block

  r.anim_id = 5;  // no range for id 5; the hash is kept
  // The attribute block begins 16 bytes into the set. Reading it again with another id has to
  // clear both range pointers, or they would go on pointing at the records of id 3.
  FCV2_readAttribute(&r, (const u8 *)(uintptr_t)at + 16);
  EXPECT_EQ(r.play_range, nullptr);
  EXPECT_EQ(r.loop_range, nullptr);
  EXPECT_NE(r.user, nullptr);
}

TEST_F(FcurveTest, AnAttributeRecordTooSmallForItsHeadEndsTheBlock) {
  // A size of 0 would never move the walk to another record, and 3 is less than a record head.
  for (u16 bad : {0, 3}) {
    CurveSet set;
    set.attrs = {zt::attr_user({7, 7, 7, 7}), zt::attr_raw(5, {}, bad), zt::attr_name("ZZZZZZZZ")};
    set.stream = CurveStream().constant(2.5f).data();
    zt::place(SET_AT, zt::curve_set(set));
    sCurveReader r = {};
    zt::StderrCapture err;
    FCV2_resetPack(&r, (const void *)(uintptr_t)SET_AT);
    EXPECT_NE(err.take().find("attribute record"), std::string::npos);
    EXPECT_NE(r.user, nullptr);
    EXPECT_EQ(r.hash, 0u);  // the name after the bad record is not read
    // The stream is still found, so its start does not depend on walking all the records.
    EXPECT_EQ(FCV2_getPackValue(&r, 0.0f), 2.5f);
  }
}

TEST_F(FcurveTest, JointAttributesAreTakenOnlyWhereTheyStand) {
  CurveStream s;
  // The five bits set in mask 0x020F take the five constants in order. The empty curve after them
  // gives the cursor something that is not a joint attribute to rest on.
  s.joint(0x8002, 0x020F, 1, 2, 3).constant(1).constant(2).constant(3).constant(4).constant(5).empty();
  sCurveReader r = reader_for(s);
  f32 v[13];
  // All bits set makes each float a NaN, so a component that should be written as 0 but is left
  // alone fails the comparison.
  memset(v, 0xFF, sizeof v);
  const FcvJointAttr *a = FCV_getAttrAndValue(v, &r.next, 0.0f);
  EXPECT_EQ(a->flags, 0x8002);
  EXPECT_EQ(a->joint_c, 3);
  // mask 0x20F: translation x, y, z, rotation 0, and the thirteenth value
  const f32 want[13] = {1, 2, 3, 0, 4, 0, 0, 0, 0, 0, 0, 0, 5};
  // Entries 3, 7 and 11 are left unchecked, because the mask addresses components by threes in a
  // layout of fours: bit 3 lands in v[4].
  for (int i = 0; i < 13; ++i)
    if (i % 4 != 3 || i == 12) {
      EXPECT_EQ(v[i], want[i]) << i;
    }
  // Not a joint attribute: the default one, and the cursor stays.
  const u8 *before = r.next;
  EXPECT_EQ(FCV2_getPackAttribute(&r.next), &defaultAttr);
  EXPECT_EQ(r.next, before);
  EXPECT_EQ(defaultAttr.flags, 0xFFFF);
}

TEST_F(FcurveTest, AShortJointAttributeEndsThePass) {
  CurveStream s;
  // The last argument declares a size of 6, too short for the attribute. The default is returned
  // as it is for a curve that is no joint attribute, but here the cursor is cleared instead of
  // left in place.
  s.joint(0, 1, 0, 0, 0, 6).constant(1);
  sCurveReader r = reader_for(s);
  zt::StderrCapture err;
  EXPECT_EQ(FCV2_getPackAttribute(&r.next), &defaultAttr);
  EXPECT_EQ(r.next, nullptr);
  err.take();
}

// Track curves: frames of 1/30 s; the key met up to a frame before it.

TEST_F(FcurveTest, TrackCurveValuesAndTheKeyMet) {
  // Keys are kind, frame, value, then for kind 1 the incoming and outgoing tangents. The step key
  // at frame 70 holds 2 up to frame 100.
  const u32 at = zt::place(
      SET_AT, zt::track_curve({{0, 10, 1.0f}, {1, 40, 4.0f, 0.5f, -0.5f}, {3, 70, 2.0f}, {0, 100, 9.0f}}));
  const FcvTrackCurve *c = (const FcvTrackCurve *)(uintptr_t)at;
  // Times in float frames as the reader forms them, plus a small shift.
  struct Case {
    f32 frames;
    // Seconds. A frame is about 0.033 s, so -0.02 and -0.03 still meet the key ahead and return
    // its value, while 0.001 past a key no longer meets it.
    f32 shift;
    f32 value;  // NAN: the Hermite segment from key 1 toward 0 (its end is a step)
    int key;    // index of the key met, -1 none
  } cases[] = {
      {0, 0, 1.0f, -1},      {10, -0.02f, 1.0f, 0}, {10, 0, 1.0f, 0},      {40, 0, 4.0f, 1},
      {40, -0.03f, 4.0f, 1}, {40, 0.001f, NAN, -1}, {55, 0, NAN, -1},      {70, -0.02f, 2.0f, 2},
      {85, 0, 2.0f, -1},     {100, 0, 9.0f, 3},     {200, 0, 9.0f, -1},
  };
  // Rebuilds the key addresses by hand: they begin 4 bytes into the curve, 16 bytes apart after a
  // kind-1 key and 8 after the others. The last step leaves p just past the final key, which is
  // what FCV2_dump should return.
  const FcvTrackKey *keys[4];
  const u8 *p = (const u8 *)c + 4;
  for (int i = 0; i < 4; ++i) {
    keys[i] = (const FcvTrackKey *)p;
    p += keys[i]->kind == 1 ? 16 : 8;
  }
  for (const Case &cs : cases) {
    f32 t = cs.frames * (f32)FRAME + cs.shift;
    // Starts from an address that is neither null nor a key, so a call that fails to write the
    // result is caught.
    const FcvTrackKey *met = (const FcvTrackKey *)1;
    f32 v = FCV2_getValueAndKey(&met, c, t);
    EXPECT_EQ(met, cs.key < 0 ? nullptr : keys[cs.key]) << cs.frames << " " << cs.shift;
    if (std::isnan(cs.value))
      EXPECT_NEAR(v, hermite_ref(4.0, -0.5, 0.0, 0.0, t - 40 * FRAME, 30 * FRAME), 1e-5) << cs.frames;
    else
      EXPECT_EQ(v, cs.value) << cs.frames << " " << cs.shift;
    EXPECT_EQ(FCV2_getValue(c, t), v);
  }
  EXPECT_EQ(FCV2_dump(c), (const void *)p);
  EXPECT_EQ(FCV2_getKey(c, 0.0f), keys[0]);
  // Between keys the query gives the next one, here frame 70 for frame 41; past the end it gives
  // the last.
  EXPECT_EQ(FCV2_getKey(c, 41 * (f32)FRAME), keys[2]);
  EXPECT_EQ(FCV2_getKey(c, 1000.0f), keys[3]);
}

TEST_F(FcurveTest, TrackCurveKindsAndKeysWithoutASize) {
  zt::place(SET_AT, zt::track_constant(6.5f));
  // The pointer stays valid through the test because each new curve is placed at the same address.
  const FcvTrackCurve *c = (const FcvTrackCurve *)(uintptr_t)SET_AT;
  EXPECT_EQ(FCV2_getValue(c, 3.0f), 6.5f);
  EXPECT_EQ(FCV2_getKey(c, 0.0f), nullptr);
  EXPECT_EQ(FCV2_dump(c), c);
  zt::place(SET_AT, zt::track_curve({{0, 0, 1.0f}, {0, 10, 2.0f}}, 0x13));
  EXPECT_EQ(FCV2_getValue(c, 0.0f), 0.0f);  // the whole kind word counts
  EXPECT_NE(FCV2_getKey(c, 0.0f), nullptr);  // the key query looks at the low bits
  // A kind-4 key has no size in a track: what lies past it reads 0.
  zt::place(SET_AT, zt::track_curve({{4, 0, 1.0f}, {0, 10, 2.0f}}));
  EXPECT_EQ(FCV2_getValue(c, 5 * FRAME), 0.0f);
  EXPECT_EQ(FCV2_getValue(nullptr, 0.0f), 0.0f);
}

// Version-1 camera packs.

TEST_F(FcurveTest, CameraPackVersionOneReadsCurvesInOrder) {
  // Entries are kind, constant, then keys. Kinds 0 and 2 hold no data and read as 0, yet each
  // counts as a curve, which is why the index ends at 6.
  std::vector<zt::V1Curve> curves = {
      {1, 2.5f},
      {3, 0, {{0, 0, 0.0f}, {0, 30, 3.0f}}},
      {0},
      {2},
      {3, 0, {{1, 0, 1.0f, 0, 2.0f}, {1, 60, 5.0f, -1.0f, 0}}},
      {1, -4.0f},
  };
  zt::place(SET_AT, zt::camera_pack_v1(curves));
  u8 work[32];
  FCV_resetPack(work, (const void *)(uintptr_t)SET_AT);
  f32 t = 15 * (f32)FRAME;
  EXPECT_EQ(FCV_getPackValue(work, t), 2.5f);
  // 15 of 30 frames on the way from 0 to 3.
  EXPECT_NEAR(FCV_getPackValue(work, t), 1.5f, 1e-6);
  EXPECT_EQ(FCV_getPackValue(work, t), 0.0f);
  EXPECT_EQ(FCV_getPackValue(work, t), 0.0f);
  EXPECT_NEAR(FCV_getPackValue(work, t), hermite_ref(1.0, 2.0, 5.0, -1.0, 15 * FRAME, 60 * FRAME), 1e-5);
  EXPECT_EQ(FCV_getPackValue(work, t), -4.0f);
  EXPECT_EQ(((sCurveReaderV1 *)(work + 4))->index, 6);

  // Resetting rewinds to the first curve. Each read may use its own time, so the reads whose
  // results are dropped serve only to step to the curve wanted next.
  FCV_resetPack(work, (const void *)(uintptr_t)SET_AT);
  FCV_getPackValue(work, 100.0f);
  EXPECT_EQ(FCV_getPackValue(work, 100.0f), 3.0f);  // at or after the last key
  FCV_getPackValue(work, 0.0f);
  FCV_getPackValue(work, 0.0f);
  EXPECT_EQ(FCV_getPackValue(work, 60 * (f32)FRAME), 5.0f);
}

TEST_F(FcurveTest, CameraPackKeyWithoutASizeEndsThePass) {
  zt::place(SET_AT, zt::camera_pack_v1({{3, 0, {{0, 0, 1.0f}, {3, 30, 2.0f}}}, {1, 7.0f}}));
  u8 work[32];
  FCV_resetPack(work, (const void *)(uintptr_t)SET_AT);
  zt::StderrCapture err;
  // Returns 0 although a good key with value 1 stands at time 0, unlike the packed reader, which
  // returns the value it settled before a bad key.
  EXPECT_EQ(FCV_getPackValue(work, 0.0f), 0.0f);
  EXPECT_EQ(FCV_getPackValue(work, 0.0f), 0.0f);
  err.take();
}

TEST_F(FcurveTest, SkipPackPassesKeysOfTheWideLayout) {
  zt::Bytes b;
  b.b32(1).f(0).f(0).f(0).f(0);  // 20
  b.b32(4).f(0).f(0).f(0);       // 16
  b.b32(3).f(0).f(0);            // 12
  b.b32(9).f(0).f(0);            // no size
  zt::place(OTHER_AT, b.data);
  u8 work[32];
  sCurveReaderV1 *r = (sCurveReaderV1 *)(work + 4);
  r->values = (const u8 *)(uintptr_t)OTHER_AT;
  FCV_skipPack(work, 3);
  // 20 + 16 + 12 = 48 bytes for the kinds 1, 4 and 3.
  EXPECT_EQ(r->values, (const u8 *)(uintptr_t)(OTHER_AT + 48));
  FCV_skipPack(work, 1);
  EXPECT_EQ(r->values, nullptr);
}

// Float key tables.

struct TableCase {
  const char *name;
  // The lowest hex digit picks the interpolation, the next one the behaviour after the last key,
  // and the third the behaviour before the first.
  u32 mode;
  f32 t;
  double want;
};

TEST_F(FcurveTest, FloatKeyTableModes) {
  // Keys are time, incoming tangent, outgoing tangent, value. The repeat period is 5 - 1 = 4.
  const u32 keys = zt::place(OTHER_AT, zt::float_keys({{1.0f, 0.0f, 2.0f, 10.0f}, {3.0f, -1.0f, 0.5f, 20.0f},
                                                          {5.0f, 0.0f, 0.0f, 14.0f}}));
  FcvKeyTable table = {0, (const FcvFloatKey *)(uintptr_t)keys, 3};
  // Time 1.5 is 0.5 into the 2 s segment from the first key to the second; with tangents 2 and -1
  // this gives 12.21875.
  const double h = hermite_ref(10.0, 2.0, 20.0, -1.0, 0.5, 2.0);
  const TableCase cases[] = {
      {"step", 0x000, 2.0f, 10.0},
      {"linear", 0x001, 2.0f, 15.0},
      {"hermite", 0x002, 1.5f, h},
      {"unknown interpolation", 0x003, 2.0f, 0.0},
      {"on a key", 0x001, 3.0f, 20.0},
      {"before: hold", 0x001, 0.0f, 10.0},
      {"before: repeat", 0x101, -2.0f, 15.0},       // -2 + 4 = 2
      {"before: repeat many", 0x101, -10.0f, 15.0},  // -10 + 3 x 4 = 2
      {"before: extrapolate", 0x201, 0.0f, 5.0},
      {"after: hold", 0x001, 9.0f, 14.0},
      {"after: repeat", 0x011, 6.0f, 15.0},          // 6 - 4 = 2
      {"after: repeat to the last key", 0x011, 9.0f, 14.0},
      {"after: other", 0x021, 7.0f, 0.0},
  };
  for (const TableCase &c : cases) {
    table.mode = c.mode;
    EXPECT_NEAR(FCV_getValue(&table, c.t), c.want, 1e-5) << c.name;
  }
}

TEST_F(FcurveTest, FloatKeyTableRepeatOverAZeroSpanHolds) {
  const u32 keys = zt::place(OTHER_AT, zt::float_keys({{2.0f, 0, 0, 4.0f}, {2.0f, 0, 0, 6.0f}}));
  // Mode 0x111 asks for repeating on both sides, but the period is 2 - 2 = 0 and shifting by it
  // would never bring a time into range. The nearer end key is used instead.
  FcvKeyTable table = {0x111, (const FcvFloatKey *)(uintptr_t)keys, 2};
  EXPECT_EQ(FCV_getValue(&table, -50.0f), 4.0f);
  EXPECT_EQ(FCV_getValue(&table, 50.0f), 6.0f);
  table.count = 0;
  EXPECT_EQ(FCV_getValue(&table, 1.0f), 0.0f);
}

}  // namespace
