// Shots in flight on the fixture arena with two robots: straight, homing,
// grenades and their bombs, beams and fire, through the character manager
// and the real collision list.
#include "game1/robot/rg_shot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_shot_effect.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Flies normal, homing, grenade, beam and fire shots and checks their path, damage and end. A test
// fills an essence, creates a shot from it with the shared info, and calls step(), which passes
// time to the shots, logs the damage waiting in the robots' queues, runs the arena's frame with
// its contacts and collects the shots that ended. Damage from a contact therefore reaches the log
// one step later. Where the exact contacts matter, tests call the hit functions directly and read
// the robot's queue instead of the log.
constexpr f32 kDt = 1.0f / 30.0f;

// What a weapon tells its shots: the muzzle and a point ahead of it.
struct Muzzle {
  ZrgVector pos = {0, 1.5f, 0, 1};
  // A point, not a direction, although the callback hands it out as dir: from z 0 to z 1 the
  // shot's way is +z.
  ZrgVector ahead = {0, 1.5f, 1, 1};
  bool answers = true;
};

int muzzle_pos_dir(RgWeapon *w, ZrgVector *pos, ZrgVector *dir) {
  // The weapon pointer in info is the address of a Muzzle. It may be passed back here or compared,
  // but there is no real weapon behind it to read.
  const auto *m = (const Muzzle *)w;
  // A refusal leaves both vectors unwritten, so the caller must look at the answer first.
  if (!m->answers) return 0;
  *pos = m->pos;
  *dir = m->ahead;
  return 1;
}

class RgShotTest : public robot_rig::RobotArena {
 protected:
  void SetUp() override {
    RobotArena::SetUp();
    mgr = InstanceOfRgCharMgrClear();
    shots = CreateRgGeomGroup();
    // The shooter stands behind the muzzle at z 0 and the target 20 ahead of it, in the line of
    // fire.
    add_robot(0, 0, 1.5f, -3);
    target = add_robot(1, 0, 1.5f, 20);
    // Pairs the shots with the bodies of group 1 only, and this is the only pair added here for
    // them.
    const RgGeomGroupColiArg vs_body = {shots, RgHandlerShotVsRobot, nullptr, bodies_[1], nullptr, nullptr};
    RgGameCollisionAdd(list_, &vs_body);
    // The target is given as the geometry inside the robot's body, so place_target() moves what a
    // homing shot steers by.
    info = {(RgWeapon *)&muzzle, muzzle_pos_dir, &RgRobotGetGeom(target)->m_inBall.m_inPoint.m_inGeom, shots, 0};
  }
  void TearDown() override {
    // The shots' balls are in the group, so the shots have to go before the group is disposed.
    InstanceOfRgCharMgrClear();
    DisposeRgGeomGroup(shots);
    RobotArena::TearDown();
  }
  // One battle frame: shots, then robots, then the contacts.
  void step(f32 dt = kDt) {
    RgCharMgrPassTime(mgr, dt);
    for (RgRobot *r : robots_) {
      // A test that disposes a robot leaves a null in its place.
      if (!r) continue;
      for (u32 i = 0; i < r->m_pQueue->m_uNum; ++i) {
        const RgRobotCmd &c = r->m_pQueue->m_aCmd[i];
        // The two commands carry the damage in different fields. The comparison picks the log: 0
        // for the shooter, 1 for the target.
        if (c.m_nType == RG_ROBOT_CMD_DAMAGE) damage[r == target].push_back(c.m_aVal[0].f);
        if (c.m_nType == RG_ROBOT_CMD_WEAK_DAMAGE) damage[r == target].push_back(c.m_avVec[1].x);
      }
    }
    // Has to follow the reading above, because the robots work off their queues in here before the
    // new contacts fill them again.
    frame(dt);
    // Runs after the contacts, so a shot that ended on one is already gone from live() when the
    // step returns.
    RgCharMgrGC(mgr);
  }
  s32 live() const { return mgr->m_nCharTblSiz; }
  void place_target(f32 x, f32 z) {
    const ZrgVector p = {x, 1.5f, z, 1};
    RgGeomPointSetPos(&RgRobotGetGeom(target)->m_inBall.m_inPoint, &p);
  }
  static ZrgVector pos_of(const RgShot *s) { return RgShotGetBall(s)->m_inPoint.m_vPos; }
  static ZrgVector vel_of(const RgShot *s) { return RgShotGetBall(s)->m_inPoint.m_vVel; }
  RgCharMgr *mgr = nullptr;
  RgGeomGroup *shots = nullptr;
  RgRobot *target = nullptr;
  Muzzle muzzle;
  RgShotInfo info{};
  std::vector<f32> damage[2];  // queued to the shooter and to the target
};

