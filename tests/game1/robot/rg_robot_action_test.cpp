// The robot's jump, dash and VR dash on the flat arena, frame by frame at
// 1/30 s.
#include "game1/robot/rg_robot_action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_robot_subcon.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_sound.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

constexpr f32 kDt = 1.0f / 30.0f;

void land(RgGeom *g, RgGeomColiInfo *info) { RgRobotHitBG((RgRobot *)RgGeomGetParent(g), &info->m_vNormal); }

// How many frames a timer set to t lasts when it falls by dt a frame: until
// it is below zero (strict) or down to zero (clamped).
int frames_below_zero(f32 t) {
  int n = 0;
  while (!(t < 0.0f)) {
    t -= kDt;
    ++n;
  }
  return n;
}
int frames_to_zero(f32 t) {
  int n = 0;
  while (t > 0.0f) {
    t -= kDt;
    if (t < 0.0f) t = 0.0f;
    ++n;
  }
  return n;
}

// One robot on the arena, its advance ball tested against the stage.
class RgRobotActionTest : public robot_rig::RobotArena {
 protected:
  void SetUp() override {
    RobotArena::SetUp();
    robot_rig::action_stats(&stats_, 1.0f);  // move speed 10, dash speed 30
    adv_group_ = CreateRgGeomGroup();
  }
  void TearDown() override {
    DisposeRgGeomGroup(adv_group_);
    RobotArena::TearDown();
    for (RgRobot *&r : robots_) r = nullptr;
  }
  RgRobot *robot(s32 dash_mode, f32 x = 0.0f, f32 y = 1.5f) {
    stats_.m_nDashMode = dash_mode;
    RgRobot *r = add_robot(0, x, y, 0.0f, land);
    RgGeomBall *adv = RgGeomGroupCreateBall(adv_group_, r);
    RgGeomBallSetRadius(adv, 0.3f);
    RgRobotSetAdvanceGeom(r, adv);
    const RgGeomGroupColiArg ahead = {adv_group_, RgHandlerRobotAdvVsBG, nullptr, stage_, nullptr, nullptr};
    RgGameCollisionAdd(list_, &ahead);
    return r;
  }
  static RgRobotStatus *status(RgRobot *r) { return r->m_pStatus; }
  static RgGeomPoint *body(RgRobot *r) { return &RgRobotGetGeom(r)->m_inBall.m_inPoint; }
  // A robot of that mode in a VR dash along dir: a dash, then dash-continue
  // (the "vr" mode's dash goes there at once).
  RgRobot *in_vr_dash(s32 mode, const ZrgVector &dir) {
    RgRobot *r = robot(mode);
    frame();
    RgRobotDash(r, &dir);
    frame();
    if (mode != RG_DASH_MODE_VR) {
      RgRobotDashContinue(r);
      frame();
    }
    return r;
  }
  static bool wall_ahead(RgRobot *r) { return RgGeomGetEventFlag(&r->m_pBody->m_pAdvGeom->m_inPoint.m_inGeom) != 0; }
  RgGeomGroup *adv_group_ = nullptr;
};

const ZrgVector kEast = {1, 0, 0, 0};

// Dash: the robot dashes east from the middle of the arena (or next to the
// east wall) on frame 1; dash-continue is held on the frames [hold_from,
// hold_to]. Expected: the frames in the dash's phase 0, whether it chains
// into a VR dash then, and the gauge when the dash ends.
struct DashCase {
  const char *name;
  s32 mode;
  f32 gauge;
  int hold_from, hold_to;
  f32 x;
  // -1: the replayed time left decides; the wall row checks its own frame.
  int dash_frames;
  bool chains;
  bool refills;
};

