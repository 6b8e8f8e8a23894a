// The curve evaluators against hand-computed values: cubic segments from
// tangent angles of each key type, linear keys, the choice between them,
// the cursor left past each curve and block, and the block readers.
#include "game2/motion/zac_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/capture.h"
#include "support/motion_files.h"

namespace {

using zt::ZacCurve;
using zt::ZacKey;

constexpr float QUARTER_PI = 0.78539816f;

float eval(const std::string &bytes, float t, size_t *moved = nullptr) {
  const u8 *p = (const u8 *)bytes.data();
  const float v = zacEvalCurve(t, &p);
  if (moved) *moved = (size_t)(p - (const u8 *)bytes.data());
  return v;
}

TEST(ZacCurve, SegmentsAgainstHandComputedValues) {
  static const struct {
    const char *what;
    ZacCurve keys;
    float t, want;
  } cases[] = {
      // Flat keys: zero slopes, an S between them, the mean halfway.
      {"flat halfway", {{0, 0, 0}, {0, 30, 10}}, 15, 5},
      {"flat quarter", {{0, 0, 0}, {0, 30, 10}}, 7.5f, 1.5625f},
      {"linear keys", {{1, 0, 2}, {1, 10, 4}}, 2.5f, 2.5f},
      // Linear-out before a bare type-1 key: linear; before a flat key: cubic.
      {"linear out, then 0x0001", {{0x8000, 0, 0}, {0x0001, 10, 10}, {0, 20, 0}}, 2.5f, 2.5f},
      {"linear out, then flat", {{0x8000, 0, 0}, {0, 10, 10}, {0, 20, 0}}, 2.5f, 1.5625f},
      // Smooth key of 45 degrees out into a flat key: x^3 - 2x^2 + x.
      {"smooth", {{2, 0, 0, QUARTER_PI}, {0, 30, 0}}, 15, 0.125f},
      {"packed", {{3, 0, 0, 0, QUARTER_PI}, {0, 30, 0}}, 15, 0.125f},
      // Split: out 45 degrees up, in 45 degrees down: -x^2 + x.
      {"split", {{5, 0, 0, 0, QUARTER_PI}, {5, 30, 0, -QUARTER_PI, 0}}, 15, 0.25f},
      {"before the first key", {{0, 10, 3}, {0, 20, 5}}, 0, 3},
      {"after the last key", {{0, 10, 3}, {0, 20, 5}}, 30, 5},
      {"on the middle key", {{2, 0, 1, 0.3f}, {2, 10, 7, -0.4f}, {0, 20, 2}}, 10, 7},
      // An empty first segment is passed over.
      {"equal frames", {{1, 0, 1}, {1, 0, 2}, {1, 10, 4}}, 5, 3},
      {"one key", {{0, 5, 9}}, 100, 9},
  };
  for (const auto &c : cases) {
    // The test keys carry in/out in the order {header, frame, value, in, out}.
    const float got = eval(zt::zac_curve(c.keys), c.t);
    EXPECT_NEAR(got, c.want, 2e-4f) << c.what;
  }
}

// Segments kept by key pair give the bits a fresh build gives, and a pair
// rewritten in place (a new file at the same address) is built again.
TEST(ZacCurve, KeptSegmentsMatchFreshBuildsAndFollowRewrittenKeys) {
  static const ZacCurve curves[] = {
      {{2, 0, 1, 0.3f}, {2, 10, 7, -0.4f}, {0, 20, 2}},
      {{3, 0, 0, 0.2f, 0.7f}, {3, 30, 4, 0.5f, 0.1f}},
      {{5, 0, 0, 0.1f, 0.6f}, {5, 30, -2, -0.3f, 0.2f}},
  };
  auto bits = [](float v) {
    u32 w;
    memcpy(&w, &v, 4);
    return w;
  };
  alignas(16) u8 buffer[64];
  auto eval_at = [&](float t) {
    const u8 *p = buffer;
    return zacEvalCurve(t, &p);
  };
  for (const ZacCurve &keys : curves) {
    const std::string bytes = zt::zac_curve(keys);
    ASSERT_LE(bytes.size(), sizeof buffer);
    memcpy(buffer, bytes.data(), bytes.size());
    for (float t : {0.0f, 3.5f, 9.9f, 12.0f, 27.25f}) {
      zacSegmentCacheSetEnabled(0);
      const float fresh = eval_at(t);
      zacSegmentCacheSetEnabled(1);
      const float first = eval_at(t), again = eval_at(t);
      EXPECT_EQ(bits(first), bits(fresh)) << t;
      EXPECT_EQ(bits(again), bits(fresh)) << t;
    }
  }
  // The same place, the pair's value and angle changed: the new curve.
  ZacCurve keys = curves[0];
  memcpy(buffer, zt::zac_curve(keys).data(), zt::zac_curve(keys).size());
  const float before = eval_at(5.0f);
  keys[1].value = 3.0f;
  keys[0].in = -0.2f;
  memcpy(buffer, zt::zac_curve(keys).data(), zt::zac_curve(keys).size());
  const float after = eval_at(5.0f);
  zacSegmentCacheSetEnabled(0);
  const float want = eval_at(5.0f);
  zacSegmentCacheSetEnabled(1);
  EXPECT_NE(bits(after), bits(before));
  EXPECT_EQ(bits(after), bits(want));
}

TEST(ZacCurve, ASegmentEndingOnALastLinearKeyIsCubicWithAFlatEnd) {
  zt::StdoutCapture out;
  // 0x4001 is not exactly 1: cubic, and the end key has no in-angle.
  const float v = eval(zt::zac_curve({{0x8000, 0, 0}, {1, 10, 10}}), 2.5f);
  EXPECT_NEAR(v, 1.5625f, 2e-4f);
  EXPECT_NE(out.take().find("ASSERTION <TiZacAnimCurve"), std::string::npos) << "the angle of a type-1 key";
}

TEST(ZacCurve, TheCursorLeavesPastTheLastKeyOfEachCurve) {
  static const struct {
    ZacCurve keys;
    float t;
    size_t moved;
  } cases[] = {
      {{{0, 0, 1}}, 0, 8},           {{{2, 0, 1}}, 0, 12},          {{{5, 0, 1}}, 0, 16},
      {{{0, 0, 1}, {2, 10, 2}, {5, 20, 3}}, 5, 36},  // chosen early, still walked to the end
      {{{0, 0, 1}, {2, 10, 2}, {5, 20, 3}}, 99, 36},
  };
  for (const auto &c : cases) {
    size_t moved = 0;
    eval(zt::zac_curve(c.keys), c.t, &moved);
    EXPECT_EQ(moved, c.moved);
  }
  // Two curves back to back: the second read starts where the first ended.
  const std::string two = zt::zac_curve({{0, 0, 4}, {0, 10, 4}}) + zt::zac_curve({{1, 0, 6}});
  const u8 *p = (const u8 *)two.data();
  EXPECT_FLOAT_EQ(zacEvalCurve(3, &p), 4);
  EXPECT_FLOAT_EQ(zacEvalCurve(3, &p), 6);
  EXPECT_EQ(p, (const u8 *)two.data() + two.size());
}

TEST(ZacCurve, AKeyOfNoKnownSizeIsReportedAndGivesThePreviousValue) {
  static const struct {
    uint16_t type;
    const char *report;
  } cases[] = {{4, "ZacKeyType_Hermite"}, {6, "IllegalCurveType"}, {0xFF, "IllegalCurveType"}};
  for (const auto &c : cases) {
    std::string bytes = zt::zac_curve({{0, 0, 1.5f}, {0, 10, 2}});
    bytes[8] = (char)c.type;  // the second key's type
    bytes[9] = 0x40;
    zt::StdoutCapture out;
    size_t moved = 0;
    EXPECT_FLOAT_EQ(eval(bytes, 5, &moved), 1.5f) << c.type;
    EXPECT_LE(moved, 8u) << "never past the key it cannot size";
    EXPECT_NE(out.take().find(c.report), std::string::npos) << c.type;
    EXPECT_EQ(zacCheckCurve((const u8 *)bytes.data(), (const u8 *)bytes.data() + bytes.size()), 0u);
  }
}

TEST(ZacCurve, BuildingASegmentWithAVerticalTangent) {
  const float times[4] = {0, 0, 0.5f, 1}, values[4] = {0, 1, 1, 1};
  float c[4];
  zacBuildCubicSegment(c, times, values);
  EXPECT_FLOAT_EQ(c[2], 5729578.0f) << "start slope";
  EXPECT_FLOAT_EQ(c[3], 0.0f);
  // With d = 1, D = 1, e = 0: c2 = 3 - 2s, c3 = s - 2.
  EXPECT_FLOAT_EQ(c[1], 3.0f - 2.0f * 5729578.0f);
  EXPECT_FLOAT_EQ(c[0], 5729578.0f - 2.0f);
}

TEST(ZacCurve, KeyValuesAndAnglesByType) {
  static const struct {
    ZacKey key;
    float value, in, out;
  } cases[] = {
      {{0, 0, 1.5f}, 1.5f, 0, 0},
      {{2, 0, 2.5f, 0.5f}, 2.5f, 0.5f, 0.5f},
      {{3, 0, 3.5f, 1.25f, 6.5f}, 3.5f, 1.25f, 6.5f},
      {{5, 0, 4.5f, -0.5f, 0.75f}, 4.5f, -0.5f, 0.75f},
  };
  for (const auto &c : cases) {
    const std::string k = zt::zac_curve({c.key});
    EXPECT_FLOAT_EQ(zacGetKeyValue(k.data()), c.value);
    EXPECT_NEAR(zacGetKeyInTangentAngle(k.data()), c.in, 1e-4f);
    EXPECT_NEAR(zacGetKeyOutTangentAngle(k.data()), c.out, 1e-4f);
  }
}

// A joint record with rest channels 1..9 and the undo flag set.
struct Joint {
  alignas(16) u8 bytes[80] = {};
  Joint() {
    for (int i = 0; i < 3; ++i) {
      put(4 + 4 * i, 1.0f + (float)i);
      put(28 + 4 * i, 4.0f + (float)i);
      put(40 + 4 * i, 7.0f + (float)i);
    }
    u32 flag = ZAC_UNDO_PARENT_SCALE;
    memcpy(bytes + 68, &flag, 4);
  }
  void put(int at, float v) { memcpy(bytes + at, &v, 4); }
  u32 flags() const {
    u32 f;
    memcpy(&f, bytes + 68, 4);
    return f;
  }
};

TEST(ZacCurve, TransformBlocksTakeCurvesForMaskedChannelsAndRestForTheOthers) {
  Joint j;
  zt::ZacBlock b;
  b.mask = (1 << 0) | (1 << 7);
  b.flags = 0;
  b.curves = {{{0, 0, 40}}, {{1, 0, 70}, {1, 10, 80}}};
  const std::string block = zt::zac_block(b);
  const u8 *p = (const u8 *)block.data();
  float out[9];
  zacEvalTransJoint(out, j.bytes, &p, 5);
  const float want[9] = {40, 2, 3, 4, 5, 6, 7, 75, 9};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
  EXPECT_EQ(p, (const u8 *)block.data() + block.size());
  EXPECT_EQ(j.flags() & ZAC_UNDO_PARENT_SCALE, 0u) << "the block's flag rewrites the record's";
  // A null block: rest channels, the flag cleared, the cursor left null.
  Joint k;
  const u8 *none = nullptr;
  zacEvalTransJoint(out, k.bytes, &none, 5);
  EXPECT_FLOAT_EQ(out[6], 7);
  EXPECT_EQ(k.flags() & ZAC_UNDO_PARENT_SCALE, 0u);
  EXPECT_EQ(none, nullptr);
}

TEST(ZacCurve, EmptyMasksMoveByTheHeaderAlone) {
  // A dynamics record: rest translation at 48, follow weight at 44.
  alignas(16) u8 dyn[176] = {};
  float one = 1.0f;
  memcpy(dyn + 96, &one, 4);
  zt::ZacBlock weighted;
  weighted.weighted = true;
  weighted.weight = 0.25f;
  const std::string w = zt::zac_block(weighted), plain = zt::zac_block({});
  float out[9];
  const u8 *p = (const u8 *)w.data();
  zacEvalTransDynamics(out, dyn, &p, 0);
  EXPECT_EQ(p - (const u8 *)w.data(), 8);
  float weight;
  memcpy(&weight, dyn + 44, 4);
  EXPECT_FLOAT_EQ(weight, 0.25f);
  p = (const u8 *)plain.data();
  zacEvalTransDynamicsNoWeight(out, dyn, &p, 0);
  EXPECT_EQ(p - (const u8 *)plain.data(), 4);
  memcpy(&weight, dyn + 44, 4);
  EXPECT_FLOAT_EQ(weight, 0.0f);
  // Without a record: absent channels 0, scales 1; a null block writes nothing.
  p = (const u8 *)plain.data();
  EXPECT_EQ(zacEvalTransform(out, &p, 0), (const u8 *)plain.data() + 4);
  EXPECT_FLOAT_EQ(out[0], 0);
  EXPECT_FLOAT_EQ(out[8], 1);
  const u8 *none = nullptr;
  out[0] = 42;
  EXPECT_EQ(zacEvalTransform(out, &none, 0), nullptr);
  EXPECT_FLOAT_EQ(out[0], 42);
}

std::string fixed_block(const std::vector<float> &values) {
  std::string b(4, '\0');
  for (float v : values) b += zt::zac_curve({{0, 0, v}});
  return b;
}

TEST(ZacCurve, FixedBlocksAndThePaddedTwelve) {
  std::vector<float> v12;
  for (int i = 0; i < 12; ++i) v12.push_back(10.0f + (float)i);
  const std::string b12 = fixed_block(v12);
  float out[15] = {};
  const u8 *p = (const u8 *)b12.data();
  zacReadJointCurves12Padded(out, &p, 0);
  EXPECT_FLOAT_EQ(out[11], 21);
  EXPECT_FLOAT_EQ(out[12], 1.0f);
  EXPECT_FLOAT_EQ(out[13], 1.0f);
  EXPECT_FLOAT_EQ(out[14], 1.0f);
  EXPECT_EQ(p, (const u8 *)b12.data() + b12.size());
  // A wind source whose first value is 0: nothing more read, the cursor kept.
  std::vector<float> off = v12;
  off[0] = 0;
  const std::string wind = fixed_block(off);
  float w[12];
  for (float &x : w) x = -1;
  p = (const u8 *)wind.data();
  zacReadWindDirCurves(w, &p, 0);
  EXPECT_EQ(p, (const u8 *)wind.data());
  EXPECT_FLOAT_EQ(w[0], 0);
  EXPECT_FLOAT_EQ(w[1], -1);
  p = (const u8 *)b12.data();
  zacReadWindPointCurves(w, &p, 0);
  EXPECT_FLOAT_EQ(w[11], 21);
  EXPECT_EQ(p, (const u8 *)b12.data() + b12.size());
  // Nine from a block address: the caller's pointer is not moved.
  const std::string b9 = fixed_block({1, 2, 3, 4, 5, 6, 7, 8, 9});
  float n[9];
  zacEvalJointCurves9(n, b9.data(), 0);
  EXPECT_FLOAT_EQ(n[8], 9);
}

TEST(ZacCurve, VisibilityTracks) {
  std::string track(4 + 3 * 8, '\0');
  const s32 count = 3;
  const float pairs[6] = {0, 1, 10, 0, 20, 1};
  memcpy(&track[0], &count, 4);
  memcpy(&track[4], pairs, sizeof pairs);
  static const struct {
    float t;
    s32 want;
  } cases[] = {{-5, 1}, {0, 1}, {5, 0}, {10, 0}, {15, 1}, {25, 1}};
  for (const auto &c : cases) {
    s32 visible = -7;
    EXPECT_EQ(zacFindVisibilityKey(&visible, track.data(), c.t), (const u8 *)track.data() + track.size());
    EXPECT_EQ(visible, c.want) << c.t;
  }
  const s32 none = 0;
  s32 visible = -7;
  zacFindVisibilityKey(&visible, &none, 3);
  EXPECT_EQ(visible, -7) << "an empty track leaves the flag";
}

TEST(ZacCurve, TheBindCheckBoundsEveryCurveAndBlock) {
  zt::ZacBlock b;
  b.mask = 0x7;
  b.curves = {{{0, 0, 1}}, {{2, 0, 1}, {0, 5, 2}}, {{5, 0, 1}}};
  const std::string block = zt::zac_block(b);
  const u8 *p = (const u8 *)block.data();
  EXPECT_EQ(zacCheckTransformBlock(p, p + block.size(), false), block.size());
  for (size_t cut = 0; cut < block.size(); ++cut)
    EXPECT_EQ(zacCheckTransformBlock(p, p + cut, false), 0u) << "cut at " << cut;
}

}  // namespace