TEST_F(RgShotTest, InitialisersGiveEveryFieldItsDefault) {
  RgFireEssence f;
  RgGrenadeEssence g;
  // Filled with a pattern first, so that a field the initialiser skips shows up instead of being
  // zero by luck.
  memset(&f, 0xAB, sizeof f);
  memset(&g, 0xAB, sizeof g);
  InitRgFireEssence(&f);
  InitRgGrenadeEssence(&g);
  EXPECT_EQ(f.m_bImmDead, 0u);
  EXPECT_EQ(f.m_bOnceHit, 0u);
  EXPECT_FLOAT_EQ(f.m_fLength, 20.0f);
  EXPECT_EQ(f.m_inShot.m_fLife, RG_SHOT_ENDLESS);
  EXPECT_EQ(f.m_inShot.m_szModel[0], 0);
  EXPECT_FLOAT_EQ(g.m_fBomDist, 0.0f);
  EXPECT_FLOAT_EQ(g.m_fChaff, 0.0f);
  EXPECT_FLOAT_EQ(g.m_fBomSize, 10.0f);
  EXPECT_FLOAT_EQ(g.m_inHoming.m_fWait, 0.3f);
  EXPECT_EQ(g.m_inHoming.m_inShot.m_anPutTexColor[0], 128);
  EXPECT_EQ(g.m_inHoming.m_inShot.m_anPutTexColor[3], 127);
}

TEST_F(RgShotTest, ANormalShotHitsTheFarRobotOnceAndGoes) {
  RgNormalShotEssence e;
  InitRgNormalShotEssence(&e);
  e.m_inShot.m_fDamage = 7;
  e.m_inShot.m_fLife = 2;
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(RgCharGetType(&s->m_inChar), 3);
  EXPECT_EQ(RgShotIsReleased(s), 1);
  // This kind is released from the start, so there is nothing to let go and the answer is 0.
  EXPECT_EQ(RgShotRelease(s), 0);
  EXPECT_FLOAT_EQ(vel_of(s).z, 45.0f) << "along the muzzle at its speed";
  EXPECT_FLOAT_EQ(RgGeomBallGetRadius(RgShotGetBall(s)), 0.5f);
  int frames = 0;
  while (live() && frames < 60) step(), ++frames;
  EXPECT_EQ(live(), 0) << "gone at its contact";
  // At 45 a second the shot covers 1.5 a frame, so 11 to 13 frames make 16.5 to 19.5 of the 20 to
  // the target; the bodies' radii account for the rest.
  EXPECT_GE(frames, 11);
  EXPECT_LE(frames, 13);
  // The first of these steps logs the contact's damage; the others would show a second hit.
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(damage[1], std::vector<f32>{7.0f}) << "its damage once";
  EXPECT_TRUE(damage[0].empty());
  EXPECT_LT(RgRobotGetLife(target), RgRobotGetLifeMax(target));
}

TEST_F(RgShotTest, LifeZeroGoesInItsFirstPassAndEndlessLifeNever) {
  RgNormalShotEssence e;
  InitRgNormalShotEssence(&e);
  EXPECT_EQ(e.m_inShot.m_fLife, 0.0f);
  ASSERT_NE(CreateRgShotFromEssence(&e.m_inShot, &info), nullptr);
  step();
  EXPECT_EQ(live(), 0);
  e.m_inShot.m_fLife = RG_SHOT_ENDLESS;
  // Without speed the shot stays at the muzzle for the 300 steps, so no contact with the target
  // can end it.
  e.m_fSpeed = 0;
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  for (int i = 0; i < 300; ++i) step();
  EXPECT_EQ(live(), 1);
  EXPECT_EQ(s->m_fLife, RG_SHOT_ENDLESS);
}

