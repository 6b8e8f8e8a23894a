// The battle manager over the battle rig: what a set-up builds by mode, the
// result of a round by knock-out or clock, the clock's switches, the
// refused set-ups, and a round of two real players going back to nothing.
#include "game1/robot/rg_battlemgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "game1/robot/rg_camera.h"
#include "game1/robot/rg_char.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_disp_life.h"
#include "game1/robot/rg_enemy.h"
#include "game1/robot/rg_game_collision.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/rg_geom_point.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_player.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_control.h"
#include "game1/robot/rg_weapon.h"
#include "tests/game1/robot/battle_rig.h"

namespace {

constexpr f32 kFrame = 1.0f / 30.0f;

// Blocks on a heap's list (a ring through each block's second word).
int blocks(const RgHeap *h) {
  // A null list gives 0. Otherwise the walk starts at the first block and counts it before
  // following its link.
  int n = 0;
  auto *head = (const u8 *)h->allocList;
  // The cap of 100000 ends the walk on a chain that never leads back to the head, so a damaged
  // heap fails a comparison and does not hang the test.
  for (const u8 *b = head; b && n < 100000;) {
    ++n;
    // The link sits 4 bytes into the block, where a host pointer need not be aligned, so it is
    // copied out bytewise and not read through a cast pointer.
    memcpy(&b, b + 4, sizeof b);
    if (b == head) break;
  }
  return n;
}

// The fixture owns the manager in mgr. A test that disposes it must set mgr to null or build a new
// one, or TearDown would dispose it a second time.
class RgBattleMgrTest : public robot_rig::BattleRig {
 protected:
  void TearDown() override {
    if (mgr) DisposeRgBattleMgr(mgr);
    mgr = nullptr;
    // Counted after the manager is gone but before the base fixture tears down, so that the base
    // cannot hide a character the round left behind.
    EXPECT_EQ(live_chars(), 0) << "no character of the round stays";
    BattleRig::TearDown();
  }
  // This overwrites mgr without disposing the old one, so a test that builds several rounds has to
  // dispose each before the next. The EXPECT lets the test go on after a refused set-up, with the
  // last report printed.
  RgBattleMgr *build(u32 mode, u32 level = 0x1000) {
    mgr = CreateRgBattleMgr();
    EXPECT_NE(mgr, nullptr);
    const RgBattleInit b = setup(mode, "BG_COL", level);
    EXPECT_EQ(RgBattleMgrInitBattle(mgr, &b), 1) << rg_report_last();
    return mgr;
  }
  RgRobot *robot(u32 i) const { return RgPlayerGetRobot(mgr->m_pList->m_apPlayer[i]); }
  // Writes the body's life directly, with no hit or damage call. The manager judges the new value
  // at its next time step.
  void life(u32 i, f32 l) { robot(i)->m_pBody->m_fLife = l; }
  // Frames of the time step alone: the players stand, nothing decides but
  // the test's lives and the clock.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) RgBattleMgrPassTime(mgr, kFrame);
  }
  RgBattleMgr *mgr = nullptr;
};

// One camera must exist and the second slot must be null, which is how a one-screen round differs
// from the two-screen one of mode 3.
TEST_F(RgBattleMgrTest, ModeOneIsOneScreenWithPadOneAgainstTheCpuAtTheSetUpsLevel) {
  build(1, 0xB15);
  EXPECT_EQ(RgBattleMgrGetMode(mgr), 1u);
  ASSERT_EQ(mgr->m_pField->m_uNum, 1u);
  ASSERT_NE(mgr->m_pField->m_apCamera[0], nullptr);
  EXPECT_EQ(mgr->m_pField->m_apCamera[1], nullptr);
  ASSERT_EQ(mgr->m_pList->m_uNum, 2u);
  RgPlayer *p1 = mgr->m_pList->m_apPlayer[0], *p2 = mgr->m_pList->m_apPlayer[1];
  ASSERT_NE(p1->m_pControl, nullptr);
  EXPECT_EQ(((RgRobotControlInput *)p1->m_pControl)->m_pInput->m_nPad, 0) << "side 1 on pad 1";
  EXPECT_EQ(p1->m_pCamera, mgr->m_pField->m_apCamera[0]) << "its trace camera";
  ASSERT_NE(p2->m_pControl, nullptr);
  EXPECT_EQ(p2->m_pControl->m_pJob, _JobEnemy) << "side 2 the CPU";
  // The casts to RgEnemyControl rest on the job pointer compared just above, as the control is
  // held through a common base type.
  EXPECT_EQ(((RgEnemyControl *)p2->m_pControl)->m_uLevel, 0xB15u);
  EXPECT_EQ(((RgEnemyControl *)p2->m_pControl)->m_pEnemy, robot(0));
  EXPECT_EQ(p2->m_pCamera, nullptr);
  // The camera is tied to the robots' geometry: its own side is robot 0 and the one it watches is
  // robot 1.
  EXPECT_EQ(mgr->m_pField->m_apCamera[0]->m_pMe, RgRobotGetGeom(robot(0)));
  EXPECT_EQ(mgr->m_pField->m_apCamera[0]->m_pEnemy, RgRobotGetGeom(robot(1)));
  EXPECT_EQ(mgr->m_pInfo->m_uMode, 1u);
  EXPECT_NE(mgr->m_pBgFile, nullptr) << "the stage's data";
}

