// The robot: its command queue, frame step and the Moving, Breaking and
// Damage statuses, and the body handler on two real robots.
#include "game1/robot/rg_robot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game1/robot/rg_game_collision.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_robot_stats.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// One game frame of a thirtieth of a second. Tests that must cross a timer pass larger steps by
// hand instead of looping over many frames.
constexpr f32 kDt = 1.0f / 30.0f;

// The fourth component defaults to 0, the form used here for directions and velocities. Contact
// points in these tests are written out with 1 there.
ZrgVector vec(f32 x, f32 y, f32 z, f32 w = 0.0f) { return {x, y, z, w}; }

// Gives each test a fresh robot with round numbers, so expected values can be worked out by hand.
// The robot goes on reading the stats member after RgRobotSetSpec, so that record must outlive it.
class RgRobotTest : public robot_rig::RobotHeaps {
 protected:
  // The defaults are filled in first and then overridden, so InitRgRobotSpec has to stay ahead of
  // the assignments.
  void SetUp() override {
    RobotHeaps::SetUp();
    InitRgRobotSpec(&stats);
    stats.m_fLife = 1000.0f;
    stats.m_fDamageStiffTime = 0.01f;
    stats.m_fWeight = 2.0f;
    stats.m_fEnginePower = 10.0f;
    stats.m_fMoveSpdMax = 3.0f;  // move speed 10 x 3 / 2 = 15
    stats.m_fRotSpdMax = 2.0f;
    stats.m_fRollPower = 4.0f;
    stats.m_fBodyAttackDamage = 7.0f;
    for (RgAutoHoming &a : stats.m_aAutoHoming) a = {0.0f, 0};
    robot = CreateRgRobot();
    ASSERT_NE(robot, nullptr);
    RgRobotSetSpec(robot, &stats);
    RgRobotSetGeom(robot, RgRobotGetGeom(robot));
    geom = RgRobotGetGeom(robot);
    // No gravity or resistance: velocities change only by what is tested.
    RgGeomResetStatus(&geom->m_inBall.m_inPoint.m_inGeom,
                      RG_GEOM_STATUS_GRAVITY | RG_GEOM_STATUS_MOVE_RESIST | RG_GEOM_STATUS_ROT_RESIST);
  }
  // A failed ASSERT in SetUp skips the test body but still runs TearDown, hence the null check.
  // The robot goes before the heaps do.
  void TearDown() override {
    if (robot) DisposeRgRobot(robot);
    RobotHeaps::TearDown();
  }
  u32 queued() const { return RgRobotGetCmdQueue(robot)->m_uNum; }
  // Does no range check, so ask only for an index below queued().
  s32 type(u32 i) const { return RgRobotGetCmdQueue(robot)->m_aCmd[i].m_nType; }
  void vel(ZrgVector v) { RgGeomPointSetVel(&geom->m_inBall.m_inPoint, &v); }
  ZrgVector vel() const { return geom->m_inBall.m_inPoint.m_vVel; }
  RgRobotSpec stats;
  RgRobot *robot = nullptr;
  RgGeomRobot *geom = nullptr;
};

// One queue scenario and what it must leave behind. The first_type is compared only when count is
// not 0, so the -1 of the refused types is just a filler.
struct QueueCase {
  const char *name;
  std::function<void(RgRobot *)> queue;
  u32 count;
  s32 first_type;
};

const ZrgVector kAhead = {0, 0, 1, 0};