TEST_F(RgShotTest, AHomingShotTurnsTowardAMovingTarget) {
  RgHomingShotEssence e;
  InitRgHomingShotEssence(&e);
  e.m_fAim = 3.14159265f;  // a half turn a second
  e.m_inShot.m_fLife = 3;
  place_target(20, 20);
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  ASSERT_NE(s, nullptr);
  // Nine frames of 1/30 s use up exactly the default wait of 0.3 s; the first turn comes in the
  // tenth.
  for (int i = 0; i < 9; ++i) step();
  EXPECT_FLOAT_EQ(vel_of(s).x, 0.0f) << "no steering while it waits 0.3 s";
  f32 last_x = 0;
  for (int i = 0; i < 12; ++i) {
    place_target(20 + (f32)i, 20);  // moving away along +x
    step();
    const ZrgVector v = vel_of(s);
    EXPECT_GT(v.x, last_x) << "turning toward +x, frame " << i;
    // Steering changes the direction and leaves the length of the velocity alone.
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 30.0f, 1e-3) << "at its speed";
    last_x = v.x;
  }
  // Each step turns by the rate times the frame, never more.
  const ZrgVector v = vel_of(s);
  const f32 turned = std::atan2(v.x, v.z);
  // A half turn a second is 6 degrees a frame, so twelve frames give 72 degrees. The target's
  // bearing stays beyond the shot's heading throughout, so no turn is cut short.
  EXPECT_NEAR(turned, 12 * kDt * 3.14159265f, 1e-3);
}

// A robot disposed under a homing shot takes its body out of the shot's
// sight, so the shot flies on straight instead of steering by freed memory.
TEST_F(RgShotTest, AHomingShotFliesStraightOnOnceItsTargetRobotIsDisposed) {
  RgHomingShotEssence e;
  InitRgHomingShotEssence(&e);
  e.m_fWait = 0;
  e.m_inShot.m_fLife = 3;
  place_target(20, 20);
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  step();
  ASSERT_GT(vel_of(s).x, 0.0f) << "steering toward the target";
  DisposeRgRobot(target);
  // step() skips a null here. The target member keeps the old address, which may still be compared
  // but no longer read through.
  robots_[1] = nullptr;
  const ZrgVector v = vel_of(s);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_FLOAT_EQ(vel_of(s).x, v.x) << "flying straight on";
}

TEST_F(RgShotTest, AHomingShotStopsSteeringWhenItsTargetGoesAndWandersWhenConfused) {
  RgHomingShotEssence e;
  InitRgHomingShotEssence(&e);
  e.m_fWait = 0;
  e.m_inShot.m_fLife = 3;
  place_target(20, 20);
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  step();
  EXPECT_GT(vel_of(s).x, 0.0f);
  // Names the target by the same geometry pointer that info gave the shot. The robot itself stays
  // in the arena, so only the forgetting can stop the turn.
  RgShotForgetTarget(&RgRobotGetGeom(target)->m_inBall.m_inPoint.m_inGeom);
  const ZrgVector v = vel_of(s);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_FLOAT_EQ(vel_of(s).x, v.x) << "flying straight on";
  // Confused shooters' shots steer toward a new random point every frame.
  info.m_bConfused = 1;
  // A fixed seed makes the random points the same in each run, so the count of ten below does not
  // depend on luck.
  zrg_rand_seed(5);
  RgShot *c = CreateRgShotFromEssence(&e.m_inShot, &info);
  // The first shot goes on wandering after this, so the flag is taken over when a shot is created.
  info.m_bConfused = 0;
  RgShot *d = CreateRgShotFromEssence(&e.m_inShot, &info);
  int away = 0;
  for (int i = 0; i < 10; ++i) {
    step();
    away += vel_of(c).x != vel_of(d).x;
  }
  EXPECT_EQ(away, 10);
  // The accuracy skips a turn only above the steering frame's X . Y, which is 0.
  e.m_fAccuracy = -0.5f;
  RgShot *stiff = CreateRgShotFromEssence(&e.m_inShot, &info);
  e.m_fAccuracy = 0.5f;
  RgShot *turns = CreateRgShotFromEssence(&e.m_inShot, &info);
  for (int i = 0; i < 3; ++i) step();
  EXPECT_FLOAT_EQ(vel_of(stiff).x, 0.0f);
  EXPECT_GT(vel_of(turns).x, 0.0f);
}