TEST_F(RgBattleMgrTest, ModeThreeIsTwoScreensWithPadsOneAndTwo) {
  build(3);
  ASSERT_EQ(mgr->m_pField->m_uNum, 2u);
  for (u32 i = 0; i < 2; ++i) {
    RgPlayer *p = mgr->m_pList->m_apPlayer[i];
    ASSERT_NE(mgr->m_pField->m_apCamera[i], nullptr) << i;
    EXPECT_EQ(((RgRobotControlInput *)p->m_pControl)->m_pInput->m_nPad, (s32)i);
    EXPECT_EQ(p->m_pCamera, mgr->m_pField->m_apCamera[i]);
    EXPECT_EQ(mgr->m_pField->m_apCamera[i]->m_pMe, RgRobotGetGeom(robot(i))) << "each screen follows its side";
    EXPECT_EQ(mgr->m_pField->m_apCamera[i]->m_nSelectPad, (s32)i);
  }
  // The two screens need separate studios. With a shared one both cameras would belong to the same
  // view.
  EXPECT_NE(mgr->m_pField->m_apStudio[0], mgr->m_pField->m_apStudio[1]);
}

// The registered list is compared index by index, so adding, dropping or swapping a pair in the
// manager means changing the table here in the same place.
TEST_F(RgBattleMgrTest, EveryGroupPairIsRegisteredWithItsHandlersInOrder) {
  build(1);
  RgPlayer *P = mgr->m_pList->m_apPlayer[0], *Q = mgr->m_pList->m_apPlayer[1];
  RgGeomGroup *bg = mgr->m_pBgGroup;
  // A null function means that side of the pair has no handler. The adv and eye groups, for
  // example, are paired with the stage with no handler on either side.
  const struct {
    RgGeomGroup *a;
    RgGeomColiFunc fa;
    RgGeomGroup *b;
    RgGeomColiFunc fb;
  } want[] = {
      {RgPlayerGetShotGeoms(P), RgHandlerShotVsBG, bg, nullptr},
      {RgPlayerGetAtkGeoms(P), RgHandlerWeaponVsBG, bg, nullptr},
      {RgPlayerGetBodyGeoms(P), RgHandlerRobotVsRobot, RgPlayerGetBodyGeoms(Q), RgHandlerRobotVsRobot},
      {RgPlayerGetShotGeoms(Q), RgHandlerShotVsRobot, RgPlayerGetBodyGeoms(P), nullptr},
      {RgPlayerGetShotGeoms(P), RgHandlerShotVsRobot, RgPlayerGetBodyGeoms(Q), nullptr},
      {RgPlayerGetAtkGeoms(Q), RgHandlerWeaponVsRobot, RgPlayerGetBodyGeoms(P), nullptr},
      {RgPlayerGetAtkGeoms(P), RgHandlerWeaponVsRobot, RgPlayerGetBodyGeoms(Q), nullptr},
      {RgPlayerGetAdvGeoms(P), nullptr, bg, nullptr},
      {RgPlayerGetEyeGeoms(P), nullptr, bg, nullptr},
      {RgPlayerGetBodyGeoms(P), RgHandlerRobotVsBG, bg, nullptr},
      {RgPlayerGetShotGeoms(Q), RgHandlerShotVsBG, bg, nullptr},
      {RgPlayerGetAtkGeoms(Q), RgHandlerWeaponVsBG, bg, nullptr},
      {RgPlayerGetAdvGeoms(Q), nullptr, bg, nullptr},
      {RgPlayerGetEyeGeoms(Q), nullptr, bg, nullptr},
      {RgPlayerGetBodyGeoms(Q), RgHandlerRobotVsBG, bg, nullptr},
      {mgr->m_pField->m_pCameraGroup, RgHandlerCameraVsBG, bg, nullptr},
  };
  const RgVector *list = mgr->m_pGameColi->m_pList;
  // The size has to match before the loop, as the loop indexes the manager's list by the table's
  // length.
  ASSERT_EQ(RgVectorSize(list), std::size(want));
  for (u32 i = 0; i < std::size(want); ++i) {
    const auto *arg = (const RgGeomGroupColiArg *)RgVectorIndex(list, i, __FILE__, __LINE__);
    EXPECT_EQ(arg->m_pGroup1, want[i].a) << i;
    EXPECT_EQ(arg->m_pFunc1, want[i].fa) << i;
    EXPECT_EQ(arg->m_pGroup2, want[i].b) << i;
    EXPECT_EQ(arg->m_pFunc2, want[i].fb) << i;
  }
  // Each robot targets the other's body.
  EXPECT_EQ(robot(0)->m_pBody->m_pTarget, &RgRobotGetGeom(robot(1))->m_inBall.m_inPoint.m_inGeom);
  // The target is the innermost geometry of the other robot's ball, reached by taking the address
  // through its nested base members.
  EXPECT_EQ(robot(1)->m_pBody->m_pTarget, &RgRobotGetGeom(robot(0))->m_inBall.m_inPoint.m_inGeom);
}