const DashCase kDash[] = {
    {"normal: as long as the gauge allows, then a full gauge", RG_DASH_MODE_NORMAL, 0.71f, 0, 0, 0.0f, -1, false,
     true},
    {"neo: at most half a second, the gauge keeps what is left", RG_DASH_MODE_NEO, 1.0f, 0, 0, 0.0f, -1, false, false},
    {"neo with dash-continue held: VR dash when the time runs out", RG_DASH_MODE_NEO, 1.0f, 1, 40, 0.0f, -1, true,
     false},
    {"neo2: dash-continue chains at once", RG_DASH_MODE_NEO2, 1.0f, 3, 3, 0.0f, 3, true, false},
    {"neo3: dash-continue chains at once", RG_DASH_MODE_NEO3, 1.0f, 4, 4, 0.0f, 4, true, false},
    {"normal: dash-continue does nothing", RG_DASH_MODE_NORMAL, 0.71f, 2, 30, 0.0f, -1, false, true},
    {"neo: a wall ahead ends the dash", RG_DASH_MODE_NEO, 1.0f, 0, 0, 46.0f, -1, false, false},
};

TEST_F(RgRobotActionTest, DashTable) {
  for (const DashCase &c : kDash) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RgRobot *r = robot(c.mode, c.x);
    frame();  // settle on the floor
    r->m_pBody->m_fDashTime = c.gauge;
    const bool neo = c.mode != RG_DASH_MODE_NORMAL;
    const f32 start = neo ? c.gauge - 0.02f : c.gauge;
    const f32 left = neo ? std::fmin(start, 0.5f) : start;
    const int expect_dash = c.dash_frames > 0 ? c.dash_frames : frames_to_zero(left);
    const bool wall_row = c.x > 0.0f;
    int frames = 0, ended = -1, chained = -1, wall_seen = -1;
    f32 gauge = start;
    for (int i = 1; i <= 60 && ended < 0 && chained < 0; ++i) {
      if (i == 1) RgRobotDash(r, &kEast);
      if (c.hold_from <= i && i <= c.hold_to && i > 1) RgRobotDashContinue(r);
      const bool wall_before = wall_ahead(r);
      frame();
      if (i == 1) {
        EXPECT_TRUE(RgRobotIsAcceptedCommand(r, 2)) << "dash taken";
      }
      const RgRobotStatus *s = status(r);
      if (s->m_nID == RG_ROBOT_STATUS_VRDASH) {
        chained = i;
        break;
      }
      ASSERT_EQ(s->m_nID, RG_ROBOT_STATUS_DASH) << "frame " << i;
      gauge = std::fmax(gauge - kDt, 0.0f);
      if (s->m_inDash.m_nPhase == 0) {
        ++frames;
        EXPECT_NEAR(RgRobotGetDashTime(r), gauge, 1e-4f) << "frame " << i;
        EXPECT_TRUE(RgRobotGetStatusFlags(r) & 4) << "dashing, frame " << i;
        EXPECT_NEAR(body(r)->m_fMaxXYSpd, 30.0f, 1e-3f) << "dash speed";
      } else {
        ended = i;
        if (wall_row) wall_seen = wall_before ? i : -1;
      }
    }
    if (c.chains) {
      EXPECT_EQ(chained, expect_dash) << "VR dash on the frame the dash time ran out (or at once)";
      continue;
    }
    EXPECT_EQ(chained, -1);
    if (wall_row) {
      EXPECT_GT(ended, 0);
      EXPECT_EQ(wall_seen, ended) << "the frame after the advance ball met the wall";
      EXPECT_LT(ended, expect_dash) << "before its time ran out";
    } else {
      EXPECT_EQ(ended, expect_dash) << "on the frame the time ran out";
    }
    // Settling 0.3 s, then Moving.
    const int settle = frames_below_zero(0.3f);
    for (int i = 1; i < settle; ++i) {
      frame();
      ASSERT_EQ(status(r)->m_nID, RG_ROBOT_STATUS_DASH) << "settling " << i;
      EXPECT_EQ(RgRobotGetStatusFlags(r) & 4, 0);
    }
    const f32 before_exit = RgRobotGetDashTime(r);
    frame();
    ASSERT_EQ(status(r)->m_nID, RG_ROBOT_STATUS_MOVING);
    EXPECT_NEAR(body(r)->m_fMaxXYSpd, 10.0f, 1e-3f) << "move speed again";
    if (c.refills)
      EXPECT_NEAR(RgRobotGetDashTime(r), 1.0f, 1e-5f);
    else
      EXPECT_NEAR(RgRobotGetDashTime(r), before_exit, 1e-6f) << "what the dash left";
  }
}

