// Weapons on robots of the arena rig: essences, amounts, busy timers,
// lock-on bearings, melee hits on robots and background objects.
#include "game1/robot/rg_weapon.h"
#include "game1/robot/rg_bxx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/sound.h"
#include "game1/robot/rg_battle_common_data.h"
#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_char.h"
#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_effect_env.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_geom_ball.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_geom_pillar.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_matrices_effector.h"
#include "game1/actors/actor.h"
#include "game1/robot/rg_particle_effect.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_vector.h"
#include "game1/robot/zrg_sound.h"
#include "support/robot_files.h"
#include "tests/game1/robot/robot_rig.h"

namespace {

constexpr f32 kPi = 3.14159265358979f;
constexpr f32 kDeg = kPi / 180.0f;

using Init = void (*)(RgWeaponEss *);

// Hit effects of the tests' particle pack: "eff15.ptcl" and "myhit.ptcl",
// each one emitter, told apart by their speeds 1 and 2.
std::vector<zt::ArcFile> files() {
  // Builds an emitter record as raw bytes: a zero-filled image with the texture name at its start,
  // then speed and life copied in at fixed byte offsets. Three all-zero images follow, so the
  // string is four images long and just the first has content. The offsets must match the particle
  // image layout, since no struct checks them here.
  auto emitter = [](const char *tex, f32 speed) {
    std::string e(RG_PARTICLE_IMAGE_SIZE, '\0');
    e.replace(0, strlen(tex), tex);
    const f32 life = 0.5f;
    memcpy(&e[152], &life, 4);
    memcpy(&e[112], &speed, 4);
    return e + std::string(3 * RG_PARTICLE_IMAGE_SIZE, '\0');
  };
  // The texture names given to the emitters, "spark" and "mine", are the same two that effect.bxx
  // packs. A new emitter with another texture needs its name in that pack as well.
  return {zt::robot_file("shot.rbg", "SHOTMODELS"),
          zt::robot_file("particle_effect.rpl",
                         zt::nlnk_pack({{"eff15.ptcl", emitter("spark", 1.0f)}, {"myhit.ptcl", emitter("mine", 2.0f)}})),
          zt::robot_file("effect.bxx", zt::bxx_pack({{"spark"}, {"mine"}}))};
}

// Base fixture for weapons without models on arena robots. Tests make essences and weapons through
// the helpers, which record them so that TearDown can release them. Weapons point at their essence
// and, for melee kinds, have a ball in melee_, so both must outlive the weapons.
class RgWeaponTest : public robot_rig::RobotArena {
 protected:
  // The disc image is built once for the suite and kept in a static, then each test boots from it
  // in SetUp. The derived RgWeaponShotTest inherits this function and uses the same image.
  static void SetUpTestSuite() { disc_ = zt_cd::disc_image(files()); }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    RobotArena::SetUp();
    melee_ = CreateRgGeomGroup();
  }
  void TearDown() override {
    // Weapons go first because disposing a melee weapon takes its ball out of melee_ and because a
    // weapon still refers to its essence. Freeing the essences or the group earlier would leave
    // the weapons with dangling pointers.
    for (RgWeapon *w : weapons_) DisposeRgWeapon(w);
    for (RgWeaponEss *e : essences_) RgHeapFree(InstanceOfRgHeap(), e, "test", __LINE__);
    DisposeRgGeomGroup(melee_);
    InstanceOfRgCharMgrClear();
    RobotArena::TearDown();
  }
  // An essence of the kind, without model unless asked.
  RgWeaponEss *essence(Init init, bool model = false) {
    // The block has the size of RgWeaponEssAny, not of RgWeaponEss, because init may be the
    // initialiser of any kind. The tests later cast the pointer to the kind's own type and use
    // fields that lie past the common part, such as the damage of an attack essence.
    auto *e = static_cast<RgWeaponEss *>(RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgWeaponEssAny), "test", __LINE__));
    init(e);
    // This comes after init, which sets the flag for four of the five kinds. With it cleared, the
    // weapon is made with no actor, so these tests need no model files.
    if (!model) e->m_bHasModel = 0;
    essences_.push_back(e);
    return e;
  }
  // Makes a weapon that fights in melee_ and has no group for its projectiles, the null third
  // field. A refused creation returns null and is not recorded, so weapons_ never holds a null
  // from here.
  RgWeapon *weapon(const RgWeaponEss *e, RgRobot *owner, s32 slot) {
    const RgWeaponCreateInfo info = {owner, slot, nullptr, melee_};
    RgWeapon *w = CreateRgWeaponFromEssence(e, &info);
    if (w) weapons_.push_back(w);
    return w;
  }
  // Disposes one weapon early and takes it off the list, so TearDown does not dispose it a second
  // time. The weapon must be in weapons_, because erasing the end iterator is undefined.
  void drop(RgWeapon *w) {
    DisposeRgWeapon(w);
    weapons_.erase(std::find(weapons_.begin(), weapons_.end(), w));
  }
  // The owner looks for a target this frame (status bit 0).
  static void sees(RgRobot *r) { r->m_nStatusFlags |= 1; }
  // Robot 1 placed at the bearing (degrees) of robot 0's frame, 10 away.
  void place_target(f32 bearing) {
    // Works in robot 0's own frame, where -z is straight ahead, and then takes the point through
    // the robot's matrix, so its position and rotation are included. Bearing 0 gives the local
    // point (0, 0, -10), 90 gives (-10, 0, 0) and 30 gives about (-5, 0, -8.66). The w of 1 makes
    // the translation count. Robots 0 and 1 must have been added before.
    ZrgMatrix l;
    RgGeomRobotCalcLocal(RgRobotGetGeom(robots_[0]), &l);
    const ZrgVector local = {-10.0f * std::sin(bearing * kDeg), 0.0f, -10.0f * std::cos(bearing * kDeg), 1.0f};
    ZrgVector at;
    ZrgApplyVector(&at, &l, &local);
    RgGeomPointSetPos(&RgRobotGetGeom(robots_[1])->m_inBall.m_inPoint, &at);
  }
  RgGeomGroup *melee_ = nullptr;
  std::vector<RgWeapon *> weapons_;
  std::vector<RgWeaponEss *> essences_;
};

// Pins the values that the five initialisers write. The order of the table matters, because the
// checks after the loop reach the essences by index: 0 shot, 1 energy, 2 attack, 3 unarmed, 4
// shield.
TEST_F(RgWeaponTest, EssenceDefaultsPerKind) {
  static const struct {
    const char *kind;
    Init init;
    u32 flags;
    f32 amount;
    s32 mot_left, mot_right, model;
  } kinds[] = {
      {"shot", InitRgWeaponShotEssence, 0x20, 50, 39, 40, 1},
      {"energy", InitRgWeaponEnergyEssence, 0x20, 200, 39, 40, 1},
      {"attack", InitRgWeaponAttackEssence, 0x4A, 50, 43, 44, 1},
      {"unarmed", InitRgWeaponUnArmedEssence, 0x4C, 50, 21, 22, 0},
      {"shield", InitRgWeaponShieldEssence, 0x03, 50, 43, 44, 1},
  };
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.kind);
    // Passing true leaves m_bHasModel as the initialiser set it. The helper would otherwise clear
    // it, and the model column of the table could not be checked.
    RgWeaponEss *e = essence(k.init, true);
    EXPECT_EQ(e->m_uControlFlag, k.flags);
    EXPECT_EQ(e->m_fShotNum, k.amount);
    EXPECT_EQ(e->m_bHasModel, k.model);
    EXPECT_FLOAT_EQ(e->m_fLockMin, -22.5f * kDeg);
    EXPECT_FLOAT_EQ(e->m_fLockMax, 67.5f * kDeg);
    // The motion tables are indexed by character first and slot second. Left and right arms have a
    // robot motion by default, while slot 2, the back, has -1 for none.
    for (int c = 0; c < RG_WEAPON_CHAR_NUM; ++c) {
      EXPECT_EQ(e->m_anRobotMot[c][0], k.mot_left);
      EXPECT_EQ(e->m_anRobotMot[c][1], k.mot_right);
      EXPECT_EQ(e->m_anRobotMot[c][2], -1);
      EXPECT_EQ(e->m_anSelfMot[c][0], -1);
      EXPECT_EQ(e->m_anBaseMot[c][2], -1);
    }
    const s32 sounds[4] = {21, 22, 22, 0}, volumes[4] = {1, 128, 128, 128};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(e->m_anSound[i], sounds[i]);
      EXPECT_EQ(e->m_anVolume[i], volumes[i]);
    }
    EXPECT_EQ(e->m_ainModel[1].m_nCharID, -1);
    EXPECT_STREQ(e->m_ainModel[1].m_szName, "");
    EXPECT_EQ(e->m_uUseMask, 0xFFFFFFFFu);
    EXPECT_EQ(e->m_fWeight, 1.0f);
    EXPECT_EQ(e->m_nArmClass, -1);
    EXPECT_EQ(e->m_uShotPntNum, 0u);
  }
  // The casts look at the kind and give null for a wrong one. The relation between attack and
  // unarmed goes one way: the attack cast accepts a bare-hands essence, but the unarmed cast
  // refuses an attack essence.
  EXPECT_EQ(RgWeaponEssCastToShot(essences_[0])->m_fBusyTime, 0.4f);
  const RgWeaponEnergyEss *en = RgWeaponEssCastToEnergy(essences_[1]);
  EXPECT_EQ(en->m_fShotEnergy, 1.0f);
  EXPECT_EQ(en->m_fUpTemp, 100.0f);
  EXPECT_EQ(en->m_fLimitTemp, 100.0f);
  EXPECT_EQ(en->m_fDownTemp, 50.0f);
  const RgWeaponAttackEss *at = RgWeaponEssCastToAttack(essences_[2]);
  EXPECT_EQ(at->m_nHitJoint, 8);
  EXPECT_EQ(at->m_fDamage, 10.0f);
  EXPECT_STREQ(at->m_szHitEff, "");
  EXPECT_EQ(RgWeaponEssCastToUnArmed(essences_[3])->m_nHitJoint, -1);
  EXPECT_EQ(RgWeaponEssCastToUnArmed(essences_[2]), nullptr);
  EXPECT_NE(RgWeaponEssCastToAttack(essences_[3]), nullptr) << "attack takes bare hands too";
  EXPECT_EQ(RgWeaponEssCastToShield(essences_[0]), nullptr);
  EXPECT_NE(RgWeaponEssCastToShield(essences_[4]), nullptr);
}

