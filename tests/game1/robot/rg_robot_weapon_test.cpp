// The robot with real weapons: mounting and dropping them, the frame's
// weapon steps, the shot command's choices, the shield, the melee attack
// with its windows and combo, and the special attack's volleys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_motion_info_db.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_action.h"
#include "game1/robot/rg_robot_effect.h"
#include "game1/robot/rg_robot_stats.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_shot_thread.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_actor.h"
#include "game1/robot/zrg_sound.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

constexpr f32 kDt = 1.0f / 30.0f;
using Init = void (*)(RgWeaponEss *);

const ZrgVector kNorth = {0, 0, 1, 0};

// Weapons and motion information made by the tests.
struct Armoury {
  std::deque<RgWeaponEssAny> essences;
  std::deque<RgMotionInfo> infos;
  RgGeomGroup *melee = nullptr;

  RgWeaponEss *essence(Init init, const char *key = "TEST", bool model = false) {
    essences.emplace_back();
    RgWeaponEss *e = &essences.back().m_inHead;
    init(e);
    snprintf(e->m_szKey, sizeof e->m_szKey, "%s", key);
    if (model) {
      for (ZrgActorEssence &m : e->m_ainModel) {
        InitZrgActorEssence(&m, 6);  // the weapons' entry of the model table
        snprintf(m.m_szName, sizeof m.m_szName, "%s", "data\\robo\\wp\\wp_01");
      }
    } else {
      e->m_bHasModel = 0;
    }
    return e;
  }
  RgWeapon *weapon(const RgWeaponEss *e, RgRobot *owner, s32 slot) {
    const RgWeaponCreateInfo info = {owner, slot, nullptr, melee};
    return CreateRgWeaponFromEssence(e, &info);
  }
  // Motion information rows, for any character; ids ascending.
  void motion(s32 id, std::initializer_list<RgMotionInfoAction> acts) {
    infos.emplace_back();
    RgMotionInfo &m = infos.back();
    m = RgMotionInfo{};
    m.m_nMotID = id;
    m.m_nCharID = -1;
    for (const RgMotionInfoAction &a : acts) m.m_aAct[m.m_uActTblSiz++] = a;
    RgMotionInfoDB *db = InstanceOfRgMotionInfoDB();
    db->m_apTbl[db->m_uTblSize++] = &m;
  }
};

RgMotionInfoAction strike(f32 a, f32 b) { return {RG_MOTINFO_STRIKE, a, b, -1, -1}; }

// Weapon calls of the statuses, recorded by weapon and kind.
struct Call {
  RgWeapon *w;
  char kind;  // 's' shot, 'x' shot stop, 'f' free
};
std::vector<Call> g_calls;
int rec_shot(RgWeapon *w) {
  g_calls.push_back({w, 's'});
  return RgWeaponShot(w);
}
int rec_stop(RgWeapon *w) {
  g_calls.push_back({w, 'x'});
  return RgWeaponShotStop(w);
}
int rec_free(RgWeapon *w) {
  g_calls.push_back({w, 'f'});
  return RgWeaponSetFree(w);
}
const RgRobotActionWeaponOps kRecord = {rec_shot, rec_stop, rec_free};

// What the calls of a frame did to one weapon: "s" fired, "x" stopped,
// "f" freed, in order.
std::string calls_of(RgWeapon *w) {
  std::string s;
  for (const Call &c : g_calls)
    if (c.w == w) s += c.kind;
  return s;
}

// A robot on the arena, no actor: gravity and resistance off.
class RobotWeapons : public robot_rig::RobotArena {
 protected:
  void SetUp() override {
    RobotArena::SetUp();
    robot_rig::action_stats(&stats_, 2.0f);
    arms_.melee = CreateRgGeomGroup();
    r_ = add_robot(0, 0, 1.5f, 0);
    RgGeomResetStatus(&body()->m_inGeom, RG_GEOM_STATUS_GRAVITY);
  }
  void TearDown() override {
    rg_robot_action_weapon_ops_for_tests(nullptr);
    g_calls.clear();
    DisposeRgRobot(r_);
    robots_[0] = nullptr;
    DisposeRgGeomGroup(arms_.melee);
    InstanceOfRgCharMgrClear();
    RobotArena::TearDown();
  }
  RgGeomPoint *body() { return &RgRobotGetGeom(r_)->m_inBall.m_inPoint; }
  RgWeapon *mount(s32 slot, Init init, const char *key = "TEST") {
    RgWeapon *w = arms_.weapon(arms_.essence(init, key), r_, slot);
    RgRobotSetWeapon(r_, slot, w);
    return w;
  }
  s32 id() const { return RgRobotGetStatusID(r_); }
  Armoury arms_;
  RgRobot *r_ = nullptr;
};

TEST_F(RobotWeapons, MountingAddsTheWeightReplacingDropsTheOldAndEveryWeaponHearsTheSoundDriver) {
  RgWeaponEss *heavy = arms_.essence(InitRgWeaponShotEssence), *light = arms_.essence(InitRgWeaponShotEssence);
  heavy->m_fWeight = 1.5f;
  light->m_fWeight = 0.5f;
  RgWeapon *a = arms_.weapon(heavy, r_, 0), *b = arms_.weapon(light, r_, 0), *c = arms_.weapon(light, r_, 1);
  RgRobotSetWeapon(r_, 0, a);
  EXPECT_EQ(RgRobotGetWeapon(r_, 0), a);
  EXPECT_NEAR(RgGeomPointGetWeight(body()), 3.5f, 1e-6f);
  RgRobotSetWeapon(r_, 1, c);
  EXPECT_NEAR(RgGeomPointGetWeight(body()), 4.0f, 1e-6f);
  EXPECT_NEAR(body()->m_fMaxXYSpd, 10.0f * 1.0f / 2.0f, 1e-6f) << "speeds from before the weapons";
  RgRobotSetWeapon(r_, 0, b);  // a is dropped (no model: freed)
  EXPECT_EQ(RgRobotGetWeapon(r_, 0), b);
  EXPECT_NEAR(RgGeomPointGetWeight(body()), 3.0f, 1e-6f);
  ZrgSound *snd = CreateZrgSound(0, 0);
  RgRobotSetSoundDriver(r_, snd);
  EXPECT_EQ(b->m_pSound, snd);
  EXPECT_EQ(c->m_pSound, snd);
  RgWeapon *spare = arms_.weapon(heavy, r_, 0);
  RgRobotSetSpareWeapon(r_, 0, spare);
  EXPECT_EQ(spare->m_pSound, snd) << "spares too";
  RgRobotSetSpareWeapon(r_, 0, spare);  // the same again: kept, not freed
  RgRobotSetWeapon(r_, 0, nullptr);
  RgRobotSetWeapon(r_, 1, nullptr);
  EXPECT_EQ(RgRobotGetWeapon(r_, 0), nullptr);
  EXPECT_NEAR(RgGeomPointGetWeight(body()), 2.0f, 1e-6f);
  // A weapon heavier than what the body weighs now never leaves it at 0.
  RgRobotSetWeapon(r_, 2, arms_.weapon(heavy, r_, 2));
  RgGeomPointSetWeight(body(), 1.0f);
  RgRobotSetWeapon(r_, 2, nullptr);
  EXPECT_NEAR(RgGeomPointGetWeight(body()), 2.0f, 1e-6f) << "the robot's own weight";
  EXPECT_EQ(RgRobotGetWeapon(r_, 3), nullptr);
  EXPECT_STREQ(rg_report_last(), "RG_EQUIP_TYPE_MIN <= (eSide) && (eSide) < RG_EQUIP_TYPE_NUM");
}