// As the cases show, the low bits name the winner, 1 or 2, with 3 for a draw; 4 is added for a
// decision by time and 8 for a knock-out. So 0xA is 8 + 2, side 2 by knock-out, and 5 is 4 + 1,
// side 1 by time.
TEST_F(RgBattleMgrTest, ResultsOneTable) {
  static const struct Case {
    const char *what;
    // Damage is 100 minus life. Lives of 80 and 30 mean damages of 20 and 70, so side 1 wins on
    // time; 10 and 99 mean 90 and 1, so side 2 does.
    f32 life1, life2;  // set before the frame; NAN keeps it
    // The clock runs 180 seconds, and 180 * 30 frames a second gives the 5400 of the timed cases.
    int frames;        // with the clock running
    u32 result;
  } cases[] = {
      {"both down in one frame: side 2 wins by knock-out", 0, 0, 1, 0xA},
      {"side 1 down", 0, NAN, 1, 0xA},
      {"side 2 down", NAN, -5, 1, 9},
      {"the clock out with equal damage: a draw by time", 60, 60, 5400, 7},
      {"the clock out, side 2 hurt more", 80, 30, 5400, 5},
      {"the clock out, side 1 hurt more", 10, 99, 5400, 6},
  };
  for (const Case &c : cases) {
    build(1);
    // Without player control the clock stands still, and the timed cases would never be decided.
    RgBattleMgrSetPlayerControl(mgr, 1);
    if (!std::isnan(c.life1)) life(0, c.life1);
    if (!std::isnan(c.life2)) life(1, c.life2);
    // Stops one frame short, at 5399 for the timed cases. For the one-frame cases this runs
    // nothing, and the check for an undecided round is skipped.
    run(c.frames - 1);
    if (c.frames > 1) {
      EXPECT_EQ(RgBattleMgrGetResult(mgr), 0u) << "undecided a frame before: " << c.what;
    }
    run(1);
    EXPECT_EQ(RgBattleMgrGetResult(mgr), c.result) << c.what;
    if (c.result & RG_BATTLE_BY_TIME) {
      EXPECT_FLOAT_EQ(RgBattleMgrGetPlayTime(mgr), 180.0f) << c.what;
    }
    // Decided once and for all.
    life(0, 0);
    // Side 1 at zero life would be a knock-out for side 2 if the round were still judged, so a
    // result such as 5 or 9 turning into 0xA would show here.
    run(2);
    EXPECT_EQ(RgBattleMgrGetResult(mgr), c.result) << c.what;
    // The damage is not frozen with the result: it is compared with the life the body has now.
    EXPECT_FLOAT_EQ(RgBattleMgrGetPlayerDamage(mgr, 1), 100.0f - robot(1)->m_pBody->m_fLife);
    // Each case needs a fresh round, since a decided result stays for the life of the manager's
    // battle.
    DisposeRgBattleMgr(mgr);
    mgr = nullptr;
  }
}