// A null essence, a null info and a null create method each give no weapon and a report. A slot
// outside 0 to 2 is treated differently: a weapon does come back, but every call on it gives its
// idle answer.
TEST_F(RgWeaponTest, CreationRefusesWhatIsMissingAndABadSlotGivesAnInertWeapon) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  const RgWeaponCreateInfo info = {r, 0, nullptr, melee_};
  EXPECT_EQ(CreateRgWeaponFromEssence(nullptr, &info), nullptr);
  EXPECT_STREQ(rg_report_last(), "pEss != NIL && pInfo != NIL");
  // An attack essence is used because that kind normally adds a ball to melee_. The unchanged
  // group size in the loop below therefore shows that the bad slot stopped the set-up before the
  // ball was made.
  RgWeaponEss *e = essence(InitRgWeaponAttackEssence);
  EXPECT_EQ(CreateRgWeaponFromEssence(e, nullptr), nullptr);
  // Works on a stack copy so that e keeps its create method for the slot loop. The copy holds just
  // the common part, which is enough because creation is refused at the missing method.
  RgWeaponEss none = *e;
  none.m_pCreateMethod = nullptr;
  EXPECT_EQ(CreateRgWeaponFromEssence(&none, &info), nullptr);
  EXPECT_STREQ(rg_report_last(), "pEss->m_pCreateMethod != NIL");
  const u32 balls = RgGeomGroupGetSize(melee_);
  // These are the values next to the valid range on either side, 0 to 2 being the usable slots.
  for (s32 slot : {-1, 3}) {
    SCOPED_TRACE(slot);
    RgWeapon *w = weapon(e, r, slot);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(rg_report_last(), "RG_EQUIP_TYPE_MIN <= (eEquipType) && (eEquipType) < RG_EQUIP_TYPE_NUM");
    EXPECT_EQ(RgGeomGroupGetSize(melee_), balls) << "no hit ball";
    EXPECT_EQ(RgWeaponShot(w), 0);
    EXPECT_EQ(RgWeaponHitRobot(w, r, &ZrgVectorZero()), 0);
    EXPECT_EQ(RgWeaponRobotShotMotion(w, 0), -1);
    EXPECT_EQ(RgWeaponPlayShotMotion(w), -1);
    EXPECT_EQ(RgWeaponIsNotBusy(w), 1);
    RgWeaponPassTime(w, 1.0f / 30);
    RgWeaponDisp(w);
    EXPECT_EQ(RgWeaponIsTargetting(w), 0);
  }
}

// Runs subtractions against a fresh weapon per row. Finite amounts stop at 0: 2 less 1 is 1, and 5
// less from that gives 0, not -4. An amount of 1e8 counts as endless for shot and energy weapons,
// so even 1e9 taken off leaves it as it was. Melee kinds ignore the essence's amount and start at
// 1, which is why bare hands given 1e8 end at 0.5 after losing 0.5.
TEST_F(RgWeaponTest, AmountsOneTable) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  static const struct {
    const char *what;
    Init init;
    f32 amount;
    std::vector<f32> subs;
    f32 want;
  } cases[] = {
      {"endless never decreases", InitRgWeaponShotEssence, 1e8f, {5, 1e9f}, 1e8f},
      {"ammunition counts down", InitRgWeaponShotEssence, 10, {3}, 7},
      {"and stops at 0", InitRgWeaponShotEssence, 2, {1, 5}, 0},
      {"energy stops at 0 here too", InitRgWeaponEnergyEssence, 5, {10}, 0},
      {"endless energy", InitRgWeaponEnergyEssence, 1e8f, {10}, 1e8f},
      {"shield hardness", InitRgWeaponShieldEssence, 80, {30}, 50},
      {"an attack weapon's amount is 1", InitRgWeaponAttackEssence, 50, {}, 1},
      {"bare hands too", InitRgWeaponUnArmedEssence, 1e8f, {0.5f}, 0.5f},
  };
  for (const auto &c : cases) {
    RgWeaponEss *e = essence(c.init);
    // Set before the weapon is made, because the weapon gets its starting amount at creation.
    e->m_fShotNum = c.amount;
    RgWeapon *w = weapon(e, r, 0);
    for (f32 s : c.subs) RgWeaponSubShotNum(w, s);
    EXPECT_EQ(RgWeaponGetShotNum(w), c.want) << c.what;
    drop(w);
  }
}

TEST_F(RgWeaponTest, ShotWeaponBusyTimerWaitsForAttachedProjectilesAndFreeResetsIt) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgWeapon *w = weapon(essence(InitRgWeaponShotEssence), r, 0);
  EXPECT_EQ(RgWeaponIsNotBusy(w), 1);
  // The timer is written by hand because this weapon has no shot essence and so cannot start it by
  // firing. The first pass takes 0.4 to 0.15, and the second would reach -0.1 but stops at exactly
  // 0, which the plain equality below relies on.
  w->m_u.m_inShot.m_fBusyTimer = 0.4f;
  EXPECT_EQ(RgWeaponIsNotBusy(w), 0);
  RgWeaponPassTime(w, 0.25f);
  EXPECT_FLOAT_EQ(w->m_u.m_inShot.m_fBusyTimer, 0.15f);
  RgWeaponPassTime(w, 0.25f);
  EXPECT_EQ(w->m_u.m_inShot.m_fBusyTimer, 0.0f) << "never below 0";
  EXPECT_EQ(RgWeaponIsNotBusy(w), 1);
  w->m_u.m_inShot.m_fBusyTimer = 0.4f;
  EXPECT_EQ(RgWeaponSetFree(w), 1);
  EXPECT_EQ(RgWeaponIsNotBusy(w), 1);
  // Nothing to fire without a shot essence: the amount stays.
  EXPECT_EQ(RgWeaponShot(w), 0);
  EXPECT_EQ(RgWeaponGetShotNum(w), 50.0f);
}

// The lock range belongs to the owner's frame, so the owner is moved and turned here to show that
// the world position does not matter. The left arm and the back use the essence's range, -22.5 to
// 67.5 degrees by default. The right arm uses its mirror image, -67.5 to 22.5, so a bearing of 60
// is inside for the left and outside for the right.
TEST_F(RgWeaponTest, LockOnBearingsOneTable) {
  RgRobot *r = add_robot(0, 3, 0, -2);
  add_robot(1, 0, 0, 0);
  RgGeomRobotSetRotate(RgRobotGetGeom(r), 0.7f);
  RgRobotSetTarget(r, &RgRobotGetGeom(robots_[1])->m_inBall.m_inPoint.m_inGeom);
  RgWeaponEss *def = essence(InitRgWeaponShotEssence);
  RgWeaponEss *wrapped = essence(InitRgWeaponShotEssence);
  // The upper limit of 190 degrees is brought into the half-turn range and becomes -170, while the
  // lower one stays 170. No bearing is both at least 170 and at most -170, so this range matches
  // nothing, not even 180. The stored limits are checked at the end of the test.
  wrapped->m_fLockMin = 170 * kDeg, wrapped->m_fLockMax = 190 * kDeg;
  RgWeaponEss *notlock = essence(InitRgWeaponShotEssence);
  // Replaces all flags, not just one bit. With 0x08 a target in range still counts as targeted,
  // but no lock follows, hence the rows with 1 and 0 in the last two columns.
  notlock->m_uControlFlag = 0x08;
  static const struct {
    const char *what;
    int ess;  // 0 default, 1 "lock 170 190", 2 "notlock"
    s32 slot;
    f32 bearing;
    int targetting, locked;
  } cases[] = {
      {"left: straight ahead", 0, 0, 0, 1, 1},       {"left: -22 in", 0, 0, -22, 1, 1},
      {"left: -23 out", 0, 0, -23, 0, 0},            {"left: 67 in", 0, 0, 67, 1, 1},
      {"left: 68 out", 0, 0, 68, 0, 0},              {"back as left: 60", 0, 2, 60, 1, 1},
      {"back: -30 out", 0, 2, -30, 0, 0},            {"right mirrored: -67 in", 0, 1, -67, 1, 1},
      {"right: -68 out", 0, 1, -68, 0, 0},           {"right: 22 in", 0, 1, 22, 1, 1},
      {"right: 23 out", 0, 1, 23, 0, 0},             {"right: 60 out", 0, 1, 60, 0, 0},
      {"170..190 wraps: 175 nothing", 1, 0, 175, 0, 0}, {"170..190: behind nothing", 1, 0, 180, 0, 0},
      {"170..190: -175 nothing", 1, 0, -175, 0, 0},  {"notlock targets", 2, 0, 10, 1, 0},
      {"notlock out of range", 2, 0, 80, 0, 0},
  };
  RgWeaponEss *const ess[] = {def, wrapped, notlock};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new weapon, because lock state lives in the weapon and would carry over from
    // the row before. The target must be placed and the owner's status bit set before
    // RgWeaponDisp, which evaluates the lock that the two queries then read.
    RgWeapon *w = weapon(ess[c.ess], r, c.slot);
    place_target(c.bearing);
    sees(r);
    RgWeaponDisp(w);
    EXPECT_EQ(RgWeaponIsTargetting(w), c.targetting);
    EXPECT_EQ(RgWeaponIsLockedOn(w), c.locked);
    drop(w);
  }
  RgWeapon *w = weapon(wrapped, r, 0);
  EXPECT_FLOAT_EQ(w->m_fLockMin, 170 * kDeg);
  EXPECT_FLOAT_EQ(w->m_fLockMax, -170 * kDeg);
  RgWeapon *right = weapon(def, r, 1);
  EXPECT_FLOAT_EQ(right->m_fLockMin, -67.5f * kDeg);
  EXPECT_FLOAT_EQ(right->m_fLockMax, 22.5f * kDeg);
}

// One weapon goes through a chain of changes, and each check calls RgWeaponDisp to evaluate the
// lock again. The target stays at bearing 10, well inside the range, so a lost lock comes from the
// state that was just changed. The steps depend on their order, since flags, confusion and the
// stop persist until they are reset.
TEST_F(RgWeaponTest, LockOnNeedsALookingOwner) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  add_robot(1, 0, 0, 0);
  RgRobotSetTarget(r, &RgRobotGetGeom(robots_[1])->m_inBall.m_inPoint.m_inGeom);
  RgWeapon *w = weapon(essence(InitRgWeaponShotEssence), r, 0);
  place_target(10);
  auto check = [&](const char *what, int want) {
    RgWeaponDisp(w);
    EXPECT_EQ(RgWeaponIsLockedOn(w), want) << what;
    EXPECT_EQ(RgWeaponIsTargetting(w), want) << what;
  };
  r->m_nStatusFlags = 0;
  check("not looking this frame", 0);
  sees(r);
  check("looking", 1);
  // Bit 0 is still set in 0x101, so the owner counts as looking. The lock fails because of bit 8
  // alone.
  r->m_nStatusFlags = 0x101;
  check("status bit 8", 0);
  r->m_nStatusFlags = 1;
  // No time passes in this test, so the confusion lasts until it is set back to 0 two lines below.
  RgRobotSetConfuse(r, 2.0f);
  check("confused", 0);
  RgRobotSetConfuse(r, 0.0f);
  RgWeaponStopLockon(w);
  check("stopped", 0);
  RgWeaponRestartLockon(w);
  check("restarted", 1);
  RgRobotSetTarget(r, nullptr);
  check("no target", 0);
  RgRobotSetTarget(r, &RgRobotGetGeom(robots_[1])->m_inBall.m_inPoint.m_inGeom);
  check("the target back", 1);
}

