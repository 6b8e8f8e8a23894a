// Geometry elements: the point step and the other kinds' own steps and
// fields.
#include "game1/robot/rg_geom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_poly.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_geom_tray.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Gravity of 60 over this step changes the vertical speed by 2, a number several rows below rely
// on.
constexpr f32 kDt = 1.0f / 30.0f;

class RgGeomTest : public robot_rig::RobotHeaps {
 protected:
  void SetUp() override {
    RobotHeaps::SetUp();
  }
};

// w defaults to 1 for positions; velocities, forces and directions pass 0 explicitly.
ZrgVector vec(f32 x, f32 y, f32 z, f32 w = 1.0f) { return {x, y, z, w}; }

// Compares x, y and z only, so a wrong w goes unnoticed here.
void expect_vec(const ZrgVector &v, f32 x, f32 y, f32 z, const char *what, f32 eps = 1e-5f) {
  EXPECT_NEAR(v.x, x, eps) << what;
  EXPECT_NEAR(v.y, y, eps) << what;
  EXPECT_NEAR(v.z, z, eps) << what;
}

TEST_F(RgGeomTest, TheHeadStartsActiveWithoutKindOrMethods) {
  RgGeomPoint *p = CreateRgGeomPoint(2.0f);
  ASSERT_NE(p, nullptr);
  RgGeom *g = &p->m_inGeom;
  EXPECT_EQ(RgGeomGetType(g), RG_GEOM_TYPE_POINT);
  EXPECT_EQ(RgGeomGetStatus(g), RG_GEOM_STATUS_ACTIVE);
  EXPECT_EQ(RgGeomGetParent(g), nullptr);
  EXPECT_FLOAT_EQ(RgGeomPointGetWeight(p), 2.0f);
  EXPECT_FLOAT_EQ(p->m_fMaxXYSpd, 100000000.0f);
  // SetStatus adds bits and ResetStatus clears them; neither replaces the whole word. Bit 0x01 is
  // set from the start: adding 0x06 gives 0x07, and clearing 0x02 leaves 0x05.
  RgGeomSetStatus(g, 0x06);
  RgGeomResetStatus(g, 0x02);
  EXPECT_EQ(RgGeomGetStatus(g), 0x05u);
  int owner;
  RgGeomSetParent(g, &owner);
  EXPECT_EQ(RgGeomGetParent(g), &owner);
  // Static because the method is a lambda without captures and can't reach a local. It is set to 0
  // by hand, since a static keeps its value if the test is repeated in one process.
  static int destructed;
  destructed = 0;
  RgGeomSetDestructMethod(g, [](RgGeom *) { ++destructed; });
  RgGeomFree(g);
  EXPECT_EQ(destructed, 1);
  EXPECT_FLOAT_EQ(RgGetFrameTime(), 0.033333335f);
  EXPECT_FLOAT_EQ(RgGetGeomGravity(), 60.0f);
  // A null element is reported and refused.
  const int before = rg_report_count();
  // Each of the two null calls adds one report; the status getter also has to return something and
  // gives 0.
  RgGeomPassTime(nullptr, kDt);
  EXPECT_EQ(RgGeomGetStatus(nullptr), 0u);
  EXPECT_EQ(rg_report_count(), before + 2);
  EXPECT_STREQ(rg_report_last(), "pGeom != NIL");
}

// The point mass's rules, one row each: a set-up, steps, and what must hold.
struct PointCase {
  // The row receives a new point of weight 2 and must leave it alive: PointMassRules frees it
  // after run() returns.
  const char *name;
  std::function<void(RgGeomPoint *)> run;
};

