// Players on the robot actors' rig: what an essence builds (robot, bodies in
// their groups, actor, sound, controller, weapons), the controller and
// camera slots, and everything going back at disposal.
#include "game1/robot/rg_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/engine/studio.h"
#include "game1/robot/rg_camera.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_game_collision.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_geom_tray.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_control.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"
#include "support/nml_rig.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

class RgPlayerTest : public robot_rig::RobotActors {
 protected:
  // The studios are copied before the base SetUp, so the copy holds their state before the rig
  // touches them. TearDown goes the other way round and restores them last, after the rig is done.
  void SetUp() override {
    memcpy(saved_, asStudioSource, sizeof saved_);
    RobotActors::SetUp();
  }
  void TearDown() override {
    RobotActors::TearDown();
    memcpy(asStudioSource, saved_, sizeof saved_);
  }
  alignas(16) static inline sStudio saved_[STUDIO_COUNT];  // engine cameras, as the test found them
  // Starts from the initialised defaults, so a test states just what differs. The character must
  // be given, since the default of -1 names none.
  static RgPlayerEssence essence(s32 id) {
    RgPlayerEssence e;
    InitRgPlayerEssence(&e);
    e.m_nCharID = id;
    return e;
  }
  // A controller counting its jobs.
  static inline int jobs_ = 0, destructs_ = 0;
  // Takes a null controller and puts its own job and destructor into it. Lambdas without captures
  // convert to plain function pointers, which is why the counters are static and not members of
  // the test object.
  static RgRobotControl *counting(RgRobot *r) {
    RgRobotControl *c = CreateRgRobotControlNul(r);
    c->m_pJob = [](RgRobotControl *) -> s32 { return ++jobs_; };
    c->m_pDestruct = [](RgRobotControl *) { ++destructs_; };
    return c;
  }
};

TEST_F(RgPlayerTest, AnEssenceWithoutWeaponsBuildsTheRobotInItsGroups) {
  RgPlayerEssence e;
  InitRgPlayerEssence(&e);
  EXPECT_EQ(e.m_nCharID, -1);
  EXPECT_EQ(e.m_vDir.z, -1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(!e.m_apWeapon[i] && !e.m_apSpare[i]);
  e.m_nCharID = 0;
  e.m_vPos = {3.0f, 0.0f, -4.0f, 1.0f};
  // Facing +x gives a heading of atan2(1, 0), a quarter turn, and differs from the default of -z,
  // so a direction that was ignored would show.
  e.m_vDir = {1.0f, 0.0f, 0.0f, 0.0f};
  RgPlayer *p = CreateRgPlayer(&e);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(rg_report_count(), 0);
  RgRobot *r = RgPlayerGetRobot(p);
  ASSERT_NE(r, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r->m_pBody->m_apWeapon[i], nullptr) << i;
    EXPECT_EQ(r->m_pBody->m_apSpare[i], nullptr) << i;
  }
  RgGeomRobot *body = RgRobotGetGeom(r);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(RgGeomGroupGetSize(RgPlayerGetBodyGeoms(p)), 1u);
  // The group holds the address of the geometry embedded in the ball's point, so the base object
  // is compared, not the robot body that contains it.
  EXPECT_EQ(RgGeomGroupGetElm(RgPlayerGetBodyGeoms(p), 0), &body->m_inBall.m_inPoint.m_inGeom);
  EXPECT_EQ(body->m_inBall.m_inPoint.m_vPos.x, 3.0f);
  EXPECT_EQ(body->m_inBall.m_inPoint.m_vPos.z, -4.0f);
  EXPECT_NEAR(RgGeomRobotGetRotate(body), 1.5707964f, 1e-6f) << "heading atan2(x, z)";
  ASSERT_EQ(RgGeomGroupGetSize(RgPlayerGetEyeGeoms(p)), 1u);
  EXPECT_EQ(RgGeomGroupGetElm(RgPlayerGetEyeGeoms(p), 0), &r->m_pBody->m_pEyeGeom->m_inPoint.m_inGeom);
  ASSERT_EQ(RgGeomGroupGetSize(RgPlayerGetAdvGeoms(p)), 1u);
  EXPECT_EQ(r->m_pBody->m_pAdvGeom->m_fRadius, 0.1f);
  // Shots and attacks come from weapons, and this essence has none, so both groups exist but are
  // empty.
  EXPECT_EQ(RgGeomGroupGetSize(RgPlayerGetShotGeoms(p)), 0u);
  EXPECT_EQ(RgGeomGroupGetSize(RgPlayerGetAtkGeoms(p)), 0u);
  ASSERT_NE(RgRobotGetActor(r), nullptr);
  EXPECT_EQ(RgRobotGetCharID(r), 0);
  EXPECT_NE(r->m_pBody->m_pSound, nullptr);
  // A player without a chosen controller still has one. It simply has no job.
  ASSERT_NE(p->m_pControl, nullptr);
  EXPECT_EQ(p->m_pControl->m_pJob, nullptr) << "the null controller";
  EXPECT_EQ(p->m_pCamera, nullptr);
  // Time and display have to work without weapons and without a camera too.
  for (int i = 0; i < 3; ++i) RgPlayerPassTime(p, 1.0f / 30);
  RgPlayerDisp(p);
  DisposeRgPlayer(p);
}