// The unit depends on the kind and on whether the amount is endless. Shot weapons show a count and
// energy weapons and shields a percentage, but a shot weapon or shield at 1e8 shows nothing.
// Attack weapons and bare hands show nothing at an ordinary 50 as well.
TEST_F(RgWeaponTest, RestUnitByKind) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  static const struct {
    Init init;
    f32 amount;
    s32 want;
  } cases[] = {
      {InitRgWeaponShotEssence, 50, RG_WEAPON_REST_COUNT},   {InitRgWeaponShotEssence, 1e8f, RG_WEAPON_REST_NONE},
      {InitRgWeaponEnergyEssence, 200, RG_WEAPON_REST_PERCENT}, {InitRgWeaponShieldEssence, 80, RG_WEAPON_REST_PERCENT},
      {InitRgWeaponShieldEssence, 1e8f, RG_WEAPON_REST_NONE}, {InitRgWeaponAttackEssence, 50, RG_WEAPON_REST_NONE},
      {InitRgWeaponUnArmedEssence, 50, RG_WEAPON_REST_NONE},
  };
  for (const auto &c : cases) {
    RgWeaponEss *e = essence(c.init);
    e->m_fShotNum = c.amount;
    RgWeapon *w = weapon(e, r, 1);
    EXPECT_EQ(RgWeaponGetRestUnit(w), c.want) << e->m_uControlFlag << " " << c.amount;
  }
  RgWeapon *w = weapons_.back();
  // The last weapon of the table loses its essence pointer to reach the report. The report buffer
  // is cleared first, so the text compared below must come from this one call. TearDown later
  // disposes the weapon with the pointer still null.
  w->m_pEss = nullptr;
  rg_report_reset_for_tests();
  EXPECT_EQ(RgWeaponGetRestUnit(w), RG_WEAPON_REST_NONE);
  char want[64];
  snprintf(want, sizeof want, "weapon not have essence %p(1)", (void *)w);
  EXPECT_STREQ(rg_report_last(), want);
}

// Motions are looked up by character and slot. Changing entry [3][1] affects the right arm of
// character 3 alone: the left arm there keeps 39 and the right arm of character 0 keeps 40.
// Characters -1 and 6 are outside the table and give -1.
TEST_F(RgWeaponTest, MotionsBySlotAndCharacter) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgWeaponEss *e = essence(InitRgWeaponShotEssence);
  e->m_anRobotMot[3][1] = 41;
  e->m_anSelfMot[3][1] = 7;
  e->m_anBaseMot[3][1] = 9;
  RgWeapon *left = weapon(e, r, 0), *right = weapon(e, r, 1), *back = weapon(e, r, 2);
  EXPECT_EQ(RgWeaponRobotShotMotion(left, 3), 39);
  EXPECT_EQ(RgWeaponRobotShotMotion(right, 3), 41);
  EXPECT_EQ(RgWeaponRobotShotMotion(right, 0), 40);
  EXPECT_EQ(RgWeaponRobotShotMotion(back, 5), -1);
  EXPECT_EQ(RgWeaponRobotShotMotion(right, 6), -1);
  EXPECT_STREQ(rg_report_last(), "0 <= eCharID && eCharID < RG_ACTOR_CHAR_ROBNUM");
  EXPECT_EQ(RgWeaponRobotShotMotion(right, -1), -1);
  EXPECT_EQ(RgWeaponGetBaseMotion(right, 3), 9);
  // RgWeaponPlayShotMotion takes no character argument and reads it from the owner's body, so the
  // body is changed here. The left weapon returns -1 because its self motion was left at the
  // default.
  r->m_pBody->m_nCharID = 3;
  EXPECT_EQ(RgWeaponPlayShotMotion(right), 7);
  EXPECT_EQ(RgWeaponPlayShotMotion(left), -1);
  r->m_pBody->m_nCharID = -1;
  EXPECT_EQ(RgWeaponPlayShotMotion(right), -1) << "no character, no self motion";
}

// RgWeaponGetShotPosDir answers only while the weapon is shooting. Otherwise it returns 0 and
// leaves the output vectors alone, which the marker value 9 shows. Despite its name, d is a second
// point on the line and not a direction, so the direction is d minus p.
TEST_F(RgWeaponTest, SetupShootingAndTheShotLine) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgWeapon *w = weapon(essence(InitRgWeaponShotEssence), r, 0);
  ZrgVector p = {9, 9, 9, 9}, d = p;
  EXPECT_EQ(RgWeaponGetShotPosDir(w, &p, &d), 0) << "not shooting";
  EXPECT_EQ(p.x, 9.0f);
  RgWeaponSetup(w);
  EXPECT_EQ(w->m_bSetup, 1);
  // The essence has no projectile, so nothing is fired, yet the call still puts the weapon into
  // the shooting state that the shot line needs.
  RgWeaponShot(w);
  EXPECT_EQ(w->m_bShooting, 1);
  ASSERT_EQ(RgWeaponGetShotPosDir(w, &p, &d), 1);
  // No model: from the robot's position one unit along its -z axis.
  ZrgMatrix l;
  RgGeomRobotCalcLocal(RgRobotGetGeom(r), &l);
  EXPECT_FLOAT_EQ(p.x, l.m[3][0]);
  EXPECT_FLOAT_EQ(p.z, l.m[3][2]);
  EXPECT_FLOAT_EQ(d.x - p.x, -l.m[2][0]);
  EXPECT_FLOAT_EQ(d.z - p.z, -l.m[2][2]);
  RgWeaponShotStop(w);
  EXPECT_EQ(w->m_bShooting, 0);
  EXPECT_EQ(w->m_bSetup, 0) << "shot stop sets the weapon down";
  RgWeaponSetup(w);
  RgWeaponSetdown(w);
  EXPECT_EQ(w->m_bSetup, 0);
}

// The default line can be turned by two angles of the essence. A vertical offset of -0.25 raises
// the line: dy becomes sin(0.25), about 0.247, and the horizontal part shrinks to cos(0.25), about
// 0.969, so the length stays 1.
TEST_F(RgWeaponTest, TheDirectionOffsetsTurnTheDefaultLine) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgGeomRobotSetRotate(RgRobotGetGeom(r), 0.3f);
  RgWeaponEss *e = essence(InitRgWeaponShotEssence);
  e->m_fHDir = 0.4f;
  e->m_fVDir = -0.25f;
  RgWeapon *w = weapon(e, r, 0);
  RgWeaponShot(w);
  ZrgVector p, d;
  ASSERT_EQ(RgWeaponGetShotPosDir(w, &p, &d), 1);
  ZrgMatrix l;
  RgGeomRobotCalcLocal(RgRobotGetGeom(r), &l);
  // The heading straight ahead, taken from the negated z axis in row 2 of the matrix. The
  // comparison below adds 0.4 without wrapping, so the owner's rotation must be one for which the
  // sum stays within atan2's range.
  const f32 ahead = std::atan2(-l.m[2][0], -l.m[2][2]);
  const f32 dx = d.x - p.x, dy = d.y - p.y, dz = d.z - p.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f, 1e-5f) << "the length kept";
  EXPECT_NEAR(std::atan2(dx, dz), ahead + 0.4f, 1e-5f) << "turned about y by the horizontal offset";
  EXPECT_NEAR(dy, std::sin(0.25f), 1e-5f) << "pitched about x by the vertical offset";
}

// A melee weapon creates its ball at construction and appends it to the group, which is why the
// new element sits at index before. The ball's parent is the weapon, so a collision on the ball
// can be led back to it. Status bit 0 starts clear, so the ball takes no part until a swing.
TEST_F(RgWeaponTest, AttackWeaponsOwnAHitBall) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  const u32 before = RgGeomGroupGetSize(melee_);
  RgWeapon *w = weapon(essence(InitRgWeaponAttackEssence), r, 1);
  ASSERT_EQ(RgGeomGroupGetSize(melee_), before + 1);
  RgGeomBall *ball = w->m_u.m_inAttack.m_pAtkGeom;
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(RgGeomGroupGetElm(melee_, before), &ball->m_inPoint.m_inGeom);
  EXPECT_EQ(RgGeomGetParent(&ball->m_inPoint.m_inGeom), w);
  EXPECT_EQ(RgGeomBallGetRadius(ball), 1.5f);
  EXPECT_EQ(RgGeomGetStatus(&ball->m_inPoint.m_inGeom) & 1u, 0u);
  EXPECT_EQ(w->m_pShotEss, nullptr);
  drop(w);
  EXPECT_EQ(RgGeomGroupGetSize(melee_), before) << "the ball goes with the weapon";
  // Without a group: a free ball.
  const RgWeaponCreateInfo info = {r, 0, nullptr, nullptr};
  RgWeapon *free_ball = CreateRgWeaponFromEssence(essences_[0], &info);
  ASSERT_NE(free_ball, nullptr);
  weapons_.push_back(free_ball);
  EXPECT_EQ(RgGeomBallGetRadius(free_ball->m_u.m_inAttack.m_pAtkGeom), 1.5f);
  EXPECT_EQ(RgGeomGroupGetSize(melee_), before);
}

// Makes the ball's allocation fail while the weapon's succeeds. The robots and the essence must
// exist before the heap is filled, since they need blocks of their own. The weapon that results
// has no ball, and its calls must cope with that.
TEST_F(RgWeaponTest, AnAttackWeaponWithoutRoomForItsBallDoesNothing) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgRobot *v = add_robot(1, 0, 0, 2);
  RgWeaponEss *e = essence(InitRgWeaponAttackEssence);
  // The heap full but for the weapon's own block.
  RgHeap *heap = InstanceOfRgHeap();
  // Reserves a block of exactly the weapon's size before everything else is taken. Freeing it
  // later opens one gap that the weapon itself uses up, which leaves nothing for the ball.
  void *hold = RgHeapAlloc(heap, sizeof(RgWeapon), "test", __LINE__);
  ASSERT_NE(hold, nullptr);
  std::vector<void *> filler;
  // Falling sizes fill the heap quickly and then close the smaller gaps. What remains afterwards
  // cannot satisfy even a request for 16 bytes.
  for (s32 size : {4096, 256, 16})
    while (void *p = RgHeapAlloc(heap, size, "test", __LINE__)) filler.push_back(p);
  RgHeapFree(heap, hold, "test", __LINE__);
  const RgWeaponCreateInfo info = {r, 0, nullptr, melee_};
  RgWeapon *w = CreateRgWeaponFromEssence(e, &info);
  // The filler is given back before the first assertion on w. An ASSERT returns from the test at
  // once, and the heap would otherwise stay full during TearDown.
  for (void *p : filler) RgHeapFree(heap, p, "test", __LINE__);
  ASSERT_NE(w, nullptr);
  weapons_.push_back(w);
  EXPECT_STREQ(rg_report_last(), "pWpn->m_pAtkGeom != NIL");
  EXPECT_EQ(w->m_u.m_inAttack.m_pAtkGeom, nullptr);
  EXPECT_EQ(RgWeaponShot(w), 0);
  RgWeaponPassTime(w, 1.0f / 30);
  EXPECT_EQ(RgWeaponHitRobot(w, v, &ZrgVectorZero()), 0);
  EXPECT_EQ(v->m_pQueue->m_uNum, 0u) << "no hit";
}

