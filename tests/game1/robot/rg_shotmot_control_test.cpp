// The shooting-motion controller on the fixture robot: its hidden shadow
// plays the shooting motion and the arm-combine effector lays the shadow's
// arm and weapon onto the robot while the robot's body walks on.
#include "game1/robot/rg_shotmot_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game1/actors/actor.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_matrices_effector.h"
#include "game1/robot/zrg_actor.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Thirty of these steps make one second, which is what the frame counts below rest on.
constexpr f32 kDt = 1.0f / 30;

class RgShotMotContTest : public robot_rig::RobotActors {
 protected:
  // Without a name the essence keeps what InitZrgActorEssence put there for the id; a given name
  // replaces it and is cut to the size of m_szName. The result may be null, so callers assert on
  // it.
  static ZrgActor *actor(s32 id, const char *name = nullptr) {
    ZrgActorEssence e;
    InitZrgActorEssence(&e, id);
    if (name) snprintf(e.m_szName, sizeof e.m_szName, "%s", name);
    return CreateZrgActor(&e);
  }
  // A joint's place in the model space less the body's (joint 1).
  static ZrgVector from_body(const ZrgActor *a, int joint, const ZrgActor *body_of = nullptr) {
    // A weapon's own joint 1 is not the body, so for a weapon the caller passes the actor that
    // carries it as body_of.
    const sActor *e = a->m_pZorvAct, *b = (body_of ? body_of : a)->m_pZorvAct;
    // Row 3 of a joint matrix holds its translation. Taking the body's away cancels the walk, so
    // the moving robot and its shadow can be compared directly.
    return {e->matrices[joint].m[3][0] - b->matrices[1].m[3][0], e->matrices[joint].m[3][1] - b->matrices[1].m[3][1],
            e->matrices[joint].m[3][2] - b->matrices[1].m[3][2], 0.0f};
  }
  static f32 dist(const ZrgVector &a, const ZrgVector &b) {
    return sqrtf((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
  }
};

TEST_F(RgShotMotContTest, TheArmShootsThroughTheShadowWhileTheBodyWalks) {
  ZrgActor *robot = actor(0), *gun = actor(6, "data\\robo\\wp\\wp_01");
  ZrgActor *plain = actor(0);  // the same walk without a controller
  ASSERT_TRUE(robot && gun && plain);
  ZrgActorAttachChild(robot, gun, RG_ACTOR_JNT_LEFT_WEAPON);
  // The gun already hangs on the left weapon joint here; the shadow weapon is expected on that
  // same joint of the shadow.
  RgShotMotCont *c = CreateRgShotMotCont(robot, gun, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(rg_report_count(), 0);
  ASSERT_TRUE(c->m_pShadowParent && c->m_pShadowWeapon && c->m_pMatEff);
  EXPECT_NE(c->m_pShadowParent, robot);
  EXPECT_EQ(c->m_pShadowWeapon->m_pParent, c->m_pShadowParent) << "the weapon's shadow in the shadow's hand";
  EXPECT_EQ(ZrgActorGetAttachedJoint(c->m_pShadowWeapon), RG_ACTOR_JNT_LEFT_WEAPON);
  EXPECT_EQ(c->m_pParent, robot);
  EXPECT_EQ(robot->m_auEffsNum[0], 1u) << "the left arm's effector";
  // Creating the controller adds the effector to the robot but leaves it switched off, with no
  // motion chosen (-1), until Play.
  EXPECT_EQ(c->m_pMatEff->m_bActive, 0);
  EXPECT_EQ(RgShotMotContIsActive(c), 0);
  EXPECT_EQ(c->m_nMotion, -1);
  EXPECT_EQ(RgShotMotContPassTime(c, kDt), 0) << "nothing while inactive";

  // The body walks along x (motion 0); the shadow raises the hand (motion 2).
  ZrgActorSetMotion(robot, 0);
  // The second actor gets the same motion and the same steps as the robot, so any difference in
  // the hand comes from the effector.
  ZrgActorSetMotion(plain, 0);
  RgShotMotContPlay(c, 2);
  EXPECT_EQ(RgShotMotContIsActive(c), 1);
  EXPECT_EQ(c->m_pMatEff->m_bActive, 1);
  EXPECT_EQ(c->m_nMotion, 2);
  for (int i = 0; i < 15; ++i) {
    // The controller is stepped before the robot, so the shadow has its pose for this frame when
    // the robot's own step lays it on.
    EXPECT_EQ(RgShotMotContPassTime(c, kDt), 1);
    ZrgActorPassTime(robot, kDt);
    ZrgActorPassTime(plain, kDt);
  }
  // Fifteen steps were made but the first only starts the motion, so the walk has covered 14/30 of
  // a second at 2 units a second, about 0.933.
  EXPECT_NEAR(robot->m_pZorvAct->matrices[1].m[3][0], 2.0f * 14 / 30, 1e-4f) << "the body walks on (its first frame starts the motion)";
  const ZrgVector hand = from_body(robot, 80), shadow_hand = from_body(c->m_pShadowParent, 80);
  const ZrgVector still = from_body(plain, 80);
  // The two limits belong together: nearness to the shadow alone would also hold if the shadow
  // merely walked, so the hand must lie well away from the plain walk too.
  EXPECT_LT(dist(hand, shadow_hand), 1e-3f) << "the hand where the shadow's is, from the body";
  EXPECT_GT(dist(hand, still), 0.3f) << "and not where the walk alone puts it";
  for (int j : {53, 60, 64})
    EXPECT_LT(dist(from_body(robot, j), from_body(c->m_pShadowParent, j)), 1e-3f) << "arm joint " << j;
  // Joint 2 of each weapon is measured from the body of its own carrier, the robot for the gun and
  // the shadow for its copy.
  EXPECT_LT(dist(from_body(gun, 2, robot), from_body(c->m_pShadowWeapon, 2, c->m_pShadowParent)), 1e-3f)
      << "the weapon's muzzle follows the shadow weapon's";

  // Setting the frame moves both shadows; at the motion's end the controller stops.
  EXPECT_EQ(RgShotMotContSetFrame(c, 0.0f), 0);
  EXPECT_EQ(RgShotMotContIsEndOfShadowMotion(c), 0);
  int frames = 0;
  // The cap of 100 keeps the test finite should the controller not stop by itself.
  while (RgShotMotContIsActive(c) && frames < 100) {
    RgShotMotContPassTime(c, kDt);
    ZrgActorPassTime(robot, kDt);
    ++frames;
  }
  // A one-second motion takes 30 steps; one step either way is allowed for where starting and
  // ending fall.
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 31) << "one second from the frame set back to 0";
  EXPECT_EQ(RgShotMotContIsEndOfShadowMotion(c), 1);
  EXPECT_EQ(c->m_pMatEff->m_bActive, 0);
  // SetFrame gives 1 when it refuses and 0 when it has set the frame, as it did above while the
  // motion ran.
  EXPECT_EQ(RgShotMotContSetFrame(c, 0.5f), 1) << "an ended motion is not set";
  // Play works again after a motion has ended, and Stop must switch off controller and effector
  // together in mid-motion.
  RgShotMotContPlay(c, 2);
  RgShotMotContStop(c);
  EXPECT_EQ(RgShotMotContIsActive(c), 0);
  EXPECT_EQ(c->m_pMatEff->m_bActive, 0);

  // The controller goes first, while the robot still exists to have the effector taken off it and
  // its count read.
  DisposeRgShotMotCont(c);
  EXPECT_EQ(robot->m_auEffsNum[0], 0u) << "the effector went with it";
  DisposeZrgActor(plain);
  DisposeZrgActor(gun);
  DisposeZrgActor(robot);
}

TEST_F(RgShotMotContTest, ArmTypesOtherThanTheArmsAreReportedAndTakenAsTheLeft) {
  ZrgActor *robot = actor(0), *gun = actor(6, "data\\robo\\wp\\wp_01");
  ASSERT_TRUE(robot && gun);
  ZrgActorAttachChild(robot, gun, RG_ACTOR_JNT_RIGHT_WEAPON);
  struct Case {
    s32 type;
    int reports;
    const char *last;
    // The effector counts show which arm was really taken: a bad type such as 7 gives left 1 and
    // right 0, the same as type 0 would.
    u32 left, right;  // effectors per type afterwards
  } cases[] = {
      {1, 0, "", 0, 1},
      {2, 2, "invalid arm type 2", 1, 0},
      {7, 2, "invalid arm type 7", 1, 0},
      {-1, 2, "invalid arm type -1", 1, 0},
  };
  for (const Case &k : cases) {
    // Both the report count and the effector counts are absolute, so each pass resets the reports
    // here and disposes its controller at the end.
    rg_report_reset_for_tests();
    RgShotMotCont *c = CreateRgShotMotCont(robot, gun, k.type);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(rg_report_count(), k.reports) << k.type;
    if (k.reports) {
      EXPECT_STREQ(rg_report_last(), k.last);
    }
    EXPECT_EQ(robot->m_auEffsNum[0], k.left) << k.type;
    EXPECT_EQ(robot->m_auEffsNum[1], k.right) << k.type;
    DisposeRgShotMotCont(c);
  }
  rg_report_reset_for_tests();
  // Without a robot a controller is still returned, only with no effector; Play, PassTime and
  // Dispose must all cope with that null.
  RgShotMotCont *none = CreateRgShotMotCont(nullptr, gun, 0);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->m_pMatEff, nullptr);
  EXPECT_STREQ(rg_report_last(), "pCont->m_pMatEff != NIL");
  RgShotMotContPlay(none, 2);
  RgShotMotContPassTime(none, kDt);
  DisposeRgShotMotCont(none);
  RgShotMotContStop(nullptr);
  EXPECT_STREQ(rg_report_last(), "pCont != NIL");
  DisposeZrgActor(gun);
  DisposeZrgActor(robot);
}

}  // namespace