TEST_F(RgPlayerTest, ControllerAndCameraSlots) {
  RgPlayerEssence e = essence(3);
  RgPlayer *p = CreateRgPlayer(&e);
  ASSERT_NE(p, nullptr);
  RgRobot *r = RgPlayerGetRobot(p);
  // The counters are static and outlive a test, so they are cleared before use.
  jobs_ = destructs_ = 0;
  RgPlayerSetControl(p, counting(r));
  // The first call replaced the null controller made with the player, whose disposal is not
  // counted. This one replaces a counting controller, hence exactly one destruct.
  RgPlayerSetControl(p, counting(r));
  EXPECT_EQ(destructs_, 1) << "the replaced controller is disposed";
  RgPlayerControl(p);
  RgPlayerControl(p);
  EXPECT_EQ(jobs_, 2);
  // The robot's view comes from the camera's studio, so without a camera it stays null.
  EXPECT_EQ(r->m_pDrawView, nullptr) << "without a camera only the controller runs";

  // Each camera gives the robot a new sound driver; the last one stays.
  ASSERT_TRUE(zt::nml_rig_reset());
  zt::nml_rig_camera(0, {0, 10, 20, 1});
  RgDrawCreateDrawStudioFullScreen(InstanceOfRgDraw());
  RgDrawStudio *studio = RgDrawGetStudio(InstanceOfRgDraw(), 0);
  RgCamera *cam = CreateRgCamera(2, studio);
  ASSERT_NE(cam, nullptr) << rg_report_last() << " " << (void *)studio;
  ZrgSound *first = r->m_pBody->m_pSound;
  RgPlayerSetTraceCamera(p, cam);
  ZrgSound *second = r->m_pBody->m_pSound;
  // Setting the same camera again still replaces the sound driver, and the old one must be
  // returned to the heap each time or it would leak.
  RgPlayerSetTraceCamera(p, cam);
  ZrgSound *third = r->m_pBody->m_pSound;
  EXPECT_TRUE(first && second && third);
  EXPECT_NE(third, second);
  EXPECT_TRUE(RgHeapIsInvalidMemory(InstanceOfRgHeap(), second)) << "the replaced driver went back";
  EXPECT_EQ(p->m_pCamera, cam);

  // With the camera: the studio's view for the robot, the last frame's
  // accepted commands and status as the camera's actions.
  struct Case {
    // Bits 0, 1 and 3 of the accepted commands map to advance, roll and attack, while bit 2 maps
    // to nothing. The three status bits give the other actions. The last case, 0xB with 7, sets
    // all six at once, which makes 0x3F.
    s32 accepted, status;
    u32 actions;
  } cases[] = {
      {0, 0, 0},
      {1 << 0, 0, RG_CAMERA_ACTION_ADVANCE},
      {1 << 1, 0, RG_CAMERA_ACTION_ROLL},
      {1 << 2, 0, 0},
      {1 << 3, 0, RG_CAMERA_ACTION_ATTACK},
      {0, 1, RG_CAMERA_ACTION_SEE_TARGET},
      {0, 2, RG_CAMERA_ACTION_LOCKED_ON},
      {0, 4, RG_CAMERA_ACTION_DASH},
      {0xB, 7, 0x3F},
  };
  for (const Case &c : cases) {
    // Clears what the previous case set, so that the comparison sees the actions of this call
    // alone.
    RgCameraResetAction(cam);
    // Both values are written by hand, as no robot frame runs in between.
    r->m_nAccepted = c.accepted;
    r->m_nStatusFlags = c.status;
    const int before = jobs_;
    RgPlayerControl(p);
    // A camera does not take the controller's place: its job still runs once per call.
    EXPECT_EQ(jobs_, before + 1);
    EXPECT_EQ(cam->m_uAction, c.actions) << c.accepted << " " << c.status;
    EXPECT_EQ(r->m_pDrawView, RgDrawStudioGetView(studio));
  }
  RgPlayerSetLightCost(p);
  // The player disposes its current controller, the second counting one, but not the camera. That
  // stays with the test, which frees it after the player that points to it.
  DisposeRgPlayer(p);
  EXPECT_EQ(destructs_, 2);
  DisposeRgCamera(cam);
}