// Drop: the command on frame 1; the drop motions' strike window 0.25-0.35 s
// lets go on frame 9 (elapsed 0.267); Moving on frame 10.
struct DropCase {
  const char *name;
  s32 slot;
  Init init;
  bool empty;     // no shots left: the shot command drops it
  bool attached;  // a projectile still tied to it
  bool spare;
  s32 result;
};

const DropCase kDrop[] = {
    {"an empty shot weapon, shot: dropped, the spare mounted", 0, InitRgWeaponShotEssence, true, false, true, 512},
    {"the right arm's, by the drop command: the slot ends empty", 1, InitRgWeaponShotEssence, false, false, false, 512},
    {"the back's, by the drop command", 2, InitRgWeaponShieldEssence, false, false, true, 512},
    {"an empty unarmed weapon is never dropped", 0, InitRgWeaponUnArmedEssence, true, false, true, 0},
    {"an unarmed weapon refuses the drop command too", 1, InitRgWeaponUnArmedEssence, false, false, false, 0},
    {"a weapon with a projectile tied to it stays", 0, InitRgWeaponEnergyEssence, false, true, true, 0},
};

TEST_F(RobotWeapons, DropTable) {
  for (const DropCase &c : kDrop) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    arms_.motion(0, {strike(0.25f, 0.35f)});
    arms_.motion(31, {strike(0.25f, 0.35f)});
    arms_.motion(32, {strike(0.25f, 0.35f)});
    RgWeapon *w = mount(c.slot, c.init);
    RgWeapon *spare = c.spare ? arms_.weapon(arms_.essence(InitRgWeaponShotEssence), r_, c.slot) : nullptr;
    RgRobotSetSpareWeapon(r_, c.slot, spare);
    if (c.empty) w->m_fShotNum = 0.0f;
    if (c.attached) w->m_inAttach.m_uAttachNum = 1;  // passing time unties it (reported)
    if (c.empty)
      RgRobotShot(r_, c.slot);
    else
      RgRobotDropWeapon(r_, c.slot);
    frame();
    EXPECT_EQ(r_->m_nAccepted, c.result);
    if (!c.result) {
      EXPECT_EQ(id(), RG_ROBOT_STATUS_MOVING);
      EXPECT_EQ(RgRobotGetWeapon(r_, c.slot), w);
      continue;
    }
    for (int i = 2; i <= 8; ++i) {
      frame();
      ASSERT_EQ(id(), RG_ROBOT_STATUS_DROP) << i;
      EXPECT_EQ(RgRobotGetWeapon(r_, c.slot), w) << "held until the window, frame " << i;
    }
    frame();
    EXPECT_EQ(id(), RG_ROBOT_STATUS_DROP) << "frame 9";
    EXPECT_EQ(RgRobotGetWeapon(r_, c.slot), spare) << "the spare mounted at the window";
    EXPECT_EQ(r_->m_pBody->m_apSpare[c.slot], nullptr);
    frame();
    EXPECT_EQ(id(), RG_ROBOT_STATUS_MOVING) << "frame 10";
  }
}

TEST_F(RobotWeapons, ABackDropWhileAnArmDropIsPendingStartsOverForTheBack) {
  arms_.motion(31, {strike(0.25f, 0.35f)});
  RgWeapon *left = mount(0, InitRgWeaponShotEssence), *back = mount(2, InitRgWeaponShieldEssence);
  RgRobotDropWeapon(r_, 0);
  frame();
  ASSERT_EQ(id(), RG_ROBOT_STATUS_DROP);
  RgRobotDropWeapon(r_, 2);
  frame();
  EXPECT_EQ(r_->m_nAccepted, 512);
  EXPECT_EQ(r_->m_pStatus->m_inDrop.m_eType, 2);
  EXPECT_EQ(r_->m_pStatus->m_fTime, kDt) << "a fresh drop";
  EXPECT_EQ(RgRobotGetWeapon(r_, 0), left) << "the arm keeps its weapon";
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(RgRobotGetWeapon(r_, 2), nullptr);
  EXPECT_NE(back, nullptr);
}

TEST_F(RobotWeapons, EachFramePassesScaledTimeToTheWeaponsAndTellsALockOn) {
  RgWeapon *w = mount(0, InitRgWeaponShotEssence);
  w->m_u.m_inShot.m_fBusyTimer = 0.5f;
  frame();
  EXPECT_NEAR(w->m_u.m_inShot.m_fBusyTimer, 0.5f - kDt, 1e-6f);
  EXPECT_EQ(RgRobotGetStatusFlags(r_) & 2, 0);
  // Slowed to a quarter: the weapons get the slowed time.
  r_->m_pBody->m_fSlowTime = 1.0f;
  r_->m_pBody->m_fSlowFactor = 0.25f;
  frame();
  EXPECT_NEAR(w->m_u.m_inShot.m_fBusyTimer, 0.5f - 1.25f * kDt, 1e-6f);
  w->m_bLockedOn = 1;
  frame();
  EXPECT_TRUE(RgRobotGetStatusFlags(r_) & 2) << "a weapon is locked on";
  EXPECT_TRUE(r_->m_pBody->m_uAware & 2);
}

// Drawing the robot runs its weapons' lock-on check: a target straight
// ahead locks the left arm's weapon on, and the next frame tells it.
TEST_F(RobotWeapons, DrawingLocksTheWeaponsOnAndTheNextFrameTellsIt) {
  RgWeapon *w = mount(0, InitRgWeaponShotEssence);
  RgRobot *foe = add_robot(1, 0, 1.5f, 20);
  RgRobotSetTarget(r_, &RgRobotGetGeom(foe)->m_inBall.m_inPoint.m_inGeom);
  for (int i = 0; i < 5; ++i) frame();  // the clock past 0.1: in sight
  ASSERT_TRUE(RgRobotGetStatusFlags(r_) & 1);
  EXPECT_FALSE(RgRobotGetStatusFlags(r_) & 2);
  RgRobotDisp(r_);
  EXPECT_TRUE(RgWeaponIsTargetting(w));
  EXPECT_TRUE(RgWeaponIsLockedOn(w));
  frame();
  EXPECT_TRUE(RgRobotGetStatusFlags(r_) & 2);
  // Behind the robot: out of the arm's range.
  const ZrgVector behind = {0, 1.5f, -20, 1};
  RgGeomPointSetPos(&RgRobotGetGeom(foe)->m_inBall.m_inPoint, &behind);
  RgRobotDisp(r_);
  EXPECT_FALSE(RgWeaponIsLockedOn(w));
}