TEST_F(RgRobotActionTest, ANeoDashWithTooLowAGaugeReportsTheDashButStartsNothing) {
  RgRobot *r = robot(RG_DASH_MODE_NEO);
  frame();
  r->m_pBody->m_fDashTime = 0.19f;
  RgRobotDash(r, &kEast);
  frame();
  EXPECT_TRUE(RgRobotIsAcceptedCommand(r, 2));
  EXPECT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_MOVING);
  EXPECT_NEAR(RgRobotGetDashTime(r), 0.19f + kDt, 1e-5f) << "no cost, only Moving's refill";
}

// A neo dash whose gauge runs out together with its time, dash-continue
// held: the VR dash refuses and the dash goes on until the release.
TEST_F(RgRobotActionTest, AGaugeRunOutWithItsTimeKeepsDashingUntilRelease) {
  RgRobot *r = robot(RG_DASH_MODE_NEO);
  frame();
  r->m_pBody->m_fDashTime = 0.42f;  // 0.40 after the cost: time left 0.40
  RgRobotDash(r, &kEast);
  frame();
  const int run = frames_to_zero(0.40f);
  for (int i = 2; i <= run + 10; ++i) {
    RgRobotDashContinue(r);
    frame();
    ASSERT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_DASH) << i;
    EXPECT_EQ(status(r)->m_inDash.m_nPhase, 0) << "still dashing, frame " << i;
    EXPECT_TRUE(RgRobotGetStatusFlags(r) & 4);
  }
  EXPECT_EQ(RgRobotGetDashTime(r), 0.0f);
  frame();  // released
  EXPECT_EQ(status(r)->m_inDash.m_nPhase, 1) << "ends on release";
}

// VR dash, entered by a neo or neo2 dash chained at once (or a "vr" robot's
// dash), then one event per row on frame 3.
struct VrCase {
  const char *name;
  s32 mode;
  std::function<void(RgRobot *)> event;  // on frame 3, after dash-continue when held
  bool hold;                             // dash-continue every frame
  s32 status_after;                      // at the end of frame 3
  s32 phase_after;                       // VR dash phase then (when still in it)
  f32 life_after;
  s32 accepted;  // accepted-mask bits expected on frame 3
};

const ZrgVector kNorth = {0, 0, 1, 0};

const VrCase kVr[] = {
    // Damage wipes the frame's other commands: mode 1 needs none to go on.
    {"damage keeps it dashing, life falls", RG_DASH_MODE_NEO2,
     [](RgRobot *r) { RgRobotGiveDamage(r, &kNorth, 0, 12.0f); }, false, RG_ROBOT_STATUS_VRDASH, 0, 88.0f, 128},
    {"weak damage keeps it dashing, life falls", RG_DASH_MODE_NEO2,
     [](RgRobot *r) { RgRobotGiveWeakDamage(r, &kNorth, 5.0f, 1.0f, 1.0f, 1.0f, 0.5f); }, false,
     RG_ROBOT_STATUS_VRDASH, 0, 95.0f, 128},
    {"mode 0: no dash-continue ends it", RG_DASH_MODE_NEO3, [](RgRobot *) {}, false, RG_ROBOT_STATUS_VRDASH, 1,
     100.0f, 0},
    {"mode 0: dash-continue keeps it", RG_DASH_MODE_NEO3, [](RgRobot *) {}, true, RG_ROBOT_STATUS_VRDASH, 0, 100.0f,
     0},
    {"mode 1: a break ends it", RG_DASH_MODE_NEO2, [](RgRobot *r) { RgRobotBreak(r); }, false,
     RG_ROBOT_STATUS_VRDASH, 1, 100.0f, 0},
    {"mode 1: without dash-continue it goes on", RG_DASH_MODE_NEO2, [](RgRobot *) {}, false, RG_ROBOT_STATUS_VRDASH,
     0, 100.0f, 0},
    {"targetting jumps out of it", RG_DASH_MODE_NEO3, [](RgRobot *r) { RgRobotTargetting(r); }, true,
     RG_ROBOT_STATUS_TARGETTING, -1, 100.0f, 256},
    {"\"vr\": no command mode, only the gauge ends it", RG_DASH_MODE_VR, [](RgRobot *r) { RgRobotBreak(r); }, false,
     RG_ROBOT_STATUS_VRDASH, 0, 100.0f, 0},
};