// The rules covered: a higher level clears what is queued, a lower one is refused, an equal one is
// appended, and the queue holds 16.
const QueueCase kQueue[] = {
    {"accelerate then damage: the damage empties the queue",
     [](RgRobot *r) {
       RgRobotAccelarate(r, &kAhead);
       RgRobotGiveDamage(r, &kAhead, 0, 5.0f);
     },
     1, RG_ROBOT_CMD_DAMAGE},
    {"damage then accelerate: the accelerate is refused",
     [](RgRobot *r) {
       RgRobotGiveDamage(r, &kAhead, 0, 5.0f);
       RgRobotAccelarate(r, &kAhead);
     },
     1, RG_ROBOT_CMD_DAMAGE},
    {"the seventeenth command is refused",
     [](RgRobot *r) {
       for (int i = 0; i < 17; ++i) RgRobotAccelarateRotate(r, 1.0f);
     },
     16, RG_ROBOT_CMD_ROTATE},
    {"sixteen accelerates then damage: the full queue refuses the damage too",
     [](RgRobot *r) {
       // Damage normally clears accelerates, so 16 entries surviving shows that the check for a
       // full queue comes before the comparison of levels.
       for (int i = 0; i < 16; ++i) RgRobotAccelarate(r, &kAhead);
       RgRobotGiveDamage(r, &kAhead, 0, 5.0f);
     },
     16, RG_ROBOT_CMD_ACCEL},
    {"type 15 and a negative type are refused",
     [](RgRobot *r) {
       EXPECT_EQ(_EntryCmdQueue(r->m_pQueue, 15), nullptr);
       EXPECT_EQ(_EntryCmdQueue(r->m_pQueue, -1), nullptr);
     },
     0, -1},
    {"equal levels append: a drop after a body hit",
     [](RgRobot *r) {
       // Three calls leave two entries: the hit and the drop share a level, while the break ranks
       // with the accelerate and is refused.
       const ZrgVector at = {1, 2, 3, 1};
       RgRobotHitByBody(r, &at, &kAhead, 1.0f, 2.0f);
       RgRobotDropWeapon(r, 1);
       RgRobotBreak(r);
     },
     2, RG_ROBOT_CMD_HIT_BY_BODY},
};

// All cases run on the same robot, so each round must end with an empty queue, full life and the
// Moving status, or the next case starts from the wrong state.
TEST_F(RgRobotTest, TheQueueKeepsOneLevelOfCommands) {
  for (const QueueCase &c : kQueue) {
    SCOPED_TRACE(c.name);
    c.queue(robot);
    ASSERT_EQ(queued(), c.count);
    if (c.count) {
      EXPECT_EQ(type(0), c.first_type);
    }
    RgRobotPassTime(robot, kDt);
    EXPECT_EQ(queued(), 0u) << "emptied every frame";
    RgRobotSetSpec(robot, &stats);  // life back
    // Longer than the 10 seconds at which damage stiffness is capped, so one step outlasts
    // whatever a case caused.
    RgRobotPassTime(robot, 20.0f);  // any damage status over by the next frame
    RgRobotPassTime(robot, kDt);
    ASSERT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_MOVING);
  }
}

TEST_F(RgRobotTest, OnlyTheDamageOfAFrameRuns) {
  RgRobotAccelarate(robot, &kAhead);
  RgRobotGiveDamage(robot, &kAhead, 0, 5.0f);
  RgRobotPassTime(robot, kDt);
  // The argument is a bit number, not a mask. In these tests 0 is accelerate, 1 turn, 6 break, 7
  // damage, weak damage included, and 10 a body hit.
  EXPECT_TRUE(RgRobotIsAcceptedCommand(robot, 7));
  EXPECT_FALSE(RgRobotIsAcceptedCommand(robot, 0)) << "no acceleration";
  EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_DAMAGE);
  EXPECT_FLOAT_EQ(RgRobotGetLife(robot), 995.0f);
  EXPECT_FLOAT_EQ(vel().z, 0.0f);
  EXPECT_TRUE(RgRobotGetStatusFlags(robot) & 16) << "every frame of damage";
}

TEST_F(RgRobotTest, AcceleratingAndTurningInMoving) {
  RgRobotAccelarate(robot, &kAhead);
  RgRobotAccelarateRotate(robot, -0.5f);
  // A later turn of 0 does not cancel the earlier one: the rotation velocity checked below is
  // still negative.
  RgRobotAccelarateRotate(robot, 0.0f);
  RgRobotPassTime(robot, kDt);
  EXPECT_TRUE(RgRobotIsAcceptedCommand(robot, 0));
  EXPECT_TRUE(RgRobotIsAcceptedCommand(robot, 1));
  EXPECT_TRUE(RgRobotIsAcceptedCommand(robot, 33)) << "bit taken modulo 32";
  // Force 10 on weight 2 for one frame.
  EXPECT_NEAR(vel().z, 5.0f * kDt, 1e-5f);
  EXPECT_LT(geom->m_fRotVel, 0.0f);
  EXPECT_EQ(robot->m_pBody->m_uCmdBits, 0x3u);
}