// The shot command for a slot, in Moving, on a robot without actor.
struct ShotCase {
  const char *name;
  s32 slot;
  Init left, right, back;  // null: empty slot
  s32 char_id;
  void (*prepare)(RgRobot *);
  s32 result;
  s32 status;  // at the end of the frame
};

void empty_left(RgRobot *r) { RgRobotGetWeapon(r, 0)->m_fShotNum = 0.0f; }
void busy_left(RgRobot *r) { RgRobotGetWeapon(r, 0)->m_u.m_inShot.m_fBusyTimer = 1.0f; }

const ShotCase kShot[] = {
    {"an empty slot: nothing", 1, InitRgWeaponShotEssence, nullptr, nullptr, 0, nullptr, 0, RG_ROBOT_STATUS_MOVING},
    {"no shots left: dropped", 0, InitRgWeaponShotEssence, nullptr, nullptr, 0, empty_left, 512, RG_ROBOT_STATUS_DROP},
    {"busy without lock-on: nothing", 0, InitRgWeaponShotEssence, nullptr, nullptr, 0, busy_left, 0,
     RG_ROBOT_STATUS_MOVING},
    {"a shield: raised", 0, InitRgWeaponShieldEssence, nullptr, nullptr, 0, nullptr, 32, RG_ROBOT_STATUS_SHIELD},
    {"a back shield: raised", 2, nullptr, nullptr, InitRgWeaponShieldEssence, 0, nullptr, 32,
     RG_ROBOT_STATUS_SHIELD},
    {"a shot weapon without model has no thread: an attack, refused without actor", 0, InitRgWeaponShotEssence,
     nullptr, nullptr, 0, nullptr, 16, RG_ROBOT_STATUS_MOVING},
    {"a melee weapon without actor: 16, the status stays", 1, nullptr, InitRgWeaponAttackEssence, nullptr, 0, nullptr,
     16, RG_ROBOT_STATUS_MOVING},
    {"a full-motion weapon: an attack", 0, InitRgWeaponEnergyEssence, nullptr, nullptr, 0,
     [](RgRobot *r) { RgRobotGetWeapon(r, 0)->m_uControlFlag |= RG_WEAPON_CLASS_FULLMOT; }, 16,
     RG_ROBOT_STATUS_MOVING},
};

TEST_F(RobotWeapons, ShotCommandTable) {
  for (const ShotCase &c : kShot) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const Init inits[3] = {c.left, c.right, c.back};
    for (s32 s = 0; s < 3; ++s)
      if (inits[s]) mount(s, inits[s]);
    r_->m_pBody->m_nCharID = c.char_id;
    if (c.prepare) c.prepare(r_);
    RgRobotShot(r_, c.slot);
    frame();
    EXPECT_EQ(r_->m_nAccepted, c.result);
    EXPECT_EQ(id(), c.status);
  }
}

TEST_F(RobotWeapons, TheSpecialAttackStartsFromTheBackSlotWhenTheArmsAllowIt) {
  mount(0, InitRgWeaponShotEssence, "HG45VX");
  mount(1, InitRgWeaponShotEssence, "HG75VX");
  r_->m_pBody->m_nCharID = 2;
  RgRobotShot(r_, 2);
  frame();
  EXPECT_EQ(r_->m_nAccepted, 8);
  EXPECT_EQ(id(), RG_ROBOT_STATUS_MOVING) << "without actor its motion is over at once";
  r_->m_pBody->m_nCharID = 1;  // wants two hammers
  RgRobotShot(r_, 2);
  frame();
  EXPECT_EQ(r_->m_nAccepted, 0) << "an empty back slot otherwise";
}

// Shield in the left arm, no actor (raised at once). The shot command held
// on frames 1..hold; a hit blocked on frame `hit` with that damage.
struct ShieldCase {
  const char *name;
  int hold;
  int hit;
  f32 damage;
  const char *up;  // frames 1.. : 'U' up at the end of the frame, '-' down, 'M' back in Moving
};

const ShieldCase kShield[] = {
    {"one press: up for one frame", 1, 0, 0.0f, "-UM"},
    {"held five frames", 5, 0, 0.0f, "-UUUUUM"},
    {"a blocked hit keeps it up", 5, 3, 10.0f, "-UUUUUM"},
    {"a hit that breaks it lowers it while held", 8, 3, 50.0f, "-UUM"},
};

TEST_F(RobotWeapons, ShieldTable) {
  for (const ShieldCase &c : kShield) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    RgWeapon *shield = mount(0, InitRgWeaponShieldEssence);
    RgWeapon *right = mount(1, InitRgWeaponShotEssence);
    const ZrgVector from_ahead = {0, 0, 1, 0};  // toward the attacker, ahead of the robot (+z)
    for (int i = 1; c.up[i - 1]; ++i) {
      if (i <= c.hold) RgRobotShot(r_, 0);
      if (i == c.hit) RgRobotInvalidAttack(r_, &from_ahead, c.damage);
      frame();
      const char want = c.up[i - 1];
      if (want == 'M') {
        EXPECT_EQ(id(), RG_ROBOT_STATUS_MOVING) << i;
        EXPECT_EQ(right->m_bLockStop, 0) << "the arm's lock-on back";
        continue;
      }
      ASSERT_EQ(id(), RG_ROBOT_STATUS_SHIELD) << i;
      EXPECT_EQ(RgRobotGetStatusFlags(r_) & 128, 128);
      EXPECT_EQ(RgRobotIsInvalidAttack(r_, &from_ahead), want == 'U') << i;
      EXPECT_EQ(right->m_bLockStop, 1) << "the arm's lock-on stopped meanwhile";
      if (i == c.hit) {
        EXPECT_TRUE(r_->m_nAccepted & 1024);
        EXPECT_NEAR(RgWeaponGetShotNum(shield), std::fmax(50.0f - c.damage, 0.0f), 1e-4f) << "hardness";
      }
    }
    const ZrgVector from_behind = {0, 0, -1, 0};
    EXPECT_FALSE(RgRobotIsInvalidAttack(r_, &from_behind));
  }
}

