// The cut-scene tracks: 8.8 conversion, the key pool, insertion in frame
// order, the automatic directions with their flat and linear rules, angle
// unwrapping, both sampling rules, the editing searches and shifts, a full
// or missing pool, and a random run of edits against a plain sorted-array
// model that applies the same formulas.
#include "game2/cutscene/cfe_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game2/field/resource.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

constexpr u32 ARENA = 0x1000000;

// SetUp gives each test a fresh 0x100000-byte arena with the pool allocated from it. A test may
// therefore count nodes in use from zero and may leave its tracks unfreed.
struct CfeTrack : testing::Test {
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zt::StderrCapture quiet;
    GameResourceInit(ARENA, 0x100000);
    cfeNodePoolInit();
    ASSERT_NE(cfeNodePool, nullptr);
  }
};

// Keys set in this order, each {frame, value, linear}.
struct K {
  s32 frame;
  f32 value;
  bool linear = false;
};
// The setters take the address of the first-key pointer because a key placed before the first one
// changes it. The nodes stay taken in the pool until the caller frees the track or resets the
// pool.
CfeKey *track_of(std::initializer_list<K> keys) {
  CfeKey *t = nullptr;
  for (const K &k : keys)
    EXPECT_NE(k.linear ? cfeListSetValueLinear(&t, k.frame, k.value) : cfeListSetValue(&t, k.frame, k.value), nullptr);
  return t;
}

std::vector<s32> frames_of(const CfeKey *t) {
  std::vector<s32> f;
  for (; t; t = t->next) f.push_back(t->frame);
  return f;
}

// Every link agrees with its neighbour's and the frames rise strictly.
std::string links_of(const CfeKey *t) {
  // The result is the first fault found, as text, or an empty string for a sound list, so
  // comparing it with "" prints the fault when a test fails.
  const CfeKey *before = nullptr;
  for (const CfeKey *k = t; k; before = k, k = k->next) {
    if (k->prev != before) return "key at " + std::to_string(k->frame) + " has a wrong prev";
    if (before && before->frame >= k->frame) return "frames out of order at " + std::to_string(k->frame);
    if (!(k->flags & CFE_KEY_USED)) return "key at " + std::to_string(k->frame) + " not marked used";
  }
  return "";
}

// Truncation goes toward zero on both sides: 1/3 is 85.33 in 256ths and gives 85, and -1/3 gives
// -85, not -86. The largest whole input that fits is 8388607; one more would need 2^31, so it
// saturates to INT_MAX. NaN becomes 0.
TEST(CfeFixed, FloatsConvertByIntegerThenFractionTruncated) {
  const struct {
    f32 in;
    s32 raw;
  } cases[] = {
      {1.5f, 384},
      {-1.5f, -384},
      {1.0f / 3.0f, 85},
      {-1.0f / 3.0f, -85},
      {1.0f / 256.0f, 1},
      {0.0039f, 0},
      {-0.0039f, 0},
      {255.999f, 65535},
      {-2.75f, -704},
      {8388607.0f, 8388607 * 256},
      {8388608.0f, INT_MAX},
      {1e20f, INT_MAX},
      {-8388608.0f, INT_MIN},
      {-1e20f, INT_MIN},
      {NAN, 0},
      {0.70710677f, 181},
      {-0.70710677f, -181},
  };
  for (const auto &c : cases) EXPECT_EQ(cfe_fixed_from_float(c.in), c.raw) << c.in;
  EXPECT_FLOAT_EQ(cfe_fixed_to_float(384), 1.5f);
  EXPECT_FLOAT_EQ(cfe_fixed_to_float(-85), -85.0f / 256.0f);
}

TEST_F(CfeTrack, PoolHandsOutTheLowestFreeNodeZeroed) {
  CfeKey *a = cfeNodeAlloc(), *b = cfeNodeAlloc(), *c = cfeNodeAlloc();
  EXPECT_EQ(a, &cfeNodePool[0]);
  EXPECT_EQ(b, &cfeNodePool[1]);
  EXPECT_EQ(c, &cfeNodePool[2]);
  EXPECT_EQ(cfeNodePoolCountInUse(), 3);
  // The node is filled with junk before its release, so the zero checks further down can pass only
  // if the pool clears it. Nodes 0 and 2 stay in use, which makes this one the lowest gap.
  b->frame = 77;
  b->value = 5;
  b->next = a;
  cfeNodeRelease(b);
  EXPECT_EQ(cfeNodePoolCountInUse(), 2);
  CfeKey *again = cfeNodeAlloc();
  EXPECT_EQ(again, b) << "the freed node is the lowest free one";
  EXPECT_EQ(again->flags, CFE_KEY_USED);
  EXPECT_EQ(again->frame, 0);
  EXPECT_EQ(again->value, 0);
  EXPECT_EQ(again->next, nullptr);
  cfeNodePoolReset();
  EXPECT_EQ(cfeNodePoolCountInUse(), 0);
}

