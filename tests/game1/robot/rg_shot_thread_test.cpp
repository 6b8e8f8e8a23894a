// Shot threads on the robot actors' rig: binding weapons with models (and
// the shooting-motion controller only for arm weapons without lock-on), the
// wait for the first shot, firing while held, the loop, and stopping.
#include "game1/robot/rg_shot_thread.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_matrices_effector.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_shotmot_control.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

// Steps a shot thread by hand through its states, from unbound through idle, waiting and firing
// back to idle. start() sets the trigger along with the motion and its times, and pass() runs one
// frame, at whose end the trigger is cleared; holding the trigger therefore means calling start()
// before every pass(), and releasing it means leaving start() out. weapon() makes the weapon to
// bind with RgShotThreadInit(), which needs a weapon with a model and a parent actor. Most tests
// use the slot 2 weapon, which gets no motion controller, to look at the timing alone.
constexpr f32 kDt = 1.0f / 30;

class RgShotThreadTest : public robot_rig::RobotActors {
 protected:
  void SetUp() override {
    RobotActors::SetUp();
    robot_ = CreateRgRobot();
    ZrgActorEssence e;
    InitZrgActorEssence(&e, 0);
    RgRobotSetActor(robot_, &e);
    ASSERT_NE(RgRobotGetActor(robot_), nullptr);
    thread_ = CreateRgShotThread();
    ASSERT_NE(thread_, nullptr);
  }
  void TearDown() override {
    // The thread points at a weapon and its controller at the robot's actor, so it goes before
    // both; the weapons, created with the robot in their info, go before the robot.
    DisposeRgShotThread(thread_);
    for (RgWeapon *w : weapons_)
      if (w) DisposeRgWeapon(w);
    DisposeRgRobot(robot_);
    RobotActors::TearDown();
  }
  // A shot weapon for the slot with the fixture's gun as its model.
  RgWeapon *weapon(s32 slot, u32 flags, bool model = true) {
    // A slot holds one weapon at a time. The old one is disposed here, so a thread must not be in
    // use with it when the slot is filled again.
    if (weapons_[slot]) DisposeRgWeapon(weapons_[slot]);
    // The essence lives in the fixture, so it is still there after this function has returned the
    // weapon.
    RgWeaponEss &e = ess_[slot].m_inHead;
    InitRgWeaponShotEssence(&e);
    e.m_uControlFlag = flags;
    e.m_bHasModel = model ? 1 : 0;
    InitZrgActorEssence(&e.m_ainModel[slot], 6);
    snprintf(e.m_ainModel[slot].m_szName, sizeof e.m_ainModel[slot].m_szName, "data\\robo\\wp\\wp_01");
    const RgWeaponCreateInfo info = {robot_, slot, nullptr, nullptr};
    RgWeapon *w = CreateRgWeaponFromEssence(&e, &info);
    weapons_[slot] = w;
    return w;
  }
  void start(s32 motion, f32 first, f32 loop) {
    const RgShotThreadStartDat d = {motion, first, loop};
    RgShotThreadStart(thread_, &d);
  }
  void pass() { RgShotThreadPassTime(thread_, kDt); }
  ZrgActor *parent() { return RgRobotGetActor(robot_); }
  RgRobot *robot_ = nullptr;
  RgShotThread *thread_ = nullptr;
  RgWeaponEssAny ess_[3] = {};
  RgWeapon *weapons_[3] = {};
};

