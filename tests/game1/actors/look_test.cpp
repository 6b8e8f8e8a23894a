/*
 * Runs the look code's joint hooks one joint at a time on a hand-filled work area and checks what
 * they leave in two places: the actor's look state and the joint's rotation. The fixture clears
 * four actors and 64 joint values; a test then gives an actor a look mode and a target, calls a
 * hook through run() once per simulated update and compares the result with a value it steps
 * alongside. The look state carries over from one run() to the next, which is what the loops rely
 * on to approach a goal. A joint's rotation carries over too, so tests that read it set it again
 * first.
 */
#include "game1/actors/look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/jnt_internal.h"
#include "game1/actors/map_unit.h"
#include "game1/field/enepc.h"
#include "support/console_memory.h"

namespace {

// Largest turns per update at weight 1, in radians: 8 degrees for the spine and 10 for the head.
constexpr f32 DEG8 = 0.13962634f, DEG10 = 0.17453294f;

// SetUp makes these all identity, so expected positions follow from a joint's own translation with
// no parent chain to work out.
alignas(16) ZglMatrix block[64];

class LookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The joint values live at a fixed console address, so the memory has to be mapped before
    // anything is cleared. A failure here also skips the test body.
    ASSERT_TRUE(zt::console_windows());
    memset(&actor[0], 0, 4 * sizeof(sActor));
    for (int i = 0; i < 4; ++i) {
      actor[i].slot = (u8)i;
      // Weight 1 gives full-size steps; a test that wants smaller ones lowers the weight itself.
      actor[i].look.body_weight = actor[i].look.eye_weight = 1.0f;
    }
    w = jnt_work();
    memset(w, 0, sizeof *w);
    // Has to follow the memset of the work area, which wiped this pointer.
    w->values = (JntValue *)(uintptr_t)JNT_VALUES_ADDR;
    memset(w->values, 0, 64 * sizeof(JntValue));
    w->block = block;
    for (ZglMatrix &m : block) m = jnt_identity4s;
    w->world = jnt_identity4s;
  }
  // The hook of joint j as the evaluation runs it.
  JntValue &run(JntConsumer hook, int j, sActor *a) {
    // The hook learns its joint from the counter, as the element passed is null. The returned
    // reference is the live value, so a later run of the same joint changes it.
    w->counter = j;
    hook(w, nullptr, a);
    return w->values[j];
  }
  void target_point(sActor *a, f32 x, f32 y, f32 z) {
    // Mode 3 aims at the point stored in the look state itself, given in world space.
    a->look_kind = 3;
    a->look.target_point[0] = x, a->look.target_point[1] = y, a->look.target_point[2] = z;
  }
  JntWork *w = nullptr;
};

TEST_F(LookTest, LimitsMoveByAtMostTheStep) {
  struct Case {
    f32 angle, goal, step, limit, limit_add;
  };
  // look_limit steps toward 0 and look_limit_add toward the goal, and neither passes it. From 0.9
  // with goal 1 and step 0.25, the first gives 0.65 and the second stops at 1 instead of 1.15.
  static const Case cases[] = {
      {0.5f, 0.0f, 0.2f, 0.3f, 0.3f},    {0.1f, 0.0f, 0.2f, 0.0f, 0.0f},   {-0.5f, 0.0f, 0.2f, -0.3f, -0.3f},
      {0.0f, 1.0f, 0.25f, 0.0f, 0.25f},  {0.9f, 1.0f, 0.25f, 0.65f, 1.0f}, {0.0f, -1.0f, 0.25f, 0.0f, -0.25f},
      {-0.15f, 0.1f, 0.25f, 0.0f, 0.1f},
  };
  for (const Case &c : cases) {
    EXPECT_FLOAT_EQ(look_limit(c.angle, c.step), c.limit) << c.angle;
    EXPECT_FLOAT_EQ(look_limit_add(c.angle, c.goal, c.step), c.limit_add) << c.angle << " " << c.goal;
  }
}