TEST_F(CfeTrack, ExhaustedPoolAnswersNoneAndLeavesTracksAsTheyWere) {
  CfeKey *t = track_of({{10, 1.0f}, {20, 2.0f}});
  // The count starts at 2 because the track above already holds two nodes.
  for (s32 i = 2; i < CFE_NODE_COUNT; ++i) ASSERT_NE(cfeNodeAlloc(), nullptr) << i;
  EXPECT_EQ(cfeNodeAlloc(), nullptr);
  EXPECT_EQ(cfeNodePoolCountInUse(), CFE_NODE_COUNT);
  const CfeKey before0 = *t, before1 = *t->next;
  // The three frames fall before the first key, between the two and after the last, so a refused
  // insertion is tried at each kind of position.
  for (s32 frame : {5, 15, 25}) {
    // The setters get a copy of the head pointer, so t still names the original track if one of
    // them moves it.
    CfeKey *head = t;
    EXPECT_EQ(cfeListSetValue(&head, frame, 9.0f), nullptr) << frame;
    EXPECT_EQ(cfeListSetAngleLinear(&head, frame, 9.0f), nullptr) << frame;
    EXPECT_EQ(cfeListSetKeyMode(&head, CFE_MODE_FLAT, frame, 9.0f), nullptr) << frame;
    EXPECT_EQ(cfeListCopyKey(&head, t, frame), nullptr) << frame;
    EXPECT_EQ(head, t) << "the first key stays";
  }
  EXPECT_EQ(frames_of(t), (std::vector<s32>{10, 20}));
  EXPECT_EQ(memcmp(&before0, t, sizeof before0), 0);
  EXPECT_EQ(memcmp(&before1, t->next, sizeof before1), 0);
  // Frame 20 already has a key, so its node is reused and the value becomes 3 * 256 even with the
  // pool full.
  EXPECT_NE(cfeListSetValue(&t, 20, 3.0f), nullptr) << "an existing frame needs no node";
  EXPECT_EQ(t->next->value, 3 * 256);
}

TEST_F(CfeTrack, NoPoolKeepsNoKeyAndTracksSampleTheirDefault) {
  zt::StderrCapture err;
  // 0x40000 is 262144 bytes, short of the 294912 the pool asks for. This second initialisation
  // replaces the arena that SetUp made.
  GameResourceInit(ARENA, 0x40000);  // less than the pool's block
  cfeNodePoolInit();
  const std::string said = err.take();
  EXPECT_NE(said.find("cfe: no room in the resource arena for the 294912-byte key pool"), std::string::npos) << said;
  EXPECT_EQ(cfeNodePool, nullptr);
  EXPECT_EQ(cfeNodeAlloc(), nullptr);
  EXPECT_EQ(cfeNodePoolCountInUse(), 0);
  CfeKey *t = nullptr;
  EXPECT_EQ(cfeListSetValue(&t, 0, 4.0f), nullptr);
  EXPECT_EQ(cfeListSetAngle(&t, 0, 4.0f), nullptr);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(cfeTrackSample(t, 10), 0.0f);
  EXPECT_EQ(cfeTrackSampleStep(t, 10), 0.0f);
}

TEST_F(CfeTrack, InsertionKeepsFrameOrder) {
  CfeKey *t = nullptr;
  // The order makes 10 and then 5 take over as first key, puts 20 and 25 between keys and appends
  // 40. The repeated 30 finds its existing key, so seven calls leave six nodes.
  for (s32 f : {30, 10, 20, 40, 5, 25, 30}) ASSERT_NE(cfeListFindOrAdd(&t, f), nullptr) << f;
  EXPECT_EQ(frames_of(t), (std::vector<s32>{5, 10, 20, 25, 30, 40}));
  EXPECT_EQ(links_of(t), "");
  EXPECT_EQ(cfeNodePoolCountInUse(), 6);
  EXPECT_EQ(cfeListTail(t)->frame, 40);
  EXPECT_EQ(cfeListTail(nullptr), nullptr);
}