TEST_F(RgRobotTest, ADeadRobotIgnoresItsCommandsButEmptiesItsQueue) {
  RgRobotGiveDamage(robot, &kAhead, 0, 5000.0f);
  RgRobotPassTime(robot, kDt);
  EXPECT_TRUE(RgRobotIsDead(robot));
  EXPECT_FLOAT_EQ(RgRobotGetLife(robot), 0.0f) << "not below 0";
  // The same kind of hit puts a living robot in Damage, so death has to win over the damage status
  // within the frame.
  EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_MOVING) << "the dead are put in Moving";
  EXPECT_EQ(robot->m_nDeathPhase, 1);
  // Death does not stop commands from being queued; they are thrown away when the frame passes.
  // Without that the queue would fill up over the frames.
  for (int frame = 0; frame < 3; ++frame) {
    RgRobotAccelarate(robot, &kAhead);
    RgRobotBreak(robot);
    EXPECT_EQ(queued(), 2u);
    RgRobotPassTime(robot, kDt);
    EXPECT_EQ(queued(), 0u);
    EXPECT_FLOAT_EQ(vel().z, 0.0f);
    EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_MOVING);
  }
  // Five seconds take about 50 of these steps. The limit of 200 makes a phase that never advances
  // fail the check below instead of hanging the test.
  for (int frame = 0; frame < 200 && robot->m_nDeathPhase == 1; ++frame) RgRobotPassTime(robot, 0.1f);
  EXPECT_EQ(robot->m_nDeathPhase, 2) << "five seconds of explosion";
}

// Steps of 0.125 s put the 0.3 s limit between the second frame, at 0.25, and the third, at 0.375.
TEST_F(RgRobotTest, BreakSlowsToThreeTenthsAndReturnsToMovingAfterThreeTenthsOfASecond) {
  vel(vec(10, 0, -20));
  geom->m_fRotVel = 1.0f;
  RgRobotBreak(robot);
  RgRobotPassTime(robot, 0.125f);
  EXPECT_TRUE(RgRobotIsAcceptedCommand(robot, 6));
  EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_BREAKING);
  EXPECT_NEAR(vel().x, 3.0f, 1e-4f);
  EXPECT_NEAR(vel().z, -6.0f, 1e-4f);
  EXPECT_NEAR(geom->m_fRotVel, 0.3f, 1e-5f);
  RgRobotAccelarate(robot, &kAhead);
  RgRobotPassTime(robot, 0.125f);
  EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_BREAKING) << "0.05 s left";
  EXPECT_FALSE(RgRobotIsAcceptedCommand(robot, 0)) << "no acceleration while breaking";
  RgRobotPassTime(robot, 0.125f);
  EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_MOVING);
}

struct StiffCase {
  const char *name;
  std::function<void(RgRobot *)> hit;
  f32 stiff;
};

// Stiffness is damage times m_fDamageStiffTime, held between 0.1 and 10 seconds; a body hit
// bypasses that formula.
const StiffCase kStiff[] = {
    {"5 x 0.01 below 0.1 gives 0.1", [](RgRobot *r) { RgRobotGiveDamage(r, &kAhead, 0, 5.0f); }, 0.1f},
    {"50 x 0.01 gives 0.5", [](RgRobot *r) { RgRobotGiveDamage(r, &kAhead, 1, 50.0f); }, 0.5f},
    {"2000 x 0.01 above 10 gives 10", [](RgRobot *r) { RgRobotGiveDamage(r, &kAhead, 0, 2000.0f); }, 10.0f},
    {"a body hit always 0.5",
     [](RgRobot *r) {
       const ZrgVector at = {0, 0, 1, 1};
       // By the formula 900 damage would give 9 seconds, so a result of 0.5 cannot come from
       // scaling.
       RgRobotHitByBody(r, &at, &kAhead, 900.0f, 0.0f);
     },
     0.5f},
};

TEST_F(RgRobotTest, DamageStiffnessIsClamped) {
  for (const StiffCase &c : kStiff) {
    SCOPED_TRACE(c.name);
    // Enough life to survive the 2000 damage case; a dead robot would be put in Moving and never
    // show its stiffness.
    stats.m_fLife = 1e6f;
    RgRobotSetSpec(robot, &stats);
    c.hit(robot);
    RgRobotPassTime(robot, kDt);
    ASSERT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_DAMAGE);
    EXPECT_NEAR(robot->m_pStatus->m_aWork[0].f, c.stiff, 1e-5f);
    // Brings the total to 0.01 s short of the stiffness. For 0.1 that is 0.033 + 0.057 = 0.09, and
    // the next step of 0.02 reaches 0.11.
    RgRobotPassTime(robot, c.stiff - kDt - 0.01f);
    EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_DAMAGE) << "still stiff";
    RgRobotPassTime(robot, 0.02f);
    // The status change may need one more frame after the time has run out.
    RgRobotPassTime(robot, kDt);
    EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_MOVING);
  }
}