TEST_F(RgRobotActionTest, VrDashTable) {
  for (const VrCase &c : kVr) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RgRobot *r = in_vr_dash(c.mode, kNorth);
    if (c.mode == RG_DASH_MODE_VR) {
      EXPECT_STREQ(rg_report_last(), "cannot transit to VR dash mode 1");
    }
    ASSERT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_VRDASH);
    EXPECT_EQ(RgRobotGetStatusFlags(r) & ~1, 260) << "bit 0: the target in sight";
    EXPECT_NEAR(body(r)->m_fMaxXYSpd, 30.0f, 1e-3f);
    EXPECT_NEAR(body(r)->m_vVel.z, 30.0f, 1e-2f) << "dash speed along the heading";
    if (c.hold) RgRobotDashContinue(r);
    c.event(r);
    frame();
    EXPECT_EQ(RgRobotGetStatusID(r), c.status_after);
    if (c.status_after == RG_ROBOT_STATUS_VRDASH) {
      EXPECT_EQ(status(r)->m_inDashVR.m_nPhase, c.phase_after);
    }
    EXPECT_NEAR(RgRobotGetLife(r), c.life_after, 1e-4f);
    EXPECT_EQ(r->m_nAccepted & c.accepted, c.accepted);
  }
}

// VR dash steering: heading north, one command on the next frame; the
// heading one frame later.
struct SteerCase {
  const char *name;
  std::function<void(RgRobot *)> command;
  f32 heading;
};

constexpr f32 kPi = 3.14159265358979f;

const SteerCase kSteer[] = {
    {"nothing: straight on", [](RgRobot *) {}, 0.0f},
    {"turn right: a quarter turn asked, at most 1/0.2 of it a second",
     [](RgRobot *r) { RgRobotAccelarateRotate(r, 2.0f); }, kDt * (0.5f * kPi) / 0.2f},
    {"turn left", [](RgRobot *r) { RgRobotAccelarateRotate(r, -0.1f); }, -kDt * (0.5f * kPi) / 0.2f},
    {"accelerate east", [](RgRobot *r) { RgRobotAccelarate(r, &kEast); }, kDt * (0.5f * kPi) / 0.2f},
    {"accelerate south: limited to 4 pi a second",
     [](RgRobot *r) {
       const ZrgVector south = {0, 0, -1, 0};
       RgRobotAccelarate(r, &south);
     },
     kDt * 4.0f * kPi},
    {"a wall at 45 degrees: slides along it at once",
     [](RgRobot *r) {
       const ZrgVector n = {-std::sqrt(0.5f), 0, -std::sqrt(0.5f), 0};
       RgRobotHitBG(r, &n);
     },
     -0.25f * kPi},
    {"a wall straight ahead: the heading stays",
     [](RgRobot *r) {
       const ZrgVector n = {0, 0, -1, 0};
       RgRobotHitBG(r, &n);
     },
     0.0f},
};

TEST_F(RgRobotActionTest, VrDashSteeringTable) {
  for (const SteerCase &c : kSteer) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RgRobot *r = in_vr_dash(RG_DASH_MODE_NEO2, kNorth);
    ASSERT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_VRDASH);
    ASSERT_NEAR(status(r)->m_inDashVR.m_fHeading, 0.0f, 1e-6f);
    c.command(r);
    frame();
    const f32 h = status(r)->m_inDashVR.m_fHeading;
    EXPECT_NEAR(h, c.heading, 1e-4f);
    EXPECT_NEAR(RgRobotGetGeom(r)->m_fRotate, h, 1e-4f) << "the robot faces its heading";
    EXPECT_NEAR(body(r)->m_vVel.x, 30.0f * std::sin(h), 1e-2f);
    EXPECT_NEAR(body(r)->m_vVel.z, 30.0f * std::cos(h), 1e-2f);
  }
}