// The Part's cases, one track each.
TEST_F(CfeTrack, KeyAndSamplingCases) {
  const struct {
    const char *what;
    std::function<void()> run;
  } cases[] = {
      {"one key gives its value at every frame with both rules",
       [] {
         CfeKey *t = track_of({{10, 2.5f}});
         for (s32 f : {-1000, 0, 9, 10, 11, 500, INT_MAX}) {
           EXPECT_FLOAT_EQ(cfeTrackSample(t, f), 2.5f) << f;
           EXPECT_FLOAT_EQ(cfeTrackSampleStep(t, f), 2.5f) << f;
         }
         // With no neighbour to aim at, a lone key gets the level direction (1, 0), stored as 256
         // and 0.
         EXPECT_EQ(t->outDx, 256);
         EXPECT_EQ(t->inDy, 0);
       }},
      {"a key on an existing frame replaces the value, keeps the node, clears its flat flags",
       [] {
         CfeKey *t = track_of({{0, 1.0f}});
         // Frame 10 is the last key here, which matters because flat flags are put on the track's
         // tail.
         CfeKey *k = cfeListSetKeyMode(&t, CFE_MODE_FLAT, 10, 2.0f);
         ASSERT_NE(k, nullptr);
         EXPECT_EQ(k->flags & (CFE_KEY_FLAT_IN | CFE_KEY_FLAT_OUT), CFE_KEY_FLAT_IN | CFE_KEY_FLAT_OUT);
         EXPECT_EQ(cfeListSetValue(&t, 10, 7.0f), k);
         EXPECT_EQ(k->flags, CFE_KEY_USED);
         EXPECT_EQ(k->value, 7 * 256);
         EXPECT_EQ(cfeTrackCount(t), 2);
         EXPECT_EQ(cfeNodePoolCountInUse(), 2);
       }},
      {"a linear key's segment is a straight interpolation",
       [] {
         // The linear flag on the earlier key selects straight interpolation for the segment
         // leaving it, hence the exact values.
         CfeKey *t = track_of({{0, 0.0f, true}, {10, 10.0f}, {20, 0.0f}});
         for (s32 f = 0; f <= 10; ++f) EXPECT_FLOAT_EQ(cfeTrackSample(t, f), (f32)f) << f;
       }},
      {"the segment arriving at a linear key is straight as well",
       [] {
         // Here the earlier key is not linear. The key at 10 instead sets both end directions of
         // the segment to its chord, stored as (181, 181), so both slopes are 1 and the curve
         // falls on the line. The tolerance leaves room for rounding.
         CfeKey *t = track_of({{0, 0.0f}, {10, 10.0f, true}, {20, 30.0f}});
         for (s32 f = 0; f <= 10; ++f) EXPECT_NEAR(cfeTrackSample(t, f), (f32)f, 0.03f) << f;
         // Without the flag the key at 10 aims along the chord from 0 to 20, a slope of 1.5, while
         // the first key's slope is 1. The cubic then gives 4.375 at frame 5, 0.625 below the
         // straight line.
         CfeKey *smooth = track_of({{0, 0.0f}, {10, 10.0f}, {20, 30.0f}});
         EXPECT_GT(std::fabs(cfeTrackSample(smooth, 5) - 5.0f), 0.3f) << "without the flag the curve bends";
       }},
      {"equal values give a flat segment",
       [] {
         CfeKey *t = track_of({{0, 2.0f}, {30, 2.0f}, {45, 2.0f}});
         for (s32 f = 0; f <= 45; ++f) EXPECT_EQ(cfeTrackSample(t, f), 2.0f) << f;
       }},
      {"smooth segments pass through their keys",
       [] {
         CfeKey *t = track_of({{0, 1.0f}, {8, -3.0f}, {12, 4.5f}, {40, 0.25f}});
         for (const CfeKey *k = t; k; k = k->next)
           EXPECT_FLOAT_EQ(cfeTrackSample(t, k->frame), cfe_fixed_to_float(k->value)) << k->frame;
         EXPECT_FLOAT_EQ(cfeTrackSample(t, -5), 1.0f) << "before the first key";
         EXPECT_FLOAT_EQ(cfeTrackSample(t, 41), 0.25f) << "after the last key";
       }},
      {"a symmetric hump samples symmetrically and rises above its ends",
       [] {
         // The middle key's direction is level because its neighbours are equal, and the first
         // key's slope is 1. Halfway up, the cubic gives 6.25 where the chord gives 5.
         CfeKey *t = track_of({{0, 0.0f}, {10, 10.0f}, {20, 0.0f}});
         for (s32 f = 1; f < 10; ++f) EXPECT_NEAR(cfeTrackSample(t, f), cfeTrackSample(t, 20 - f), 1e-4f) << f;
         EXPECT_GT(cfeTrackSample(t, 5), 5.0f) << "the curve, not the chord";
         EXPECT_LT(cfeTrackSample(t, 5), 10.0f);
       }},
      {"angles 3.0 then -3.0 store about 3.283 and turn 0.283",
       [] {
         CfeKey *t = nullptr;
         cfeListSetAngle(&t, 0, 3.0f);
         // -3 lies 6 radians from 3, more than half a turn, so one full turn is added before
         // storing. The tolerance of 0.004 covers one 8.8 step, 1/256.
         cfeListSetAngle(&t, 10, -3.0f);
         EXPECT_EQ(t->next->value, cfe_fixed_from_float(-3.0f + 6.2831855f));
         EXPECT_NEAR(cfe_fixed_to_float(t->next->value), 3.283f, 0.004f);
         EXPECT_NEAR(cfeTrackSample(t, 10) - cfeTrackSample(t, 0), 0.283f, 0.004f);
       }},
      {"350 degrees to 10 degrees turns by 20",
       [] {
         const f32 rad = 3.1415927f / 180.0f;
         CfeKey *t = nullptr;
         cfeListSetAngleLinear(&t, 0, 350.0f * rad);
         cfeListSetAngleLinear(&t, 30, 10.0f * rad);
         // The key before this one is stored as 370 degrees, so 350 is already within half a turn
         // of it and stays as given.
         cfeListSetAngleLinear(&t, 60, 350.0f * rad);
         EXPECT_NEAR(cfe_fixed_to_float(t->next->value) - cfe_fixed_to_float(t->value), 20.0f * rad, 0.01f);
         EXPECT_NEAR(cfe_fixed_to_float(t->next->next->value), 350.0f * rad, 0.01f) << "and back";
       }},
      {"an angle many turns away comes near its predecessor",
       [] {
         CfeKey *t = nullptr;
         cfeListSetAngle(&t, 0, 1.0f);
         cfeListSetAngle(&t, 1, 1.5f + 20.0f * 6.2831855f);
         // At this size neighbouring f32 values are 0.5 apart, so the precise angle is lost. The
         // check asks only that the result lies within half a turn of its predecessor, plus a
         // small margin.
         cfeListSetAngle(&t, 2, -8000000.0f);
         EXPECT_NEAR(cfe_fixed_to_float(t->next->value), 1.5f, 0.05f);
         EXPECT_LE(std::fabs(cfe_fixed_to_float(t->next->next->value) - 1.5f), 3.1416f + 0.05f);
       }},
      {"step sampling holds the earlier key; before the first key the first",
       [] {
         CfeKey *t = track_of({{10, 1.0f}, {20, 2.0f}, {30, 3.0f}});
         const struct {
           s32 frame;
           f32 value;
         } at[] = {{INT_MIN, 1}, {5, 1}, {10, 1}, {19, 1}, {20, 2}, {29, 2}, {30, 3}, {INT_MAX, 3}};
         for (const auto &a : at) EXPECT_EQ(cfeTrackSampleStep(t, a.frame), a.value) << a.frame;
       }},
      {"stored values: 1.5 as 384, -1.5 as -384, 1/3 as 85",
       [] {
         CfeKey *t = track_of({{0, 1.5f}, {1, -1.5f}, {2, 1.0f / 3.0f}});
         EXPECT_EQ(t->value, 384);
         EXPECT_EQ(t->next->value, -384);
         EXPECT_EQ(t->next->next->value, 85);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The cases never free their tracks, so the pool is emptied before each one; those that count
    // nodes in use rely on it.
    cfeNodePoolReset();
    c.run();
  }
}

TEST_F(CfeTrack, DirectionsFollowTheChordsAndTheFlags) {
  // Keys 0, 4, 8 with values 0, 3, 0: chords (4, 3), (8, 0), (4, -3).
  CfeKey *t = track_of({{0, 0.0f}, {4, 3.0f}, {8, 0.0f}});
  // These pointers hold good through the edits below, because setting a key on an existing frame
  // reuses its node.
  const CfeKey *a = t, *b = t->next, *c = t->next->next;
  // The chord (4, 3) has length 5, giving (0.8, 0.6), or 204.8 and 153.6 in 256ths, truncated to
  // 204 and 153. The middle key uses the chord between its neighbours, (8, 0), which is level.
  EXPECT_EQ((std::vector<s32>{a->inDx, a->inDy, a->outDx, a->outDy}), (std::vector<s32>{204, 153, 204, 153}));
  EXPECT_EQ((std::vector<s32>{b->inDx, b->inDy, b->outDx, b->outDy}), (std::vector<s32>{256, 0, 256, 0}));
  EXPECT_EQ((std::vector<s32>{c->inDx, c->inDy, c->outDx, c->outDy}), (std::vector<s32>{204, -153, 204, -153}));

  // A linear middle key: its in direction and its predecessor's out are the chord from it.
  cfeListSetValueLinear(&t, 4, 3.0f);
  EXPECT_EQ((std::vector<s32>{b->inDx, b->inDy, b->outDx, b->outDy}), (std::vector<s32>{204, 153, 256, 0}));
  EXPECT_EQ((std::vector<s32>{a->outDx, a->outDy}), (std::vector<s32>{204, 153}));
  // Further on, the predecessor's out direction is no longer its own chord.
  CfeKey *four = track_of({{0, 0.0f}, {4, 3.0f}, {8, 0.0f, true}, {12, 3.0f}});
  const CfeKey *p = four->next, *q = four->next->next;
  EXPECT_EQ((std::vector<s32>{p->inDx, p->inDy, p->outDx, p->outDy}), (std::vector<s32>{256, 0, 204, -153}));
  EXPECT_EQ((std::vector<s32>{q->inDx, q->inDy, q->outDx, q->outDy}), (std::vector<s32>{204, -153, 256, 0}));
  // A linear last key does the same for its predecessor.
  cfeListSetValue(&t, 4, 3.0f);
  cfeListSetValueLinear(&t, 8, 0.0f);
  EXPECT_EQ((std::vector<s32>{b->inDx, b->inDy, b->outDx, b->outDy}), (std::vector<s32>{256, 0, 204, -153}));

  const struct {
    s32 mode;
    std::vector<s32> lastDirs;  // in dx, dy, out dx, dy of the key at 8
    u32 flags;
  } modes[] = {
      {CFE_MODE_SMOOTH, {204, -153, 204, -153}, 0},
      {CFE_MODE_LINEAR, {204, -153, 204, -153}, CFE_KEY_LINEAR},
      {CFE_MODE_FLAT, {256, 0, 204, -153}, CFE_KEY_FLAT_IN | CFE_KEY_FLAT_OUT},
      {CFE_MODE_FLAT_IN, {256, 0, 204, -153}, CFE_KEY_FLAT_IN},
      {CFE_MODE_FLAT_OUT, {204, -153, 256, 0}, CFE_KEY_FLAT_OUT},
  };
  for (const auto &m : modes) {
    // The same node must come back every time, and it must have lost the previous mode's linear
    // and flat flags, or the exact flag comparison below would fail.
    ASSERT_EQ(cfeListSetKeyMode(&t, m.mode, 8, 0.0f), c) << m.mode;
    EXPECT_EQ((std::vector<s32>{c->inDx, c->inDy, c->outDx, c->outDy}), m.lastDirs) << m.mode;
    EXPECT_EQ(c->flags, CFE_KEY_USED | m.flags) << m.mode;
  }
}

TEST_F(CfeTrack, FlatModesMarkTheTrackTail) {
  CfeKey *t = track_of({{0, 0.0f}, {10, 5.0f}});
  // The value goes to the new key at 5 and that key is returned, but the flat-out flag is put on
  // the key at 10.
  CfeKey *k = cfeListSetKeyMode(&t, CFE_MODE_FLAT_OUT, 5, 1.0f);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->flags & CFE_KEY_FLAT_OUT, 0u) << "a key set before the tail is not the one marked";
  EXPECT_EQ(cfeListTail(t)->flags & CFE_KEY_FLAT_OUT, CFE_KEY_FLAT_OUT);
  EXPECT_EQ(cfeListTail(t)->outDx, 256);
}

TEST_F(CfeTrack, AnUnknownModeIsReportedAndSetsNothing) {
  // Modes run from 0 to 4, so -1 and 5 are the nearest values outside on either side.
  for (s32 mode : {-1, 5, 100}) {
    CfeKey *t = track_of({{0, 1.0f}});
    const CfeKey before = *t;
    zt::StdoutCapture out;
    EXPECT_EQ(cfeListSetKeyMode(&t, mode, 10, 2.0f), nullptr);
    // This call aims at frame 0, which has a key, so a setter that wrote before checking the mode
    // would show up in the memcmp. The call above aims at a free frame and would show up in the
    // count.
    EXPECT_EQ(cfeListSetAngleKeyMode(&t, mode, 0, 2.0f), nullptr);
    const std::string said = out.take();
    EXPECT_EQ(zt::occurrences(said, "ASSERTION <cfePlugIn, "), 2u) << said;
    EXPECT_NE(said.find("> :: 0\n"), std::string::npos) << said;
    EXPECT_EQ(cfeTrackCount(t), 1) << mode;
    EXPECT_EQ(memcmp(&before, t, sizeof before), 0) << mode;
    cfeListFreeAll(t);
  }
}

// Length does not matter, only direction: raw (0, -5) is a tiny vector and still becomes (0,
// -256). For (768, 1024) the unit vector is (0.6, 0.8), stored as 153 and 204. A zero vector has
// no direction and stays zero.
TEST_F(CfeTrack, NormalisationTruncatesTowardZeroAndKeepsZero) {
  const struct {
    s32 in[2], out[2];
  } cases[] = {
      {{256, 256}, {181, 181}}, {{-256, -256}, {-181, -181}}, {{768, 1024}, {153, 204}},          {{0, 0}, {0, 0}},
      {{0, -5}, {0, -256}},     {{1, 0}, {256, 0}},           {{-3 * 256, 4 * 256}, {-153, 204}},
  };
  for (const auto &c : cases) {
    s32 v[2] = {c.in[0], c.in[1]};
    cfeNormalizeFixedVec2(v);
    EXPECT_EQ(v[0], c.out[0]) << c.in[0] << "," << c.in[1];
    EXPECT_EQ(v[1], c.out[1]) << c.in[0] << "," << c.in[1];
  }
  // The in and out pairs are normalised separately: (512, 0) becomes (256, 0) and (0, -512)
  // becomes (0, -256).
  CfeKey k{};
  k.inDx = 512;
  k.outDy = -512;
  cfeEntryNormalizeDirs(&k);
  EXPECT_EQ((std::vector<s32>{k.inDx, k.inDy, k.outDx, k.outDy}), (std::vector<s32>{256, 0, 0, -256}));
}

TEST_F(CfeTrack, RemoveCopyAndFree) {
  CfeKey *t = track_of({{10, 1.0f}, {20, 2.0f}, {30, 3.0f}});
  // The node belongs to the pool, so it can still be read after removal to see that its links and
  // used flag were cleared.
  CfeKey *second = t->next;
  EXPECT_EQ(cfeListRemoveKey(t, 25), t) << "an absent frame changes nothing";
  EXPECT_EQ(cfeTrackCount(t), 3);
  EXPECT_EQ(cfeListRemoveKey(t, 20), t);
  EXPECT_EQ(frames_of(t), (std::vector<s32>{10, 30}));
  EXPECT_EQ(second->prev, nullptr);
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(second->flags & CFE_KEY_USED, 0u);
  // Removal returns the first key of what is left. The caller must keep that result, since the old
  // head is now a free node.
  CfeKey *rest = cfeListRemoveKey(t, 10);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->frame, 30) << "the successor becomes the first key";
  EXPECT_EQ(rest->prev, nullptr);
  EXPECT_EQ(links_of(rest), "");
  EXPECT_EQ(cfeNodePoolCountInUse(), 1);

  CfeKey *flat = track_of({{0, 4.5f, true}});
  cfeListSetKeyMode(&flat, CFE_MODE_FLAT_IN, 0, 4.5f);
  CfeKey *copy = cfeListCopyKey(&rest, flat, 5);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(rest, copy) << "inserted before the key at 30";
  EXPECT_EQ(copy->flags, flat->flags);
  EXPECT_EQ(copy->value, flat->value);
  // The chord from (5, 4.5) to (30, 3) would give 255 after truncation, so an exact 256 shows that
  // the copied flat-in flag was applied.
  EXPECT_EQ(copy->inDx, 256) << "flat in applied by the directions";
  EXPECT_EQ(cfeListCopyKey(&rest, nullptr, 6), nullptr);

  cfeListFreeAll(rest);
  cfeListFreeAll(flat);
  EXPECT_EQ(cfeNodePoolCountInUse(), 0);
}