TEST_F(RgShotThreadTest, BindingOneTable) {
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_UNBOUND);
  EXPECT_EQ(thread_->m_nMotion, -1);
  struct Case {
    const char *what;
    s32 slot;
    u32 flags;
    bool model, weapon, actor;
    s32 status;
    bool controller;
  } cases[] = {
      {"left arm", 0, 0x00, true, true, true, RG_SHOT_THREAD_IDLE, true},
      {"right arm", 1, 0x00, true, true, true, RG_SHOT_THREAD_IDLE, true},
      {"back", 2, 0x00, true, true, true, RG_SHOT_THREAD_IDLE, false},
      {"lock-on", 0, 0x20, true, true, true, RG_SHOT_THREAD_IDLE, false},
      {"no model", 1, 0x00, false, true, true, RG_SHOT_THREAD_UNBOUND, false},
      {"no weapon", 0, 0x00, true, false, true, RG_SHOT_THREAD_UNBOUND, false},
      {"no parent", 0, 0x00, true, true, false, RG_SHOT_THREAD_UNBOUND, false},
  };
  for (const Case &c : cases) {
    RgWeapon *w = c.weapon ? weapon(c.slot, c.flags, c.model) : nullptr;
    ASSERT_TRUE(!c.weapon || w) << c.what;
    // A value other than 0, so the check below shows that binding resets the time, even when it
    // fails.
    thread_->m_fTime = 3.0f;
    RgShotThreadInit(thread_, w, c.slot, c.actor ? parent() : nullptr);
    EXPECT_EQ(RgShotThreadGetStatus(thread_), c.status) << c.what;
    // A failed binding keeps no weapon, even when one was passed and only its model or the parent
    // was lacking.
    EXPECT_EQ(thread_->m_pWeapon, c.status == RG_SHOT_THREAD_UNBOUND ? nullptr : w) << c.what;
    EXPECT_EQ(thread_->m_pCont != nullptr, c.controller) << c.what;
    EXPECT_EQ(thread_->m_fTime, 0.0f) << c.what;
    if (thread_->m_pCont) {
      EXPECT_EQ(thread_->m_pCont->m_pParent, parent());
    }
    // Also needed before the next round: slots 0 and 1 come up again in the table, and weapon()
    // disposes the one still in the slot.
    RgShotThreadInit(thread_, nullptr, 0, nullptr);  // unbinds, the controller going with it
    EXPECT_EQ(thread_->m_pCont, nullptr);
  }
  // Off drops the controller and keeps the weapon.
  RgShotThreadInit(thread_, weapon(0, 0x00), 0, parent());
  ASSERT_NE(thread_->m_pCont, nullptr);
  RgShotThreadMotOff(thread_);
  EXPECT_EQ(thread_->m_pCont, nullptr);
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_IDLE);
  // Unbound, nothing runs.
  RgShotThreadInit(thread_, nullptr, 0, nullptr);
  // An unbound thread ignores starting, passing and sleeping alike: its status stays and no shot
  // is counted.
  start(2, 0.0f, 1.0f);
  pass();
  RgShotThreadSleep(thread_);
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_UNBOUND);
  EXPECT_EQ(thread_->m_uShotCount, 0u);
  // A null thread is reported and the call returns.
  RgShotThreadPassTime(nullptr, kDt);
  EXPECT_STREQ(rg_report_last(), "pThread != NIL");
}

TEST_F(RgShotThreadTest, ATapFiresTwoPassesAndAFirstShotAtZeroFiresAtOnce) {
  RgWeapon *w = weapon(2, 0x20);
  RgShotThreadInit(thread_, w, 2, parent());
  // Motion -1 is also what a thread without a motion holds, yet starting with it still leads to
  // waiting.
  start(-1, 0.0f, 1.0f);
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_WAIT);
  pass();
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_SHOT) << "from waiting to firing in one pass";
  EXPECT_EQ(thread_->m_uShotCount, 1u);
  EXPECT_EQ(w->m_bShooting, 1);
  EXPECT_EQ(w->m_bSetup, 1);
  EXPECT_EQ(thread_->m_bTrigger, 0) << "cleared at the end of every pass";
  pass();  // released: a second pass still fires, then it stops
  EXPECT_EQ(thread_->m_uShotCount, 2u);
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_IDLE) << "through stopping in the same pass";
  EXPECT_EQ(w->m_bShooting, 0);
  EXPECT_EQ(w->m_bSetup, 0);
  // Idle again, so a further pass adds no shot.
  pass();
  EXPECT_EQ(thread_->m_uShotCount, 2u);
}