// The end: 0.1 s of phase 1, 0.2 s of phase 2 turning back to where the
// robot faced, then Moving at the move speed; and a gauge that runs dry.
TEST_F(RgRobotActionTest, AVrDashEndsThroughItsTwoSettlingPhases) {
  RgRobot *r = in_vr_dash(RG_DASH_MODE_NEO3, kEast);
  ASSERT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_VRDASH);
  frame();  // released
  ASSERT_EQ(status(r)->m_inDashVR.m_nPhase, 1);
  const int p1 = frames_below_zero(0.1f), p2 = frames_below_zero(0.2f);
  for (int i = 1; i < p1; ++i) {
    frame();
    ASSERT_EQ(status(r)->m_inDashVR.m_nPhase, 1) << i;
    EXPECT_EQ(RgRobotGetStatusFlags(r) & ~1, 4);
  }
  frame();
  ASSERT_EQ(status(r)->m_inDashVR.m_nPhase, 2);
  for (int k = 1; k < p2; ++k) {
    frame();
    ASSERT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_VRDASH) << k;
  }
  frame();
  EXPECT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_MOVING);
  EXPECT_NEAR(body(r)->m_fMaxXYSpd, 10.0f, 1e-3f);
}

// Steered east, then ended: the settling phases turn the robot back to
// where it faced when the VR dash began.
TEST_F(RgRobotActionTest, AVrDashSettlesFacingWhereItBegan) {
  RgRobot *r = in_vr_dash(RG_DASH_MODE_NEO2, kNorth);
  ASSERT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_VRDASH);
  for (int i = 0; i < 20; ++i) {
    RgRobotAccelarate(r, &kEast);
    frame();
  }
  const f32 steered = RgRobotGetGeom(r)->m_fRotate;
  ASSERT_GT(steered, 1.0f) << "heading east-ish";
  RgRobotBreak(r);
  frame();
  ASSERT_EQ(status(r)->m_inDashVR.m_nPhase, 1);
  frame();
  EXPECT_LT(RgRobotGetGeom(r)->m_fRotate, steered) << "turning back";
  while (RgRobotGetStatusID(r) == RG_ROBOT_STATUS_VRDASH) frame();
  EXPECT_NEAR(RgRobotGetGeom(r)->m_fRotate, 0.0f, 0.05f) << "facing north again";
}

TEST_F(RgRobotActionTest, AVrDashEndsWhenTheGaugeRunsDryAndRefusesALowGauge) {
  RgRobot *r = robot(RG_DASH_MODE_NEO3);
  frame();
  r->m_pBody->m_fDashTime = 0.30f;
  RgRobotDash(r, &kEast);
  frame();
  RgRobotDashContinue(r);
  frame();
  ASSERT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_VRDASH) << "0.22 left: enough";
  int n = 0;
  while (status(r)->m_inDashVR.m_nPhase == 0 && n < 30) {
    RgRobotDashContinue(r);
    frame();
    ++n;
  }
  EXPECT_EQ(RgRobotGetDashTime(r), 0.0f);
  f32 at_entry = 0.30f - 0.02f;
  at_entry -= kDt;
  EXPECT_EQ(n, frames_to_zero(at_entry) - 1) << "the frame the gauge ran dry";
  // Enough to dash, but below 0.2 when dash-continue asks for the VR dash.
  TearDown();
  SetUp();
  r = robot(RG_DASH_MODE_NEO3);
  frame();
  r->m_pBody->m_fDashTime = 0.25f;
  RgRobotDash(r, &kEast);
  frame();
  frame();
  ASSERT_LT(RgRobotGetDashTime(r), 0.2f);
  RgRobotDashContinue(r);
  frame();
  EXPECT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_DASH) << "refused: the dash goes on";
  EXPECT_EQ(r->m_nAccepted & 4, 0);
}

TEST_F(RgRobotActionTest, DashContinueInMovingStartsAVrDashOnlyForTheVrMode) {
  RgRobot *r = robot(RG_DASH_MODE_VR);
  frame();
  RgRobotDashContinue(r);
  frame();
  EXPECT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_VRDASH);
  EXPECT_TRUE(RgRobotIsAcceptedCommand(r, 2));
  TearDown();
  SetUp();
  r = robot(RG_DASH_MODE_NEO);
  frame();
  RgRobotDashContinue(r);
  frame();
  EXPECT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_MOVING);
  EXPECT_FALSE(RgRobotIsAcceptedCommand(r, 2));
}