TEST_F(CfeTrack, FreeingEveryTrackEmptiesThePool) {
  std::vector<CfeKey *> tracks(20, nullptr);
  std::mt19937 rng(7);
  for (s32 i = 0; i < 500; ++i) {
    CfeKey **t = &tracks[rng() % tracks.size()];
    if (rng() % 2)
      cfeListSetValue(t, (s32)(rng() % 300), (f32)(rng() % 100));
    else
      cfeListSetAngleLinear(t, (s32)(rng() % 300), (f32)(rng() % 100) / 10.0f);
  }
  // Random frames repeat and reuse nodes, so the expected number is counted from the lists and not
  // taken from the 500 edits.
  s32 keys = 0;
  for (CfeKey *t : tracks) keys += cfeTrackCount(t);
  EXPECT_EQ(cfeNodePoolCountInUse(), keys);
  for (CfeKey *t : tracks) cfeListFreeAll(t);
  EXPECT_EQ(cfeNodePoolCountInUse(), 0);
}

TEST_F(CfeTrack, SearchCountAndShift) {
  // Frames 10, 20, 30, 40 with values 1, 1, 2, 1.
  CfeKey *t = track_of({{10, 1.0f}, {20, 1.0f}, {30, 2.0f}, {40, 1.0f}});
  CfeKey *other = track_of({{24, 0.0f}, {33, 0.0f}});
  // A null result is turned into -1, which no key in this test uses as its frame.
  auto frame = [](const CfeKey *k) { return k ? k->frame : -1; };
  EXPECT_EQ(cfeTrackHasTime(t, 20), 1);
  EXPECT_EQ(cfeTrackHasTime(t, 25), 0);
  // The second argument of the group searches is how many tracks to look at: with 1, the key at 33
  // in the second track is not seen.
  CfeKey *both[] = {t, other};
  EXPECT_EQ(cfeTrackAnyHasTime(both, 2, 33), 1);
  EXPECT_EQ(cfeTrackAnyHasTime(both, 1, 33), 0);
  EXPECT_EQ(frame(cfeTrackFindTime(t, 30)), 30);
  EXPECT_EQ(frame(cfeTrackFindTime(t, 31)), -1);
  const struct { s32 at, expected; } atOrAfter[] = {{5, 10}, {10, 10}, {25, 30}, {40, 40}, {41, -1}};
  for (const auto &c : atOrAfter) EXPECT_EQ(frame(cfeTrackFindAtOrAfter(t, c.at)), c.expected) << c.at;
  const struct {
    s32 at, direction, expected;
  } neighbours[] = {{25, -1, 20}, {25, 1, 30}, {20, -1, 10}, {20, 1, 30}, {20, 0, 30},
                    {5, -1, 10},  {5, 1, 10},  {10, -1, -1}, {40, 1, -1}, {99, -1, 40}};
  for (const auto &c : neighbours)
    EXPECT_EQ(frame(cfeTrackFindNeighbor(t, c.at, c.direction)), c.expected) << c.at << " " << c.direction;
  EXPECT_EQ(cfeTrackFindNeighbor(nullptr, 5, 1), nullptr);
  const struct {
    s32 at, direction, expected;
  } nearest[] = {{30, -1, 24}, {30, 0, 24}, {30, 1, 33}, {20, 1, 24}, {10, -1, -1}, {40, 1, -1}};
  for (const auto &c : nearest)
    EXPECT_EQ(frame(cfeTracksFindNearest(both, 2, c.at, c.direction)), c.expected) << c.at << " " << c.direction;

  EXPECT_EQ(cfeTrackCount(t), 4);
  EXPECT_EQ(cfeTrackCount(nullptr), 0);
  // Both ends of the range are included, so 15 to 30 counts the keys at 20 and 30.
  EXPECT_EQ(cfeTrackCountInRange(t, 15, 30), 2);
  EXPECT_EQ(cfeTrackCountInRange(t, 10, 40), 4);
  // A run is a stretch of neighbouring equal values: 1, 1 then 2 then 1 makes three runs, though
  // only two distinct values occur.
  EXPECT_EQ(cfeTrackCountValueRuns(t), 3);
  EXPECT_EQ(cfeTrackCountValueRuns(nullptr), 0);
  const struct {
    s32 from, to, runs;
  } runs[] = {{15, 30, 2}, {0, 100, 3}, {35, 0, 1}, {45, 50, 0}, {10, 20, 1}, {25, 40, 2}};
  for (const auto &c : runs) EXPECT_EQ(cfeTrackCountValueRunsInRange(t, c.from, c.to), c.runs) << c.from << "-" << c.to;
  EXPECT_EQ(cfeTrackAllValuesEqual(t), 0);
  EXPECT_EQ(cfeTrackAllValuesEqual(other), 1);
  // An empty track does not count as having all its values equal.
  EXPECT_EQ(cfeTrackAllValuesEqual(nullptr), 0);

  cfeTrackShiftTimes(t, 25, 5);
  EXPECT_EQ(frames_of(t), (std::vector<s32>{10, 20, 35, 45}));
  // Moving back by 15 would put 35 on top of the key at 20. The shift is cut to 14 for every moved
  // key, giving 21 and 31, so their spacing is kept.
  cfeTrackShiftTimesBack(t, 30, 15);
  EXPECT_EQ(frames_of(t), (std::vector<s32>{10, 20, 21, 31})) << "limited to one frame after its predecessor";
  cfeTrackShiftTimesBack(t, 0, 4);
  EXPECT_EQ(frames_of(t), (std::vector<s32>{6, 16, 17, 27})) << "the first key has no predecessor to limit it";
  cfeTrackShiftTimesBack(t, 0, 0);
  EXPECT_EQ(frames_of(t), (std::vector<s32>{6, 16, 17, 27}));
  // Directions follow the shifted frames: the first key's chord to (16, 1) is flat.
  EXPECT_EQ(t->outDx, 256);
  EXPECT_EQ(t->outDy, 0);
}