// Each block of 30 frames is one second, so the play time shows exactly which blocks counted. Only
// the second, with both switches on, may add to it.
TEST_F(RgBattleMgrTest, TheClockRunsOnlyWithPlayerControlAndTheTimerOn) {
  build(1);
  run(30);
  EXPECT_FLOAT_EQ(RgBattleMgrGetPlayTime(mgr), 0.0f) << "no player control yet";
  RgBattleMgrSetPlayerControl(mgr, 1);
  run(30);
  // Thirty steps of 1/30 do not add up to exactly 1 in floating point, hence the tolerance.
  EXPECT_NEAR(RgBattleMgrGetPlayTime(mgr), 1.0f, 1e-3f);
  RgBattleMgrActivateTimer(mgr, 0);
  run(30);
  EXPECT_NEAR(RgBattleMgrGetPlayTime(mgr), 1.0f, 1e-3f) << "the timer off";
  RgBattleMgrActivateTimer(mgr, 1);
  RgBattleMgrSetPlayerControl(mgr, 0);
  run(30);
  EXPECT_NEAR(RgBattleMgrGetPlayTime(mgr), 1.0f, 1e-3f) << "control off";
  // The display counts down: 180 seconds less the one that was played.
  EXPECT_NEAR(mgr->m_pDispLife->m_fClock, 179.0f, 1e-3f) << "the clock shown";
}

// A refused set-up must leave no players and no screens, yet the manager still exists and has to
// be disposed by the caller.
TEST_F(RgBattleMgrTest, ASetUpWithoutBothKnownSidesBuildsNoRound) {
  static const struct {
    const char *what, *side1, *side2;
  } cases[] = {{"side 2 missing", "vx01", ""}, {"side 1 missing", "", "ag04"}, {"an unknown robot", "vx01", "zz99"},
               {"not a robot", "vx01", "zorv"}};
  for (const auto &c : cases) {
    mgr = CreateRgBattleMgr();
    RgBattleInit b = setup(1);
    snprintf(b.m_aSide[0].m_szName, sizeof b.m_aSide[0].m_szName, "%s", c.side1);
    snprintf(b.m_aSide[1].m_szName, sizeof b.m_aSide[1].m_szName, "%s", c.side2);
    // Clears the reports of the previous case, so the count below belongs to this set-up alone.
    rg_report_reset_for_tests();
    EXPECT_EQ(RgBattleMgrInitBattle(mgr, &b), 0) << c.what;
    EXPECT_GT(rg_report_count(), 0) << c.what;
    EXPECT_EQ(mgr->m_pList->m_uNum, 0u) << c.what;
    EXPECT_EQ(mgr->m_pField->m_uNum, 0u) << c.what;
    DisposeRgBattleMgr(mgr);
    mgr = nullptr;
  }
  EXPECT_EQ(RgBattleMgrInitBattle(nullptr, nullptr), 0);
  EXPECT_STREQ(rg_report_last(), "pMgr != NIL");
}

// A stage name that is not found is no reason to refuse a round: the set-up returns 1, and three
// time steps and the disposal must work without a stage.
TEST_F(RgBattleMgrTest, AnUnknownStageStillGivesARoundAndNoGroupNoStage) {
  mgr = CreateRgBattleMgr();
  RgBattleInit b = setup(1, "BG_NONE");
  EXPECT_EQ(RgBattleMgrInitBattle(mgr, &b), 1);
  run(3);
  DisposeRgBattleMgr(mgr);
  mgr = nullptr;
  // The stage function itself without its text.
  RgGeomGroup *g = CreateRgGeomGroup();
  zrg_filesys_reset();
  // The record still names BG_NONE, so it is the null group that trips the joint check on group
  // and name.
  EXPECT_EQ(RgBattleInitCreateBg(&b, nullptr), nullptr);
  EXPECT_STREQ(rg_report_last(), "pBgGroup != NIL && pszBgName != NIL");
  DisposeRgGeomGroup(g);
}