TEST_F(RgShotTest, ANormalShotWithWeakDamageQueuesItsLimits) {
  RgNormalShotEssence e;
  InitRgNormalShotEssence(&e);
  e.m_inShot.m_fLife = 2;
  // These limits make the hit queue the weak command in place of the plain one, with 30 arriving
  // in m_avVec[1].y.
  e.m_inShot.m_fNotDamLimit = 30;
  e.m_inShot.m_fNotDamTime = 1;
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(RgShotHitRobot(s, target, nullptr), 1);
  EXPECT_EQ(RgShotHitRobot(s, target, nullptr), 0) << "ended: nothing more";
  ASSERT_EQ(target->m_pQueue->m_uNum, 1u);
  const RgRobotCmd &c = target->m_pQueue->m_aCmd[0];
  EXPECT_EQ(c.m_nType, RG_ROBOT_CMD_WEAK_DAMAGE);
  EXPECT_FLOAT_EQ(c.m_avVec[1].y, 30.0f);
  EXPECT_LT(c.m_avVec[0].z, 0.0f) << "from the target back toward the shot";
}

TEST_F(RgShotTest, TheBombGrowsToItsSizeInHalfItsTimeOneTable) {
  RgGrenadeEssence e;
  InitRgGrenadeEssence(&e);
  // Less than one step of 1/32 s, so the first step already turns the grenade into a bomb. Its
  // growth counts from the step after, which is why the radius is still 0 there.
  e.m_inHoming.m_inShot.m_fLife = 0.01f;  // out of life at once: the bomb
  info.m_pTarget = nullptr;
  RgShot *s = CreateRgShotFromEssence(&e.m_inHoming.m_inShot, &info);
  ASSERT_NE(s, nullptr);
  const f32 dt = 1.0f / 32;  // exact in binary
  step(dt);
  EXPECT_EQ(s->m_fLife, RG_SHOT_ENDLESS) << "a bomb now";
  EXPECT_FLOAT_EQ(RgGeomBallGetRadius(RgShotGetBall(s)), 0.0f);
  EXPECT_FLOAT_EQ(vel_of(s).z, 0.0f);
  // The bomb lasts 1 s and reaches radius 10. Eight passes are 0.25 s, half of the growing time,
  // hence 5; at 16 it is full. The alpha holds 0.9 up to there and then falls evenly, to 0.45 at
  // 24 passes and 0 at 32.
  static const struct {
    int frames;  // bomb passes
    f32 radius, alpha;
  } cases[] = {{8, 5, 0.9f}, {16, 10, 0.9f}, {24, 10, 0.45f}, {32, 10, 0}};
  int done = 0;
  // The frame counts are totals since the bomb began, so a case runs only the steps still lacking.
  for (const auto &c : cases) {
    while (done < c.frames) step(dt), ++done;
    EXPECT_FLOAT_EQ(RgGeomBallGetRadius(RgShotGetBall(s)), c.radius) << c.frames;
    EXPECT_NEAR(s->m_pEff->m_fTransparent, c.alpha, 1e-5) << c.frames;
    EXPECT_FLOAT_EQ(s->m_pEff->m_fScale, 1.5f * c.radius);
  }
  EXPECT_EQ(live(), 1) << "1 s is not past its time";
  step(dt);
  // The end takes two passes: this one switches the contacts off while the shot still exists, the
  // next one removes it.
  EXPECT_EQ(RgGeomGetStatus(&RgShotGetBall(s)->m_inPoint.m_inGeom) & 1u, 0u) << "touches nothing more";
  step(dt);
  EXPECT_EQ(live(), 0);
}