// Bare hands have no model, so the hit point is a joint of the robot's own actor. The essence's
// default joint is -1, and the joint used is picked from character and slot: 0 and 1 for the arms
// of character 0, 2 and 3 for those of character 3, and 20 for slot 2 of both.
TEST_F(RgWeaponTest, BareHandsHitWithTheRobotsOwnJoints) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgWeaponEss *e = essence(InitRgWeaponUnArmedEssence);
  static const struct {
    s32 chr, slot, joint;
  } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 20}, {3, 0, 2}, {3, 1, 3}, {3, 2, 20}, {5, 1, 1}};
  for (const auto &c : cases) {
    // The character must be set before the weapon is made, because the joint is chosen at
    // creation. That is also why every row needs its own weapon.
    r->m_pBody->m_nCharID = c.chr;
    RgWeapon *w = weapon(e, r, c.slot);
    EXPECT_EQ(w->m_u.m_inAttack.m_nHitJoint, c.joint) << c.chr << " " << c.slot;
    EXPECT_EQ(w->m_u.m_inAttack.m_pHitActor, RgRobotGetActor(r));
    EXPECT_EQ(w->m_pActor, nullptr) << "no model";
    drop(w);
  }
}

// A shield answers the weapon calls without acting. It is never busy, and RgWeaponSetFree returns
// 0 here where a shot weapon returns 1.
TEST_F(RgWeaponTest, ShieldsOnlyLendTheirHardness) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgWeapon *w = weapon(essence(InitRgWeaponShieldEssence), r, 0);
  EXPECT_EQ(RgWeaponShot(w), 0);
  EXPECT_EQ(RgWeaponShotStop(w), 0);
  EXPECT_EQ(RgWeaponIsNotBusy(w), 1);
  EXPECT_EQ(RgWeaponSetFree(w), 0);
  EXPECT_EQ(RgWeaponHitRobot(w, r, &ZrgVectorZero()), 0);
  EXPECT_EQ(RgWeaponIsActiveLockOnSys(w), 0);
  EXPECT_EQ(RgWeaponGetControlFlag(w), 0x03u);
}

// One swing hits one robot until the shot stops; the hit lands as damage
// (or, on a raised shield, as a blocked attack) with its effect.
TEST_F(RgWeaponTest, MeleeHitsOneRobotASwing) {
  // The effect data must be loaded before the first hit, since the hit looks its effect up by name
  // in the pack. With the name left empty a damaging hit uses eff15.ptcl, and a blocked one uses
  // eff11.ptcl.
  RgEffectEnvLoadData(InstanceOfRgEffectEnv());
  RgCharMgr *mgr = InstanceOfRgCharMgrClear();
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgRobot *v = add_robot(1, 0, 0, 4);
  RgWeaponEss *e = essence(InitRgWeaponAttackEssence);
  RgWeaponAttackEss *ae = reinterpret_cast<RgWeaponAttackEss *>(e);
  // Differs from the default of 10, so the 12 found in the robot's command queue must have come
  // from this essence. The pointer ae is the same block as e, so weapons made from e see the
  // change.
  ae->m_fDamage = 12;
  static const struct {
    const char *what;
    const char *hiteff;
    bool shield;
    s32 cmd;
    f32 speed;  // of the effect's emitter; 0: no effect
  } cases[] = {
      {"no name: eff15.ptcl", "", false, RG_ROBOT_CMD_DAMAGE, 1},
      {"the essence's effect", "myhit.ptcl", false, RG_ROBOT_CMD_DAMAGE, 2},
      {"an effect the pack lacks: none", "absent.ptcl", false, RG_ROBOT_CMD_DAMAGE, 0},
      {"a raised shield blocks: eff11.ptcl (absent)", "", true, RG_ROBOT_CMD_INVALID_ATTACK, 0},
  };
  const ZrgVector at = {0.5f, 1.0f, 2.0f, 1.0f};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The manager and the victim's queue are emptied for each row. The effect found and command 0
    // then belong to this row's hit and not to an earlier one.
    InstanceOfRgCharMgrClear();
    v->m_pQueue->m_uNum = 0;
    strcpy(ae->m_szHitEff, c.hiteff);
    v->m_pBody->m_bShieldUp = c.shield;
    // The attacker stands at z 0 and the victim at z 4, so a normal of -z turns the shield toward
    // the attacker. It is set in all rows, but m_bShieldUp is true in the last one alone.
    v->m_pBody->m_vShieldNormal = {0, 0, -1, 0};
    RgWeapon *w = weapon(e, r, 0);
    EXPECT_EQ(RgWeaponShot(w), 0) << "a swing fires nothing";
    ASSERT_EQ(RgWeaponHitRobot(w, v, &at), 1);
    ASSERT_EQ(v->m_pQueue->m_uNum, 1u);
    // The command carries the damage in value 0 and a direction in vector 0. Both robots are on
    // the z axis, so x is exactly 0 and z is negative.
    const RgRobotCmd &cmd = v->m_pQueue->m_aCmd[0];
    EXPECT_EQ(cmd.m_nType, c.cmd);
    EXPECT_FLOAT_EQ(cmd.m_aVal[0].f, 12.0f);
    EXPECT_LT(cmd.m_avVec[0].z, 0.0f) << "from the victim toward the attacker";
    EXPECT_EQ(cmd.m_avVec[0].x, 0.0f);
    const RgChar *effect = RgCharMgrSearch(mgr, 4);
    EXPECT_EQ(effect != nullptr, c.speed != 0);
    if (effect && c.speed != 0) {
      // The character's own data starts right after the common RgChar part, and its first member
      // is read as the pointer to the particle effect. The emitter speed tells the two packed
      // effects apart.
      const auto *eff = *(RgParticleEffect *const *)(effect + 1);
      EXPECT_EQ(eff->m_aEmit[0].m_fSpeed, c.speed);
      EXPECT_FLOAT_EQ(eff->m_aEmit[0].m_mLocal.m[3][0], 0.5f) << "at the contact";
      EXPECT_FLOAT_EQ(eff->m_aEmit[0].m_mLocal.m[3][1], 1.0f);
      EXPECT_FLOAT_EQ(eff->m_aEmit[0].m_mLocal.m[3][2], 2.0f);
    }
    EXPECT_EQ(RgWeaponHitRobot(w, v, &at), 0) << "the same swing";
    EXPECT_EQ(v->m_pQueue->m_uNum, 1u);
    // Stopping and shooting again renews the right to one hit. Without the stop, the weapon would
    // still be in the swing that has already hit.
    RgWeaponShotStop(w);
    RgWeaponShot(w);
    EXPECT_EQ(RgWeaponHitRobot(w, v, &at), 1) << "the next swing";
    drop(w);
  }
  // The effects made by the hits are removed before the data they were built from is disposed.
  InstanceOfRgCharMgrClear();
  RgEffectEnvDisposeData(InstanceOfRgEffectEnv());
}

// The one-hit limit also applies to stage objects. Each box has hardness 5 and the default damage
// is 10, so a single hit is enough to break it. The second call in the same swing must leave b
// whole.
TEST_F(RgWeaponTest, MeleeBreaksOneBackgroundObjectASwing) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgWeaponEss *e = essence(InitRgWeaponAttackEssence);
  RgWeapon *w = weapon(e, r, 0);
  // Makes a breakable object from a display model and a 2 by 2 pillar. The test does not free the
  // parts itself; clearing the character manager at the end is the one clean-up step.
  auto box = [] {
    auto *m = (RgDispModel *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispModel), "test", __LINE__);
    InitRgDispModel(m);
    RgGeomPillar *p = CreateRgGeomPillar();
    RgGeomTraySetSize(p, 2, 2);
    RgBgObj *o = CreateRgBgObj(m, p);
    RgBgObjSetHardness(o, 5);
    return o;
  };
  RgBgObj *a = box(), *b = box();
  ASSERT_TRUE(a && b);
  RgWeaponShot(w);
  RgWeaponHitBG(w, a, &ZrgVectorZero());
  RgWeaponHitBG(w, b, &ZrgVectorZero());
  EXPECT_EQ(RgCharGetType(&a->m_inChar), RG_CHAR_FREED) << "broken by damage 10";
  EXPECT_NE(RgCharGetType(&b->m_inChar), RG_CHAR_FREED) << "one object a swing";
  RgWeaponShotStop(w);
  RgWeaponShot(w);
  RgWeaponHitBG(w, b, &ZrgVectorZero());
  EXPECT_EQ(RgCharGetType(&b->m_inChar), RG_CHAR_FREED);
  InstanceOfRgCharMgrClear();
}

}  // namespace