TEST_F(RgPlayerTest, WeaponsAndSparesByTheirSlotsBareHandsNeverOnTheBack) {
  RgWeaponEssAny gun{}, hands{}, shield{};
  InitRgWeaponShotEssence(&gun.m_inHead);
  InitRgWeaponUnArmedEssence(&hands.m_inHead);
  InitRgWeaponShieldEssence(&shield.m_inHead);
  // Neither weapon gets a model, so this test is about slots and essences and needs no model
  // files.
  gun.m_inHead.m_bHasModel = shield.m_inHead.m_bHasModel = 0;
  // Mounted weapons are recognised by the address of their essence, so these locals have to
  // outlive every player built from them.
  const RgWeaponEss *G = &gun.m_inHead, *H = &hands.m_inHead, *S = &shield.m_inHead;
  struct Case {
    const char *what;
    // Slots 0 and 1 are the arms and slot 2 is the back. Bare hands are left out in slot 2, both
    // as weapon and as spare, yet are kept in the arm slots. When the weapon on the back is
    // dropped, a real spare stays a spare and does not move up.
    const RgWeaponEss *weapons[3], *spares[3];
    const RgWeaponEss *got[3], *spare[3];  // the essences mounted
  } cases[] = {
      {"arms and their spares", {G, H, S}, {S, G, nullptr}, {G, H, S}, {S, G, nullptr}},
      {"bare hands on the back", {G, nullptr, H}, {nullptr, nullptr, H}, {G, nullptr, nullptr}, {}},
      {"bare hands on the back, a real spare", {nullptr, G, H}, {nullptr, nullptr, S}, {nullptr, G, nullptr},
       {nullptr, nullptr, S}},
      {"a spare of bare hands on the back", {G, G, S}, {H, H, H}, {G, G, S}, {H, H, nullptr}},
  };
  for (const Case &c : cases) {
    RgPlayerEssence e = essence(0);
    for (int i = 0; i < 3; ++i) e.m_apWeapon[i] = c.weapons[i], e.m_apSpare[i] = c.spares[i];
    RgPlayer *p = CreateRgPlayer(&e);
    ASSERT_NE(p, nullptr);
    RgRobot *r = RgPlayerGetRobot(p);
    for (int i = 0; i < 3; ++i) {
      RgWeapon *w = r->m_pBody->m_apWeapon[i], *s = r->m_pBody->m_apSpare[i];
      // An empty slot counts as a null essence, so mounted and missing weapons go through the same
      // comparison.
      EXPECT_EQ(w ? RgWeaponGetEss(w) : nullptr, c.got[i]) << c.what << ": slot " << i;
      EXPECT_EQ(s ? RgWeaponGetEss(s) : nullptr, c.spare[i]) << c.what << ": spare " << i;
      if (w) {
        // A mounted weapon knows its robot and its slot, and puts its shots and attacks into the
        // player's groups. Through those groups a collision list can find them.
        EXPECT_EQ(w->m_pRobot, r);
        EXPECT_EQ(RgWeaponGetEquipType(w), i);
        EXPECT_EQ(w->m_pShotGroup, RgPlayerGetShotGeoms(p));
        EXPECT_EQ(w->m_pAtkGroup, RgPlayerGetAtkGeoms(p));
      }
    }
    DisposeRgPlayer(p);  // its robot frees the weapons
  }
}

