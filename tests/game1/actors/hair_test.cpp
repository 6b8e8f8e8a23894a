/*
 * Simulates a short joint chain and checks where its joints land, along with the settings and
 * collision helpers around it. The matrices in block are both input and output: on entry they hold
 * last frame's places, and an evaluation overwrites them with the new ones. Most motion tests
 * therefore choose a landing point, solve backward for the earlier place, and run evaluate once.
 * Tests that compare settings save the block and restore it before each run. Settings live in
 * globals, which evaluate refills through EXM_PresetHair unless told not to.
 */
#include "game1/actors/hair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/jnt_internal.h"
#include "game1/actors/wind.h"
#include "support/console_memory.h"

namespace {

// A root, a chain start, the first chain joint at the start, then three
// segments of length 1 along x.
enum : int { ROOT, START, J1, J2, J3, J4, JOINTS };
constexpr u32 NO_GRAVITY = 0x200000, NO_WIND = 0x100000;

struct V {
  double x, y, z;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double norm(V a) { return sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Shared by the whole fixture and set back to identity in SetUp, so joints a test does not place
// start at the origin.
alignas(16) ZglMatrix block[JOINTS];
alignas(16) JntElement elements[JOINTS];
JntData data;
char name[12];

class HairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    // The wind lives outside the fixture and one test sets a directional wind, so it is set up
    // again before each test.
    EXM_InitWind();
    memset(elements, 0, sizeof elements);
    elements[ROOT].type = JNT_PLAIN;
    elements[START] = {JNT_CHAIN_START, 0, 0, {0}, ROOT, {0, 0, 0, 1}, {0, 0, 0, 1}, {0}, 0, {0}};
    elements[J1].type = JNT_BONE;
    for (int j = J2; j <= J4; ++j) {
      elements[j].type = j == J4 ? JNT_CHAIN_END : JNT_BONE;
      // With no rotation the rest places of these joints are x = 1, 2 and 3.
      elements[j].trans[0] = 1.0f;
    }
    memset(&data, 0, sizeof data);
    data.total = JOINTS;
    for (ZglMatrix &m : block) m = jnt_identity4s;
    name[0] = 0;
  }
  void place(int j, V p) {
    block[j].m[3][0] = (f32)p.x, block[j].m[3][1] = (f32)p.y, block[j].m[3][2] = (f32)p.z;
  }
  V at(int j) const { return {block[j].m[3][0], block[j].m[3][1], block[j].m[3][2]}; }
  // One evaluation of the hair stretch (the chain start up to the end).
  void evaluate(u32 anim, u32 flags = JNT_F_CLIPPED, sActor *a = nullptr, bool preset = true) {
    // The work area is shared, so it is cleared before the fields used here are filled in.
    JntWork *w = jnt_work();
    memset(w, 0, sizeof *w);
    w->joints = &data;
    w->first = elements;
    w->block = block;
    w->world = jnt_identity4s;
    w->name = name;
    w->flags = flags;
    w->anim_flags = anim;
    w->actor = a;
    // Presetting overwrites htypebuf, ibuf and collibuf. A test that fills these itself must pass
    // preset = false or its settings are lost.
    if (preset) EXM_PresetHair(w);
    w->counter = START;
    JntElement *e = &elements[START];
    while (w->counter < JOINTS) e = EXM_CalcExMotion(w, e);
    // EXM_CalcExMotion advances the counter itself and returns the element to continue with.
    // Ending above JOINTS would mean that it ran past the end of the chain.
    EXPECT_EQ(w->counter, JOINTS);
  }
};

// The three simulated joints move 0.9, 0.3 and 0.18 of the way from where
// they were toward their rest positions: last frame's places are chosen so
// that each step lands on the segment's length and the length rule then
// moves nothing.
TEST_F(HairTest, TypeZeroMovesEachJointItsFractionOfTheWayToRest) {
  const double frac[3] = {0.9, 0.3, 0.18};
  const double turn[3] = {0.3, -0.5, 0.2};
  V parent = {0, 0, 0}, want[3];
  for (int i = 0; i < 3; ++i) {
    // Rest is measured from the parent's new place, so the joints have to be solved in chain
    // order.
    const V rest = parent + V{1, 0, 0};
    want[i] = parent + V{cos(turn[i]), sin(turn[i]), 0};
    // Inverts new = old * (1 - f) + rest * f. For the first joint, want is (0.955, 0.296, 0) and f
    // is 0.9, which puts the old place at about (0.553, 2.955, 0).
    place(J2 + i, (want[i] - rest * frac[i]) * (1.0 / (1 - frac[i])));
    parent = want[i];
  }
  evaluate(NO_GRAVITY | NO_WIND);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(norm(at(J2 + i) - want[i]), 0.0, 2e-5) << i;
  }
  // Each joint's x axis points at the next one.
  for (int j = J1; j < J4; ++j) {
    const V d = at(j + 1) - at(j);
    const V x = {block[j].m[0][0], block[j].m[0][1], block[j].m[0][2]};
    EXPECT_NEAR((x.x * d.x + x.y * d.y + x.z * d.z) / norm(d), 1.0, 1e-5) << j;
  }
}