namespace {

// Through the battle's collision list: the hit ball of a swing tells its
// weapon of the first robot it meets (never its own) and of the stage.
TEST_F(RgWeaponTest, TheCollisionListTellsASwingOfOneRobotAndOneStageObject) {
  RgRobot *r = add_robot(0, 0, 0, 0);
  RgRobot *v = add_robot(1, 0, 0, 1.5f);
  RgWeapon *w = weapon(essence(InitRgWeaponAttackEssence), r, 0);
  RgGeomBall *ball = w->m_u.m_inAttack.m_pAtkGeom;
  // The owner's body is entered first and the other robot's second. If the handler did not skip
  // the owner, the owner would take the swing's one hit and the victim would get none.
  const RgGeomGroupColiArg own = {melee_, RgHandlerWeaponVsRobot, nullptr, bodies_[0], nullptr, nullptr};
  const RgGeomGroupColiArg other = {melee_, RgHandlerWeaponVsRobot, nullptr, bodies_[1], nullptr, nullptr};
  RgGameCollisionAdd(list_, &own);
  RgGameCollisionAdd(list_, &other);
  // Between both bodies, touching both.
  const ZrgVector mid = {0, 0, 0.75f, 1};
  RgGeomPointSetPos(&ball->m_inPoint, &mid);
  // The ball is placed and switched on by hand, because the test never calls RgWeaponPassTime,
  // which normally does both. The collision job passes over a ball whose status bit 0 is clear.
  RgGeomSetStatus(&ball->m_inPoint.m_inGeom, 1);
  auto damage_of = [](const RgRobot *x) {
    int n = 0;
    // Counts the damage commands in a robot's queue. The queue is not emptied between the jobs, so
    // the expected counts add up over the test: 1, still 1 in the same swing, then 2.
    for (u32 i = 0; i < x->m_pQueue->m_uNum; ++i) n += x->m_pQueue->m_aCmd[i].m_nType == RG_ROBOT_CMD_DAMAGE;
    return n;
  };
  RgWeaponShot(w);
  RgGameCollisionJob(list_);
  EXPECT_EQ(damage_of(v), 1);
  EXPECT_EQ(damage_of(r), 0) << "never its own robot";
  RgGameCollisionJob(list_);
  EXPECT_EQ(damage_of(v), 1) << "one hit a swing";
  RgWeaponShotStop(w);
  RgWeaponShot(w);
  RgGameCollisionJob(list_);
  EXPECT_EQ(damage_of(v), 2) << "the next swing";
  // Two boxes under the ball: the first broken, the second left.
  RgGameCollisionClear(list_);
  RgGeomGroup *boxes = CreateRgGeomGroup();
  RgBgObj *objs[2];
  for (int i = 0; i < 2; ++i) {
    auto *m = (RgDispModel *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgDispModel), "test", __LINE__);
    InitRgDispModel(m);
    RgGeomPillar *p = CreateRgGeomPillar();
    RgGeomTraySetSize(p, 0.5f, 0.5f);
    ZrgMatrix at;
    ZrgUnitMatrix(&at);
    // The boxes stand at x -1 and x 1, at the depth of the ball. The ball is at x 0 with radius
    // 1.5, so it touches both at once.
    at.m[3][0] = i ? 1.0f : -1.0f, at.m[3][2] = 0.75f;
    RgGeomTraySetLocal(p, &at);
    objs[i] = CreateRgBgObj(m, p);
    ASSERT_NE(objs[i], nullptr);
    RgBgObjSetHardness(objs[i], 5);
    RgGeomGroupAddElm(boxes, &p->m_inGeom);
  }
  const RgGeomGroupColiArg stage = {melee_, RgHandlerWeaponVsBG, nullptr, boxes, nullptr, nullptr};
  RgGameCollisionAdd(list_, &stage);
  // Starts a new swing, since the last one was used up on the victim. Two jobs follow within it,
  // and the second must not break the other box. The sum accepts either box as the broken one, so
  // the test does not depend on the order in which they are met.
  RgWeaponShotStop(w);
  RgWeaponShot(w);
  RgGameCollisionJob(list_);
  RgGameCollisionJob(list_);
  const int broken = (RgCharGetType(&objs[0]->m_inChar) == RG_CHAR_FREED) +
                     (RgCharGetType(&objs[1]->m_inChar) == RG_CHAR_FREED);
  EXPECT_EQ(broken, 1) << "one object a swing";
  RgWeaponShotStop(w);
  RgWeaponShot(w);
  RgGameCollisionJob(list_);
  EXPECT_EQ(RgCharGetType(&objs[0]->m_inChar), RG_CHAR_FREED);
  EXPECT_EQ(RgCharGetType(&objs[1]->m_inChar), RG_CHAR_FREED);
  // The list entry points at the boxes group, so the list is cleared before the group is disposed.
  RgGameCollisionClear(list_);
  DisposeRgGeomGroup(boxes);
  InstanceOfRgCharMgrClear();
}

}  // namespace

// ---- weapons that fire ------------------------------------------------------

namespace {

constexpr f32 kDt = 1.0f / 30.0f;

// Weapons firing real shots through the character manager.
class RgWeaponShotTest : public RgWeaponTest {
 protected:
  void SetUp() override {
    RgWeaponTest::SetUp();
    mgr_ = InstanceOfRgCharMgrClear();
    shots_ = CreateRgGeomGroup();
    owner_ = add_robot(0, 0, 1.5f, 0);
    target_ = add_robot(1, 0, 1.5f, -30);
    RgRobotSetTarget(owner_, &RgRobotGetGeom(target_)->m_inBall.m_inPoint.m_inGeom);
    InitRgNormalShotEssence(&bullet_);
    bullet_.m_inShot.m_fLife = 1.0f;
    InitRgBeamEssence(&beam_);
  }
  void TearDown() override {
    // Weapons are disposed first, while their attached shots still exist, because disposal makes
    // those shots forget the weapon. The list is then emptied so that the base TearDown does not
    // dispose them again. Clearing the manager removes the shots before their group goes.
    for (RgWeapon *w : weapons_) DisposeRgWeapon(w);
    weapons_.clear();
    InstanceOfRgCharMgrClear();
    DisposeRgGeomGroup(shots_);
    RgWeaponTest::TearDown();
  }
  // Makes a left-arm weapon that has a projectile, an amount and both groups. Passing a null shot
  // gives a weapon that can be triggered but fires nothing.
  RgWeapon *armed(Init init, const RgShotEssence *shot, f32 amount) {
    RgWeaponEss *e = essence(init);
    e->m_pShotEss = shot;
    e->m_fShotNum = amount;
    const RgWeaponCreateInfo info = {owner_, 0, shots_, melee_};
    RgWeapon *w = CreateRgWeaponFromEssence(e, &info);
    weapons_.push_back(w);
    return w;
  }
  // One frame: the shots fly, then the weapon passes its time.
  void frame_of(RgWeapon *w, f32 dt = kDt) {
    // The order matters. Shots move first, so the weapon's pass sees which ones were released and
    // drops them from its attach list. The collection comes last, when the weapon has stopped
    // pointing at them.
    RgCharMgrPassTime(mgr_, dt);
    RgWeaponPassTime(w, dt);
    RgCharMgrGC(mgr_);
  }
  // Looks through the manager's table for characters of type 3, the shots, and returns the one
  // with the highest index, or null. That is the newest shot only as long as a single one is
  // alive.
  RgShot *last_shot() {
    RgShot *found = nullptr;
    for (s32 i = 0; i < mgr_->m_nCharTblSiz; ++i)
      if (mgr_->m_apChar[i] && RgCharGetType(mgr_->m_apChar[i]) == 3) found = (RgShot *)mgr_->m_apChar[i];
    return found;
  }
  RgCharMgr *mgr_ = nullptr;
  RgGeomGroup *shots_ = nullptr;
  RgRobot *owner_ = nullptr, *target_ = nullptr;
  RgNormalShotEssence bullet_;
  RgBeamEssence beam_;
};

TEST_F(RgWeaponShotTest, AShotWeaponFiresOneProjectileAndWaitsItsBusyTime) {
  RgWeapon *w = armed(InitRgWeaponShotEssence, &bullet_.m_inShot, 3);
  // Written to the weapon and not to its essence, so it applies to this weapon alone. The sounds
  // and volumes below are changed in the same way.
  w->m_u.m_inShot.m_fBusyTime = 0.5f;
  w->m_anSound[0] = 0;  // silent: no sound system here
  w->m_anSound[1] = 31, w->m_anVolume[1] = 40;
  w->m_anSound[2] = 32, w->m_anVolume[2] = 50;
  w->m_anSound[3] = 33, w->m_anVolume[3] = 60;
  ZrgSound *driver = reinterpret_cast<ZrgSound *>(&driver);
  RgWeaponSetSound(w, driver);
  ASSERT_EQ(RgWeaponShot(w), 1);
  EXPECT_EQ(RgWeaponGetShotNum(w), 2.0f);
  EXPECT_EQ(RgWeaponIsNotBusy(w), 0);
  RgShot *s = last_shot();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_pEss, &bullet_.m_inShot);
  EXPECT_EQ(s->m_pGroup, shots_);
  EXPECT_EQ(s->m_pSound, driver);
  EXPECT_EQ(s->m_nHitSound, 31);
  EXPECT_EQ(s->m_nHitVol, 40);
  EXPECT_EQ(s->m_nBgHitSound, 32);
  EXPECT_EQ(s->m_nBgHitVol, 50);
  EXPECT_EQ(s->m_nNoLifeSound, 33);
  EXPECT_EQ(s->m_nNoLifeVol, 60);
  EXPECT_EQ(s->m_nHideSound, 0) << "the shot sound hides with it";
  RgWeaponSetSound(w, nullptr);
  s->m_pSound = nullptr;
  EXPECT_EQ(RgWeaponShot(w), 0) << "busy";
  // A straight shot is not kept: the timer runs from the next pass.
  int frames = 0;
  while (!RgWeaponIsNotBusy(w) && frames < 30) frame_of(w, 0.125f), ++frames;
  EXPECT_EQ(frames, 4) << "0.5 s";
  EXPECT_EQ(RgWeaponIsAttachedShot(w), 0);
  ASSERT_EQ(RgWeaponShot(w), 1);
  EXPECT_EQ(RgWeaponIsAttachedShot(w), 1) << "until the next pass finds it released";
  // Clearing the timer is not enough to fire again, because the last shot is still attached. The
  // tiny pass drops it from the weapon. Three shots in all take the amount from 3 to 0, and the
  // fourth is refused.
  RgWeaponSetFree(w);
  frame_of(w, 0.001f);
  ASSERT_EQ(RgWeaponShot(w), 1) << "freed at once";
  EXPECT_EQ(RgWeaponGetShotNum(w), 0.0f);
  RgWeaponSetFree(w);
  EXPECT_EQ(RgWeaponShot(w), 0) << "nothing left";
  EXPECT_EQ(RgWeaponGetShotNum(w), 0.0f);
}

// While its beam is on the muzzle a weapon keeps the lock it had: a locked
// one stays locked, an unlocked one acquires none.
TEST_F(RgWeaponShotTest, ABeamOnTheMuzzleKeepsTheLockAsItWas) {
  RgWeapon *w = armed(InitRgWeaponShotEssence, &beam_.m_inShot, 10);
  // Moves the target, sets the owner's looking bit and lets RgWeaponDisp evaluate the lock. A
  // query made without this step would read the state of the previous look.
  auto look = [&](f32 bearing) {
    place_target(bearing);
    owner_->m_nStatusFlags = 1;
    RgWeaponDisp(w);
  };
  look(10);
  ASSERT_EQ(RgWeaponIsLockedOn(w), 1);
  ASSERT_EQ(RgWeaponShot(w), 1);
  frame_of(w);
  ASSERT_EQ(RgWeaponIsAttachedShot(w), 1);
  look(20);
  EXPECT_EQ(RgWeaponIsLockedOn(w), 1) << "a locked weapon stays locked";
  look(-60);
  EXPECT_EQ(RgWeaponIsLockedOn(w), 0) << "until the target leaves the range";
  look(10);
  EXPECT_EQ(RgWeaponIsTargetting(w), 1);
  EXPECT_EQ(RgWeaponIsLockedOn(w), 0) << "no lock acquired while the beam is on";
  RgWeaponShotStop(w);
  // Stopping the shot releases the beam, but the weapon drops it during a later pass, so a few
  // frames are allowed for that.
  for (int i = 0; i < 3 && RgWeaponIsAttachedShot(w); ++i) frame_of(w);
  ASSERT_EQ(RgWeaponIsAttachedShot(w), 0) << "the beam flies on once the shot stops";
  look(10);
  EXPECT_EQ(RgWeaponIsLockedOn(w), 1) << "acquired once it is gone";
}