// A blocked hit pushes the robot back along the blocked direction:
// weight x 7 / frame time, so 7 units a second of speed whatever it weighs;
// a frame of no time gives no push.
TEST_F(RobotWeapons, ABlockedHitPushesBackByWeightTimesSevenOverTheFrameTime) {
  const struct {
    f32 weight, dt, speed;
  } rows[] = {{2.0f, kDt, 7.0f}, {5.0f, kDt, 7.0f}, {2.0f, 1.0f / 60.0f, 7.0f}, {2.0f, 0.0f, 0.0f}};
  for (const auto &row : rows) {
    SCOPED_TRACE(testing::Message() << "weight " << row.weight << " dt " << row.dt);
    TearDown();
    SetUp();
    stats_.m_fWeight = row.weight;
    stats_.m_fMoveSpdMax = 100.0f;  // no speed limit in the way
    RgRobotSetSpec(r_, &stats_);
    RgRobotSetGeom(r_, RgRobotGetGeom(r_));
    RgGeomResetStatus(&body()->m_inGeom, RG_GEOM_STATUS_GRAVITY);
    mount(0, InitRgWeaponShieldEssence);
    RgRobotShot(r_, 0);
    frame();
    RgRobotShot(r_, 0);
    frame();
    ASSERT_TRUE(r_->m_pBody->m_bShieldUp);
    const ZrgVector dir = {0, 0, -2, 0};  // the attacker behind; normalised by the command
    RgRobotShot(r_, 0);
    RgRobotInvalidAttack(r_, &dir, 1.0f);
    RgRobotPassTime(r_, row.dt);
    EXPECT_NEAR(body()->m_vVel.z, row.speed, 1e-3f) << "pushed away from the attacker";
    EXPECT_NEAR(body()->m_vVel.x, 0.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(body()->m_vPos.z));
  }
}

TEST_F(RobotWeapons, AnImpossibleShieldPhaseIsReportedAndTheHoldStillClears) {
  mount(0, InitRgWeaponShieldEssence);
  RgRobotShot(r_, 0);
  frame();
  r_->m_pStatus->m_inShield.m_nPhase = 7;
  RgRobotShot(r_, 0);
  RgRobotPassTime(r_, kDt);
  EXPECT_STREQ(rg_report_last(), "unknown shield status 7");
  EXPECT_EQ(RgRobotGetStatusFlags(r_) & 128, 128);
  EXPECT_EQ(r_->m_pStatus->m_inShield.m_bHold, 0);
}

// The shot command from the other statuses.
TEST_F(RobotWeapons, AJumpTakesOnlyShootingWeaponsWithShotsAfterItsFirstFifth) {
  mount(0, InitRgWeaponShotEssence);
  mount(1, InitRgWeaponShieldEssence);
  RgRobotTargetting(r_);
  frame();
  RgRobotShot(r_, 1);
  frame();
  EXPECT_EQ(r_->m_nAccepted, 0) << "inside the first fifth";
  while (r_->m_pStatus->m_fTime < r_->m_pStatus->m_inTargetting.m_fLockTime) frame();
  RgRobotShot(r_, 1);
  frame();
  EXPECT_EQ(r_->m_nAccepted, 0) << "a shield: not in the air";
  EXPECT_EQ(id(), RG_ROBOT_STATUS_TARGETTING);
  RgRobotShot(r_, 0);
  frame();
  EXPECT_EQ(r_->m_nAccepted, 16) << "a shooting weapon is taken (here: an attack refused without actor)";
}

TEST_F(RobotWeapons, AVrDashEndsOnAShotButTakesAMeleeSwing) {
  stats_.m_nDashMode = RG_DASH_MODE_NEO3;
  RgRobotSetSpec(r_, &stats_);
  mount(0, InitRgWeaponShotEssence);
  mount(1, InitRgWeaponAttackEssence);
  RgRobotDash(r_, &kNorth);
  frame();
  RgRobotDashContinue(r_);
  frame();
  ASSERT_EQ(id(), RG_ROBOT_STATUS_VRDASH);
  RgRobotDashContinue(r_);
  RgRobotShot(r_, 1);
  frame();
  EXPECT_EQ(r_->m_nAccepted, 16) << "the swing is executed (refused here without actor)";
  EXPECT_EQ(r_->m_pStatus->m_inDashVR.m_nPhase, 0);
  RgRobotDashContinue(r_);
  RgRobotShot(r_, 0);
  frame();
  EXPECT_EQ(r_->m_pStatus->m_inDashVR.m_nPhase, 1) << "a shot ends the dash";
}

TEST_F(RobotWeapons, ADashHandsItsShotCommandOn) {
  mount(0, InitRgWeaponShieldEssence);
  RgRobotDash(r_, &kNorth);
  frame();
  ASSERT_EQ(id(), RG_ROBOT_STATUS_DASH);
  RgRobotShot(r_, 0);
  frame();
  EXPECT_EQ(r_->m_nAccepted, 32);
  EXPECT_EQ(id(), RG_ROBOT_STATUS_SHIELD);
  EXPECT_NEAR(RgRobotGetDashTime(r_), 1.0f, 1e-6f) << "the dash's exit refilled the gauge";
}

// With the fixture robot's actor. Its motion pack gives motions 0-79 (each
// one second); the weapon model wp_01.
std::vector<zt::ArcFile> actor_files() {
  std::vector<zt::ArcFile> files = zt::robot_actor_files();
  const float from[3] = {0, 1, 0}, to[3] = {0, 1, 1};
  std::vector<std::string> motions(80, zt::robot_body_motion(84, from, to));
  const std::string path = zt::robot_file("vx01_all.fpk", "").path;
  for (zt::ArcFile &f : files)
    if (f.path == path) f.data = zt::robot_motion_pack(motions);
  return files;
}

class RobotWeaponActors : public robot_rig::RobotActors {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(zt::console_windows());
    disc_ = zt_cd::disc_image(actor_files());
  }
  void SetUp() override {
    RobotActors::SetUp();
    robot_rig::action_stats(&stats_, 2.0f);
    r_ = CreateRgRobot();
    RgRobotSetSpec(r_, &stats_);
    RgRobotSetGeom(r_, RgRobotGetGeom(r_));
    RgGeomResetStatus(&RgRobotGetGeom(r_)->m_inBall.m_inPoint.m_inGeom, RG_GEOM_STATUS_GRAVITY);
    ZrgActorEssence e;
    InitZrgActorEssence(&e, 0);
    RgRobotSetActor(r_, &e);
    RgRobotPassTime(r_, kDt);
  }
  void TearDown() override {
    rg_robot_action_weapon_ops_for_tests(nullptr);
    g_calls.clear();
    DisposeRgRobot(r_);
    InstanceOfRgCharMgrClear();
    RobotActors::TearDown();
  }
  RgWeapon *mount(s32 slot, Init init, const char *key = "TEST", bool model = false) {
    RgWeapon *w = arms_.weapon(arms_.essence(init, key, model), r_, slot);
    RgRobotSetWeapon(r_, slot, w);
    return w;
  }
  s32 motion() const { return RgRobotGetActor(r_)->m_nMotion; }
  s32 id() const { return RgRobotGetStatusID(r_); }
  RgRobotSpec stats_;
  Armoury arms_;
  RgRobot *r_ = nullptr;
};