// The plain model: a sorted array of keys with the same formulas.
struct RefKey {
  // The value and both directions are raw 8.8 integers as in CfeKey, which lets the comparison
  // with the real track be exact.
  s32 frame, value;
  u32 flags;
  s32 in[2], out[2];
};
using RefTrack = std::vector<RefKey>;

// A zero length is replaced by a tiny one, so a zero vector gives (0, 0) and not a division of
// zero by zero.
void ref_unit(f32 dx, f32 dy, s32 *o) {
  f32 l = std::sqrt(dx * dx + dy * dy);
  if (l == 0.0f) l = 0.000001f;
  o[0] = cfe_fixed_from_float(dx / l);
  o[1] = cfe_fixed_from_float(dy / l);
}
// The horizontal part is in whole frames, while the value is brought back from 8.8 to its real
// size first; mixing raw values in would make every slope 256 times too steep.
void ref_chord(const RefKey &a, const RefKey &b, s32 *o) {
  ref_unit((f32)(b.frame - a.frame), (f32)(b.value - a.value) / 256.0f, o);
}
// The order of the tests is the rule: a key with both flags has only its in direction levelled.
void ref_flat(RefKey &k) {
  if (k.flags & CFE_KEY_FLAT_IN)
    k.in[0] = 256, k.in[1] = 0;
  else if (k.flags & CFE_KEY_FLAT_OUT)
    k.out[0] = 256, k.out[1] = 0;
}
// Keys must be handled from first to last. Each step writes both directions of its own key and may
// then rewrite the out direction of the one before, which is finished by that time, so the rewrite
// lasts.
void ref_directions(RefTrack &t) {
  const size_t n = t.size();
  for (size_t i = 0; i < n; ++i) {
    RefKey &q = t[i];
    s32 d[2];
    if (n == 1) {
      d[0] = 256, d[1] = 0;
    } else if (i == 0) {
      ref_chord(q, t[1], d);
    } else if (i + 1 < n) {
      ref_chord(t[i - 1], t[i + 1], d);
    } else {
      ref_chord(t[i - 1], q, d);
    }
    q.in[0] = q.out[0] = d[0];
    q.in[1] = q.out[1] = d[1];
    if (i > 0 && (q.flags & CFE_KEY_LINEAR)) {
      // A linear key arrives along the chord from its predecessor, and the predecessor leaves
      // along that same chord, which makes the segment between them straight.
      ref_chord(t[i - 1], q, q.in);
      t[i - 1].out[0] = q.in[0];
      t[i - 1].out[1] = q.in[1];
    }
    // The flat rule is applied to the predecessor again because the linear rule may just have
    // overwritten its level out direction.
    if (i > 0) ref_flat(t[i - 1]);
    ref_flat(q);
    if (i + 1 < n) ref_flat(t[i + 1]);
  }
}
// The first key is the fixed reference. Every later one is turned until it lies within half a turn
// of its already adjusted predecessor, so one change can carry on down the track. After 1.0, a
// value of -6.0 is 7 away and becomes about 0.283.
void ref_unwrap(RefTrack &t) {
  for (size_t i = 1; i < t.size(); ++i) {
    const f32 e = cfe_fixed_to_float(t[i - 1].value);
    f32 c = cfe_fixed_to_float(t[i].value);
    if (c > e)
      while (std::fabs(c - e) > 3.1415927f) c -= 6.2831855f;
    else
      while (std::fabs(c - e) > 3.1415927f) c += 6.2831855f;
    t[i].value = cfe_fixed_from_float(c);
  }
}
RefKey &ref_find_or_add(RefTrack &t, s32 frame) {
  auto it = std::lower_bound(t.begin(), t.end(), frame, [](const RefKey &k, s32 f) { return k.frame < f; });
  if (it != t.end() && it->frame == frame) {
    // Only the flat flags go; the linear flag and the value are left for the caller to set.
    it->flags &= ~(CFE_KEY_FLAT_IN | CFE_KEY_FLAT_OUT);
    return *it;
  }
  // The new key has no directions until ref_directions runs. The returned reference holds only
  // until the next insertion or removal in this track.
  return *t.insert(it, RefKey{frame, 0, CFE_KEY_USED, {0, 0}, {0, 0}});
}
void ref_set(RefTrack &t, s32 mode, s32 frame, f32 value, bool angle) {
  RefKey &k = ref_find_or_add(t, frame);
  k.flags = mode == CFE_MODE_LINEAR ? (k.flags | CFE_KEY_LINEAR) : (k.flags & ~CFE_KEY_LINEAR);
  k.value = cfe_fixed_from_float(value);
  // Unwrapping must come before the directions, since they are computed from the stored values.
  if (angle) ref_unwrap(t);
  ref_directions(t);
  // The table is indexed by mode, so mode must lie between 0 and 4.
  const u32 flat[] = {0, 0, CFE_KEY_FLAT_IN | CFE_KEY_FLAT_OUT, CFE_KEY_FLAT_IN, CFE_KEY_FLAT_OUT};
  if (flat[mode]) {
    // The flags go on the last key, whichever key was just set, and the directions are then
    // computed again because the flags change them.
    t.back().flags |= flat[mode];
    ref_directions(t);
  }
}
f32 ref_sample(const RefTrack &t, s32 frame, bool step) {
  if (t.empty()) return 0.0f;
  // The search stops on the last key at or before the frame, or on key 0 when the frame comes
  // before the whole track.
  size_t i = 0;
  while (i + 1 < t.size() && t[i + 1].frame <= frame) ++i;
  const RefKey &k = t[i];
  // The key's own value is held in three cases: before the first key, with step sampling, and from
  // the last key on.
  if (frame < k.frame || step || i + 1 == t.size()) return cfe_fixed_to_float(k.value);
  const RefKey &n = t[i + 1];
  const f32 y0 = cfe_fixed_to_float(k.value), y3 = cfe_fixed_to_float(n.value);
  if (k.flags & CFE_KEY_LINEAR) return y0 + (y3 - y0) * (f32)(frame - k.frame) / (f32)(n.frame - k.frame);
  // End slopes from the unit directions; the cubic in x - t_k.
  const f32 ox = cfe_fixed_to_float(k.out[0]), oy = cfe_fixed_to_float(k.out[1]);
  const f32 ix = cfe_fixed_to_float(n.in[0]), iy = cfe_fixed_to_float(n.in[1]);
  // Each slope is rise over run of a truncated unit direction, so the run must not have been
  // truncated to zero.
  const f32 s0 = oy / ox, s1 = iy / ix;
  const f32 dx = (f32)(n.frame - k.frame), dy = y3 - y0, x = (f32)(frame - k.frame);
  // The coefficients make the curve start at y0 with slope s0 and reach y3 with slope s1. For a
  // rise of 10 over 10 frames with slopes 1 and 0, c0 is -0.01 and c1 is 0.1, which gives 6.25 at
  // x = 5.
  const f32 c0 = (s0 * dx + s1 * dx - 2.0f * dy) / (dx * dx * dx),
            c1 = (3.0f * dy - 2.0f * s0 * dx - s1 * dx) / (dx * dx);
  return ((c0 * x + c1) * x + s0) * x + y0;
}