// The sounds a weapon rings, read from the effect packets the frame would
// send: (sound, volume) with the game's bank loaded in slot 2 and a driver
// at full volume.
TEST_F(RgWeaponShotTest, WeaponsRingTheirSoundsAtTheirVolumes) {
  // SoundWork is global, so it is saved here and put back at the end. Otherwise the fake bank in
  // slot 2 would be seen by later tests.
  const sSoundWork saved = SoundWork;
  SoundWork.effect[2] = {9, 9};
  SoundWork.packet_count = 0;
  ZrgSound *snd = CreateZrgSound(0, 0);
  ASSERT_NE(snd, nullptr);
  snd->m_nVolume = 128;
  // Reads and empties the packet list, so each call returns what was rung since the last one. The
  // upper half of word 0 must be the bank number 9 set above, the lower half is the sound, and
  // word 1 is the volume.
  auto rings = [] {
    std::vector<std::pair<u32, u32>> got;
    for (s32 i = 0; i < SoundWork.packet_count; ++i)
      if ((SoundWork.packet[i].word[0] >> 16) == 9u)
        got.push_back({SoundWork.packet[i].word[0] & 0xFFFF, SoundWork.packet[i].word[1]});
    SoundWork.packet_count = 0;
    return got;
  };
  using Rings = std::vector<std::pair<u32, u32>>;
  RgWeapon *gun = armed(InitRgWeaponShotEssence, &bullet_.m_inShot, 5);
  gun->m_anSound[0] = 30, gun->m_anVolume[0] = 90;
  gun->m_anSound[3] = 0;  // the bullet's out-of-life sound: silent
  RgWeaponSetSound(gun, snd);
  RgWeaponShot(gun);
  EXPECT_EQ(rings(), (Rings{{30, 90}})) << "the shot sound";
  RgWeaponEss *e = essence(InitRgWeaponAttackEssence);
  const RgWeaponCreateInfo info = {owner_, 1, shots_, melee_};
  RgWeapon *blade = CreateRgWeaponFromEssence(e, &info);
  weapons_.push_back(blade);
  blade->m_anVolume[1] = 40;
  RgWeaponSetSound(blade, snd);
  // The second call comes while the swing is already on and adds no packet. The blade uses the
  // defaults of entry 0: sound 21 at volume 1.
  RgWeaponShot(blade);
  RgWeaponShot(blade);
  EXPECT_EQ(rings(), (Rings{{21, 1}})) << "a swing rings once, at the default shot volume 1";
  const ZrgVector at = {0, 1.5f, -2, 1};
  RgWeaponHitRobot(blade, target_, &at);
  EXPECT_EQ(rings(), (Rings{{22, 40}})) << "the hit sound";
  // Entry 2 is the background-hit sound. It rings with a null object, and also after the swing has
  // already hit a robot, so the sound does not depend on breaking anything.
  RgWeaponHitBG(blade, nullptr, &at);
  EXPECT_EQ(rings(), (Rings{{22, 127}})) << "the background-hit sound at 128, the engine's 127";
  blade->m_anSound[2] = 0;
  RgWeaponHitBG(blade, nullptr, &at);
  EXPECT_EQ(rings(), Rings{}) << "sound 0 is silent";
  RgWeaponSetSound(blade, nullptr);
  RgWeaponHitBG(blade, nullptr, &at);
  // The bullet was given the driver when it was fired, so it is removed before the driver is
  // disposed.
  InstanceOfRgCharMgrClear();
  DisposeZrgSound(snd);
  SoundWork = saved;
}

// Busy time and attachment hold a shot weapon separately. While the beam is attached the timer
// does not run, and even with the timer cleared the attached beam refuses a new shot.
TEST_F(RgWeaponShotTest, AnAttachedProjectileHoldsTheBusyTimerAndTheNextShot) {
  RgWeapon *w = armed(InitRgWeaponShotEssence, &beam_.m_inShot, RG_WEAPON_INFINITE);
  ASSERT_EQ(RgWeaponShot(w), 1);
  EXPECT_EQ(RgWeaponGetShotNum(w), RG_WEAPON_INFINITE) << "endless";
  frame_of(w);
  ASSERT_EQ(RgWeaponIsAttachedShot(w), 1) << "a beam stays on the muzzle";
  RgShot *attached[ATTACH_MAX];
  ASSERT_EQ(RgWeaponGetAttachedShot(w, attached), 1u);
  // Twenty frames are about 0.67 s, more than the busy time of 0.4 s. The timer would have reached
  // 0 if it ran while the beam was attached.
  for (int i = 0; i < 20; ++i) {
    RgWeaponShot(w);
    frame_of(w);
  }
  EXPECT_FLOAT_EQ(w->m_u.m_inShot.m_fBusyTimer, 0.4f) << "no count-down while it is attached";
  EXPECT_EQ(RgWeaponShot(w), 0) << "nor a second projectile";
  // For this kind RgWeaponIsNotBusy looks at the timer alone, so it reports 1 although the next
  // shot is still refused. An energy weapon differs and also counts as busy while a beam is
  // attached.
  RgWeaponSetFree(w);
  EXPECT_EQ(RgWeaponIsNotBusy(w), 1);
  EXPECT_EQ(RgWeaponShot(w), 0) << "free resets the timer, the beam still holds the weapon";
  RgShotRelease(attached[0]);
  frame_of(w);
  EXPECT_EQ(RgWeaponIsAttachedShot(w), 0);
  EXPECT_EQ(RgWeaponShot(w), 1);
  // A weapon going while its beam flies: the beam forgets it.
  frame_of(w);
  ASSERT_EQ(RgWeaponGetAttachedShot(w, attached), 1u);
  // The beam outlives its weapon, and its back pointer is cleared during disposal. The pass that
  // follows moves the beam without a weapon, which would read freed memory if the pointer had
  // stayed.
  drop(w);
  EXPECT_EQ(((RgBeam *)attached[0])->m_inInfo.m_pWeapon, nullptr);
  RgCharMgrPassTime(mgr_, kDt);
}

// Heat 5 a frame against a limit of 10: overheated on the third frame, the
// beam let go on the fourth, cooling 2.5 a frame below 0 before it fires
// again.
TEST_F(RgWeaponShotTest, AnEnergyWeaponOverheatsLetsItsBeamGoAndFiresAgainOnlyWhenCold) {
  RgWeapon *w = armed(InitRgWeaponEnergyEssence, &beam_.m_inShot, 100);
  RgWeaponEnergyPart &e = w->m_u.m_inEnergy;
  // With passes of 0.05 s, heating adds 100 x 0.05 = 5 and cooling takes 50 x 0.05 = 2.5. In the
  // table a heat of 10 does not overheat yet, but 15 does. From 15 it takes six cooling passes to
  // reach 0 and a seventh to end the overheating.
  e.m_fUpTemp = 100, e.m_fLimitTemp = 10, e.m_fDownTemp = 50, e.m_fShotEnergy = 2;
  const f32 dt = 0.05f;
  struct Row {
    int shot;
    f32 temp;
    int overheat, attached;
  };
  // The trigger is pulled every frame; it fires only with nothing attached.
  static const Row rows[] = {
      {1, 5, 0, 1}, {0, 10, 0, 1},   {0, 15, 1, 1}, {0, 12.5f, 1, 1}, {0, 10, 1, 0}, {0, 7.5f, 1, 0},
      {0, 5, 1, 0}, {0, 2.5f, 1, 0}, {0, 0, 1, 0},  {0, 0, 0, 0},     {1, 5, 0, 1},
  };
  int i = 0;
  for (const Row &r : rows) {
    // The counter is raised here, so inside the body i counts the rows from 1. The checks for 4
    // and 9 therefore mean the fourth and ninth rows.
    SCOPED_TRACE(i++);
    // The trigger is pulled before time passes, so its result depends on the state left by the
    // previous row, while the heat and flags below are those after this row's pass.
    EXPECT_EQ(RgWeaponShot(w), r.shot);
    RgCharMgrPassTime(mgr_, dt);
    RgWeaponPassTime(w, dt);
    RgCharMgrGC(mgr_);
    EXPECT_NEAR(e.m_fTemp, r.temp, 1e-4f);
    EXPECT_EQ(e.m_bOverHeat, r.overheat);
    EXPECT_EQ(RgWeaponIsAttachedShot(w), r.attached);
    if (i == 4) {
      EXPECT_EQ(RgShotIsReleased(w->m_inAttach.m_apShot[0]), 1) << "let go, dropped at the next pass";
    }
    if (i == 9) {
      EXPECT_EQ(RgWeaponShot(w), 0) << "at 0 but not yet below it";
    }
    EXPECT_EQ(RgWeaponIsNotBusy(w), !(r.overheat || RgWeaponIsAttachedShot(w)));
  }
  // Heat rose in rows 1 to 3 and again in row 11. Four passes at 2 a second use 4 x 0.05 x 2 =
  // 0.4, which leaves 99.6. The cooling passes cost nothing.
  EXPECT_NEAR(RgWeaponGetShotNum(w), 100 - 4 * dt * 2, 1e-4f) << "used only while heating";
  // Letting go of the trigger lets the beam go and cools.
  RgCharMgrPassTime(mgr_, dt);
  RgWeaponPassTime(w, dt);
  EXPECT_EQ(RgShotIsReleased(w->m_inAttach.m_apShot[0]), 1);
  EXPECT_NEAR(e.m_fTemp, 2.5f, 1e-4f);
  e.m_bOverHeat = 1;
  e.m_fTemp = 30;
  EXPECT_EQ(RgWeaponSetFree(w), 1);
  EXPECT_EQ(e.m_bOverHeat, 0);
  EXPECT_EQ(e.m_fTemp, 0.0f);
}

// Each firing pass uses 1 x 0.05. The amount goes from 0.08 to 0.03 and then to -0.02, because it
// is checked when firing starts and not while the beam runs. RgWeaponSubShotNum stops at 0, so
// taking 1 away here actually raises the amount from -0.02 to 0.
TEST_F(RgWeaponShotTest, AnEnergyWeaponsAmountGoesBelowZeroWhileFiring) {
  RgWeapon *w = armed(InitRgWeaponEnergyEssence, &beam_.m_inShot, 0.08f);
  w->m_u.m_inEnergy.m_fShotEnergy = 1;
  EXPECT_EQ(RgWeaponShot(w), 1);
  frame_of(w, 0.05f);
  EXPECT_NEAR(RgWeaponGetShotNum(w), 0.03f, 1e-5f);
  RgWeaponShot(w);
  frame_of(w, 0.05f);
  EXPECT_NEAR(RgWeaponGetShotNum(w), -0.02f, 1e-5f) << "not clamped while the beam runs";
  EXPECT_EQ(RgWeaponShot(w), 0) << "refused at 0 or below";
  frame_of(w, 0.05f);
  EXPECT_NEAR(RgWeaponGetShotNum(w), -0.02f, 1e-5f);
  RgWeaponSubShotNum(w, 1);
  EXPECT_EQ(RgWeaponGetShotNum(w), 0.0f) << "a subtraction stops at 0";
}