const PointCase kPointCases[] = {
    {"an inactive point keeps position, velocity and force, but its event flag clears",
     [](RgGeomPoint *p) {
       const ZrgVector pos = vec(1, 2, 3), vel = vec(4, 5, 6, 0), f = vec(7, 8, 9, 0);
       RgGeomPointSetPos(p, &pos);
       RgGeomPointSetVel(p, &vel);
       RgGeomPointAddForce(p, &f);
       // Gravity is switched on so that an unchanged velocity really shows the step was skipped,
       // and not just that nothing acted on the point.
       RgGeomSetStatus(&p->m_inGeom, RG_GEOM_STATUS_GRAVITY);
       RgGeomResetStatus(&p->m_inGeom, RG_GEOM_STATUS_ACTIVE);
       RgGeomSetEventFlag(&p->m_inGeom);
       RgGeomPassTime(&p->m_inGeom, kDt);
       EXPECT_EQ(RgGeomGetEventFlag(&p->m_inGeom), 0);
       expect_vec(p->m_vPos, 1, 2, 3, "position");
       expect_vec(p->m_vVel, 4, 5, 6, "velocity");
       expect_vec(p->m_vForce, 7, 8, 9, "force");
     }},
    {"a force added while inactive is applied whole at the first active step",
     [](RgGeomPoint *p) {
       RgGeomResetStatus(&p->m_inGeom, RG_GEOM_STATUS_ACTIVE);
       const ZrgVector f = vec(60, 0, -30, 0);
       // Inactive steps neither use nor clear the force, so the two calls add up to (120, 0, -60)
       // and wait for the first active step.
       RgGeomPointAddForce(p, &f);
       RgGeomPassTime(&p->m_inGeom, kDt);
       RgGeomPointAddForce(p, &f);
       RgGeomPassTime(&p->m_inGeom, kDt);
       RgGeomSetStatus(&p->m_inGeom, RG_GEOM_STATUS_ACTIVE);
       RgGeomPassTime(&p->m_inGeom, kDt);
       // Weight 2: two forces of 60 over 1/30 s give 2 units a second.
       expect_vec(p->m_vVel, 2, 0, -1, "velocity");
       expect_vec(p->m_vForce, 0, 0, 0, "force cleared");
       // Velocity is updated before position, so the new speed already moves the point in this
       // step.
       expect_vec(p->m_vPos, 2 * kDt, 0, -kDt, "moved in the same step");
     }},
    {"max XY speed 5 cuts (6, 10, 8) to (3, 10 - 60 dt, 4), keeping its direction",
     [](RgGeomPoint *p) {
       // Despite its name the limit acts on x and z: sqrt(36 + 64) = 10 is twice the limit, so
       // both are halved. The vertical speed is left out of it and only loses gravity's 60 / 30 =
       // 2.
       RgGeomPointSetMaxXYSpd(p, 5.0f);
       RgGeomSetStatus(&p->m_inGeom, RG_GEOM_STATUS_GRAVITY);
       const ZrgVector vel = vec(6, 10, 8, 0);
       RgGeomPointSetVel(p, &vel);
       RgGeomPassTime(&p->m_inGeom, kDt);
       ZrgVector v;
       RgGeomPointGetVel(p, &v);
       expect_vec(v, 3, 10 - 60 * kDt, 4, "velocity");
       expect_vec(p->m_vPos, 3 * kDt, (10 - 60 * kDt) * kDt, 4 * kDt, "moved by the cut velocity");
     }},
    {"max XY speed 0 or below stores 1.0",
     [](RgGeomPoint *p) {
       RgGeomPointSetMaxXYSpd(p, 0.0f);
       EXPECT_FLOAT_EQ(p->m_fMaxXYSpd, 1.0f);
       RgGeomPointSetMaxXYSpd(p, -3.0f);
       EXPECT_FLOAT_EQ(p->m_fMaxXYSpd, 1.0f);
       const ZrgVector vel = vec(0, 0, 4, 0);
       RgGeomPointSetVel(p, &vel);
       RgGeomPassTime(&p->m_inGeom, kDt);
       // The stored 1.0 is a working limit: the speed of 4 comes down to 1. A caller passing 0
       // therefore slows the point instead of freeing it from the limit.
       EXPECT_NEAR(RgGeomPointGetSpeed(p), 1.0f, 1e-6f) << "a limit of 1, not none";
     }},
    {"after SetPos the previous position is the new one; after MovePos it keeps the old",
     [](RgGeomPoint *p) {
       const ZrgVector a = vec(1, 1, 1), b = vec(5, 0, -2), c = vec(7, 7, 7);
       ZrgVector old;
       RgGeomPointSetPos(p, &a);
       __RgGeomPointGetOldPos(p, &old, "t", 1);
       expect_vec(old, 1, 1, 1, "teleported");
       RgGeomPointMovePos(p, &b);
       __RgGeomPointGetOldPos(p, &old, "t", 1);
       expect_vec(old, 1, 1, 1, "moved: sweep from the old place");
       ZrgVector pos;
       __RgGeomPointGetPos(p, &pos, "t", 1);
       expect_vec(pos, 5, 0, -2, "position");
       // The velocity is zero, so the step leaves the position alone and its one visible effect is
       // copying the current position to the previous one.
       RgGeomPassTime(&p->m_inGeom, kDt);
       __RgGeomPointGetOldPos(p, &old, "t", 1);
       expect_vec(old, 5, 0, -2, "the step copies it first");
       RgGeomPointMovePos(p, &c);
       // Ends a sweep without moving the point: the previous position is set to the current one.
       RgGeomPointResetPos(p);
       __RgGeomPointGetOldPos(p, &old, "t", 1);
       expect_vec(old, 7, 7, 7, "reset");
     }},
    {"move resistance 30 at dt 1/30 stops horizontal motion in one step",
     [](RgGeomPoint *p) {
       RgGeomSetStatus(&p->m_inGeom, RG_GEOM_STATUS_MOVE_RESIST);
       // The horizontal speed is multiplied by 1 - resistance * dt, here 1 - 30 / 30 = 0. Damping
       // comes after the move, so the point still travels one full step at its old speed.
       RgGeomPointSetMoveResist(p, 30.0f);
       const ZrgVector vel = vec(3, 2, -6, 0);
       RgGeomPointSetVel(p, &vel);
       RgGeomPassTime(&p->m_inGeom, kDt);
       expect_vec(p->m_vVel, 0, 2, 0, "vertical kept");
       expect_vec(p->m_vPos, 3 * kDt, 2 * kDt, -6 * kDt, "moved before the damping");
     }},
    {"move resistance above 30 reverses horizontal motion",
     [](RgGeomPoint *p) {
       RgGeomSetStatus(&p->m_inGeom, RG_GEOM_STATUS_MOVE_RESIST);
       // The factor is 1 - 60 / 30 = -1 and is not held at 0. Resistance above 1 / dt turns the
       // motion round, so the usable range depends on the step length.
       RgGeomPointSetMoveResist(p, 60.0f);
       EXPECT_FLOAT_EQ(RgGeomPointGetMoveResist(p), 60.0f);
       const ZrgVector vel = vec(3, 0, -6, 0);
       RgGeomPointSetVel(p, &vel);
       RgGeomPassTime(&p->m_inGeom, kDt);
       expect_vec(p->m_vVel, -3, 0, 6, "reversed");
     }},
    {"weight 0 is reported and the step uses the kept weight",
     [](RgGeomPoint *p) {
       const int before = rg_report_count();
       // Both calls are refused and the weight of 2 stays, so the step never divides by zero: 60 /
       // 2 / 30 = 1.
       RgGeomPointSetWeight(p, 0.0f);
       RgGeomPointSetWeight(p, -1.0f);
       EXPECT_EQ(rg_report_count(), before + 2);
       EXPECT_STREQ(rg_report_last(), "fWeight > RG_FCONST(0.0)");
       EXPECT_FLOAT_EQ(RgGeomPointGetWeight(p), 2.0f);
       const ZrgVector f = vec(0, 0, 60, 0);
       RgGeomPointAddForce(p, &f);
       RgGeomPassTime(&p->m_inGeom, kDt);
       expect_vec(p->m_vVel, 0, 0, 1, "divided by 2");
       // Lives on the stack and is only initialised, so it is not passed to RgGeomFree. Init has
       // no earlier weight to keep and falls back to 1.0.
       RgGeomPoint q;
       InitRgGeomPoint(&q, 0.0f);
       EXPECT_FLOAT_EQ(q.m_fWeight, 1.0f) << "init keeps 1.0";
     }},
    {"a non-finite force leaves the state as it was, told once",
     [](RgGeomPoint *p) {
       const ZrgVector pos = vec(1, 2, 3), vel = vec(1, 0, 0, 0);
       RgGeomPointSetPos(p, &pos);
       RgGeomPointSetVel(p, &vel);
       // Without a guard, infinity would spread from the force into velocity and position and stay
       // there in later steps.
       const ZrgVector f = vec(std::numeric_limits<f32>::infinity(), 0, 0, 0);
       const int before = rg_report_count();
       for (int i = 0; i < 2; ++i) {
         RgGeomPointAddForce(p, &f);
         RgGeomPassTime(&p->m_inGeom, kDt);
       }
       // Two bad steps but one report: the second is dropped silently, so a fault repeated each
       // frame doesn't flood the reports.
       EXPECT_EQ(rg_report_count(), before + 1);
       expect_vec(p->m_vPos, 1, 2, 3, "position");
       expect_vec(p->m_vVel, 1, 0, 0, "velocity");
       expect_vec(p->m_vForce, 0, 0, 0, "the bad force is gone");
       // The bad force was cleared with the step it spoiled, so the kept velocity of 1 moves the
       // point on by dt.
       RgGeomPassTime(&p->m_inGeom, kDt);
       expect_vec(p->m_vPos, 1 + kDt, 2, 3, "steps on after it");
     }},
};