// Two players on pads 0 and 1, each with a gun in the left hand, on a flat
// arena: the collision list the battle builds from their groups, 300 frames;
// from the second second on both hold L1.
TEST_F(RgPlayerTest, TwoPadPlayersWalkIntoEachOtherAndFireOnTheArena) {
  memset(PadData, 0, sizeof PadData);
  RgGeomGroup *stage = CreateRgGeomGroup();
  RgGeomTray *floor = RgGeomGroupCreateTray(stage, nullptr);
  // The walls end up 50 from the centre on each axis. A ball of radius 1.5 stops at 48.5, which is
  // where both players are expected at the end.
  RgGeomTraySetSize(floor, 50.0f, 50.0f);
  RgGameCollision *list = CreateRgGameCollision();
  RgNormalShotEssence bullet;
  InitRgNormalShotEssence(&bullet);
  bullet.m_inShot.m_fLife = 0.5f;
  RgWeaponEssAny gun{};
  InitRgWeaponShotEssence(&gun.m_inHead);
  // The gun refers to the bullet essence by address, so the bullet must live as long as anything
  // is fired from it.
  gun.m_inHead.m_pShotEss = &bullet.m_inShot;
  gun.m_inHead.m_fShotNum = 50.0f;
  for (s32 &n : gun.m_inHead.m_anSound) n = 0;  // silent: no sound system here
  InitZrgActorEssence(&gun.m_inHead.m_ainModel[0], 6);
  snprintf(gun.m_inHead.m_ainModel[0].m_szName, sizeof gun.m_inHead.m_ainModel[0].m_szName, "data\\robo\\wp\\wp_01");
  // A bare camera, not one from CreateRgCamera: the input controllers receive a direction, an up
  // vector and a position, and no studio is involved.
  RgCamera cam{};  // along -z: the pads' frame is the world's
  cam.m_vDir = {0.0f, 0.0f, -1.0f, 0.0f};
  cam.m_vUp = {0.0f, 1.0f, 0.0f, 0.0f};
  cam.m_vPos = {0.0f, 0.0f, 0.0f, 1.0f};
  RgPlayer *p[2];
  for (int i = 0; i < 2; ++i) {
    RgPlayerEssence e = essence(i ? 3 : 0);
    // The players start 20 apart on the z axis, both at x = 0, with the ball centre at 1.5, its
    // resting height on the floor.
    e.m_vPos = {0.0f, 1.5f, i ? -10.0f : 10.0f, 1.0f};
    e.m_apWeapon[0] = &gun.m_inHead;
    p[i] = CreateRgPlayer(&e);
    ASSERT_NE(p[i], nullptr);
    // The last argument is the pad number, so each player follows its own pad while both share the
    // camera's frame.
    RgPlayerSetControl(p[i], CreateRgRobotControlInput(RgPlayerGetRobot(p[i]), &cam, i));
    // The robot side has a handler and the stage side has none: the arena is not moved by a
    // collision.
    const RgGeomGroupColiArg vs_stage = {RgPlayerGetBodyGeoms(p[i]), RgHandlerRobotVsBG, nullptr, stage, nullptr, nullptr};
    RgGameCollisionAdd(list, &vs_stage);
  }
  // Here both sides have a handler, so each robot reacts when the two bodies meet.
  const RgGeomGroupColiArg ram = {RgPlayerGetBodyGeoms(p[0]), RgHandlerRobotVsRobot, nullptr,
                                  RgPlayerGetBodyGeoms(p[1]), RgHandlerRobotVsRobot, nullptr};
  RgGameCollisionAdd(list, &ram);
  // Looks the position up anew on each call and returns a copy, so values taken in one frame do
  // not change with the next.
  auto pos = [&](int i) { return RgRobotGetGeom(RgPlayerGetRobot(p[i]))->m_inBall.m_inPoint.m_vPos; };
  // Player 1 pushes forward (-z), player 2 back (+z): toward each other.
  PadData[0].stick[3] = PadData[0].stick[1] = -127;
  PadData[1].stick[3] = PadData[1].stick[1] = 127;
  // Any value above the starting distance of 20 will do, as the loop keeps the minimum.
  f32 closest = 100.0f;
  RgCharMgr *mgr = InstanceOfRgCharMgr();
  for (int frame = 0; frame < 300; ++frame) {
    for (int i = 0; i < 2; ++i) {
      // Pressed lasts for frame 30 alone, one second in at 30 frames per second, while held goes
      // on to the end, as with a real button kept down.
      PadData[i].word1.pressed = frame == 30 ? ZGL_PAD_L1 : 0;
      PadData[i].word1.held = frame >= 30 ? ZGL_PAD_L1 : 0;
    }
    // The order of a frame matters: controllers decide, then players and the character manager
    // advance by the same step, and collisions are settled after everything has moved. Clean-up
    // and drawing follow on the corrected positions.
    for (RgPlayer *q : p) RgPlayerControl(q);
    RgCharMgrControl(mgr);
    for (RgPlayer *q : p) RgPlayerPassTime(q, 1.0f / 30);
    RgCharMgrPassTime(mgr, 1.0f / 30);
    RgGameCollisionJob(list);
    RgCharMgrGC(mgr);
    for (RgPlayer *q : p) RgPlayerDisp(q);
    RgDrawJob(InstanceOfRgDraw());
    // Measured after the collision job. Before it, the bodies could still overlap by the distance
    // walked in this frame, and the minimum would be too small.
    const ZrgVector a = pos(0), b = pos(1);
    const f32 d = sqrtf((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    closest = d < closest ? d : closest;
  }
  // They met, were held apart, slid round each other and walked on to the walls.
  const f32 touching = 2 * RgRobotGetGeom(RgPlayerGetRobot(p[0]))->m_inBall.m_fRadius;
  // Contact is at two radii, 3 units. The pair of checks brackets the closest approach within
  // 0.05: a smaller value means they passed into each other, a larger one that they missed.
  EXPECT_GT(closest, touching - 0.05f) << "never through each other";
  EXPECT_LT(closest, touching + 0.05f) << "they met";
  EXPECT_NEAR(pos(0).z, -48.5f, 0.01f) << "player 1 at the far wall";
  EXPECT_NEAR(pos(1).z, 48.5f, 0.01f) << "player 2 at the near wall";
  // Both started at x = 0 and pushed straight along z, so a sideways shift can come from nothing
  // but the contact.
  EXPECT_GT(fabsf(pos(0).x), 1.0f) << "pushed aside where they met";
  EXPECT_NEAR(pos(0).y, 1.5f, 0.01f) << "on the floor";
  for (RgPlayer *q : p) {
    RgWeapon *w = RgRobotGetWeapon(RgPlayerGetRobot(q), 0);
    ASSERT_NE(w, nullptr);
    // The gun starts with 50 shots, so the count must have dropped by more than five.
    EXPECT_LT(RgWeaponGetShotNum(w), 45.0f) << "fired while L1 was held";
  }
  // The players go first, while the manager, the collision list and the stage still exist. The
  // floor is freed on its own, before the group that listed it.
  for (RgPlayer *q : p) DisposeRgPlayer(q);
  InstanceOfRgCharMgrClear();
  DisposeRgGameCollision(list);
  RgGeomFree(&floor->m_inGeom);
  DisposeRgGeomGroup(stage);
  // The pads are global and this class's TearDown does not reset them. Without this, later tests
  // would start with full sticks and L1 held.
  memset(PadData, 0, sizeof PadData);
}

TEST_F(RgPlayerTest, ACharacterThatIsNoRobotGetsNoWeaponsAndIsReported) {
  RgWeaponEssAny gun{};
  InitRgWeaponShotEssence(&gun.m_inHead);
  gun.m_inHead.m_bHasModel = 0;
  RgPlayerEssence e = essence(9);
  // One essence serves as both an arm weapon and a spare, so a single report and six empty slots
  // show that neither kind is mounted.
  e.m_apWeapon[0] = e.m_apSpare[1] = &gun.m_inHead;
  RgPlayer *p = CreateRgPlayer(&e);
  // The player is still created and usable. The character costs it the weapons, not the robot.
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(rg_report_last(), "player character 9 is not a robot: no weapons");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RgPlayerGetRobot(p)->m_pBody->m_apWeapon[i], nullptr);
    EXPECT_EQ(RgPlayerGetRobot(p)->m_pBody->m_apSpare[i], nullptr);
  }
  DisposeRgPlayer(p);
  // Removes the message about the weapons, so the next check sees the one from the null player.
  rg_report_reset_for_tests();
  RgPlayerControl(nullptr);
  EXPECT_STREQ(rg_report_last(), "pPlayer != NIL");
  // A null player must also be survived here. The calls returning is the whole check.
  RgPlayerPassTime(nullptr, 1.0f);
  RgPlayerDisp(nullptr);
}

}  // namespace
