// Wind: the strength sweep, directional and point winds moving a node
// (bounded and unbounded), the gust factor, out-of-range indices writing
// nothing, a wind slot following a key sequence, and the scene data's wind
// curves.
#include "game2/motion/ti_wind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game2/motion/ti_dynamics.h"
#include "game2/motion/ti_internal.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/motion_files.h"

namespace {

// Address in console memory where the scene data test places its block. It can be used only after
// SetUp has confirmed the console windows.
constexpr u32 SCENE_AT = 0x01580000;
constexpr f32 HALF_PI = 1.5707964f;

// Wind tables, slots and the scene collision handle are globals shared by all tests, so SetUp
// resets each of them. A fatal failure in SetUp makes gtest skip the test body.
struct Wind : testing::Test {
  alignas(16) u8 node[176] = {};
  TiDynamicsNode state = {};
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    tiWindClearTables();
    tiWindResetSlots();
    tiGlobalCollClearHandle();
    // The node is raw bytes, so its wind factor is written at its offset. Tests needing another
    // factor overwrite this 1.
    ti::set_fl(node, TI_DYN_WIND, 1.0f);
    state.gust = 1.0f;
  }
  // The handle outlives the fixture, so it is dropped here too and no later suite sees this scene.
  void TearDown() override { tiGlobalCollClearHandle(); }
  void at(f32 x, f32 y, f32 z) {
    state.position[0] = x, state.position[1] = y, state.position[2] = z, state.position[3] = 1;
  }
};

TEST_F(Wind, TheStrengthSweepsBetweenItsBounds) {
  // The direction has length 2, yet the force expected below is strength * 0.1, so the length must
  // not scale the force.
  tiWindDirSetDirection(0, 2, 0, 0);
  tiWindDirSetRange(0, 1, 3);
  tiWindDirSetSpeed(0, 10);
  tiWindPointSetRange(0, 1, 3);
  tiWindPointSetSpeed(0, 10);
  tiWindDirTable[0].strength = tiWindPointTable[0].strength = 1;
  tiWindDirSetEnabled(0, 1);
  tiWindPointSetEnabled(0, 1);
  // Speed 10 moves the strength by 1 per advance. From 1 it goes to 2, then 3, where the sweep
  // turns to -1 in the same step. It falls through 2 to 1 and turns upwards again.
  static const struct {
    f32 strength, sweep;
  } steps[] = {{2, 1}, {3, -1}, {2, -1}, {1, 1}, {2, 1}};
  for (const auto &s : steps) {
    tiWindAdvanceAll();
    EXPECT_FLOAT_EQ(tiWindDirTable[0].strength, s.strength);
    EXPECT_FLOAT_EQ(tiWindDirTable[0].sweep, s.sweep);
    EXPECT_FLOAT_EQ(tiWindDirTable[0].force[0], s.strength * 0.1f);
    EXPECT_FLOAT_EQ(tiWindPointTable[0].force, s.strength * 0.1f);
  }
  // A disabled wind does not advance.
  tiWindDirSetEnabled(0, 0);
  tiWindAdvanceAll();
  EXPECT_FLOAT_EQ(tiWindDirTable[0].strength, 2);
  // The same speed keeps the sweep; another starts it upwards.
  tiWindDirTable[0].sweep = -1;
  tiWindDirSetSpeed(0, 10);
  EXPECT_FLOAT_EQ(tiWindDirTable[0].sweep, -1);
  tiWindDirSetSpeed(0, 5);
  EXPECT_FLOAT_EQ(tiWindDirTable[0].sweep, 1);
}