TEST_F(RgShotTest, AGrenadeHitsEightObjectsAndNoneTwice) {
  RgGrenadeEssence e;
  InitRgGrenadeEssence(&e);
  e.m_inHoming.m_inShot.m_fLife = 5;
  e.m_inHoming.m_inShot.m_fDamage = 3;
  RgShot *s = CreateRgShotFromEssence(&e.m_inHoming.m_inShot, &info);
  ASSERT_NE(s, nullptr);
  std::vector<RgBgObj *> objs;
  for (int i = 0; i < 9; ++i) {
    auto *m = (RgDispModel *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispModel), "test", __LINE__);
    InitRgDispModel(m);
    RgGeomPillar *p = CreateRgGeomPillar();
    objs.push_back(CreateRgBgObj(m, p));
    ASSERT_NE(objs.back(), nullptr);
    RgBgObjSetHardness(objs.back(), 100);
  }
  RgShotHitBg(s, objs[0], nullptr);
  EXPECT_FLOAT_EQ(s->m_fLife, RG_SHOT_ENDLESS) << "the contact made it a bomb";
  // A repeat that must not count: object 0 ends at 97, not 94, and takes one of the eight places.
  // Objects 1 to 7 fill the others, so object 8 keeps its 100.
  RgShotHitBg(s, objs[0], nullptr);
  for (int i = 1; i < 9; ++i) RgShotHitBg(s, objs[i], nullptr);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(objs[i]->m_fHardness, i < 8 ? 97.0f : 100.0f) << "object " << i;
  EXPECT_EQ(((RgGrenade *)s)->m_uHitNum, 8u);
  RgShotHitRobot(s, target, nullptr);
  EXPECT_EQ(target->m_pQueue->m_uNum, 0u) << "no room left for the robot";
  // Another grenade: the same robot is hit once, however often it touches.
  RgShot *t = CreateRgShotFromEssence(&e.m_inHoming.m_inShot, &info);
  ASSERT_NE(t, nullptr);
  // A grenade answers 0 to its contacts, unlike a normal shot, which answers 1 and ends. The
  // contact counter rises even when the robot is not damaged again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RgShotHitRobot(t, target, nullptr), 0);
  EXPECT_EQ(target->m_pQueue->m_uNum, 1u) << "the robot once";
  EXPECT_EQ(RgShotGetHitRobNum(t), 3u) << "every contact counted";
}

TEST_F(RgShotTest, ChaffConfusesFromOneWholeSecondOneTable) {
  // Only whole seconds of chaff count: 0.9 gives none and the bomb damages as usual, 1.0 confuses
  // for one second instead. With 0x80 in the status flags, 2.5 does neither.
  static const struct {
    f32 chaff;
    s32 flags;
    bool damaged, confused;
  } cases[] = {{0.9f, 0, true, false}, {1.0f, 0, false, true}, {2.5f, 0x80, false, false}};
  for (const auto &c : cases) {
    // The cases share one robot and no step runs between them, so what the last one left has to be
    // reset by hand.
    target->m_pQueue->m_uNum = 0;
    target->m_pBody->m_fConfuse = 0;
    target->m_nStatusFlags = c.flags;
    RgGrenadeEssence e;
    InitRgGrenadeEssence(&e);
    e.m_fChaff = c.chaff;
    e.m_inHoming.m_inShot.m_fLife = 5;
    RgShot *s = CreateRgShotFromEssence(&e.m_inHoming.m_inShot, &info);
    ASSERT_NE(s, nullptr);
    RgShotHitRobot(s, target, nullptr);
    EXPECT_EQ(target->m_pQueue->m_uNum > 0, c.damaged) << c.chaff;
    EXPECT_EQ(RgRobotIsConfused(target) != 0, c.confused) << c.chaff;
    if (c.confused) {
      EXPECT_FLOAT_EQ(target->m_pBody->m_fConfuse, 1.0f) << "whole seconds";
    }
    const ZrgVector f = RgRobotGetGeom(target)->m_inBall.m_inPoint.m_vForce;
    // The shot is at z 0 and the target at z 20, so away from the bomb is +z.
    EXPECT_EQ(f.z > 0, c.damaged) << "pushed away only when damaged";
    // A force left standing would make the next case's check pass or fail on this case's push.
    ZrgClearVector(&RgRobotGetGeom(target)->m_inBall.m_inPoint.m_vForce);
    RgCharFree(&s->m_inChar);
    RgCharMgrGC(mgr);
  }
}