TEST_F(HairTest, GravityAndWindPushBeforeTheSpring) {
  const ZglVector v = {0, 0, 0.1f, 1};
  EXM_SetDirectionalWind(&v);
  // Gravity 0.02 and the wind (0, 0, 0.1) move the last place before the
  // first joint springs 0.9 of the way back.
  const V rest = {1, 0, 0}, want = {cos(0.4), 0, sin(0.4)};
  // Undoes the steps in reverse: first the spring, then the push of gravity and wind. If the push
  // came after the spring, the joint would land elsewhere.
  const V before = (want - rest * 0.9) * (1.0 / 0.1) - V{0, -0.02, 0.1};
  place(J2, before);
  // J3 and J4 simply start at their rest places, as only J2 is checked.
  place(J3, {2, 0, 0});
  place(J4, {3, 0, 0});
  evaluate(0);
  EXPECT_NEAR(norm(at(J2) - want), 0.0, 2e-5);
}

TEST_F(HairTest, SettingsOf999AreTypeZeroWithoutCollisions) {
  for (int j = J2; j <= J4; ++j) place(j, {0.5 * j, -0.3 * j, 0.1});
  ZglMatrix start[JOINTS];
  // The evaluation overwrites its own input, so the starting places are kept to give each run the
  // same beginning.
  memcpy(start, block, sizeof block);
  evaluate(0);
  ZglMatrix by999[JOINTS];
  memcpy(by999, block, sizeof block);
  // The fixture's empty name matches no family, so the preset leaves no type and no collision set.
  EXPECT_EQ(htypebuf[0].type, EXM_TYPE_NONE);
  EXPECT_EQ(collibuf, nullptr);
  // The same chain with an explicit type 0, flags 0 and no set.
  memcpy(block, start, sizeof block);
  htypebuf[0] = {0, 0};
  evaluate(0, JNT_F_CLIPPED, nullptr, false);
  EXPECT_EQ(memcmp(by999, block, sizeof block), 0);
  // Another type gives another result.
  memcpy(block, start, sizeof block);
  htypebuf[0] = {3, 0};
  ibuf = 0;
  evaluate(0, JNT_F_CLIPPED, nullptr, false);
  EXPECT_NE(memcmp(by999, block, sizeof block), 0);
}

TEST_F(HairTest, PairsPastTheBufferOrTypesWithoutARowFallBackToTypeZero) {
  for (int j = J2; j <= J4; ++j) place(j, {0.5 * j, -0.3 * j, 0.1});
  ZglMatrix start[JOINTS], type0[JOINTS];
  memcpy(start, block, sizeof block);
  htypebuf[0] = {0, 0};
  // ibuf says which pair a chain takes next; 0 makes it use htypebuf[0].
  ibuf = 0;
  evaluate(0, JNT_F_CLIPPED, nullptr, false);
  memcpy(type0, block, sizeof block);
  static const ExmCollision *set = humancol;
  // 22 comes directly after row 21, the highest row read in this file; -1 and 5000 lie far outside
  // on either side.
  for (s32 type : {22, -1, 5000}) {
    memcpy(block, start, sizeof block);
    htypebuf[0] = {type, EXM_C_COAT};
    ibuf = 0;
    collibuf = set;
    evaluate(0, JNT_F_CLIPPED, nullptr, false);
    EXPECT_EQ(memcmp(type0, block, sizeof block), 0) << type;
  }
  memcpy(block, start, sizeof block);
  htypebuf[0] = {7, 0};
  // Type 7 waits in pair 0, but with the index at the end of the buffer it must not be picked up.
  ibuf = EXM_HTYPE_PAIRS;  // every pair taken
  evaluate(0, JNT_F_CLIPPED, nullptr, false);
  EXPECT_EQ(memcmp(type0, block, sizeof block), 0);
}