TEST_F(RobotWeaponActors, AShootingWeaponFiresThroughItsThreadAndTheRobotKeepsMoving) {
  arms_.motion(39, {strike(0.1f, 0.5f)});
  RgWeapon *w = mount(0, InitRgWeaponShotEssence, "GUN", true);
  ASSERT_NE(RgWeaponGetActor(w), nullptr);
  w->m_uControlFlag &= ~RG_WEAPON_CONT_LOCKON;
  RgShotThread *t = r_->m_pBody->m_apShotThread[0];
  ASSERT_EQ(RgShotThreadGetStatus(t), RG_SHOT_THREAD_IDLE) << "bound at mounting";
  RgRobotShot(r_, 0);
  RgRobotPassTime(r_, kDt);
  EXPECT_EQ(r_->m_nAccepted, 8);
  EXPECT_EQ(id(), RG_ROBOT_STATUS_MOVING);
  EXPECT_EQ(t->m_nMotion, 39) << "the robot's shooting motion";
  EXPECT_NEAR(t->m_fFirstShotTime, 0.1f, 1e-6f);
  EXPECT_NEAR(t->m_fLoopTime, 0.5f, 1e-6f);
  EXPECT_NEAR(t->m_fTime, kDt, 1e-6f) << "the thread passed the frame";
  w->m_uControlFlag |= RG_WEAPON_CONT_LOCKON;
  RgRobotShot(r_, 0);
  RgRobotPassTime(r_, kDt);
  EXPECT_EQ(t->m_nMotion, -1) << "a lock-on weapon shoots without the motion";
  EXPECT_NEAR(t->m_fFirstShotTime, 0.18f, 1e-6f);
  EXPECT_NEAR(t->m_fLoopTime, 0.4f, 1e-6f);
  // Held: the thread fires once the first-shot time is reached, the robot
  // still moving; released, it stops the weapon.
  int held = 0;
  while (RgShotThreadGetStatus(t) != RG_SHOT_THREAD_SHOT && held < 10) {
    RgRobotShot(r_, 0);
    RgRobotPassTime(r_, kDt);
    ++held;
  }
  EXPECT_EQ(held, 5) << "0.18 s reached on the sixth frame since the restart";
  EXPECT_EQ(w->m_bShooting, 1);
  EXPECT_EQ(id(), RG_ROBOT_STATUS_MOVING);
  RgRobotPassTime(r_, kDt);
  EXPECT_EQ(RgShotThreadGetStatus(t), RG_SHOT_THREAD_IDLE);
  EXPECT_EQ(w->m_bShooting, 0);
  // Dropping it unbinds the thread and leaves the model in the arena.
  RgRobotSetWeapon(r_, 0, nullptr);
  EXPECT_EQ(RgShotThreadGetStatus(t), RG_SHOT_THREAD_UNBOUND);
}

// The jet and dash effects: started by the jump, the dash and the VR dash,
// passed the frame's time, ended as they end.
TEST_F(RobotWeaponActors, TheJetAndDashEffectsFollowTheJumpAndTheDashes) {
  RgRobotEffect *fx = r_->m_pBody->m_pEffect;
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->m_pActor, RgRobotGetActor(r_));
  RgRobotTargetting(r_);
  RgRobotPassTime(r_, kDt);
  const f32 flight = r_->m_pStatus->m_inTargetting.m_fFlightTime;
  EXPECT_EQ(fx->m_inJet.m_uPtclNum, 2u) << "two nozzles";
  EXPECT_NEAR(fx->m_inJet.m_fStop, 0.4f * flight - kDt, 1e-5f) << "0.4 of the flight, one frame passed";
  EXPECT_EQ(fx->m_inJet.m_bInertia, 0);
  while (RgRobotGetStatusID(r_) == RG_ROBOT_STATUS_TARGETTING) RgRobotPassTime(r_, kDt);
  EXPECT_EQ(fx->m_inJet.m_bInertia, 1) << "landed: inertia back";
  EXPECT_LE(fx->m_inJet.m_fLife, 0.5f) << "the jet ends";
  // A dash: both effects for the dash time, ended when it settles.
  stats_.m_fDashTime = 0.3f;
  snprintf(stats_.m_szJetEff, sizeof stats_.m_szJetEff, "%s", "jet_a.ptcl");
  snprintf(stats_.m_szDashEff, sizeof stats_.m_szDashEff, "%s", "dash_b.ptcl");
  RgRobotSetSpec(r_, &stats_);
  EXPECT_STREQ(fx->m_szJetName, "jet_a.ptcl") << "the robot record names the particles";
  EXPECT_STREQ(fx->m_szDashName, "dash_b.ptcl");
  RgRobotDash(r_, &kNorth);
  RgRobotPassTime(r_, kDt);
  EXPECT_EQ(fx->m_inDash.m_uPtclNum, 1u);
  EXPECT_NEAR(fx->m_inDash.m_fStop, 0.3f - kDt, 1e-5f);
  EXPECT_NEAR(fx->m_inJet.m_fStop, 0.3f - kDt, 1e-5f);
  EXPECT_GT(fx->m_inDash.m_fLife, 1.0f);
  while (r_->m_pStatus->m_inDash.m_nPhase == 0) RgRobotPassTime(r_, kDt);
  RgRobotPassTime(r_, kDt);
  EXPECT_LE(fx->m_inDash.m_fLife, 0.5f) << "settling: the dash effect ends";
  EXPECT_LE(fx->m_inJet.m_fLife, 0.5f);
}

// Attack with a melee weapon in the left arm: robot motion 2 (one second),
// strike 0.21-0.39 s, combo window 0.31-0.49 s into motion 1 (weapon
// motion 84). Frame i runs at elapsed (i - 1) / 30.
struct AttackCase {
  const char *name;
  int hit;      // frame of a hit by the weapon, 0 none
  bool other;   // the hit is by another weapon
  s32 next;     // combo motion
  bool combo;   // expected
};

const AttackCase kAttack[] = {
    {"no hit: strikes on frames 8-12, Moving when the motion ends", 0, false, 1, false},
    {"a hit in the combo window: the combo motion", 11, false, 1, true},
    {"a hit before the window: nothing", 5, false, 1, false},
    {"a hit by another weapon: nothing", 11, true, 1, false},
    {"a window without a next motion: nothing", 11, false, -1, false},
};