TEST_F(RgShotThreadTest, WaitsLoopsKeepsTheSameMotionAndStopsWhenEmpty) {
  RgWeapon *w = weapon(2, 0x20);
  RgShotThreadInit(thread_, w, 2, parent());
  int frames = 0;
  for (; frames < 10 && RgShotThreadGetStatus(thread_) != RG_SHOT_THREAD_SHOT; ++frames) {
    start(5, 0.09f, 0.25f);
    pass();
  }
  // Passes end at 0.033, 0.067 and 0.1 s, so the third is the first beyond 0.09.
  EXPECT_EQ(frames, 3) << "the first shot at 0.09 s";
  // Held: it fires every frame and loops back to the first-shot time at 0.25 s.
  f32 lowest = 1.0f, highest = 0.0f;
  for (int i = 0; i < 20; ++i) {
    start(5, 0.09f, 0.25f);
    pass();
    lowest = thread_->m_fTime < lowest ? thread_->m_fTime : lowest;
    highest = thread_->m_fTime > highest ? thread_->m_fTime : highest;
  }
  // One shot from the pass that ended the waiting and twenty from the held passes.
  EXPECT_EQ(thread_->m_uShotCount, 21u);
  // The loop goes back to the first-shot time and not to 0, so the wait is not repeated while the
  // trigger is held.
  EXPECT_GE(lowest, 0.09f);
  EXPECT_LT(highest, 0.25f + kDt);
  EXPECT_EQ(thread_->m_fFirstShotTime, 0.09f);
  // The same motion keeps the timing; another starts over.
  const f32 t = thread_->m_fTime;
  // The new times are ignored here because the motion is still 5: 0.5 and 2.0 do not replace 0.09
  // and 0.25.
  start(5, 0.5f, 2.0f);
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_SHOT);
  EXPECT_EQ(thread_->m_fTime, t);
  EXPECT_EQ(thread_->m_fFirstShotTime, 0.09f);
  start(6, 0.5f, 2.0f);
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_WAIT);
  EXPECT_EQ(thread_->m_fTime, 0.0f);
  EXPECT_EQ(thread_->m_nMotion, 6);
  // The 0.0 is dropped for the same reason. After one pass the time is 0.033 s, still short of the
  // 0.5 s that came with motion 6.
  start(6, 0.0f, 2.0f);
  pass();
  ASSERT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_WAIT) << "still waiting for 0.5 s";
  // Empty while held: the trigger is forced off and it stops at the next
  // pass once it has fired twice.
  for (int i = 0; i < 20; ++i) {
    // With the pass above these make 21 frames or 0.7 s, which is past 0.5 s and leaves time for
    // more than the two shots needed before stopping.
    start(6, 0.0f, 2.0f);
    pass();
  }
  ASSERT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_SHOT);
  RgWeaponSubShotNum(w, 1000.0f);
  start(6, 0.0f, 2.0f);
  pass();
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_IDLE) << "stopped though the trigger was held";
  // Sleep returns any bound status to idle; a status of its own is reported.
  start(6, 0.0f, 2.0f);
  RgShotThreadSleep(thread_);
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_IDLE);
  EXPECT_EQ(thread_->m_nMotion, -1);
  // A value no state uses, written straight into the field. The pass reports it and does not
  // change it.
  thread_->m_nStatus = 3;
  pass();
  EXPECT_STREQ(rg_report_last(), "unknown shot thread status 3");
  EXPECT_EQ(RgShotThreadGetStatus(thread_), 3);
}

TEST_F(RgShotThreadTest, AWeaponDisposedUnderTheThreadIsLetGo) {
  RgWeapon *w = weapon(0, 0x00);
  RgShotThreadInit(thread_, w, 0, parent());
  start(2, 0.0f, 1.0f);
  pass();
  ASSERT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_SHOT);
  DisposeRgWeapon(w);
  // Keeps TearDown() from disposing the weapon a second time.
  weapons_[0] = nullptr;
  rg_report_reset_for_tests();
  start(2, 0.0f, 1.0f);
  pass();
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_UNBOUND);
  EXPECT_EQ(thread_->m_pWeapon, nullptr);
  EXPECT_EQ(thread_->m_pCont, nullptr);
  // Starting and passing both met the lost weapon, but they gave one report between them: the
  // thread is unbound after the first, and an unbound thread has nothing to tell.
  EXPECT_EQ(rg_report_count(), 1);
  RgShotThreadSleep(thread_);
  EXPECT_EQ(rg_report_count(), 1) << "reported once";
}

TEST_F(RgShotThreadTest, AnArmWeaponShootsThroughItsController) {
  RgWeapon *w = weapon(0, 0x00);
  RgShotThreadInit(thread_, w, 0, parent());
  RgShotMotCont *c = thread_->m_pCont;
  ASSERT_NE(c, nullptr);
  // A loop time of 10 s keeps the few passes below inside one round of the motion.
  start(2, 0.0f, 10.0f);
  EXPECT_EQ(RgShotMotContIsActive(c), 1) << "the shadow plays the shooting motion";
  EXPECT_EQ(c->m_nMotion, 2);
  for (int i = 0; i < 5; ++i) {
    start(2, 0.0f, 10.0f);
    pass();
  }
  EXPECT_EQ(RgShotMotContIsActive(c), 1);
  pass();
  pass();  // released
  EXPECT_EQ(RgShotThreadGetStatus(thread_), RG_SHOT_THREAD_IDLE);
  EXPECT_EQ(RgShotMotContIsActive(c), 0) << "stopped with the thread";
  // Stopping also switches off the controller's effector, not only the controller.
  EXPECT_EQ(c->m_pMatEff->m_bActive, 0);
}

}  // namespace