TEST_F(LookTest, ArcSineByItsPolynomialHeldToPlusMinusOne) {
  EXPECT_NEAR(zglAsin(0.0f), 0.0, 1e-4);
  EXPECT_NEAR(zglAsin(0.5f), 0.5235988, 1e-4);
  EXPECT_NEAR(zglAsin(0.9f), asin(0.9), 1e-4);
  EXPECT_FLOAT_EQ(zglAsin(1.0f), 1.5707964f);
  // On -1..0 the polynomial keeps its own values, far from the true ones.
  EXPECT_NEAR(zglAsin(-1.0f), -1.08204, 1e-4);
  // Past the ends no NaN: the argument is held.
  EXPECT_EQ(zglAsin(2.0f), zglAsin(1.0f));
  EXPECT_EQ(zglAsin(-3.0f), zglAsin(-1.0f));
  EXPECT_FALSE(std::isnan(zglAsin(1.0001f)));
}

TEST_F(LookTest, AWeightBelowTheThresholdTouchesNothing) {
  sActor *a = &actor[0];
  target_point(a, 1, 0.5f, 1);
  // Small but positive. A negative weight is not held back this way: the spine test runs with -2
  // and still steps.
  a->look.body_weight = a->look.eye_weight = 0.00005f;
  a->look.spine = 0.3f, a->look.head_yaw = 0.2f;
  w->values[36].rot = {0.1f, 0.2f, 0.3f, 1.0f};
  w->values[48].rot = {0.1f, 0.2f, 0.3f, 1.0f};
  w->values[5].rot = {0.1f, 0.2f, 0.3f, 1.0f};
  // Mode 8 would move the eyes, so an unchanged eye joint is due to the weight and not to a
  // resting mode.
  a->look_words[1] = 8;
  const ActLook before = a->look;
  const JntValue &s = run(LOOK_sebo_cont, 36, a);
  const JntValue &h = run(LOOK_head_cont, 48, a);
  const JntValue &e = run(LOOK_eyeL_cont, 5, a);
  for (const JntValue *v : {&s, &h, &e}) {
    EXPECT_EQ(v->rot.x, 0.1f);
    EXPECT_EQ(v->rot.y, 0.2f);
    EXPECT_EQ(v->rot.z, 0.3f);
  }
  EXPECT_EQ(memcmp(&before, &a->look, sizeof before), 0);
  // A null actor does nothing either.
  EXPECT_EQ(LOOK_sebo_cont(w, (JntElement *)8, nullptr), (JntElement *)8);
}