TEST_F(HairTest, FixedBodyJointsBeyondTheSkeletonAreSkipped) {
  for (int j = J2; j <= J4; ++j) place(j, {0.5 * j, -0.3 * j, 0.1});
  ZglMatrix start[JOINTS], plain[JOINTS];
  memcpy(start, block, sizeof block);
  htypebuf[0] = {0, 0};
  ibuf = 0;
  evaluate(0, JNT_F_CLIPPED, nullptr, false);
  memcpy(plain, block, sizeof block);
  // Coat (74 + i), twist (39, 48) and skirt (11-72) on a 6-joint skeleton.
  for (u32 flags : {(u32)EXM_C_COAT, (u32)EXM_C_TWIST, (u32)EXM_C_SKIRT, (u32)(EXM_C_SKIRT | EXM_C_LEGS_45 | EXM_C_LIFT_06)}) {
    memcpy(block, start, sizeof block);
    htypebuf[0] = {0, flags};
    ibuf = 0;
    collibuf = nullptr;
    evaluate(0, JNT_F_CLIPPED, nullptr, false);
    EXPECT_EQ(memcmp(plain, block, sizeof block), 0) << std::hex << flags;
  }
}

TEST_F(HairTest, APointBelowTheGroundIsLiftedToGroundPlus007) {
  // The chain hangs from (0, 1.07, 0) straight down.
  elements[START].trans[1] = 1.07f;
  for (int j = J2; j <= J4; ++j) {
    elements[j].trans[0] = 0.0f;
    elements[j].trans[1] = -1.0f;
  }
  static sActor a;
  memset(&a, 0, sizeof a);
  a.ground.height = 0.0f;
  a.position = {0, 0, 0, 1};
  a.recorded = block;
  // Last frame's place p makes the spring land at (0.3, -0.5, 0), below the ground.
  const V parent = {0, 1.07, 0}, rest = parent + V{0, -1, 0}, sprung = {0.3, -0.5, 0};
  // Solves the spring backward and cancels gravity, giving (3, -5.61, 0). Forward again: gravity
  // makes y -5.63, and a tenth of that plus 0.9 of the rest height 0.07 is -0.5.
  place(J2, (sprung - rest * 0.9) * (1.0 / 0.1) + V{0, 0.02, 0});
  place(J3, {0.3, -2, 0});
  place(J4, {0.3, -3, 0});
  evaluate(NO_WIND, 0, &a);
  const V lifted = {0.3, 0.07, 0};
  const V d = lifted - parent;
  // The lift comes first and the length rule second. From (0.3, 0.07) the segment is shortened to
  // length 1, which leaves the joint at about (0.287, 0.112), a little above the lifted height.
  const V want = parent + d * (1.0 / norm(d));
  EXPECT_NEAR(norm(at(J2) - want), 0.0, 2e-5);
  // Every joint stays above the ground plus 0.07 before its length is kept;
  // without the ground (work flag 0x40) the first one ends lower.
  const V free_want = parent + (sprung - parent) * (1.0 / norm(sprung - parent));
  // The first run replaced the places in block, so they are set again. Without the lift the joint
  // ends at a height of about 0.088.
  place(J2, (sprung - rest * 0.9) * (1.0 / 0.1) + V{0, 0.02, 0});
  place(J3, {0.3, -2, 0});
  place(J4, {0.3, -3, 0});
  evaluate(NO_WIND, JNT_F_CLIPPED, &a);
  EXPECT_NEAR(norm(at(J2) - free_want), 0.0, 2e-5);
}