TEST_F(RgShotTest, ABeamGrowsFromTheMuzzleThenFliesOnWithItsLength) {
  RgBeamEssence e;
  InitRgBeamEssence(&e);
  e.m_inShot.m_fDamage = 30;  // per second
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  ASSERT_NE(s, nullptr);
  auto *b = (RgBeam *)s;
  place_target(30, 20);  // out of the way
  for (int i = 0; i < 6; ++i) step();
  EXPECT_EQ(RgShotIsReleased(s), 0) << "attached";
  // At a speed of 40, six frames of 1/30 s give a length of 8.
  EXPECT_NEAR(b->m_fLength, 6 * kDt * 40, 1e-4);
  EXPECT_FLOAT_EQ(b->m_vStart.z, 0.0f) << "from the muzzle";
  // 30 a second over a frame of 1/30 s is 1 per frame.
  EXPECT_NEAR(RgShotGetDamage(s), kDt * 30, 1e-6) << "this frame's share";
  EXPECT_NEAR(pos_of(s).z, b->m_fLength, 1e-4) << "the ball swept to the front";
  EXPECT_FLOAT_EQ(s->m_pEff->m_vOldPos.z, 0.0f) << "the look spans the beam";
  EXPECT_NEAR(s->m_pEff->m_vPos.z, b->m_fLength, 1e-4);
  EXPECT_EQ(RgShotRelease(s), 1);
  EXPECT_EQ(RgShotIsReleased(s), 1);
  const f32 length = b->m_fLength;
  for (int i = 0; i < 6; ++i) step();
  EXPECT_FLOAT_EQ(b->m_fLength, length) << "keeps its length";
  EXPECT_NEAR(b->m_vStart.z, 6 * kDt * 40, 1e-4) << "flies on at its speed";
  // A hit stops the front: the tail catches up until nothing is left.
  RgShotHitBg(s, nullptr, nullptr);
  step();
  EXPECT_NEAR(b->m_fLength, length - kDt * 40, 1e-4);
  for (int i = 0; i < 8 && live(); ++i) {
    RgShotHitBg(s, nullptr, nullptr);
    step();
  }
  EXPECT_EQ(live(), 0);
}

TEST_F(RgShotTest, ABeamWithoutItsMuzzleDetaches) {
  RgBeamEssence e;
  InitRgBeamEssence(&e);
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  step();
  EXPECT_EQ(RgShotIsReleased(s), 0);
  // The muzzle would still answer here, so only the forgotten weapon can detach the beam. The
  // second beam has its weapon again, since info is unchanged, and loses only the answer.
  RgShotForgetWeapon((RgWeapon *)&muzzle);
  step();
  EXPECT_EQ(RgShotIsReleased(s), 1) << "the weapon went";
  RgShot *t = CreateRgShotFromEssence(&e.m_inShot, &info);
  muzzle.answers = false;
  step();
  EXPECT_EQ(RgShotIsReleased(t), 1) << "the weapon gives no muzzle";
}