// Jump: launched on frame 1 from the height given, with that vertical
// speed; the flight time follows from the launch speed.
struct JumpCase {
  const char *name;
  f32 y, vy;
  f32 launch;  // the vertical speed right after the command
};

const JumpCase kJump[] = {
    {"from the ground: to 7.5", 1.5f, 0.0f, std::sqrt(2.0f * 60.0f * 6.0f)},
    {"from 3: to 7.5", 3.0f, 0.0f, std::sqrt(2.0f * 60.0f * 4.5f)},
    {"at 7.5 rising: the speed stays", 7.5f, 6.0f, 6.0f},
    {"above 7.5 rising: the speed stays", 9.0f, 3.3f, 3.3f},
    {"above 7.5 at rest: over at once", 9.0f, 0.0f, 0.0f},
};

TEST_F(RgRobotActionTest, JumpTable) {
  for (const JumpCase &c : kJump) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RgRobot *r = robot(RG_DASH_MODE_NORMAL, 0.0f, c.y);
    RgGeomRobot *target = RgGeomGroupCreateRobot(bodies_[1], nullptr);
    const ZrgVector there = {0, 1.5f, 20, 1};
    RgGeomPointSetPos(&target->m_inBall.m_inPoint, &there);
    RgRobotSetTarget(r, &target->m_inBall.m_inPoint.m_inGeom);
    RgRobotSetSoundDriver(r, CreateZrgSound(0, 0));
    const ZrgVector v0 = {0, c.vy, 0, 0};
    RgGeomPointSetVel(body(r), &v0);
    const f32 flight = 2.0f * c.launch / 60.0f, lock = 0.2f * flight;
    RgRobotTargetting(r);
    // The launch speed, seen through the first step's position change.
    RgRobotPassTime(r, kDt);
    EXPECT_TRUE(RgRobotIsAcceptedCommand(r, 8)) << "jump started";
    EXPECT_NEAR(body(r)->m_vVel.y, c.launch - 60.0f * kDt, 1e-3f);
    EXPECT_NEAR(r->m_pBody->m_pSound->m_fMovingTime, flight - kDt, 1e-4f) << "moving sound for the flight";
    EXPECT_FALSE(r->m_pBody->m_bOnGround);
    RgGameCollisionJob(list_);
    f32 apex = body(r)->m_vPos.y;
    for (int i = 2; i < 60; ++i) {
      const f32 t = (i - 1) * kDt;  // elapsed before this frame's step
      if (RgRobotGetStatusID(r) != RG_ROBOT_STATUS_TARGETTING) break;
      // Commands other than damage wait for the first fifth of the flight.
      RgRobotAccelarate(r, &kEast);
      frame();
      apex = std::fmax(apex, body(r)->m_vPos.y);
      const bool flying = t < flight;
      EXPECT_EQ(RgRobotGetStatusID(r), flying ? RG_ROBOT_STATUS_TARGETTING : RG_ROBOT_STATUS_MOVING) << i;
      EXPECT_EQ(RgRobotIsAcceptedCommand(r, 0), t >= lock) << "frame " << i;
      EXPECT_EQ((RgRobotGetStatusFlags(r) & 8) != 0, t < lock && flying) << "homing, frame " << i;
    }
    EXPECT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_MOVING);
    RgGeomFree(&target->m_inBall.m_inPoint.m_inGeom);
    if (c.vy == 0.0f && c.y < 7.5f) {
      EXPECT_NEAR(apex, 7.5f, c.launch * kDt) << "the top, within a frame's step";
    }
  }
}

TEST_F(RgRobotActionTest, DamageReachesAJumpAtOnce) {
  RgRobot *r = robot(RG_DASH_MODE_NORMAL);
  frame();
  RgRobotTargetting(r);
  frame();
  RgRobotGiveDamage(r, &kNorth, 0, 10.0f);
  frame();
  EXPECT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_DAMAGE);
  EXPECT_NEAR(RgRobotGetLife(r), 90.0f, 1e-4f);
}

}  // namespace