TEST_F(RobotWeaponActors, AttackTable) {
  for (const AttackCase &c : kAttack) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    arms_.motion(1, {strike(0.1f, 0.2f)});
    arms_.motion(2, {strike(0.21f, 0.39f), {RG_MOTINFO_HIT_SHIFT, 0.31f, 0.49f, c.next, 84}});
    RgWeaponEss *e = arms_.essence(InitRgWeaponAttackEssence, "SWORD", true);
    e->m_anRobotMot[0][0] = 2;
    e->m_anBaseMot[0][0] = 84;
    RgWeapon *w = arms_.weapon(e, r_, 0);
    RgRobotSetWeapon(r_, 0, w);
    RgWeapon *right = mount(1, InitRgWeaponShotEssence);
    RgWeapon *stranger = arms_.weapon(arms_.essence(InitRgWeaponAttackEssence), r_, 1);
    w->m_bTargetting = 1;  // as the last display found
    RgRobotShot(r_, 0);
    f32 last_speed = 0.0f;
    int i = 1;
    for (; i <= 40; ++i) {
      if (i == c.hit) RgRobotHitWeaponAttack(r_, c.other ? stranger : w);
      RgRobotPassTime(r_, kDt);
      if (i == 1) {
        EXPECT_EQ(r_->m_nAccepted, 16);
        EXPECT_EQ(motion(), 2);
        EXPECT_EQ(right->m_bLockStop, 1) << "the other arm stops aiming";
      }
      if (i == c.hit) {
        EXPECT_EQ(r_->m_nAccepted, c.combo ? 1024 : 0);
        if (c.combo) break;
      }
      if (id() != RG_ROBOT_STATUS_ATTACK) break;
      const f32 t = (i - 1) * kDt;
      EXPECT_EQ(RgRobotGetStatusFlags(r_) & 32, 32);
      EXPECT_EQ(w->m_bShooting, t >= 0.21f && t <= 0.39f) << "frame " << i;
      EXPECT_EQ(r_->m_pBody->m_inHoming.m_nState, i * kDt < 0.21f ? 1 : 2) << "homing until the strike, frame " << i;
      const f32 speed = RgGeomPointGetSpeed(&RgRobotGetGeom(r_)->m_inBall.m_inPoint);
      if (t < 0.21f)
        EXPECT_GT(speed, last_speed) << "advancing in the wind-up, frame " << i;
      else
        EXPECT_NEAR(speed, last_speed, 1e-4f) << "no push after it, frame " << i;
      last_speed = speed;
    }
    if (c.combo) {
      EXPECT_EQ(id(), RG_ROBOT_STATUS_ATTACK);
      EXPECT_EQ(motion(), 1);
      EXPECT_EQ(RgWeaponGetActor(w)->m_nMotion, 84) << "the combo's weapon motion";
      EXPECT_EQ(r_->m_pStatus->m_inAttack.m_bAdvance, 0);
      EXPECT_EQ(r_->m_pStatus->m_inAttack.m_bWindUp, 1);
      EXPECT_EQ(r_->m_pStatus->m_fTime, kDt) << "the combo's own clock";
    } else {
      EXPECT_EQ(i, 31) << "the one-second motion ends after 30 frames";
      EXPECT_EQ(id(), RG_ROBOT_STATUS_MOVING);
      EXPECT_EQ(w->m_bShooting, 0);
      EXPECT_EQ(right->m_bLockStop, 0) << "aiming again";
      EXPECT_EQ(RgWeaponGetActor(w)->m_nMotion, 84) << "the weapon's base motion";
    }
    DisposeRgWeapon(stranger);
  }
}

// Special attack: the arms' weapons fire by the character's choreography;
// motion 78's strike windows set the actions. Calls recorded per frame.
struct HissatuCase {
  const char *name;
  s32 char_id;
  const char *left, *right;
  Init arms;
  std::vector<RgMotionInfoAction> acts;
  int frames;
  // Per frame: the left and right weapons' calls, "|" between frames.
  const char *left_calls, *right_calls;
  const char *strikes;  // per frame: 'S' the result has 1024
};

const HissatuCase kHissatu[] = {
    {"character 2: W1 on volleys 0, 4, 8, W0 on 2, 6, 10", 2, "HG45VX", "HG75VX", InitRgWeaponShotEssence,
     {strike(0.0f, 0.9f)}, 12, "f|f|sf|f|f|f|sf|f|f|f|sf|f", "sf|f|f|f|sf|f|f|f|sf|f|f|f", "............"},
    {"character 1: W0 on the first action, W1 on the second, both on the third", 1, "HMR55AG", "HMR55AG",
     InitRgWeaponShotEssence, {strike(0.05f, 0.12f), strike(0.12f, 0.18f), strike(0.22f, 0.28f)}, 10,
     "x|x|s|s|||x|s|s|x", "x|x|||s|s|x|s|s|x", ".........."},
    {"character 3: a strike result while an action runs", 3, "SUDE", "SUDE", InitRgWeaponUnArmedEssence,
     {strike(0.11f, 0.15f)}, 6, "|||||", "|||||", "....S."},
    {"character 0: a strike result on the first action, W1 fires on the second", 0, "SHD02AG", "LM11VX",
     InitRgWeaponShotEssence, {strike(0.05f, 0.12f), strike(0.12f, 0.18f)}, 8, "|||||||", "x|x|||s|s|x|x",
     "..SS...."},
    {"character 5: W1 on the first two actions, W0 on the third", 5, "GRD20AG", "BSW13AG", InitRgWeaponShotEssence,
     {strike(0.05f, 0.12f), strike(0.12f, 0.18f), strike(0.22f, 0.28f)}, 10, "x|x|||||x|s|s|x",
     "x|x|s|s|s|s|x|||x", ".........."},
};

TEST_F(RobotWeaponActors, HissatuTable) {
  for (const HissatuCase &c : kHissatu) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    arms_.infos.emplace_back();
    RgMotionInfo &m = arms_.infos.back();
    m = RgMotionInfo{};
    m.m_nMotID = 78;
    m.m_nCharID = -1;
    for (const RgMotionInfoAction &a : c.acts) m.m_aAct[m.m_uActTblSiz++] = a;
    RgMotionInfoDB *db = InstanceOfRgMotionInfoDB();
    db->m_apTbl[db->m_uTblSize++] = &m;
    RgWeapon *w0 = mount(0, c.arms, c.left), *w1 = mount(1, c.arms, c.right);
    r_->m_pBody->m_nCharID = c.char_id;
    rg_robot_action_weapon_ops_for_tests(&kRecord);
    RgRobotShot(r_, 2);
    std::string left, right;
    for (int i = 1; i <= c.frames; ++i) {
      g_calls.clear();
      RgRobotPassTime(r_, kDt);
      if (i == 1) {
        EXPECT_EQ(r_->m_nAccepted, 8);
        EXPECT_EQ(motion(), 78);
      }
      ASSERT_EQ(id(), RG_ROBOT_STATUS_HISSATU) << i;
      EXPECT_EQ(RgRobotGetStatusFlags(r_) & 512, 512);
      EXPECT_EQ((RgRobotGetStatusFlags(r_) & 1024) != 0, c.strikes[i - 1] == 'S') << "frame " << i;
      if (i > 1) {
        left += '|';
        right += '|';
      }
      left += calls_of(w0);
      right += calls_of(w1);
    }
    EXPECT_EQ(left, c.left_calls);
    EXPECT_EQ(right, c.right_calls);
  }
}