// With both limit and heating at 0 the temperature stays 0, and the weapon still overheats in its
// first pass. In the table of the test above, a heat equal to a limit of 10 did not. The next pass
// ends the overheating.
TEST_F(RgWeaponShotTest, ALimitOfZeroOverheatsAtOnceAndNoShotEssenceNeverFires) {
  RgWeapon *w = armed(InitRgWeaponEnergyEssence, &beam_.m_inShot, 100);
  w->m_u.m_inEnergy.m_fLimitTemp = 0;
  w->m_u.m_inEnergy.m_fUpTemp = 0;
  RgWeaponShot(w);
  frame_of(w);
  EXPECT_EQ(w->m_u.m_inEnergy.m_bOverHeat, 1);
  frame_of(w);
  EXPECT_EQ(w->m_u.m_inEnergy.m_bOverHeat, 0) << "and cools";
  RgWeapon *dry = armed(InitRgWeaponEnergyEssence, nullptr, 100);
  EXPECT_EQ(RgWeaponShot(dry), 0);
  frame_of(dry);
  EXPECT_EQ(RgWeaponIsAttachedShot(dry), 0);
  EXPECT_EQ(RgWeaponGetShotNum(dry), 100.0f);
  RgWeapon *gun = armed(InitRgWeaponShotEssence, nullptr, 10);
  EXPECT_EQ(RgWeaponShot(gun), 0);
  EXPECT_EQ(RgWeaponGetShotNum(gun), 10.0f);
}

}  // namespace

// ---- on robots with actors -------------------------------------------------

namespace {

// Fixture for weapons with real models on robots with actors, so that arm bending, joints and
// motions can be checked. Weapons must go before robots in TearDown, since a weapon has its
// effector on the robot's actor and its model among that actor's children.
class RgWeaponActorTest : public robot_rig::RobotActors {
 protected:
  void TearDown() override {
    for (RgWeapon *w : weapons_) DisposeRgWeapon(w);
    for (RgRobot *r : robots_) DisposeRgRobot(r);
    for (RgWeaponEss *e : essences_) RgHeapFree(InstanceOfRgHeap(), e, "test", __LINE__);
    RobotActors::TearDown();
  }
  RgRobot *robot(s32 chr = 0) {
    RgRobot *r = CreateRgRobot();
    ZrgActorEssence e;
    InitZrgActorEssence(&e, chr);
    RgRobotSetActor(r, &e);
    robots_.push_back(r);
    return r;
  }
  // An essence of the kind carrying the fixture's weapon model.
  RgWeaponEss *essence(Init init, const char *model = "data\\robo\\wp\\wp_01") {
    auto *e = static_cast<RgWeaponEss *>(RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgWeaponEssAny), "test", __LINE__));
    init(e);
    // All model entries get the same name and character, so the model is found whichever entry the
    // creation picks.
    for (ZrgActorEssence &m : e->m_ainModel) {
      m.m_nCharID = 6;
      snprintf(m.m_szName, sizeof m.m_szName, "%s", model);
    }
    essences_.push_back(e);
    return e;
  }
  // Made and hung on the robot's weapon joint as the robot mounts it.
  RgWeapon *mount(const RgWeaponEss *e, RgRobot *r, s32 slot) {
    const RgWeaponCreateInfo info = {r, slot, nullptr, nullptr};
    RgWeapon *w = CreateRgWeaponFromEssence(e, &info);
    EXPECT_NE(w, nullptr);
    // ASSERT cannot be used in a function that returns a value, so the null case is reported by
    // EXPECT and then left by hand.
    if (!w) return nullptr;
    weapons_.push_back(w);
    if (ZrgActor *m = RgWeaponGetActor(w)) {
      ZrgActorAttachChild(RgRobotGetActor(r), m, slot == 1 ? RG_ACTOR_JNT_RIGHT_WEAPON : RG_ACTOR_JNT_LEFT_WEAPON);
      ZrgActorDeriveMotion(m, RgRobotGetActor(r));
    }
    return w;
  }
  // Copies the robot's geometry matrix to its actor. Lock-on works from the geometry and joints
  // from the actor, so the two must agree before a frame is run.
  static void place(RgRobot *r) {
    ZrgMatrix l;
    RgGeomRobotCalcLocal(RgRobotGetGeom(r), &l);
    ZrgActorSetLocal(RgRobotGetActor(r), &l);
  }
  static ZrgVector muzzle(const RgWeapon *w) {
    ZrgMatrix m;
    EXPECT_EQ(ZrgActorGetJointLocal(RgWeaponGetActor(w), RG_ACTOR_JNT_MUZZLE, &m), 1);
    return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  }
  std::vector<RgWeapon *> weapons_;
  std::vector<RgRobot *> robots_;
  std::vector<RgWeaponEss *> essences_;
};

// An effector is made for shot and energy weapons on an arm whose flags are the default 0x20.
// Adding bit 0 (0x21) or bit 7 (0xA0) prevents it, as does the back slot. Effectors are counted
// per type on the robot's actor, and the type equals the slot.
TEST_F(RgWeaponActorTest, OnlyArmWeaponsThatMoveTheArmGetAnEffector) {
  RgRobot *r = robot();
  ZrgActor *body = RgRobotGetActor(r);
  ASSERT_NE(body, nullptr);
  static const struct {
    const char *what;
    Init init;
    u32 flags;  // 0: the kind's own
    s32 slot;
    bool effector;
  } cases[] = {
      {"shot, left arm", InitRgWeaponShotEssence, 0, 0, true},
      {"shot, right arm", InitRgWeaponShotEssence, 0, 1, true},
      {"energy, left arm", InitRgWeaponEnergyEssence, 0, 0, true},
      {"the back", InitRgWeaponShotEssence, 0, 2, false},
      {"full motion", InitRgWeaponShotEssence, 0x21, 0, false},
      {"no robot motion", InitRgWeaponShotEssence, 0xA0, 1, false},
      {"attack", InitRgWeaponAttackEssence, 0, 0, false},
      {"shield", InitRgWeaponShieldEssence, 0, 1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    RgWeaponEss *e = essence(c.init);
    if (c.flags) e->m_uControlFlag = c.flags;
    const u32 before = body->m_auEffsNum[0] + body->m_auEffsNum[1];
    const RgWeaponCreateInfo info = {r, c.slot, nullptr, nullptr};
    RgWeapon *w = CreateRgWeaponFromEssence(e, &info);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(RgWeaponGetActor(w), nullptr) << "the model";
    EXPECT_EQ(RgWeaponIsActiveLockOnSys(w), c.effector);
    EXPECT_EQ(body->m_auEffsNum[0] + body->m_auEffsNum[1], before + (c.effector ? 1u : 0u));
    if (c.effector) {
      EXPECT_EQ(body->m_auEffsNum[c.slot], 1u) << "the arm's own type";
    }
    // The effector is removed ahead of the weapon, so the disposal below must cope with a weapon
    // whose lock-on is already gone.
    RgWeaponDisposeLockon(w);
    EXPECT_EQ(RgWeaponIsActiveLockOnSys(w), 0);
    EXPECT_EQ(body->m_auEffsNum[0] + body->m_auEffsNum[1], before);
    DisposeRgWeapon(w);
  }
}

// The weapon's effector bends the arm exactly as one aimed by hand at the
// same target.
TEST_F(RgWeaponActorTest, ALockedOnArmWeaponAimsTheArmAtTheTarget) {
  RgRobot *r = robot(), *target = robot();
  RgWeapon *w = mount(essence(InitRgWeaponShotEssence), r, 0);
  ASSERT_TRUE(w && RgWeaponIsActiveLockOnSys(w));
  // The reference: the same robot and weapon with an effector set by hand.
  RgRobot *ref = robot();
  ZrgActorEssence we;
  InitZrgActorEssence(&we, 6);
  snprintf(we.m_szName, sizeof we.m_szName, "data\\robo\\wp\\wp_01");
  ZrgActor *ref_gun = CreateZrgActor(&we);
  ASSERT_NE(ref_gun, nullptr);
  ZrgActorAttachChild(RgRobotGetActor(ref), ref_gun, RG_ACTOR_JNT_LEFT_WEAPON);
  RgMatricesEffector *ref_eff = ZrgActorCreateEffConstraint(RgRobotGetActor(ref), 0, ref_gun);
  ASSERT_NE(ref_eff, nullptr);
  // The target 20 degrees off ahead, a little raised.
  ZrgMatrix l;
  RgGeomRobotCalcLocal(RgRobotGetGeom(r), &l);
  // In the robot's frame this is about (-2.05, 1.5, -5.64), which is 20 degrees to the left and
  // inside the left arm's range. The hand-set effector gets the same world point as the target
  // robot.
  const ZrgVector local = {-6.0f * std::sin(20 * kDeg), 1.5f, -6.0f * std::cos(20 * kDeg), 1.0f};
  ZrgVector at;
  ZrgApplyVector(&at, &l, &local);
  RgGeomPointSetPos(&RgRobotGetGeom(target)->m_inBall.m_inPoint, &at);
  RgRobotSetTarget(r, &RgRobotGetGeom(target)->m_inBall.m_inPoint.m_inGeom);
  RgMatEffConstraintSetTarget(ref_eff, &at);
  RgMatricesEffectorSetActivity(ref_eff, 1);
  // And one that is not bent at all.
  RgRobot *plain = robot();
  const f32 dt = 1.0f / 30;
  // RgWeaponDisp must run before the body's pass, because it gives the effector the target that
  // the pass then applies to the arm. The weapon's model passes its time last, since it hangs on a
  // joint the body has just moved. The reference pair follows the same order.
  for (int i = 0; i < 6; ++i) {
    place(r);
    place(ref);
    place(plain);
    ZrgActorPassTime(RgRobotGetActor(plain), dt);
    r->m_nStatusFlags = 1;
    RgWeaponDisp(w);
    ASSERT_EQ(RgWeaponIsLockedOn(w), 1);
    ZrgActorPassTime(RgRobotGetActor(r), dt);
    RgWeaponPassTime(w, dt);
    ZrgActorPassTime(RgRobotGetActor(ref), dt);
    ZrgActorPassTime(ref_gun, dt);
  }
  RgMatricesEffector *eff = w->m_pArmEff;
  EXPECT_EQ(eff->m_bActive, 1);
  ZrgVector set;
  RgMatEffConstraintGetTarget(eff, &set);
  EXPECT_EQ(set.x, at.x);
  EXPECT_EQ(set.z, at.z);
  const sActor *a = RgRobotGetActor(r)->m_pZorvAct, *b = RgRobotGetActor(ref)->m_pZorvAct,
               *c = RgRobotGetActor(plain)->m_pZorvAct;
  ASSERT_TRUE(a && b && c);
  f32 bent = 0;
  for (int j : {53, 55, 60, 64, 80})
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        EXPECT_NEAR(a->matrices[j].m[row][col], b->matrices[j].m[row][col], 1e-4f) << j << " " << row << col;
        // Keeps the largest difference from the unaimed robot. Without this check the comparison
        // above would also succeed if neither arm were bent.
        bent = std::max(bent, std::fabs(a->matrices[j].m[row][col] - c->matrices[j].m[row][col]));
      }
  EXPECT_GT(bent, 0.05f) << "the arm is bent";
  // Lock lost with set-up and lock-on: aimed along the default shot line; not
  // set up: the arm is let go.
  r->m_nStatusFlags = 0;
  RgWeaponSetup(w);
  place(r);
  RgWeaponDisp(w);
  EXPECT_EQ(eff->m_bActive, 1);
  ZrgVector p, d;
  // The shot line can be read only while shooting, hence this call. The shot point index is then
  // set back to 0, so the line read is the first point's, the one the aim was taken from.
  RgWeaponShot(w);
  w->m_uShotPntCur = 0;
  RgWeaponGetShotPosDir(w, &p, &d);
  RgMatEffConstraintGetTarget(eff, &set);
  ZrgVector dir, aim;
  ZrgSubVectorXYZ(&dir, &d, &p);
  dir.w = 0;
  ZrgNormalizeVector(&dir, &dir);
  ZrgSubVectorXYZ(&aim, &set, &p);
  // The aim point lies 100 units along the line from the shot position. Dividing the offset by 100
  // gives the unit direction to compare with.
  EXPECT_NEAR(ZrgLengthVector(&aim), 100.0f, 1e-3f);
  EXPECT_NEAR(aim.x / 100.0f, dir.x, 1e-5f);
  EXPECT_NEAR(aim.z / 100.0f, dir.z, 1e-5f);
  // Stopping the shot also sets the weapon down. With neither a lock nor the set-up state, the
  // next RgWeaponDisp switches the effector off.
  RgWeaponShotStop(w);
  RgWeaponDisp(w);
  EXPECT_EQ(eff->m_bActive, 0);
  // The reference gun was made by hand and is not in weapons_, so TearDown does not know it. It is
  // detached first, or its robot would keep a pointer to a disposed child.
  ZrgActorDettachChild(RgRobotGetActor(ref), ref_gun);
  DisposeZrgActor(ref_gun);
}