// A wind of strength 2 (force 0.2) with a node wind factor of 2.
TEST_F(Wind, WindsMoveTheNodeByDistanceAndRadius) {
  ti::set_fl(node, TI_DYN_WIND, 2.0f);
  // The full push is force 0.2 * factor 2 = 0.4. A bounded wind scales it by distance / radius, so
  // it is strongest at the edge: directional at 2 of 4 gives 0.2, point at 2 of 5 gives 0.4 * 0.4
  // = 0.16. Beyond the radius, or with a bounded radius of 0, nothing moves. A point wind at its
  // own source has no direction to push in.
  static const struct {
    const char *what;
    bool point, unbounded;
    f32 radius, node_x, moved_x;
  } cases[] = {
      {"directional, unbounded", false, true, 0, 100, 100.4f},
      {"directional at its radius", false, false, 4, 4, 4.4f},
      {"directional halfway", false, false, 4, 2, 2.2f},
      {"directional at its source", false, false, 4, 0, 0},
      {"directional out of reach", false, false, 4, 5, 5},
      {"directional without a radius", false, false, 0, 1, 1},
      {"point, unbounded, far", true, true, 0, 10, 10.4f},
      {"point out of its radius", true, false, 5, 10, 10},
      {"point inside", true, false, 5, 2, 2 + 0.4f * 0.4f},
      {"point at its source", true, true, 0, 0, 0},
  };
  const f32 source[3] = {0, 0, 0};
  for (const auto &c : cases) {
    // Both kinds use index 0 of their own table, so without clearing, a directional wind would
    // stay enabled during the point cases.
    tiWindClearTables();
    if (c.point) {
      tiWindPointSetPosition(0, source);
      tiWindPointSetRadius(0, c.radius, c.unbounded);
      tiWindPointTable[0].strength = 2;
      // This test never calls tiWindAdvanceAll, so the force is filled in by hand as strength *
      // 0.1.
      tiWindPointTable[0].force = 0.2f;
      tiWindPointSetEnabled(0, 1);
    } else {
      tiWindDirSetDirection(0, 1, 0, 0);
      tiWindDirSetPosition(0, source);
      tiWindDirSetRadius(0, c.radius, c.unbounded);
      tiWindDirTable[0].strength = 2;
      tiWindDirTable[0].force[0] = 0.2f;
      tiWindDirSetEnabled(0, 1);
    }
    at(c.node_x, 0, 0);
    tiWindApplyAll(node, &state);
    EXPECT_NEAR(state.position[0], c.moved_x, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(state.position[1], 0) << c.what;
    EXPECT_FLOAT_EQ(state.velocity[0], 0) << c.what << ": the velocity is not touched";
    EXPECT_FLOAT_EQ(state.gust, 1.0f) << c.what;
  }
}

TEST_F(Wind, AWindAtItsMinimumDrawsANewGust) {
  tiWindDirSetDirection(0, 1, 0, 0);
  tiWindDirSetRange(0, 1, 3);
  tiWindDirSetRadius(0, 0, 1);
  tiWindDirSetEnabled(0, 1);
  // Equal to the minimum of the range above, which is the condition for a new gust.
  tiWindDirTable[0].strength = 1;
  for (int i = 0; i < 20; ++i) {
    // 7 lies outside the drawn range, so a gust that was not redrawn fails the checks.
    state.gust = 7.0f;
    tiWindApplyAll(node, &state);
    EXPECT_GE(state.gust, 0.5f);
    EXPECT_LE(state.gust, 1.19f + 1e-6f);
    // Gusts come in steps of 0.01 from 0.5 to 1.19. A gust of 0.83 gives 33 here; the tolerance
    // absorbs float rounding.
    const f32 hundredths = (state.gust - 0.5f) * 100.0f;
    EXPECT_NEAR(hundredths, std::round(hundredths), 1e-3f);
  }
}

TEST_F(Wind, AnIndexAboveThreeIsReportedAndWritesNothing) {
  // Index 3 is the last valid one. Filling it first means a stray write or clear there would show
  // in the byte comparison.
  tiWindDirSetSpeed(3, 2);
  tiWindPointSetRadius(3, 4, 1);
  auto tables = [] {
    std::vector<u8> b((const u8 *)tiWindDirTable, (const u8 *)(tiWindDirTable + TI_WIND_MAX));
    b.insert(b.end(), (const u8 *)tiWindPointTable, (const u8 *)(tiWindPointTable + TI_WIND_MAX));
    return b;
  };
  const std::vector<u8> before = tables();
  // Capture starts after the valid calls, so only the out-of-range ones are counted.
  zt::StdoutCapture out;
  const f32 v[3] = {1, 2, 3};
  tiWindDirSetEnabled(4, 1);
  tiWindDirSetDirection(4, 1, 0, 0);
  tiWindDirSetPosition(4, v);
  tiWindDirSetSpeed(4, 3);
  tiWindDirSetRange(4, 1, 2);
  tiWindDirSetRadius(4, 1, 1);
  tiWindPointSetEnabled(4, 1);
  tiWindPointSetPosition(7, v);
  // As a signed number this index would be -1 and pass a plain upper bound check, so the
  // comparison has to be unsigned.
  tiWindPointSetSpeed(0xFFFFFFFFu, 3);
  const std::string o = out.take();
  EXPECT_EQ(zt::times_said(o, ":: num < DIR_WIND_MAX"), 6u) << o;
  EXPECT_EQ(zt::times_said(o, ":: num < POINT_WIND_MAX"), 3u) << o;
  EXPECT_EQ(before, tables());
}

// Speed 1.5, directional; keys at frames 0 and 10 moving the source from
// x = 1 to x = 2, range 1 to 3, unbounded, blowing along z.
struct Sequence {
  std::vector<s16> words;
  SdvSeq seq = {};
  Sequence(s16 kind, s16 radius0, s16 radius1) {
    words = {150, kind,
             0,  0, 100, 0, 0, 100, 300, radius0, 0, 0, 200,  //
             10, 0, 200, 0, 0, 100, 300, radius1, 0, 0, 200,  //
             1024, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The keys start after the speed and kind words, so the reader finds those two just before
    // seq.keys.
    seq.keys = words.data() + 2;
    seq.stride = 11;
  }
};

TEST_F(Wind, AWindSlotFollowsAKeySequence) {
  Sequence s(0, -1, -1);
  // x grows by 0.1 per frame, giving 1.10 after one call and 1.5 after five. Past the last key at
  // frame 10 it holds 2.0.
  static const struct {
    int frame;
    f32 x;
  } steps[] = {{1, 1.10f}, {5, 1.5f}, {10, 2.0f}, {11, 2.0f}, {40, 2.0f}};
  int frame = 0;
  for (const auto &st : steps) {
    while (frame < st.frame) {
      // Each call advances the slot by one frame, so the number of calls is the frame reached.
      tiWindUpdateKeyframes(&s.seq, 5, 3);
      ++frame;
    }
    EXPECT_NEAR(tiWindDirTable[0].position[0], st.x, 1e-6f) << st.frame;
  }
  EXPECT_EQ(tiWindFindSlot(5, 3), 0);
  const TiWindDir &w = tiWindDirTable[0];
  // The radius word of -1 is what makes the wind unbounded.
  EXPECT_EQ(w.flags, TI_WIND_ENABLED | TI_WIND_UNBOUNDED);
  EXPECT_FLOAT_EQ(w.direction[2], 1.0f);
  EXPECT_FLOAT_EQ(w.speed, 1.5f);
  EXPECT_FLOAT_EQ(w.minimum, 1.0f);
  EXPECT_FLOAT_EQ(w.maximum, 3.0f);
  EXPECT_EQ(tiWindPointTable[0].flags & TI_WIND_ENABLED, 0u);
}

TEST_F(Wind, ARadiusWordPastTheLimitSwitchesTheWindOffAndFreesItsSlot) {
  Sequence on(1, 500, 500), off(1, 20000, 20000);
  tiWindUpdateKeyframes(&on.seq, 6, 1);
  ASSERT_EQ(tiWindFindSlot(6, 1), 0);
  EXPECT_EQ(tiWindPointTable[0].flags, TI_WIND_ENABLED);
  EXPECT_FLOAT_EQ(tiWindPointTable[0].radius, 5.0f);
  // The same owner pair is passed, so this sequence acts on the slot that the first one took.
  tiWindUpdateKeyframes(&off.seq, 6, 1);
  EXPECT_EQ(tiWindPointTable[0].flags & TI_WIND_ENABLED, 0u);
  EXPECT_EQ(tiWindFindSlot(6, 1), -1);
  EXPECT_EQ(tiWindSlots[0].owner, 0);
}

TEST_F(Wind, AFifthSequenceGetsNoSlotAndDoesNothing) {
  // Owners 10 to 13 take slots 0 to 3 in order, which the release checks below rely on.
  for (s32 owner = 10; owner < 14; ++owner) ASSERT_GE(tiWindAcquireSlot(owner, 1, 0), 0);
  EXPECT_EQ(tiWindAcquireSlot(20, 1, 0), -1);
  Sequence s(0, -1, -1);
  tiWindUpdateKeyframes(&s.seq, 20, 1);
  for (const TiWindDir &w : tiWindDirTable) EXPECT_EQ(w.flags, 0u);
  // Releasing by owner frees its slot only; owner 0 frees them all.
  tiWindReleaseSlots(11, 1);
  EXPECT_EQ(tiWindSlots[1].owner, 0);
  EXPECT_EQ(tiWindSlots[2].owner, 12);
  tiWindReleaseSlots(0, 0);
  for (const TiWindSlot &slot : tiWindSlots) EXPECT_EQ(slot.owner, 0);
}

TEST_F(Wind, TheSceneDataDrivesTheWindsFromItsCurves) {
  zt::SceneCollision sc;
  // Each row holds the on switch, position, rotation, speed, minimum, maximum, unbounded switch
  // and radius. The nines would show up if an off row were applied.
  sc.dir_winds = {{0, 9, 9, 9, 0, 0, 0, 9, 9, 9, 0, 9},  // off: only disables
                  {1, 1, 2, 3, 0, HALF_PI, 0, 7, 8, 9, 0, 11}};
  sc.point_winds = {{1, 4, 5, 6, 0, 0, 0, 2, 1, 3, 1, 0}};
  const void *data = zt::bytes_at(SCENE_AT);
  const std::string bytes = zt::scene_collision(sc);
  memcpy(zt::bytes_at(SCENE_AT), bytes.data(), bytes.size());
  ASSERT_EQ(tiGlobalCollSetHandle(data), data);
  const f32 kept[3] = {7, 0, 0};
  // Position 7 and the enabled flag are set beforehand, so the update must clear the flag while
  // leaving the position alone.
  tiWindDirSetPosition(0, kept);
  tiWindDirSetEnabled(0, 1);
  tiWindAnimUpdate(0);
  EXPECT_EQ(tiWindDirTable[0].flags & TI_WIND_ENABLED, 0u);
  EXPECT_FLOAT_EQ(tiWindDirTable[0].position[0], 7.0f) << "an off block changes nothing else";
  const TiWindDir &d = tiWindDirTable[1];
  EXPECT_EQ(d.flags, TI_WIND_ENABLED);
  EXPECT_FLOAT_EQ(d.position[2], 3.0f);
  EXPECT_NEAR(d.direction[0], 1.0f, 1e-6f) << "z turned a quarter about y onto x";
  // HALF_PI is rounded, so its cosine is not exactly 0.
  EXPECT_NEAR(d.direction[2], 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(d.speed, 7.0f);
  EXPECT_FLOAT_EQ(d.maximum, 9.0f);
  EXPECT_FLOAT_EQ(d.radius, 11.0f);
  const TiWindPoint &p = tiWindPointTable[0];
  EXPECT_EQ(p.flags, TI_WIND_ENABLED | TI_WIND_UNBOUNDED);
  EXPECT_FLOAT_EQ(p.position[1], 5.0f);
  zt::StdoutCapture out;
  // A null block must be reported through the assertion text and must not crash.
  tiWindAnimApplyDir(0, nullptr, 0);
  EXPECT_NE(out.take().find("ASSERTION <TiWindAnim, "), std::string::npos);
}

}  // namespace