TEST_F(RgShotTest, FireDamagesPerSecondOrOnceOneTable) {
  static const struct {
    bool once;
    size_t hits;
  } cases[] = {{false, 10}, {true, 1}};
  for (const auto &c : cases) {
    // step() appends to the same log, so the hits of the case before have to go first.
    damage[1].clear();
    RgFireEssence e;
    InitRgFireEssence(&e);
    e.m_inShot.m_fDamage = 60;
    e.m_fLength = 30;  // reaches the target at z 20
    // Longer than the whole loop below, so the fire is still attached until the test releases it.
    e.m_fAttachTime = 10;
    e.m_bOnceHit = c.once;
    RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(vel_of(s).z, 0.0f) << "fire does not fly";
    // Eleven steps give ten logged hits, because the contact of the last one is still waiting in
    // the queue. Each hit is 60/30 = 2.
    for (int i = 0; i < 11; ++i) step();
    EXPECT_EQ(damage[1].size(), c.hits) << (c.once ? "once-hit" : "every contact frame");
    for (f32 d : damage[1]) EXPECT_NEAR(d, kDt * 60, 1e-5);
    EXPECT_EQ(RgShotIsReleased(s), 0);
    EXPECT_EQ(RgShotRelease(s), 1);
    EXPECT_EQ(RgShotRelease(s), 0) << "already dying";
    EXPECT_EQ(RgShotIsReleased(s), 1);
    int frames = 0;
    while (live() && frames < 60) step(), ++frames;
    // A second of thirtieths (one more when their sum rounds short).
    EXPECT_GE(frames, 30) << "burns out over a second";
    EXPECT_LE(frames, 31);
  }
}

TEST_F(RgShotTest, FireDiesWithoutItsMuzzleOrAtOnceAndTellsAStrangeStatus) {
  RgFireEssence e;
  InitRgFireEssence(&e);
  e.m_bImmDead = 1;
  // Two frames are 0.067 s and three are 0.1 s, so the third is the first to pass 0.09. With
  // m_bImmDead set, the burning out over a second falls away.
  e.m_fAttachTime = 0.09f;
  RgShot *s = CreateRgShotFromEssence(&e.m_inShot, &info);
  int frames = 0;
  while (live() && frames < 60) step(), ++frames;
  EXPECT_EQ(frames, 4) << "dying in the third frame, gone in the next";
  e.m_fAttachTime = 10;
  s = CreateRgShotFromEssence(&e.m_inShot, &info);
  step();
  muzzle.answers = false;
  step();
  EXPECT_EQ(RgShotIsReleased(s), 1) << "no muzzle: dying";
  step();
  EXPECT_EQ(live(), 0);
  muzzle.answers = true;
  s = CreateRgShotFromEssence(&e.m_inShot, &info);
  ((RgFire *)s)->m_nStatus = 7;
  // Cleared so that the message checked below can only come from this step.
  rg_report_reset_for_tests();
  step();
  EXPECT_STREQ(rg_report_last(), "unknown fire status 7");
  // The strange status is reported and left as it is.
  EXPECT_EQ(((RgFire *)s)->m_nStatus, 7);
}

TEST_F(RgShotTest, TheManagerFreesEveryShotOfAMatch) {
  RgNormalShotEssence n;
  RgHomingShotEssence h;
  RgGrenadeEssence g;
  RgBeamEssence b;
  RgFireEssence f;
  InitRgNormalShotEssence(&n);
  InitRgHomingShotEssence(&h);
  InitRgGrenadeEssence(&g);
  InitRgBeamEssence(&b);
  InitRgFireEssence(&f);
  // With its default life of 0 this shot would go in the first pass; a second lets it fly among
  // the others.
  n.m_inShot.m_fLife = 1;
  b.m_inShot.m_fLife = 1;
  f.m_fAttachTime = 0.5f;
  const RgShotEssence *kinds[] = {&n.m_inShot, &h.m_inShot, &g.m_inHoming.m_inShot, &b.m_inShot, &f.m_inShot};
  // Fifty shots are alive at once in a round, and the next round starts only when the manager and
  // the group are empty again, so leftovers would show as a count.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 10; ++i)
      for (const RgShotEssence *k : kinds) ASSERT_NE(CreateRgShotFromEssence(k, &info), nullptr);
    for (int i = 0; i < 150 && live(); ++i) step();
    EXPECT_EQ(live(), 0) << "round " << round;
    EXPECT_EQ(RgGeomGroupGetSize(shots), 0u) << "their balls left the group";
  }
  EXPECT_EQ(CreateRgShotFromEssence(nullptr, &info), nullptr);
  EXPECT_STREQ(rg_report_last(), "pEss != NIL");
}

}  // namespace