TEST_F(HairTest, SkeletonNamesChooseTheFamilySettings) {
  struct Case {
    const char *name;
    s32 type;
    const ExmCollision *set;
    f32 size;
  };
  // The order matters: the unmatched names come after families that set a collision set and a size
  // of 0.8, so they also show that the preset puts null and 1.0 back.
  const Case cases[] = {
      {"PTELMA", EXM_TYPE_TABLE, humancol, 0.8f},
      {"OFFICER", 0, offcol, 1.0f},
      {"ROBOT", 0, robotcol, 1.0f},
      {"Zother", EXM_TYPE_NONE, nullptr, 1.0f},
      {"pupper", EXM_TYPE_NONE, nullptr, 1.0f},
      {"", EXM_TYPE_NONE, nullptr, 1.0f},
  };
  for (const Case &c : cases) {
    strcpy(name, c.name);
    JntWork *w = jnt_work();
    memset(w, 0, sizeof *w);
    w->name = name;
    // A leftover index that the preset has to return to 0.
    ibuf = 5;
    EXM_PresetHair(w);
    EXPECT_EQ(ibuf, 0);
    EXPECT_EQ(htypebuf[0].type, c.type) << c.name;
    EXPECT_EQ(collibuf, c.set) << c.name;
    EXPECT_EQ(skirtColliSize, c.size) << c.name;
    EXPECT_EQ(skirtColliFootRad, 0.05f);
  }
  JntWork *w = jnt_work();
  // A missing name is handled like one that matches no family.
  w->name = nullptr;
  EXM_PresetHair(w);
  EXPECT_EQ(htypebuf[0].type, EXM_TYPE_NONE);
}

TEST_F(HairTest, HairTypeRowsAndCollisionShapesAsStored) {
  // The motion tests above rely on row 0, with its gravity of 0.02 and first spring fraction of
  // 0.9.
  EXPECT_EQ(hairpara[0].gravity, 0.02f);
  EXPECT_EQ(hairpara[0].stiffness[1], 0.9f);
  EXPECT_EQ(hairpara[0].falloff, 0.5f);
  EXPECT_EQ(hairpara[5].stiffness[1], 1.0f);
  EXPECT_EQ(hairpara[15].gravity, 0.5f);
  EXPECT_EQ(hairpara[21].length, 0.01f);
  EXPECT_EQ(humancol[0].joint, 48);
  EXPECT_EQ(humancol[0].offset0[1], -0.07f);
  EXPECT_EQ(humancol[1].kind, 4);
  EXPECT_EQ(humancol[2].kind, 0);
  EXPECT_EQ(robotcol[0].radius0, 0.4f);
}

TEST_F(HairTest, CoatWidthMovesHalfwayToTheWidth) {
  ZglVector p = {2, 0, 0, 1};
  const ZglVector anchor = {0, 0, 0, 1};
  AdjustCoatWidth(&p, &anchor, 0.5f);
  // The distance 2 moves halfway to the width 0.5: (2 + 0.5) / 2 = 1.25.
  EXPECT_FLOAT_EQ(p.x, 1.25f);
  EXPECT_EQ(p.y, 0.0f);
  ZglVector same = anchor;
  // Point and anchor coincide, so there is no direction to move along.
  AdjustCoatWidth(&same, &anchor, 0.5f);  // no line: stays
  EXPECT_EQ(same.x, 0.0f);
}

TEST_F(HairTest, SkirtTestWithRootBorn8LeavesThePoint) {
  ZglVector p = {0.1f, 0.2f, 0.3f, 1}, m = {0, 1, 0, 1};
  rootBorn = 8;
  JntWork *w = jnt_work();
  memset(w, 0, sizeof *w);
  w->joints = &data;
  w->block = block;
  // The flags ask for both the skirt and the lift, yet with rootBorn at 8 the point must come back
  // exactly as it was.
  CheckSkirtCollisionSub(w, &p, &m, EXM_C_SKIRT | EXM_C_LIFT_06);
  EXPECT_EQ(p.x, 0.1f);
  EXPECT_EQ(p.y, 0.2f);
  EXPECT_EQ(p.z, 0.3f);
}

TEST_F(HairTest, MovementFollowSwitches) {
  static sActor a;
  // The static actor starts zeroed, so the 2 and the 0.5 come from this call.
  EXM_InitMovedHair(&a);
  EXPECT_EQ(a.follow_flags, 2);
  EXPECT_EQ(a.follow_gain, 0.5f);
  EXM_OffMovedHair(&a);
  EXPECT_EQ(a.follow_flags, 0);
  EXM_OnMovedHair(&a);
  EXPECT_EQ(a.follow_flags, 2);
  EXM_SetDelayMovedHair(&a, 0.25f);
  EXPECT_EQ(a.follow_gain, 0.25f);
  // Both functions have to accept a null actor and return.
  EXM_SetDelayMovedHair(nullptr, 1.0f);
  EXM_OnMovedHair(nullptr);
}

}  // namespace