TEST_F(RgGeomTest, PointMassRules) {
  for (const PointCase &c : kPointCases) {
    SCOPED_TRACE(c.name);
    RgGeomPoint *p = CreateRgGeomPoint(2.0f);
    ASSERT_NE(p, nullptr);
    c.run(p);
    RgGeomFree(&p->m_inGeom);
  }
}

// The kinds beyond the point, one row each.
struct KindCase {
  // Unlike the point rows, these get no element: each creates what it needs and frees it before
  // returning.
  const char *name;
  std::function<void()> run;
};

const KindCase kKindCases[] = {
    {"a turning force with weight 2 and dt 1/30 changes the turning speed by force / 60",
     [] {
       RgGeomRobot *r = CreateRgGeomRobot();
       RgGeomPointSetWeight(&r->m_inBall.m_inPoint, 2.0f);
       // A new body has turning resistance switched on, which would damp the speed in the same
       // step and hide the value under test.
       RgGeomResetStatus(&r->m_inBall.m_inPoint.m_inGeom, RG_GEOM_STATUS_ROT_RESIST);
       RgGeomRobotSetRotVel(r, 1.0f);
       RgGeomRobotAddRotForce(r, 3.0f);
       RgGeomRobotAddRotForce(r, 3.0f);
       EXPECT_FLOAT_EQ(RgGeomRobotGetRotForce(r), 6.0f);
       RgGeomPassTime(&r->m_inBall.m_inPoint.m_inGeom, kDt);
       // The two forces add to 6; over weight 2 and 1/30 s that gives 6 / 2 / 30 = 0.1 on top of
       // the starting speed.
       EXPECT_NEAR(RgGeomRobotGetRotVel(r), 1.0f + 6.0f / 60.0f, 1e-6f);
       EXPECT_FLOAT_EQ(RgGeomRobotGetRotForce(r), 0.0f);
       RgGeomFree(&r->m_inBall.m_inPoint.m_inGeom);
     }},
    {"turning speed 10 with limit 3 gives 3, -10 gives -3",
     [] {
       RgGeomRobot *r = CreateRgGeomRobot();
       RgGeomResetStatus(&r->m_inBall.m_inPoint.m_inGeom, RG_GEOM_STATUS_ROT_RESIST);
       RgGeomRobotSetMaxRotVel(r, 3.0f);
       // Both signs are tried because the limit is on the amount of turning: a check against the
       // upper bound alone would let -10 through.
       for (f32 v : {10.0f, -10.0f}) {
         RgGeomRobotSetRotVel(r, v);
         RgGeomPassTime(&r->m_inBall.m_inPoint.m_inGeom, kDt);
         EXPECT_FLOAT_EQ(RgGeomRobotGetRotVel(r), v > 0 ? 3.0f : -3.0f);
       }
       RgGeomFree(&r->m_inBall.m_inPoint.m_inGeom);
     }},
    {"headings wrap into -pi..pi",
     [] {
       RgGeomRobot *r = CreateRgGeomRobot();
       RgGeomResetStatus(&r->m_inBall.m_inPoint.m_inGeom, RG_GEOM_STATUS_ROT_RESIST);
       RgGeomRobotSetRotate(r, 3.1f);
       // Dividing by dt makes one step turn exactly 0.2. 3.1 + 0.2 = 3.3 is beyond pi, so a full
       // turn is taken off and the heading becomes -2.983; the second half mirrors this from -3.1.
       RgGeomRobotSetRotVel(r, 0.2f / kDt);
       RgGeomPassTime(&r->m_inBall.m_inPoint.m_inGeom, kDt);
       EXPECT_NEAR(RgGeomRobotGetRotate(r), 3.3f - 6.2831855f, 1e-4f);
       EXPECT_NEAR(RgGeomRobotGetRotate(r), -2.983f, 1e-3f);
       RgGeomRobotSetRotate(r, -3.1f);
       RgGeomRobotSetRotVel(r, -0.2f / kDt);
       RgGeomPassTime(&r->m_inBall.m_inPoint.m_inGeom, kDt);
       EXPECT_NEAR(RgGeomRobotGetRotate(r), 2.983f, 1e-3f);
       RgGeomFree(&r->m_inBall.m_inPoint.m_inGeom);
     }},
    {"turning resistance damps the turning speed after the turn",
     [] {
       RgGeomRobot *r = CreateRgGeomRobot();
       // Resistance is left on here. The factor is 1 - 15 / 30 = 0.5, so the speed of 2 drops to
       // 1, while the heading has already turned with the full 2.
       RgGeomRobotSetRotResist(r, 15.0f);
       RgGeomRobotSetRotVel(r, 2.0f);
       RgGeomPassTime(&r->m_inBall.m_inPoint.m_inGeom, kDt);
       EXPECT_NEAR(RgGeomRobotGetRotate(r), 2.0f * kDt, 1e-6f);
       EXPECT_NEAR(RgGeomRobotGetRotVel(r), 1.0f, 1e-5f);
       RgGeomFree(&r->m_inBall.m_inPoint.m_inGeom);
     }},
    {"a new robot body is a ball of 1.5 with every switch on and falls at once",
     [] {
       RgGeomRobot *r = CreateRgGeomRobot();
       RgGeom *g = &r->m_inBall.m_inPoint.m_inGeom;
       EXPECT_EQ(RgGeomGetType(g), RG_GEOM_TYPE_ROBOT);
       EXPECT_EQ(RgGeomGetStatus(g), 0x1Fu);
       EXPECT_FLOAT_EQ(RgGeomBallGetRadius(&r->m_inBall), 1.5f);
       EXPECT_FLOAT_EQ(RgGeomPointGetWeight(&r->m_inBall.m_inPoint), 1.0f);
       EXPECT_FLOAT_EQ(r->m_fMaxRotVel, 100000000.0f);
       RgGeomPassTime(g, kDt);
       // One step of gravity, 60 / 30 = 2 downward, with no switch set by the caller. Code that
       // wants a body to hang still has to turn gravity off first.
       EXPECT_NEAR(r->m_inBall.m_inPoint.m_vVel.y, -2.0f, 1e-5f);
       EXPECT_LT(r->m_inBall.m_inPoint.m_vPos.y, 0.0f);
       RgGeomFree(g);
     }},
    {"a body's frame points its z axis away from its heading",
     [] {
       RgGeomRobot *r = CreateRgGeomRobot();
       const ZrgVector dir = vec(1, 0, 0, 0), pos = vec(4, 5, 6);
       RgGeomRobotSetDir(r, &dir);
       // A direction of +x gives a quarter turn, so headings are measured from +z towards +x.
       EXPECT_NEAR(RgGeomRobotGetRotate(r), 1.5707964f, 1e-6f);
       RgGeomPointSetPos(&r->m_inBall.m_inPoint, &pos);
       ZrgMatrix m;
       RgGeomRobotCalcLocal(r, &m);
       // Rows are the frame's x, y and z axes and then the position. The third row is (-1, 0, 0),
       // the opposite of the heading (1, 0, 0).
       const f32 want[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {4, 5, 6, 1}};
       for (int i = 0; i < 4; ++i)
         for (int j = 0; j < 4; ++j) EXPECT_NEAR(m.m[i][j], want[i][j], 1e-6f) << i << "," << j;
       RgGeomFree(&r->m_inBall.m_inPoint.m_inGeom);
     }},
    {"a ball steps as its point and keeps its radius",
     [] {
       RgGeomBall *b = CreateRgGeomBall(0.25f, 4.0f);
       EXPECT_EQ(RgGeomGetType(&b->m_inPoint.m_inGeom), RG_GEOM_TYPE_BALL);
       EXPECT_FLOAT_EQ(RgGeomBallGetRadius(b), 0.25f);
       RgGeomBallSetRadius(b, 2.0f);
       EXPECT_FLOAT_EQ(RgGeomBallGetRadius(b), 2.0f);
       const ZrgVector f = vec(120, 0, 0, 0);
       RgGeomPointAddForce(&b->m_inPoint, &f);
       RgGeomPassTime(&b->m_inPoint.m_inGeom, kDt);
       // 120 / 4 / 30 = 1: the second argument of the create call is the weight, the first the
       // radius.
       EXPECT_NEAR(b->m_inPoint.m_vVel.x, 1.0f, 1e-6f);
       EXPECT_FLOAT_EQ(b->m_inPoint.m_vVel.y, 0.0f) << "no gravity unless switched on";
       RgGeomFree(&b->m_inPoint.m_inGeom);
     }},
    {"tray sizes of 0 or below store 0; the placement keeps its inverse",
     [] {
       RgGeomTray *t = CreateRgGeomTray();
       EXPECT_EQ(RgGeomGetType(&t->m_inGeom), RG_GEOM_TYPE_TRAY);
       EXPECT_FLOAT_EQ(t->m_fHalfX, 100.0f);
       EXPECT_FLOAT_EQ(t->m_fHalfZ, 100.0f);
       // Each size is held at 0 on its own, so a negative value never reaches the stored half
       // size.
       RgGeomTraySetSize(t, 0.0f, -4.0f);
       EXPECT_FLOAT_EQ(t->m_fHalfX, 0.0f);
       EXPECT_FLOAT_EQ(t->m_fHalfZ, 0.0f);
       RgGeomTraySetSize(t, 3.0f, 7.0f);
       EXPECT_FLOAT_EQ(t->m_fHalfX, 3.0f);
       EXPECT_FLOAT_EQ(t->m_fHalfZ, 7.0f);
       ZrgMatrix m, back, prod;
       ZrgUnitMatrix(&m);
       ZrgRotMatrixY(&m, &m, 0.7f);
       m.m[3][0] = 2, m.m[3][1] = -1, m.m[3][2] = 9;
       RgGeomTraySetLocal(t, &m);
       RgGeomTrayGetLocal(t, &back);
       // Compared byte by byte: the placement has to come back exactly as given, not rebuilt from
       // its inverse.
       EXPECT_EQ(memcmp(&back, &m, sizeof m), 0);
       // SetLocal must refresh the inverse together with the placement. The product is the unit
       // matrix only within rounding, hence the tolerance.
       ZrgMulMatrix(&prod, &t->m_mInvLocal, &m);
       for (int i = 0; i < 4; ++i)
         for (int j = 0; j < 4; ++j) EXPECT_NEAR(prod.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
       RgGeomFree(&t->m_inGeom);
       RgGeomPillar *p = CreateRgGeomPillar();
       EXPECT_EQ(RgGeomGetType(&p->m_inGeom), RG_GEOM_TYPE_PILLAR);
       // A second init on a finished pillar must leave the kind as PILLAR, even though it shares
       // the tray's fields.
       InitRgGeomPillar(p);
       EXPECT_EQ(RgGeomGetType(&p->m_inGeom), RG_GEOM_TYPE_PILLAR);
       EXPECT_EQ(p->m_inGeom.m_pPassTime, nullptr) << "never moves by itself";
       RgGeomFree(&p->m_inGeom);
     }},
    {"a polygon element without an element gives the unit matrix",
     [] {
       ZrgMatrix m, unit;
       ZrgUnitMatrix(&unit);
       // Filled with a pattern first, so a getter that wrote nothing would be caught instead of
       // passing on leftover values.
       memset(&m, 0x55, sizeof m);
       RgGeomPolyGetLocal(nullptr, &m);
       EXPECT_EQ(memcmp(&m, &unit, sizeof m), 0);
       memset(&m, 0x55, sizeof m);
       RgGeomPolyGetInvLocal(nullptr, &m);
       EXPECT_EQ(memcmp(&m, &unit, sizeof m), 0);
       RgGeomPolySetLocal(nullptr, &unit);  // ignored
       RgGeomPoly *p = CreateRgGeomPoly();
       EXPECT_EQ(RgGeomGetType(&p->m_inGeom), RG_GEOM_TYPE_POLY);
       EXPECT_EQ(RgGeomPolyGetData(p), nullptr);
       // Not a real mesh, just an address. The row works because storing, returning and freeing
       // never look at what it points to; a ball or ray check on this element would.
       auto *mesh = (RgColiData *)&m;
       RgGeomPolySetColiData(p, mesh);
       EXPECT_EQ(RgGeomPolyGetData(p), mesh);
       ZrgMatrix place;
       ZrgUnitMatrix(&place);
       place.m[3][1] = 4;
       RgGeomPolySetLocal(p, &place);
       RgGeomPolyGetInvLocal(p, &m);
       EXPECT_FLOAT_EQ(m.m[3][1], -4.0f);
       RgGeomFree(&p->m_inGeom);
     }},
};

TEST_F(RgGeomTest, KindsStepAndKeepTheirFields) {
  for (const KindCase &c : kKindCases) {
    SCOPED_TRACE(c.name);
    c.run();
  }
}

TEST_F(RgGeomTest, ATrayOrPillarWithoutRoomIsNone) {
  // Fill the normal heap until a tray no longer fits.
  std::vector<void *> taken;
  while (void *b = RgHeapAlloc(InstanceOfRgHeap(), 16, "t", 1)) taken.push_back(b);
  // The loop above ends when even 16 bytes are refused, and each element needs more than that.
  // Create must then return null, which callers have to check, and not a half-built element.
  EXPECT_EQ(CreateRgGeomTray(), nullptr);
  EXPECT_EQ(CreateRgGeomPillar(), nullptr);
  EXPECT_EQ(CreateRgGeomPoint(1.0f), nullptr);
  EXPECT_EQ(CreateRgGeomRobot(), nullptr);
  // Gives the blocks back so that the heap isn't left full for what runs after this test.
  for (void *b : taken) RgHeapFree(InstanceOfRgHeap(), b, "t", 1);
}

}  // namespace