namespace {

// The same statuses on a robot with its actor: the motions they play.
class RgRobotActionMotionTest : public robot_rig::RobotActors {
 protected:
  void SetUp() override {
    RobotActors::SetUp();
    robot_rig::action_stats(&stats_, 1.0f);
  }
  void TearDown() override {
    if (r_) DisposeRgRobot(r_);
    RobotActors::TearDown();
  }
  RgRobot *robot(s32 mode) {
    stats_.m_nDashMode = mode;
    r_ = CreateRgRobot();
    RgRobotSetSpec(r_, &stats_);
    RgRobotSetGeom(r_, RgRobotGetGeom(r_));
    RgGeomResetStatus(&RgRobotGetGeom(r_)->m_inBall.m_inPoint.m_inGeom, RG_GEOM_STATUS_GRAVITY);
    ZrgActorEssence e;
    InitZrgActorEssence(&e, 0);
    RgRobotSetActor(r_, &e);
    RgRobotPassTime(r_, kDt);
    return r_;
  }
  s32 motion() const { return RgRobotGetActor(r_)->m_nMotion; }
  RgRobotSpec stats_;
  RgRobot *r_ = nullptr;
};

TEST_F(RgRobotActionMotionTest, TheJumpPlaysItsTakeOffThenItsLandingInTheLastFifthOfASecond) {
  RgRobot *r = robot(RG_DASH_MODE_NORMAL);
  RgRobotTargetting(r);
  RgRobotPassTime(r, kDt);
  EXPECT_EQ(motion(), 19);
  const f32 flight = r->m_pStatus->m_inTargetting.m_fFlightTime;
  for (int i = 2; RgRobotGetStatusID(r) == RG_ROBOT_STATUS_TARGETTING && i < 60; ++i) {
    RgRobotPassTime(r, kDt);
    const f32 t = (i - 1) * kDt;
    if (RgRobotGetStatusID(r) == RG_ROBOT_STATUS_TARGETTING) {
      EXPECT_EQ(motion(), flight - t < 0.2f ? 75 : 19) << i;
    }
  }
  RgRobotPassTime(r, kDt);
  EXPECT_EQ(motion(), 0) << "idle once it stands";
}

TEST_F(RgRobotActionMotionTest, ADashPlaysTheDashMotionForItsVelocityThenTheAdvanceMotionAsItSettles) {
  RgRobot *r = robot(RG_DASH_MODE_NORMAL);
  RgGeomRobot *g = RgRobotGetGeom(r);
  const ZrgVector v = {8, 0, 8, 0};
  RgGeomPointSetVel(&g->m_inBall.m_inPoint, &v);
  r->m_pBody->m_fDashTime = 0.1f;
  RgRobotDash(r, &kEast);
  RgRobotPassTime(r, kDt);
  EXPECT_EQ(motion(), 18) << "the dash motion an eighth round from the front";
  while (r->m_pStatus->m_inDash.m_nPhase == 0) RgRobotPassTime(r, kDt);
  RgRobotPassTime(r, kDt);
  EXPECT_EQ(motion(), RgRobSubGetAdvanceMot(g, 0)) << "the advance motion for the velocity";
  EXPECT_NE(motion(), 18);
}

TEST_F(RgRobotActionMotionTest, AVrDashPlaysFiftyAndStopsWithTheIdleMotion) {
  RgRobot *r = robot(RG_DASH_MODE_NEO3);
  RgRobotDash(r, &kNorth);
  RgRobotPassTime(r, kDt);
  RgRobotDashContinue(r);
  RgRobotPassTime(r, kDt);
  ASSERT_EQ(RgRobotGetStatusID(r), RG_ROBOT_STATUS_VRDASH);
  EXPECT_EQ(motion(), 50);
  RgRobotPassTime(r, kDt);
  EXPECT_EQ(r->m_pStatus->m_inDashVR.m_nPhase, 1);
  EXPECT_EQ(motion(), 0);
}

}  // namespace