TEST_F(LookTest, SpineTurnsTowardATargetInThePreviousJointsFrameAndBackToExactlyZero) {
  sActor *a = &actor[0];
  // The actor's world: a quarter turn about y, then (10, 0, 5); a local point
  // (x, y, z) lies at (z, y, -x) + (10, 0, 5).
  w->world = {{{0, 0, -1, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {10, 0, 5, 1}}};
  // Less the translation the point is (0, 0, 1), so local z = 0 and -x = 1. The goal is thus
  // -pi/2, the floor used for want below.
  target_point(a, 10, 0, 6);  // local (-1, 0, 0): goal atan2(-1, 0)
  a->look.body_weight = 0.5f;
  // Half weight makes 4 degrees an update, so 90 degrees take 23 updates and the rest of the 30
  // check that the angle holds.
  const f32 step = 0.5f * DEG8;
  f32 want = 0.0f;
  for (int n = 0; n < 30; ++n) {
    // Starting from no rotation each time lets the check below read this update's share alone, a
    // fifth of the spine angle.
    w->values[36].rot = {0, 0, 0, 1};
    const JntValue &v = run(LOOK_sebo_cont, 36, a);
    want = fmaxf(want - step, -1.5707964f);
    ASSERT_NEAR(a->look.spine, want, 1e-5) << n;
    ASSERT_NEAR(v.rot.z, 0.2f * want, 1e-5);
    ASSERT_EQ(v.rot.x, 0.0f);
  }
  // Target gone: back by 8 degrees x weight an update, ending exactly at 0.
  a->look_kind = 0;
  a->look.body_weight = 1.0f;
  f32 s = a->look.spine;
  int updates = 0;
  while (a->look.spine != 0.0f && updates < 100) {
    run(LOOK_sebo_cont, 36, a);
    s = s + DEG8 > 0.0f ? 0.0f : s + DEG8;
    ASSERT_NEAR(a->look.spine, s, 1e-5);
    ++updates;
  }
  EXPECT_EQ(a->look.spine, 0.0f);
  // 90 / 8 = 11.25, so the twelfth update is a short one that lands on 0.
  EXPECT_EQ(updates, (int)ceilf(1.5707964f / DEG8));
  // A weight of 0 or less steps as weight 1.
  a->look.spine = 0.5f;
  // Neither the sign nor the size counts: the step is not reversed and not doubled.
  a->look.body_weight = -2.0f;
  run(LOOK_sebo_cont, 36, a);
  EXPECT_NEAR(a->look.spine, 0.5f - DEG8, 1e-6);
}

TEST_F(LookTest, HeadBehindIsClampedTo85DegreesScaledBy07AndReachedAtTenDegreesTimesWeight) {
  sActor *a = &actor[0];
  // The small z keeps the bearing just off a half turn, where its sign would be undecided.
  target_point(a, -5, 0, 0.001f);  // behind a head that looks along x
  a->look.body_weight = 0.5f;
  a->look.status = 0xFF;
  // 85 degrees x 0.7 is 59.5, reached in 12 updates of 5 degrees.
  const f32 goal = -0.7f * 1.4835298f;
  const f32 step = 0.5f * DEG10;
  f32 want = 0.0f;
  for (int n = 0; n < 20; ++n) {
    w->values[48].trans = {0, 0.2f, 0, 1};
    w->values[48].rot = {0, 0, 0, 1};
    const JntValue &v = run(LOOK_head_cont, 48, a);
    want = fmaxf(want - step, goal);
    ASSERT_NEAR(a->look.head_yaw, want, 1e-5) << n;
    EXPECT_NEAR(a->look.head_pitch, 0.0f, 1e-6);
    // A turn about y alone: only the second angle changes, by asin of its sine.
    EXPECT_NEAR(v.rot.x, 0.0f, 1e-6);
    // want is negative, so the sine passed here is positive and stays on the half where the
    // polynomial is close to the true arc sine.
    EXPECT_NEAR(v.rot.y, -zglAsin(-sinf(want)), 1e-5);
    EXPECT_NEAR(v.rot.z, 0.0f, 1e-6);
  }
  EXPECT_FLOAT_EQ(a->look.head_yaw, goal);
  // Only bit 0x80 is cleared; the other seven have to survive.
  EXPECT_EQ(a->look.status, 0x7F);
  // The head point: the head's world position, 0.15 higher.
  EXPECT_TRUE(a->look.head_valid);
  EXPECT_NEAR(a->look.head_point[0], 0.0f, 1e-6);
  EXPECT_NEAR(a->look.head_point[1], 0.35f, 1e-6);
  EXPECT_NEAR(a->look.head_point[2], 0.0f, 1e-6);
}

TEST_F(LookTest, HeadPitchIsClampedTo60Degrees) {
  sActor *a = &actor[0];
  target_point(a, 0.1f, 5, 0);  // nearly straight up
  // The joint's rotation is not reset because only the look state is read. The goal of 42 degrees
  // takes five updates of 10.
  for (int n = 0; n < 20; ++n) run(LOOK_head_cont, 48, a);
  EXPECT_FLOAT_EQ(a->look.head_pitch, 0.7f * 1.0471976f);
  EXPECT_NEAR(a->look.head_yaw, 0.0f, 1e-6);
}

TEST_F(LookTest, TargetModesPickTheirPoints) {
  sActor *a = &actor[0], *t = &actor[2];
  static LexModel skinned, rigid;
  // With 8 joints mode 4 aims at the head point, with 7 it does not. The points lie on different
  // sides so that the choice shows in the sign of the step.
  skinned.joints = 8;
  rigid.joints = 7;
  t->look.head_point[0] = -1;  // goal -pi/2
  t->world_position = {0.001f, 0, -1, 1};  // goal near pi
  t->position = {1, 0, 0, 1};  // goal pi/2
  struct Case {
    u16 mode;
    const LexModel *model;
    u32 target;
    f32 spine;
  };
  // Targets are kept as 32-bit addresses. The second one points four bytes into a record, so it is
  // no actor's start and has to count as no target.
  const u32 table = (u32)(uintptr_t)t, outside = (u32)(uintptr_t)t + 4;
  MAP_initUnit();
  MapUnit[2].id = 0x2000;
  MapUnit[2].position = {1, 0, 0, 1};  // mode 5: a map unit, goal pi/2
  const u32 unit = (u32)(uintptr_t)&MapUnit[2];
  // Each case starts at -0.05, so one step tells three outcomes apart: a negative goal gives about
  // -0.19, a positive one 0.09, and no target gives 0, since 0.05 is less than a step.
  const Case cases[] = {
      {4, &skinned, table, -0.05f - DEG8}, {4, &rigid, table, -0.05f + DEG8}, {4, nullptr, table, 0.0f},
      {4, &skinned, outside, 0.0f},        {5, nullptr, unit, -0.05f + DEG8}, {5, nullptr, 0, 0.0f},
      {5, nullptr, table, 0.0f},
      {9, &skinned, table, 0.0f},
  };
  for (const Case &c : cases) {
    t->model = (LexModel *)c.model;
    a->look_kind = c.mode;
    a->look_words[0] = c.target;
    a->look.spine = -0.05f;
    run(LOOK_sebo_cont, 36, a);
    EXPECT_NEAR(a->look.spine, c.spine, 1e-5) << c.mode << " " << (c.model ? c.model->joints : -1);
  }
  MAP_initUnit();
  // Mode 1: the point the field character's record names, for slots 0-15.
  static const ZglVector point = {-1, 0, 0, 1};
  enepc[0].look_at = &point;
  a->look_kind = 1;
  a->look.spine = 0;
  run(LOOK_sebo_cont, 36, a);
  EXPECT_NEAR(a->look.spine, -DEG8, 1e-6);
  // Without a point the spine relaxes, and it is exactly one step from 0. SetUp does not reset
  // enepc, so this also keeps the pointer from reaching later tests.
  enepc[0].look_at = nullptr;
  run(LOOK_sebo_cont, 36, a);
  EXPECT_NEAR(a->look.spine, 0.0f, 1e-6);
}

TEST_F(LookTest, EyeMode8TurnsTheEyesApartAndDown) {
  sActor *body = &actor[0], *face = &actor[1];
  face->parent = body;
  body->look_words[1] = 8;  // the looking actor is the face's parent
  f32 yl = 0, yr = 0, p = 0;
  for (int n = 0; n < 20; ++n) {
    run(LOOK_eyeL_cont, 5, face);
    run(LOOK_eyeR_cont, 8, face);
    // Steps are 0.6 degrees: 8 degrees of yaw take 14 updates and 5 of pitch take 9, so 20 cover
    // both.
    yl = fminf(yl + 0.010472f, 0.139626f);
    yr = fmaxf(yr - 0.010472f, -0.139626f);
    p = fmaxf(p - 0.010472f, -0.087266f);
    ASSERT_NEAR(body->look.eye_offset[0].yaw, yl, 1e-6) << n;
    ASSERT_NEAR(body->look.eye_offset[1].yaw, yr, 1e-6);
    ASSERT_NEAR(body->look.eye_offset[0].pitch, p, 1e-6);
    ASSERT_NEAR(body->look.eye_offset[1].pitch, p, 1e-6);
  }
  // The offsets add to the eye joints' angles: yaw on angle 1, pitch on 0.
  w->values[5].rot = {0, 0, 0, 1};
  const JntValue &v = run(LOOK_eyeL_cont, 5, face);
  EXPECT_NEAR(v.rot.y, 0.139626f, 1e-6);
  EXPECT_NEAR(v.rot.x, -0.087266f, 1e-6);
  EXPECT_EQ(face->look.eye_offset[0].yaw, 0.0f);  // the face's own state is not used
}

TEST_F(LookTest, PlayerModelsLookWithAFifthLessAmplitude) {
  static LexModel m;
  // The name is the only field filled in, so it alone selects the smaller amplitude: 0.4 of 8 and
  // 5 degrees, or 3.2 and 2.
  strcpy(m.name, "cvadrik_body");
  sActor *a = &actor[0];
  a->model = &m;
  a->look_words[1] = 3;
  for (int n = 0; n < 30; ++n) run(LOOK_eyeL_cont, 5, a);
  EXPECT_NEAR(a->look.eye_offset[0].yaw, 0.4f * 0.139626f, 1e-6);
  EXPECT_NEAR(a->look.eye_offset[0].pitch, 0.4f * 0.087266f, 1e-6);
  // Negative and too large modes act as 0: back toward rest.
  for (s32 mode : {-1, 15}) {
    // -1 is stored as 0xFFFFFFFF, so the hook must not use the word as a table index unchecked.
    a->look_words[1] = (u32)mode;
    // More than one return step of 0.2 degrees, so the angle ends short of 0 and the step size can
    // be read off.
    a->look.eye_offset[0].yaw = 0.01f;
    run(LOOK_eyeL_cont, 5, a);
    EXPECT_NEAR(a->look.eye_offset[0].yaw, 0.01f - 0.0034906585f, 1e-7);
  }
}

TEST_F(LookTest, EyesFollowATargetWithTheirOffsetTowardTheEye) {
  sActor *a = &actor[0];
  target_point(a, 1, 0, 0);
  for (int n = 0; n < 10; ++n) {
    run(LOOK_eyeL_cont, 5, a);
    run(LOOK_eyeR_cont, 8, a);
  }
  // Each eye sits 0.04 to its own side, so at distance 1 the two angles are about 2.3 degrees with
  // opposite signs.
  EXPECT_NEAR(a->look.eye[0][0], atan2f(0.04f, 1.0f), 1e-5);
  EXPECT_NEAR(a->look.eye[1][0], atan2f(-0.04f, 1.0f), 1e-5);
  w->values[5].rot = {0, 0, 0, 1};
  const JntValue &v = run(LOOK_eyeL_cont, 5, a);
  EXPECT_NEAR(v.rot.y, -0.18f * atan2f(0.04f, 1.0f), 1e-5);
}

TEST_F(LookTest, IdlingPlaysItsRowsAndLoopsAfterRow20) {
  sActor *a = &actor[0];
  a->look_words[1] = 1;
  const ActEyeOffset &o = a->look.eye_offset[0];
  int frames = 0;
  for (int row = 0; row <= 20; ++row) {
    ASSERT_EQ(o.idle_step, (u32)row);
    // A row lasts as many updates as its frames field says; the step number may change only on the
    // update that completes the row.
    const int hold = (int)s_aEyeIdling[row].frames;
    for (int n = 0; n < hold; ++n) {
      ASSERT_EQ(o.idle_step, (u32)row) << n;
      run(LOOK_eyeL_cont, 5, a);
      ++frames;
    }
  }
  EXPECT_EQ(o.idle_step, 0u);
  EXPECT_EQ(o.idle_frame, 0u);
  // The sum of the 21 holds, which ties the test to the table's contents.
  EXPECT_EQ(frames, 778);
  // Row 0 again: toward its pitch by its step.
  const f32 before = o.pitch;
  run(LOOK_eyeL_cont, 5, a);
  EXPECT_NEAR(o.pitch, fminf(before + 0.005236f, 0.017453f), 1e-6);
}

}  // namespace