// The extra character is allocated by the test and not by the manager, yet it goes too. A pointer
// to any character is therefore dead once the round is disposed.
TEST_F(RgBattleMgrTest, DisposingTakesEveryCharacterOfTheRound) {
  build(1);
  RgChar *c = RgCharAlloc(64, 4);
  ASSERT_NE(c, nullptr);
  EXPECT_GT(live_chars(), 0);
  DisposeRgBattleMgr(mgr);
  mgr = nullptr;
  EXPECT_EQ(live_chars(), 0);
}

// One frame as the round runs it.
void battle_frame(RgBattleMgr *m) {
  // Unlike run(), this also calls the control step, which lets the pad and the CPU act. Control
  // comes before the time step, and display and drawing come last, so the picture shows the frame
  // just computed.
  RgBattleMgrControl(m);
  RgBattleMgrPassTime(m, kFrame);
  RgBattleMgrDisp(m);
  RgDrawJob(InstanceOfRgDraw());
}

// The comparison holds only between rounds, because some objects made by the first round live on
// after it.
TEST_F(RgBattleMgrTest, APadAndTheCpuFightThreeHundredFramesAndEverythingGoesBack) {
  // A first round makes the singletons a round uses; the second is measured.
  build(1, 0x1DEF);
  RgBattleMgrSetPlayerControl(mgr, 1);
  for (int f = 0; f < 10; ++f) battle_frame(mgr);
  DisposeRgBattleMgr(mgr);
  // The baseline is taken after the first round is disposed. Taken before it, the lasting
  // singletons would count as blocks the second round failed to give back.
  const int before = blocks(InstanceOfRgHeap()), data_before = blocks(InstanceOfRgHeapData());
  build(1, 0x1DEF);
  RgBattleMgrSetPlayerControl(mgr, 1);
  ZrgVector start;
  // The start place is read before any frame runs, while the robot still stands where the set-up
  // put it.
  __RgGeomPointGetPos(&RgRobotGetGeom(robot(1))->m_inBall.m_inPoint, &start, __FILE__, __LINE__);
  u32 shots = 0;
  for (int f = 0; f < 300; ++f) {
    battle_frame(mgr);
    // Shots leave their group again, and the last frame may have none, so the highest count over
    // all frames is kept.
    shots = std::max(shots, RgGeomGroupGetSize(RgPlayerGetShotGeoms(mgr->m_pList->m_apPlayer[1])));
  }
  EXPECT_GT(shots, 0u) << "the CPU's shots flew";
  ZrgVector now;
  __RgGeomPointGetPos(&RgRobotGetGeom(robot(1))->m_inBall.m_inPoint, &now, __FILE__, __LINE__);
  // Only x and z enter the distance, so that the drop onto the stage, checked next, cannot pass
  // for movement.
  EXPECT_GT(std::hypot(now.x - start.x, now.z - start.z), 1.0f) << "the CPU moved";
  EXPECT_GT(start.y, now.y) << "and came down onto the stage";
  // 300 frames at 1/30 second are 10 seconds, far short of the 180 at which the clock would
  // decide. That is why only an undecided round or a knock-out is accepted below.
  EXPECT_NEAR(RgBattleMgrGetPlayTime(mgr), 10.0f, 0.01f);
  // The CPU's weapons hit the idle pad; a knock-out by side 2 may decide
  // the round within the 300 frames.
  EXPECT_LT(RgRobotGetLife(robot(0)), RgRobotGetLifeMax(robot(0))) << "the CPU fired and hit";
  const u32 result = RgBattleMgrGetResult(mgr);
  EXPECT_TRUE(result == 0 || result == (RG_BATTLE_BY_KO | 2)) << result;
  DisposeRgBattleMgr(mgr);
  mgr = nullptr;
  // Both heaps are compared, as a round takes blocks from the general heap and from the data heap.
  EXPECT_EQ(blocks(InstanceOfRgHeap()), before) << "the heap is back";
  EXPECT_EQ(blocks(InstanceOfRgHeapData()), data_before);
}

}  // namespace