TEST_F(RgRobotTest, ABodyHitPushesAlongItsDirectionAndLeavesAnEscapeByDash) {
  const ZrgVector at = {0, 0, 1, 1}, dir = {3, 0, 4, 0};
  RgRobotHitByBody(robot, &at, &dir, 10.0f, 60.0f);
  RgRobotPassTime(robot, kDt);
  EXPECT_TRUE(RgRobotIsAcceptedCommand(robot, 10));
  EXPECT_FLOAT_EQ(RgRobotGetLife(robot), 990.0f);
  // 60 along (0.6, 0, 0.8) on weight 2 for one frame.
  EXPECT_NEAR(vel().x, 18.0f * kDt, 1e-4f);
  EXPECT_NEAR(vel().z, 24.0f * kDt, 1e-4f);
  EXPECT_EQ(robot->m_pStatus->m_aWork[1].n, 1) << "dash escape";
  // Only two frames, about 0.07 s, of the 0.5 s stiffness have passed by the end of this hit's
  // frame.
  RgRobotHitByBody(robot, &at, &dir, 10.0f, 60.0f);
  RgRobotPassTime(robot, kDt);
  EXPECT_FLOAT_EQ(RgRobotGetLife(robot), 990.0f) << "a body hit while stiff is ignored";
}

// Weak damage takes life at once but causes the Damage status only when the running sum reaches
// the limit, here 10. The sum then goes back to 0.
TEST_F(RgRobotTest, TwoWeakHitsFarApartStillAddUp) {
  RgRobotGiveWeakDamage(robot, &kAhead, 6.0f, 10.0f, 0.5f, 1.0f, 0.5f);
  RgRobotPassTime(robot, kDt);
  EXPECT_TRUE(RgRobotIsAcceptedCommand(robot, 7));
  EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_MOVING);
  EXPECT_FLOAT_EQ(robot->m_pBody->m_fWeakSum, 6.0f);
  RgRobotPassTime(robot, kDt);
  EXPECT_TRUE(RgRobotGetStatusFlags(robot) & 16) << "slowed down";
  // Ten seconds go by: the slow-down expires, but the sum of 6 must not.
  for (int i = 0; i < 100; ++i) RgRobotPassTime(robot, 0.1f);
  EXPECT_FALSE(RgRobotGetStatusFlags(robot) & 16) << "slow-down over";
  RgRobotGiveWeakDamage(robot, &kAhead, 6.0f, 10.0f, 0.5f, 1.0f, 0.5f);
  RgRobotPassTime(robot, kDt);
  EXPECT_EQ(RgRobotGetStatusID(robot), RG_ROBOT_STATUS_DAMAGE) << "6 + 6 reached 10";
  EXPECT_FLOAT_EQ(robot->m_pBody->m_fWeakSum, 0.0f);
  EXPECT_FLOAT_EQ(robot->m_pBody->m_fWeakWindow, 0.0f);
  // Taken from the sum, 12 x 0.01. The second hit alone would give 0.06, raised to the minimum of
  // 0.1.
  EXPECT_NEAR(robot->m_pStatus->m_aWork[0].f, 0.12f, 1e-5f) << "the sum's stiffness";
  EXPECT_FLOAT_EQ(RgRobotGetLife(robot), 988.0f);
}