// Every successful RgWeaponGetShotPosDir call moves on to the next shot point and starts over
// after the last. With two points, three calls give the muzzle, the robot's position and the
// muzzle again.
TEST_F(RgWeaponActorTest, ShotPointsAreUsedInTurn) {
  RgRobot *r = robot();
  RgWeaponEss *e = essence(InitRgWeaponShotEssence);
  e->m_uShotPntNum = 2;
  e->m_anShotPnt[0] = RG_ACTOR_JNT_MUZZLE;
  e->m_anShotPnt[1] = 9;  // a joint the model lacks: the robot's position
  RgWeapon *w = mount(e, r, 1);
  // The poses must be brought up to date before the muzzle is read: first the actor's place, then
  // the body, then the weapon that hangs on it.
  place(r);
  ZrgActorPassTime(RgRobotGetActor(r), 1.0f / 30);
  RgWeaponPassTime(w, 1.0f / 30);
  RgWeaponShot(w);
  const ZrgVector mz = muzzle(w);
  ZrgMatrix l;
  RgGeomRobotCalcLocal(RgRobotGetGeom(r), &l);
  const f32 want_x[3] = {mz.x, l.m[3][0], mz.x}, want_y[3] = {mz.y, l.m[3][1], mz.y};
  for (int i = 0; i < 3; ++i) {
    ZrgVector p, d;
    ASSERT_EQ(RgWeaponGetShotPosDir(w, &p, &d), 1);
    EXPECT_FLOAT_EQ(p.x, want_x[i]) << i;
    EXPECT_FLOAT_EQ(p.y, want_y[i]) << i;
    EXPECT_FLOAT_EQ(d.y, p.y) << "level along the robot's -z";
  }
  EXPECT_NE(mz.y, l.m[3][1]) << "the muzzle is not the robot's origin";
}

// The hit ball follows the weapon's joint while the swing is on, swept from
// its last place; after a hit or the shot's stop it takes no part.
TEST_F(RgWeaponActorTest, TheHitBallSweepsAlongTheWeaponJoint) {
  RgRobot *r = robot();
  RgWeapon *w = mount(essence(InitRgWeaponAttackEssence), r, 0);
  ASSERT_NE(w, nullptr);
  RgGeomBall *ball = w->m_u.m_inAttack.m_pAtkGeom;
  RgGeom *g = &ball->m_inPoint.m_inGeom;
  ZrgActorSetMotion(RgRobotGetActor(r), 0);  // the body moves along x
  const f32 dt = 1.0f / 30;
  // One frame in the order the ball needs. The body is placed and posed first, and the weapon then
  // reads its joint and moves the ball there. Running the weapon first would give the ball the
  // joint position of the frame before.
  auto frame = [&] {
    place(r);
    ZrgActorPassTime(RgRobotGetActor(r), dt);
    RgWeaponPassTime(w, dt);
  };
  frame();
  EXPECT_EQ(RgGeomGetStatus(g) & 1u, 0u) << "no swing";
  RgWeaponShot(w);
  frame();
  ZrgVector first = muzzle(w);
  EXPECT_EQ(RgGeomGetStatus(g) & 1u, 1u);
  EXPECT_FLOAT_EQ(ball->m_inPoint.m_vPos.x, first.x);
  // On the first frame of a swing the old position equals the new one. A leftover position from an
  // earlier swing would otherwise sweep the ball across everything in between.
  EXPECT_FLOAT_EQ(ball->m_inPoint.m_vOldPos.x, first.x) << "starts where it is";
  for (int i = 0; i < 3; ++i) {
    frame();
    const ZrgVector now = muzzle(w);
    EXPECT_GT(now.x, first.x) << "the joint moved";
    EXPECT_FLOAT_EQ(ball->m_inPoint.m_vOldPos.x, first.x) << "swept from its last place";
    EXPECT_FLOAT_EQ(ball->m_inPoint.m_vPos.x, now.x);
    EXPECT_FLOAT_EQ(ball->m_inPoint.m_vPos.y, now.y);
    EXPECT_FLOAT_EQ(ball->m_inPoint.m_vPos.z, now.z);
    // The current position becomes the expected old position of the next frame, so the loop checks
    // that the sweeps join without gaps.
    first = now;
  }
  RgRobot *v = robot();
  EXPECT_EQ(RgWeaponHitRobot(w, v, &first), 1);
  frame();
  EXPECT_EQ(RgGeomGetStatus(g) & 1u, 0u) << "after its hit";
  RgWeaponShotStop(w);
  RgWeaponShot(w);
  frame();
  EXPECT_EQ(RgGeomGetStatus(g) & 1u, 1u) << "the next swing";
  RgWeaponShotStop(w);
  frame();
  EXPECT_EQ(RgGeomGetStatus(g) & 1u, 0u);
}

// The weapon's idle motion starts whenever its model has no motion playing
// (or it has ended), for a robot of a known character.
TEST_F(RgWeaponActorTest, TheBaseMotionStartsOnAnIdleModel) {
  // The motion used below is numbered from RG_ACTOR_COMMON_MOTION, so the shared battle data is
  // loaded before a weapon can start it.
  RgBattleCommonDataLoad(InstanceOfRgBattleCommonData());
  RgRobot *r = robot();
  RgWeaponEss *e = essence(InitRgWeaponShotEssence);
  // Set for character 0 and slot 1 alone. The weapon mounted in slot 0 shares this essence but
  // finds -1 in its own entry and stays idle.
  e->m_anBaseMot[0][1] = RG_ACTOR_COMMON_MOTION + 84;
  RgWeapon *w = mount(e, r, 1);
  RgWeapon *other_slot = mount(e, r, 0);
  ZrgActor *m = RgWeaponGetActor(w);
  EXPECT_EQ(m->m_nMotion, -1);
  RgWeaponPassTime(w, 1.0f / 30);
  RgWeaponPassTime(other_slot, 1.0f / 30);
  EXPECT_EQ(m->m_nMotion, RG_ACTOR_COMMON_MOTION + 84) << "nothing played: the base motion starts";
  EXPECT_EQ(RgWeaponGetActor(other_slot)->m_nMotion, -1) << "the left slot has none";
  // A robot of no character: its weapons play no base motion.
  RgRobot *nobody = CreateRgRobot();
  robots_.push_back(nobody);
  ASSERT_EQ(RgRobotGetCharID(nobody), -1);
  const RgWeaponCreateInfo info = {nobody, 1, nullptr, nullptr};
  RgWeapon *idle = CreateRgWeaponFromEssence(e, &info);
  weapons_.push_back(idle);
  RgWeaponPassTime(idle, 1.0f / 30);
  EXPECT_EQ(RgWeaponGetActor(idle)->m_nMotion, -1);
}

// Disposal takes the arm effector off the robot's actor and the model with
// it, unless the model is handed back for a dropped weapon.
TEST_F(RgWeaponActorTest, DisposalTakesTheEffectorAndTheModelOrHandsTheModelBack) {
  RgRobot *r = robot();
  ZrgActor *body = RgRobotGetActor(r);
  RgWeaponEss *e = essence(InitRgWeaponShotEssence);
  RgWeapon *kept = mount(e, r, 0);
  RgWeapon *gone = mount(e, r, 1);
  ASSERT_TRUE(kept && gone);
  ASSERT_EQ(body->m_auEffsNum[0] + body->m_auEffsNum[1], 2u);
  ASSERT_EQ(RgVectorSize(body->m_pChildren), 2u);
  ZrgActor *model = RgWeaponGetActor(kept);
  // Taken off the list before disposal, so TearDown does not dispose the weapon again.
  weapons_.erase(std::find(weapons_.begin(), weapons_.end(), kept));
  EXPECT_EQ(DisposeRgWeaponNotActor(kept), model);
  EXPECT_EQ(body->m_auEffsNum[0], 0u) << "its effector went";
  EXPECT_EQ(RgVectorSize(body->m_pChildren), 2u) << "the model stays for its new owner";
  weapons_.erase(std::find(weapons_.begin(), weapons_.end(), gone));
  DisposeRgWeapon(gone);
  EXPECT_EQ(body->m_auEffsNum[1], 0u);
  EXPECT_EQ(RgVectorSize(body->m_pChildren), 1u) << "the disposed model left the robot";
  // RgWeaponNotActor-style disposal leaves the model to the caller, here the test. It is still a
  // child of the body, so it is detached before it is disposed.
  ZrgActorDettachChild(body, model);
  DisposeZrgActor(model);
}

}  // namespace