TEST_F(RobotWeaponActors, TheSpecialAttackEndsWithItsMotionAndGivesTheArmsBack) {
  arms_.motion(78, {strike(0.0f, 0.9f)});
  RgWeapon *w0 = mount(0, InitRgWeaponShotEssence, "HG45VX"), *w1 = mount(1, InitRgWeaponShotEssence, "HG75VX");
  r_->m_pBody->m_nCharID = 2;
  RgRobotShot(r_, 2);
  int i = 1;
  for (; i < 40; ++i) {
    RgRobotPassTime(r_, kDt);
    if (RgRobotGetStatusID(r_) != RG_ROBOT_STATUS_HISSATU) break;
    EXPECT_EQ(w0->m_bLockStop, 1) << "aiming stopped meanwhile";
  }
  EXPECT_EQ(i, 31) << "the one-second motion";
  EXPECT_EQ(RgRobotGetStatusID(r_), RG_ROBOT_STATUS_MOVING);
  EXPECT_EQ(w0->m_bLockStop, 0);
  EXPECT_EQ(w1->m_bLockStop, 0);
  EXPECT_EQ(w0->m_bShooting, 0);
  EXPECT_EQ(w1->m_bShooting, 0);
  EXPECT_NEAR(RgRobotGetGeom(r_)->m_inBall.m_inPoint.m_fMaxXYSpd,
              stats_.m_fEnginePower * stats_.m_fMoveSpdMax / RgGeomPointGetWeight(&RgRobotGetGeom(r_)->m_inBall.m_inPoint),
              1e-4f)
      << "the move speed again";
}

// A back-slot shot while an arm attack winds up is taken; after the first
// strike it is not.
TEST_F(RobotWeaponActors, ABackShotIsTakenOnlyDuringAnArmAttacksWindUp) {
  for (const int frame : {3, 10}) {
    SCOPED_TRACE(frame);
    TearDown();
    SetUp();
    arms_.motion(2, {strike(0.21f, 0.39f)});
    RgWeaponEss *e = arms_.essence(InitRgWeaponAttackEssence, "SWORD", true);
    e->m_anRobotMot[0][0] = 2;
    RgRobotSetWeapon(r_, 0, arms_.weapon(e, r_, 0));
    mount(2, InitRgWeaponShieldEssence);
    RgRobotShot(r_, 0);
    for (int i = 1; i < frame; ++i) RgRobotPassTime(r_, kDt);
    ASSERT_EQ(RgRobotGetStatusID(r_), RG_ROBOT_STATUS_ATTACK);
    RgRobotShot(r_, 2);
    RgRobotPassTime(r_, kDt);
    EXPECT_EQ(RgRobotGetStatusID(r_), frame == 3 ? RG_ROBOT_STATUS_SHIELD : RG_ROBOT_STATUS_ATTACK);
    EXPECT_EQ(r_->m_nAccepted, frame == 3 ? 32 : 0);
  }
}

// Mounting with models: the model hangs on its position's joint; shoulder
// positions give up aiming; a back weapon on an arm's joint shakes with an
// aiming arm weapon, whichever comes first; dropping takes the model off.
TEST_F(RobotWeaponActors, MountingAttachesTheModelAtItsJointAndShakesABackWeaponOnAnAimingArm) {
  auto at = [&](s32 slot, s32 pos) {
    RgWeaponEss *e = arms_.essence(InitRgWeaponShotEssence, "GUN", true);
    RgEquipAddMount(&e->m_inEquip, slot, pos, 1u << pos);
    return arms_.weapon(e, r_, slot);
  };
  RgWeapon *left = at(0, RG_EQUIP_POS_LEFT_HAND), *right = at(1, RG_EQUIP_POS_RIGHT_SHOULDER);
  RgWeapon *back = at(2, RG_EQUIP_POS_LEFT_SHOULDER);  // hangs on the left arm's joint
  ASSERT_TRUE(RgWeaponIsActiveLockOnSys(left));
  ASSERT_TRUE(RgWeaponIsActiveLockOnSys(right));
  RgRobotSetWeapon(r_, 0, left);
  ZrgActor *lm = RgWeaponGetActor(left);
  EXPECT_EQ(ZrgActorGetAttachedJoint(lm), RG_ACTOR_JNT_LEFT_HAND);
  EXPECT_TRUE(RgWeaponIsActiveLockOnSys(left));
  RgRobotSetWeapon(r_, 1, right);
  EXPECT_EQ(ZrgActorGetAttachedJoint(RgWeaponGetActor(right)), RG_ACTOR_JNT_RIGHT_WEAPON);
  EXPECT_FALSE(RgWeaponIsActiveLockOnSys(right)) << "a shoulder weapon does not aim";
  RgRobotSetWeapon(r_, 2, back);
  ZrgActor *bm = RgWeaponGetActor(back);
  EXPECT_EQ(ZrgActorGetAttachedJoint(bm), RG_ACTOR_JNT_LEFT_WEAPON);
  EXPECT_EQ(bm->m_bPakaPaka, 1) << "the left arm aims: the back weapon on its joint shakes";
  // The arm weapon mounted after the back one checks it as well.
  RgRobotSetWeapon(r_, 0, nullptr);
  EXPECT_EQ(ZrgActorGetAttachedJoint(lm), -1) << "the dropped model is off the robot";
  bm->m_bPakaPaka = 0;
  RgRobotSetWeapon(r_, 0, at(0, RG_EQUIP_POS_LEFT_HAND));
  EXPECT_EQ(bm->m_bPakaPaka, 1);
}

// Character 4: the right arm's thread sleeps at once; once a projectile of
// the left arm's has hit a robot, motion 78 turns into 79 with its own
// windows and clock.
TEST_F(RobotWeaponActors, CharacterFourFollowsAHitIntoMotionSeventyNine) {
  arms_.motion(78, {strike(0.05f, 0.12f), strike(0.12f, 0.18f)});
  arms_.motion(79, {strike(0.0f, 0.5f)});
  RgWeapon *w0 = mount(0, InitRgWeaponShotEssence, "ER-VX"), *w1 = mount(1, InitRgWeaponShotEssence, "HG75VX");
  r_->m_pBody->m_nCharID = 4;
  rg_robot_action_weapon_ops_for_tests(&kRecord);
  RgShot hit{};
  hit.m_uHitRobNum = 1;
  RgRobotShot(r_, 2);
  const char *const left[] = {"x", "x", "s", "s", "", ""}, *const right[] = {"xxf", "xf", "", "", "sf", "sf"};
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    g_calls.clear();
    if (i == 5) {  // tied to the weapon until its pass unties it
      w0->m_inAttach.m_apShot[0] = &hit;
      w0->m_inAttach.m_uAttachNum = 1;
    }
    RgRobotPassTime(r_, kDt);
    ASSERT_EQ(RgRobotGetStatusID(r_), RG_ROBOT_STATUS_HISSATU);
    EXPECT_EQ(calls_of(w0), left[i - 1]);
    EXPECT_EQ(calls_of(w1), right[i - 1]);
    EXPECT_EQ(motion(), i < 5 ? 78 : 79);
    if (i == 5) {
      EXPECT_EQ(r_->m_pStatus->m_fTime, kDt) << "79 starts its own clock";
    }
  }
  EXPECT_EQ(r_->m_pStatus->m_inHissatu.m_nActCount, 3);
}