TEST_F(RgRobotTest, TurningIsHalvedAtFullSpeedFullAtRestAndUnlimitedWhileHoming) {
  RgRobotPassTime(robot, kDt);
  EXPECT_NEAR(geom->m_fMaxRotVel, 2.0f, 1e-5f) << "at rest";
  vel(vec(15, 0, 0));
  RgRobotPassTime(robot, kDt);
  EXPECT_NEAR(geom->m_fMaxRotVel, 1.0f, 1e-4f) << "full speed: half";
  // Speed 7.5 of 15 already gives the halved rate, so the limit does not fall evenly up to full
  // speed, which would give 1.5 here.
  vel(vec(0, 0, 7.5f));
  RgRobotPassTime(robot, kDt);
  EXPECT_NEAR(geom->m_fMaxRotVel, 1.0f, 1e-4f) << "half speed: t = 0.5";
  robot->m_pBody->m_inHoming.m_nState = 1;
  robot->m_pBody->m_inHoming.m_fRest = 1.0f;
  RgRobotPassTime(robot, kDt);
  EXPECT_FLOAT_EQ(geom->m_fMaxRotVel, 1e8f);
  // Homing has to be off again, or its huge limit would hide the result of the next check.
  robot->m_pBody->m_inHoming.m_nState = 0;
  // Changed without another RgRobotSetSpec: the robot sees it because it reads this same record.
  // The move speed becomes 10 x 0 / 2 = 0.
  stats.m_fMoveSpdMax = 0.0f;
  RgRobotPassTime(robot, kDt);
  EXPECT_FLOAT_EQ(geom->m_fMaxRotVel, 2.0f) << "no move speed: the full rate, no division";
  // Compares the text of the failed condition, so rewording that check in the robot code breaks
  // this line.
  EXPECT_STREQ(rg_report_last(), "fBaseSpeed > RG_FCONST(0.0)");
}

TEST_F(RgRobotTest, BodyFlagsOnOneRobotTellTheOther) {
  RgRobot *other = CreateRgRobot();
  ASSERT_NE(other, nullptr);
  RgRobotSetSpec(other, &stats);
  // The handler receives only geoms; their parents lead it to the robots whose flags and queues it
  // uses.
  RgGeomSetParent(&geom->m_inBall.m_inPoint.m_inGeom, robot);
  RgGeomSetParent(&RgRobotGetGeom(other)->m_inBall.m_inPoint.m_inGeom, other);
  // Contact point, normal and the geom that was hit. The normal is deliberately not of length 1:
  // the commands carry 0.5 unchanged apart from its sign.
  RgGeomColiInfo info = {{1, 2, 3, 1}, {0.5f, 0, 0, 0}, &RgRobotGetGeom(other)->m_inBall.m_inPoint.m_inGeom};
  robot->m_nStatusFlags = 0x400 | 0x100;
  RgHandlerRobotVsRobot(&geom->m_inBall.m_inPoint.m_inGeom, &info);
  ASSERT_EQ(other->m_pQueue->m_uNum, 2u) << "damage and push";
  EXPECT_EQ(robot->m_pQueue->m_uNum, 0u);
  // These refer to slots inside the other robot's queue, so they are read before that queue is
  // emptied and used again.
  const RgRobotCmd &d = other->m_pQueue->m_aCmd[0], &p = other->m_pQueue->m_aCmd[1];
  EXPECT_FLOAT_EQ(d.m_aVal[0].f, 7.0f);
  EXPECT_FLOAT_EQ(d.m_aVal[1].f, 600000.0f);
  EXPECT_FLOAT_EQ(d.m_avVec[0].x, -0.5f) << "the normal turned toward the other";
  EXPECT_FLOAT_EQ(d.m_avVec[1].z, 3.0f) << "the contact";
  EXPECT_FLOAT_EQ(p.m_aVal[0].f, 0.0f);
  EXPECT_FLOAT_EQ(p.m_aVal[1].f, 3000000.0f);
  // No frame passes in this test, so the queue is emptied by hand; otherwise the final check for 0
  // would count the first call's commands.
  other->m_pQueue->m_uNum = 0;
  // The same flags on the robot told: it hears only the damage.
  robot->m_nStatusFlags = 0;
  other->m_nStatusFlags = 0x400 | 0x100;
  RgHandlerRobotVsRobot(&geom->m_inBall.m_inPoint.m_inGeom, &info);
  ASSERT_EQ(robot->m_pQueue->m_uNum, 1u);
  EXPECT_FLOAT_EQ(robot->m_pQueue->m_aCmd[0].m_aVal[1].f, 600000.0f);
  EXPECT_FLOAT_EQ(robot->m_pQueue->m_aCmd[0].m_avVec[0].x, 0.5f);
  EXPECT_EQ(other->m_pQueue->m_uNum, 0u);
  // The fixture disposes only its own robot, so this one must go while the heaps still exist.
  DisposeRgRobot(other);
}

}  // namespace
