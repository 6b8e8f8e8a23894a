// Steering and motion choice on a robot body.
#include "game1/robot/rg_robot_subcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game1/robot/rg_geom_robot.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Checks steering and motion choice through a table of small cases, each run on a robot body of
// its own. The loop at the end clears the reports, creates the body, runs the case and frees the
// body, so a case can count reports from zero and leaves no velocity or force to the next.
// Headings are in radians, with 0 along +z and pi/2 along +x, which makes (sin h, 0, cos h) the
// direction of heading h.
constexpr f32 kPi = 3.14159265358979f;

ZrgVector vec(f32 x, f32 y, f32 z, f32 w = 0.0f) { return {x, y, z, w}; }

struct SubconCase {
  const char *name;
  std::function<void(RgGeomRobot *)> run;
};

// Heading and velocity are set separately, so a case can have the body move against the way it
// faces.
void facing(RgGeomRobot *g, f32 heading, ZrgVector vel) {
  RgGeomRobotSetRotate(g, heading);
  RgGeomPointSetVel(&g->m_inBall.m_inPoint, &vel);
}

const SubconCase kCases[] = {
    {"advance motion: ahead 1, back 5, dashing 11 and 15, whatever the facing",
     [](RgGeomRobot *g) {
       for (f32 h : {0.0f, 1.0f, -2.5f}) {
         facing(g, h, vec(std::sin(h) * 9, 0, std::cos(h) * 9));
         EXPECT_EQ(RgRobSubGetAdvanceMot(g, 0), 1);
         EXPECT_EQ(RgRobSubGetAdvanceMot(g, 1), 11);
         facing(g, h, vec(-std::sin(h) * 9, 0, -std::cos(h) * 9));
         EXPECT_EQ(RgRobSubGetAdvanceMot(g, 0), 5);
         EXPECT_EQ(RgRobSubGetAdvanceMot(g, 1), 15);
       }
     }},
    {"damage direction 0, pi/2, pi against the facing gives 23, 24, 25; -pi/2 gives 26",
     [](RgGeomRobot *g) {
       RgGeomRobotSetRotate(g, 0.5f);
       const s32 want[] = {23, 24, 25, 26};
       const f32 rel[] = {0.0f, kPi / 2, kPi, -kPi / 2};
       for (int i = 0; i < 4; ++i) {
         // The direction is built from the facing of 0.5 plus the relative angle: for pi/2 that is
         // heading 2.07, which must give 24.
         const ZrgVector d = vec(std::sin(0.5f + rel[i]), 0, std::cos(0.5f + rel[i]));
         EXPECT_EQ(RgRobSubGetDamageMotion(g, &d), want[i]) << rel[i];
       }
       EXPECT_EQ(rg_report_count(), 0);
     }},
    {"a damage direction with no side is reported and plays 23",
     [](RgGeomRobot *g) {
       // Comparisons with NaN are false, so an angle made from it falls on no side.
       const ZrgVector d = vec(std::nanf(""), 0, 1);
       EXPECT_EQ(RgRobSubGetDamageMotion(g, &d), 23);
       EXPECT_STREQ(rg_report_last(), "unknown damage dir -1");
     }},
    {"roll motion follows the sign of the turning force",
     [](RgGeomRobot *g) {
       EXPECT_EQ(RgRobSubGetRollMotion(g), -1);
       RgGeomRobotAddRotForce(g, -3.0f);
       EXPECT_EQ(RgRobSubGetRollMotion(g), 9);
       // Forces add up: -3 and then +5 leave +2, so the sign changes and the motion goes from 9 to
       // 10.
       RgGeomRobotAddRotForce(g, 5.0f);
       EXPECT_EQ(RgRobSubGetRollMotion(g), 10);
     }},
    {"a target exactly behind turns at min(pi / dt, rate); a small error within the frame",
     [](RgGeomRobot *g) {
       const ZrgVector behind = vec(0, 0, -10, 1);
       // The return value is the angle still to turn, here pi. Covering it in 1/30 s takes a speed
       // of about 94.2, so a rate of 4 limits the turn and a rate of 1000 does not. Either way
       // round is right for a target straight behind, hence the fabs.
       EXPECT_NEAR(std::fabs(RgRobSubTargetting(g, &behind, 4.0f, 1.0f / 30)), kPi, 1e-5f);
       EXPECT_NEAR(std::fabs(g->m_fRotVel), 4.0f, 1e-5f);
       EXPECT_NEAR(std::fabs(RgRobSubTargetting(g, &behind, 1000.0f, 1.0f / 30)), kPi, 1e-5f);
       EXPECT_NEAR(std::fabs(g->m_fRotVel), kPi * 30, 1e-3f);
       const ZrgVector left = vec(-std::sin(0.1f) * 10, 0, std::cos(0.1f) * 10, 1);
       // An error of -0.1 spread over 0.5 s needs a speed of -0.2, far below the limit of 100.
       EXPECT_NEAR(RgRobSubTargetting(g, &left, 100.0f, 0.5f), -0.1f, 1e-5f);
       EXPECT_NEAR(g->m_fRotVel, -0.2f, 1e-5f);
     }},
    {"with no frame time the turn is at the full rate, never a division by zero",
     [](RgGeomRobot *g) {
       const ZrgVector right = vec(10, 0, 10, 1);
       // With a frame time of zero or less the speed is the rate itself, with the sign of the
       // error: the target lies pi/4 toward +x, so +6.
       RgRobSubTargetting(g, &right, 6.0f, 0.0f);
       EXPECT_FLOAT_EQ(g->m_fRotVel, 6.0f);
       RgRobSubTargetting(g, &right, 6.0f, -1.0f);
       EXPECT_FLOAT_EQ(g->m_fRotVel, 6.0f);
     }},
    {"homing without a target does nothing",
     [](RgGeomRobot *g) {
       g->m_fRotVel = 2.0f;
       EXPECT_FLOAT_EQ(RgRobSubHoming(g, nullptr, 5.0f, 0.1f), 0.0f);
       EXPECT_FLOAT_EQ(g->m_fRotVel, 2.0f);
     }},
    {"accelerate pushes along the unit direction; break scales both velocities",
     [](RgGeomRobot *g) {
       const ZrgVector d = vec(3, 0, 4);
       // (3, 0, 4) has length 5, so its unit vector (0.6, 0, 0.8) times 10 gives the force (6, 0,
       // 8).
       RgRobSubAcceralate(g, &d, 10.0f);
       EXPECT_NEAR(g->m_inBall.m_inPoint.m_vForce.x, 6.0f, 1e-5f);
       EXPECT_NEAR(g->m_inBall.m_inPoint.m_vForce.z, 8.0f, 1e-5f);
       facing(g, 0, vec(10, 2, -5));
       g->m_fRotVel = 1.0f;
       // The first factor scales the whole velocity, height included, so 2 becomes 0.6; the second
       // scales the turning speed.
       RgRobSubBreak(g, 0.3f, 0.5f);
       EXPECT_NEAR(g->m_inBall.m_inPoint.m_vVel.x, 3.0f, 1e-5f);
       EXPECT_NEAR(g->m_inBall.m_inPoint.m_vVel.y, 0.6f, 1e-5f);
       EXPECT_NEAR(g->m_inBall.m_inPoint.m_vVel.z, -1.5f, 1e-5f);
       EXPECT_NEAR(g->m_fRotVel, 0.5f, 1e-6f);
     }},
    {"facing a direction, but not a vertical one",
     [](RgGeomRobot *g) {
       const ZrgVector d = vec(1, 0, 0), up = vec(0, 5, 0);
       RgRobSubDirTo(g, &d);
       EXPECT_NEAR(RgGeomRobotGetRotate(g), kPi / 2, 1e-5f);
       // A vertical direction has no heading, so the pi/2 from the call before must remain.
       RgRobSubDirTo(g, &up);
       EXPECT_NEAR(RgGeomRobotGetRotate(g), kPi / 2, 1e-5f);
     }},
};

class RgRobotSubconTest : public robot_rig::RobotHeaps {};

TEST_F(RgRobotSubconTest, Cases) {
  for (const SubconCase &c : kCases) {
    SCOPED_TRACE(c.name);
    rg_report_reset_for_tests();
    RgGeomRobot *g = CreateRgGeomRobot();
    ASSERT_NE(g, nullptr);
    c.run(g);
    // The cases use only EXPECT, so a failed check still comes back here and the body is freed.
    RgGeomFree(&g->m_inBall.m_inPoint.m_inGeom);
  }
}

}  // namespace