// A drop motion without a strike window lets go at once.
TEST_F(RobotWeapons, ADropMotionWithoutAWindowLetsGoAtOnce) {
  arms_.motion(31, {{RG_MOTINFO_NEXT, 0.0f, 1.0f, 0, -1}});
  RgWeapon *spare = arms_.weapon(arms_.essence(InitRgWeaponShotEssence), r_, 0);
  mount(0, InitRgWeaponShotEssence);
  RgRobotSetSpareWeapon(r_, 0, spare);
  RgRobotDropWeapon(r_, 0);
  frame();
  EXPECT_EQ(RgRobotGetWeapon(r_, 0), spare);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(id(), RG_ROBOT_STATUS_MOVING);
}

// A back-slot shot while an arm shield is being raised is taken; once it
// is up, not.
TEST_F(RobotWeaponActors, ABackShotIsTakenOnlyWhileAnArmShieldIsBeingRaised) {
  for (const bool raising : {true, false}) {
    SCOPED_TRACE(raising ? "raising" : "up");
    TearDown();
    SetUp();
    RgWeaponEss *e = arms_.essence(InitRgWeaponShieldEssence, "SHIELD");
    e->m_anRobotMot[0][0] = 2;  // one second of raising
    RgRobotSetWeapon(r_, 0, arms_.weapon(e, r_, 0));
    mount(2, InitRgWeaponShotEssence);  // no model: its shot is an attack
    RgRobotShot(r_, 0);
    RgRobotPassTime(r_, kDt);
    ASSERT_EQ(id(), RG_ROBOT_STATUS_SHIELD);
    if (!raising) {
      while (r_->m_pStatus->m_inShield.m_nPhase == 0) {
        RgRobotShot(r_, 0);
        RgRobotPassTime(r_, kDt);
      }
    }
    RgRobotShot(r_, 0);
    RgRobotShot(r_, 2);
    RgRobotPassTime(r_, kDt);
    EXPECT_EQ(id(), raising ? RG_ROBOT_STATUS_ATTACK : RG_ROBOT_STATUS_SHIELD);
    EXPECT_EQ(r_->m_nAccepted & 16, raising ? 16 : 0);
  }
}

// Character 0 rushes in at one and a half times the dash speed until its
// first action, then moves at the move speed.
TEST_F(RobotWeaponActors, CharacterZeroRushesInUntilItsFirstAction) {
  arms_.motion(78, {strike(0.05f, 0.12f)});
  mount(0, InitRgWeaponShotEssence, "SHD02AG");
  mount(1, InitRgWeaponShotEssence, "LM11VX");
  r_->m_pBody->m_nCharID = 0;
  RgRobotShot(r_, 2);
  RgRobotPassTime(r_, kDt);
  RgGeomPoint *p = &RgRobotGetGeom(r_)->m_inBall.m_inPoint;
  const f32 w = RgGeomPointGetWeight(p);
  ASSERT_EQ(id(), RG_ROBOT_STATUS_HISSATU);
  EXPECT_NEAR(p->m_fMaxXYSpd, 1.5f * stats_.m_fEnginePower * stats_.m_fDashSpdMax / w, 1e-4f);
  EXPECT_GT(RgGeomPointGetSpeed(p), 0.0f) << "pushed forward";
  EXPECT_EQ(r_->m_pBody->m_pEffect->m_inDash.m_uPtclNum, 1u) << "the dash effect, once";
  RgRobotPassTime(r_, kDt);
  RgRobotPassTime(r_, kDt);  // the first action
  EXPECT_NEAR(p->m_fMaxXYSpd, stats_.m_fEnginePower * stats_.m_fMoveSpdMax / w, 1e-4f);
}

// Damage reaches every action status but the VR dash, which only loses life.
struct DamageCase {
  const char *name;
  s32 mode;
  void (*enter)(RgRobot *);
  s32 status;  // after the entering frame
  s32 after;   // after the damage
};

const DamageCase kDamage[] = {
    {"attack", RG_DASH_MODE_NORMAL, [](RgRobot *r) { RgRobotShot(r, 1); }, RG_ROBOT_STATUS_ATTACK,
     RG_ROBOT_STATUS_DAMAGE},
    {"shield", RG_DASH_MODE_NORMAL, [](RgRobot *r) { RgRobotShot(r, 0); }, RG_ROBOT_STATUS_SHIELD,
     RG_ROBOT_STATUS_DAMAGE},
    {"special attack", RG_DASH_MODE_NORMAL, [](RgRobot *r) { RgRobotShot(r, 2); }, RG_ROBOT_STATUS_HISSATU,
     RG_ROBOT_STATUS_DAMAGE},
    {"dash", RG_DASH_MODE_NORMAL, [](RgRobot *r) { RgRobotDash(r, &kNorth); }, RG_ROBOT_STATUS_DASH,
     RG_ROBOT_STATUS_DAMAGE},
    {"drop", RG_DASH_MODE_NORMAL, [](RgRobot *r) { RgRobotDropWeapon(r, 0); }, RG_ROBOT_STATUS_DROP,
     RG_ROBOT_STATUS_DAMAGE},
    {"jump", RG_DASH_MODE_NORMAL, [](RgRobot *r) { RgRobotTargetting(r); }, RG_ROBOT_STATUS_TARGETTING,
     RG_ROBOT_STATUS_DAMAGE},
    {"VR dash", RG_DASH_MODE_VR, [](RgRobot *r) { RgRobotDashContinue(r); }, RG_ROBOT_STATUS_VRDASH,
     RG_ROBOT_STATUS_VRDASH},
};

TEST_F(RobotWeaponActors, DamageTable) {
  for (const DamageCase &c : kDamage) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    stats_.m_nDashMode = c.mode;
    RgRobotSetSpec(r_, &stats_);
    arms_.motion(2, {strike(0.5f, 0.6f)});
    arms_.motion(78, {strike(0.5f, 0.6f)});
    // Character 0's special-attack pair, the back slot empty: a shield left,
    // a sword right, both raised or swung by motion 2.
    RgWeaponEss *s = arms_.essence(InitRgWeaponShieldEssence, "SHD02AG");
    s->m_anRobotMot[0][0] = 2;
    RgRobotSetWeapon(r_, 0, arms_.weapon(s, r_, 0));
    RgWeaponEss *e = arms_.essence(InitRgWeaponAttackEssence, "LM11VX", true);
    e->m_anRobotMot[0][1] = 2;
    RgRobotSetWeapon(r_, 1, arms_.weapon(e, r_, 1));
    c.enter(r_);
    RgRobotPassTime(r_, kDt);
    ASSERT_EQ(id(), c.status);
    RgRobotGiveDamage(r_, &kNorth, 0, 10.0f);
    RgRobotPassTime(r_, kDt);
    EXPECT_EQ(id(), c.after);
    EXPECT_NEAR(RgRobotGetLife(r_), 90.0f, 1e-4f);
    EXPECT_TRUE(r_->m_nAccepted & 128);
  }
}

}  // namespace