std::string differences(const CfeKey *t, const RefTrack &r) {
  // The index walks the model in step with the list, so a list that is too long is caught inside
  // the loop and one that is too short after it.
  size_t i = 0;
  for (const CfeKey *k = t; k; k = k->next, ++i) {
    if (i >= r.size()) return "more keys than the model";
    const RefKey &m = r[i];
    const std::string at = " at frame " + std::to_string(m.frame);
    if (k->frame != m.frame) return "frame " + std::to_string(k->frame) + at;
    if (k->value != m.value) return "value " + std::to_string(k->value) + " against " + std::to_string(m.value) + at;
    if (k->flags != m.flags) return "flags" + at;
    if (k->inDx != m.in[0] || k->inDy != m.in[1]) return "in direction" + at;
    if (k->outDx != m.out[0] || k->outDy != m.out[1]) return "out direction" + at;
  }
  return i == r.size() ? "" : "fewer keys than the model";
}

TEST_F(CfeTrack, RandomEditsMatchASortedArrayModel) {
  constexpr s32 TRACKS = 6;
  CfeKey *tracks[TRACKS] = {};
  RefTrack model[TRACKS];
  const bool angle[TRACKS] = {false, false, true, false, true, false};
  std::mt19937 rng(20261228);
  auto uniform = [&](f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(rng); };
  for (s32 step = 0; step < 3000; ++step) {
    const s32 i = (s32)(rng() % TRACKS);
    const s32 frame = (s32)(rng() % 120);
    // Out of ten draws, six set a key, two remove one, one copies and one may free the track.
    const u32 op = rng() % 10;
    std::string what;
    if (op < 6) {
      const s32 mode = (s32)(rng() % 5);
      // The limit of 60 keeps the slopes measurable: the steepest chord, 120 over one frame, still
      // has a horizontal part of 2 in 256ths, so the sampling division never meets zero.
      const f32 value = angle[i] ? uniform(-7.0f, 7.0f) : uniform(-60.0f, 60.0f);
      what = "set mode " + std::to_string(mode);
      CfeKey *k = angle[i] ? cfeListSetAngleKeyMode(&tracks[i], mode, frame, value)
                           : cfeListSetKeyMode(&tracks[i], mode, frame, value);
      ASSERT_NE(k, nullptr);
      ref_set(model[i], mode, frame, value, angle[i]);
    } else if (op < 8) {
      what = "remove";
      tracks[i] = cfeListRemoveKey(tracks[i], frame);
      auto it = std::find_if(model[i].begin(), model[i].end(), [&](const RefKey &k) { return k.frame == frame; });
      if (it != model[i].end()) model[i].erase(it);
    } else if (op < 9) {
      what = "copy";
      const s32 from = (s32)(rng() % TRACKS);
      // Tracks of angles and of plain values are not mixed, and an empty source has no tail to
      // copy. Nothing has changed at this point, so leaving out the comparison loses nothing.
      if (!tracks[from] || from == i || angle[from] != angle[i]) continue;
      CfeKey *src = cfeListTail(tracks[from]);
      ASSERT_NE(cfeListCopyKey(&tracks[i], src, frame), nullptr);
      RefKey &k = ref_find_or_add(model[i], frame);
      k.flags = model[from].back().flags;
      k.value = model[from].back().value;
      // A copied angle is stored as it is, with no unwrapping; only the next angle set on this
      // track brings it near its predecessor.
      ref_directions(model[i]);
    } else {
      what = "free";
      // Together with the one-in-ten draw this frees a track about once in 80 steps, which leaves
      // the tracks time to fill up.
      if (rng() % 8) continue;
      cfeListFreeAll(tracks[i]);
      tracks[i] = nullptr;
      model[i].clear();
    }
    ASSERT_EQ(differences(tracks[i], model[i]), "") << "step " << step << ": " << what << " at " << frame;
    ASSERT_EQ(links_of(tracks[i]), "") << "step " << step;
    for (s32 probe = 0; probe < 4; ++probe) {
      // Keys lie at frames 0 to 119 and probes at -10 to 129, so samples beyond both ends are
      // covered too.
      const s32 f = (s32)(rng() % 140) - 10;
      const f32 expected = ref_sample(model[i], f, false);
      // The margin is 0.001 for small values and grows with the expected value above 1, as f32
      // rounding does.
      ASSERT_NEAR(cfeTrackSample(tracks[i], f), expected, 1e-3f * std::max(1.0f, std::fabs(expected)))
          << "step " << step << " frame " << f;
      ASSERT_EQ(cfeTrackSampleStep(tracks[i], f), ref_sample(model[i], f, true)) << "step " << step << " frame " << f;
    }
  }
  size_t keys = 0;
  for (const RefTrack &m : model) keys += m.size();
  // The pool's count must equal the keys the model still holds, so a node lost in any removal,
  // free or copy would show here.
  EXPECT_EQ(cfeNodePoolCountInUse(), (s32)keys);
  for (CfeKey *t : tracks) cfeListFreeAll(t);
  EXPECT_EQ(cfeNodePoolCountInUse(), 0);
}

}  // namespace
