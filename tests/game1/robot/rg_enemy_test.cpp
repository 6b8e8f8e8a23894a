// The CPU opponent on its rig: what it decides from the two robots it looks
// at, as the commands it queues frame by frame.
#include "game1/robot/rg_enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_weapon.h"
#include "tests/game1/robot/enemy_rig.h"

namespace {

using robot_rig::EnemyCmd;
using robot_rig::EnemyFrame;

class RgEnemyTest : public robot_rig::EnemyRig {
 public:
  // Both robots on the floor, the enemy 30 ahead, moving a little (so it is
  // not "quiet"), the CPU seeing it.
  void scene() {
    place(CPU, 0, 0, 0);
    foe_at(30, 0);
    // Tests call this before every frame, which puts back whatever the last one changed; anything
    // a test wants different has to be set after it.
    velocity(CPU, 0, 0, 0);
    velocity(FOE, 0.5f, 0, 0);
    // Status bit 0x1 tells the CPU that it sees its target; clearing it leads to the searching
    // turn.
    status(CPU, 0x1);
    status(FOE, 0);
  }
  static f32 len(const ZrgVector &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
  // The slots of the shots in a log, in order.
  static std::vector<s32> shots(const std::vector<EnemyFrame> &log) {
    std::vector<s32> out;
    for (const EnemyFrame &f : log)
      for (const EnemyCmd &c : f)
        if (c.type == RG_ROBOT_CMD_SHOT) out.push_back(c.slot);
    return out;
  }
  // The rig is handed pointers to these, so they live as long as the fixture. A test that loops
  // over rows reuses the same guns, and what one row sets stays until another row sets it again.
  robot_rig::RigWeapon gun{robot_rig::RigWeaponKind::Shot};
  robot_rig::RigWeapon gun2{robot_rig::RigWeaponKind::Shot};
  robot_rig::RigWeapon gun3{robot_rig::RigWeaponKind::Shot};
};

TEST_F(RgEnemyTest, CreationAndTheControlHead) {
  // Each missing robot gives null and its own report, the text of the condition that failed.
  EXPECT_EQ(CreateRgEnemyControl(nullptr, robot(FOE), 0), nullptr);
  EXPECT_STREQ(rg_report_last(), "pRobot != NIL");
  EXPECT_EQ(CreateRgEnemyControl(robot(CPU), nullptr, 0), nullptr);
  EXPECT_STREQ(rg_report_last(), "pEnemyRobot != NIL");
  RgEnemyControl *e = make(0xB15);
  ASSERT_NE(e, nullptr);
  // The base code handles the control through a pointer to its head, so the head must stay the
  // first member.
  EXPECT_EQ((void *)e, (void *)&e->m_inHead) << "a robot control's head first";
  EXPECT_EQ(e->m_inHead.m_pRobot, robot(CPU));
  EXPECT_EQ(e->m_inHead.m_pJob, _JobEnemy);
  EXPECT_EQ(e->m_inHead.m_pDestruct, _DestructEnemy);
  EXPECT_EQ(e->m_pEnemy, robot(FOE));
  EXPECT_EQ(e->m_uLevel, 0xB15u);
  EXPECT_EQ(e->m_nState, RG_ENEMY_STATE_START);
  EXPECT_EQ(e->m_nMoveMode, 0);
  EXPECT_EQ(e->m_nAttackMode, 0);
  EXPECT_EQ(e->m_nTurnMode, 0);
  EXPECT_EQ(e->m_nWeaponSlot, 0);
  scene();
  frame();
  EXPECT_EQ(e->m_nState, RG_ENEMY_STATE_FIGHT) << "after the first step";
  // The number of reports is compared as well as the text, so the null call must report exactly
  // once.
  const int before = rg_report_count();
  _DestructEnemy(nullptr);
  EXPECT_EQ(rg_report_count(), before + 1);
  EXPECT_STREQ(rg_report_last(), "pBaka != NIL");
  EXPECT_EQ(_JobEnemy(nullptr), 0);
}

TEST_F(RgEnemyTest, RandomDurationsShiftAndClampAtZero) {
  // The rule is ((random & mask) + base) >> shift, minus the shift, never below 0, where the shift
  // is the low two bits of the level. Mask 0x3C with base 30 and level 2 gives 30 to 90, then 7 to
  // 22, then 5 to 20.
  static const struct {
    u32 mask;
    s32 base;
    u32 level;
    s32 lo, hi;
  } rows[] = {
      {0x0F, 7, 0, 7, 22},          // no shift
      {0x0F, 7, 3, 0, 0},           // ((15 + 7) >> 3) - 3 = -1: always 0
      {0x0F, 7, 0x1DEF, 0, 0},      // the hard level's shift is 3 too
      {0x0F, 7, 1, 2, 10},          // (7 >> 1) - 1 .. (22 >> 1) - 1
      {0x3C, 30, 2, 5, 20},         // (30 >> 2) - 2 .. (90 >> 2) - 2
      {0x320, 400, 0, 400, 1200},
      {0x00, 0, 0, 0, 0},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.mask << " " << r.base << " level " << r.level);
    zrg_rand_seed(99);
    // Both start beyond any possible result, so the first draw replaces them.
    s32 lo = 1 << 30, hi = -(1 << 30);
    // A mask here leaves at most 16 different values, so 4000 draws practically always meet both
    // ends and the limits can be compared exactly.
    for (int i = 0; i < 4000; ++i) {
      const s32 n = rg_enemy_rand_frames(r.mask, r.base, r.level);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
    EXPECT_EQ(lo, r.lo);
    EXPECT_EQ(hi, r.hi);
  }
}

TEST_F(RgEnemyTest, WeaponTypeWordsOneTable) {
  using K = robot_rig::RigWeaponKind;
  // An empty hand still counts as a melee weapon (0x20), while an empty back is no weapon at all
  // (0x8000).
  EXPECT_EQ(_GetWeaponTypeFlag(nullptr, 0, 30), 0x20u) << "bare left hand";
  EXPECT_EQ(_GetWeaponTypeFlag(nullptr, 1, 30), 0x20u) << "bare right hand";
  EXPECT_EQ(_GetWeaponTypeFlag(nullptr, 2, 30), 0x8000u) << "empty back";
  // A weapon without an essence gives the no-weapon word even in a hand, unlike a hand that is
  // empty.
  RgWeapon no_essence = {};
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(_GetWeaponTypeFlag(&no_essence, slot, 30), 0x8000u);
  // The repeat bit 0x1 needs the frames, at 30 a second, to last more than twice the busy time:
  // against 0.4 s, 25 frames are 0.83 s and pass, 23 are 0.77 s and do not.
  static const struct {
    K kind;
    int control;  // -1: the kind's default
    int frames;
    f32 busy;
    u32 word;
  } rows[] = {
      {K::Shot, -1, 30, 0.4f, 0x01},     // lock-on bit 0x20: no base; 1.0 s > 0.8 s: repeat bit
      {K::Shot, -1, 12, 0.4f, 0x00},
      {K::Shot, -1, 30, 0.5f, 0x00},     // 1.0 s is not more than 1.0 s
      {K::Shot, 0x20, 25, 0.4f, 0x01},   // 0.83 s > 0.8 s
      {K::Shot, 0x20, 23, 0.4f, 0x00},
      {K::Shot, 0x00, 25, 0.4f, 0x05},   // fires without lock-on: base 4
      {K::Energy, -1, 30, 0.4f, 0x02},   // another kind
      {K::Energy, 0x00, 30, 0.4f, 0x06},
      {K::Attack, -1, 30, 0.4f, 0x24},   // 0x4A: bit 5 clear
      {K::Attack, 0x6A, 30, 0.4f, 0x20},
      {K::UnArmed, -1, 30, 0.4f, 0x24},  // counts as melee too
      {K::Shield, -1, 30, 0.4f, 0x44},
      {K::Shield, 0x23, 30, 0.4f, 0x40},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << (int)r.kind << " control " << r.control << " frames " << r.frames);
    robot_rig::RigWeapon w(r.kind);
    if (r.control >= 0) w.w.m_uControlFlag = (u32)r.control;
    // Only the Shot kind has its busy time set; in the other rows the number has no effect.
    if (r.kind == K::Shot) w.ess.m_inShot.m_fBusyTime = r.busy;
    // For a weapon that is present the slot must not matter, so one word is expected for all
    // three.
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(_GetWeaponTypeFlag(&w.w, slot, r.frames), r.word) << slot;
  }
}

TEST_F(RgEnemyTest, TheShotGate) {
  RgWeapon held = {};
  // Bit 0x4 asks for aim and bit 0x8 lets a small facing error count as aim. The limit pi/64 is
  // about 0.04909, which is why 0.049 passes and 0.0491 does not.
  static const struct {
    bool weapon;
    u32 flags;
    f32 error;
    int open;
  } rows[] = {
      {true, 0x0, 1.0f, 1},    // no aim asked
      {true, 0x3, 1.0f, 1},    // fire and repeat bits only
      {true, 0x4, 0.0f, 0},    // aim asked, no alignment accepted
      {true, 0xC, 0.049f, 1},  // within pi/64
      {true, 0xC, 0.0491f, 0},
      {false, 0x4, 1.0f, 1},   // an empty slot always
      {false, 0xC, 1.0f, 1},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.weapon << " " << r.flags << " " << r.error);
    EXPECT_EQ(_CheckShootWeapon(r.weapon ? &held : nullptr, r.flags, r.error), r.open);
  }
  // Targeting and locked on opens it whatever the flags; either alone not.
  held.m_bTargetting = 1;
  EXPECT_EQ(_CheckShootWeapon(&held, 0x4, 1.0f), 0);
  held.m_bLockedOn = 1;
  EXPECT_EQ(_CheckShootWeapon(&held, 0x4, 1.0f), 1);
  held.m_bTargetting = 0;
  EXPECT_EQ(_CheckShootWeapon(&held, 0x4, 1.0f), 0);
}

TEST_F(RgEnemyTest, CpuRuleCasesOneTable) {
  const f32 q = kPi / 4;
  // before poses the robots ahead of every frame. check runs after the last one, with the log and
  // with the control still alive, so it can read modes and even run further frames.
  const struct Case {
    const char *name;
    u32 level;
    std::function<void(RgEnemyTest &, int)> before;  // per frame
    int frames;
    std::function<void(RgEnemyTest &, const std::vector<EnemyFrame> &)> check;
  } cases[] = {
      {"skill shift 3: the turn-toward timer expires at once, so the rate never flips", 0x3,
       [](RgEnemyTest &t, int i) {
         t.scene();
         t.foe_at(30, i == 0 ? 0.6f : 0.1f);  // turn toward, then nearly ahead
         // Topping up the turn's own count keeps the turn from ending, which leaves the timer as
         // the only thing that could flip the rate.
         if (i > 0) t.cpu()->m_nTurnFrames = 100;  // the turn kept running
       },
       40,
       [&](RgEnemyTest &t, const std::vector<EnemyFrame> &log) {
         EXPECT_EQ(t.cpu()->m_nTurnMode, RG_ENEMY_TURN_TOWARD);
         // The longest draw is 22, and (22 >> 3) - 3 is below 0, so this level can never get a
         // running timer.
         EXPECT_EQ(t.cpu()->m_nTurnTimer, 0);
         for (const EnemyFrame &f : log) {
           const EnemyCmd *c = find(f, RG_ROBOT_CMD_ROTATE);
           ASSERT_NE(c, nullptr);
           EXPECT_FLOAT_EQ(c->value, q) << "always toward +";
         }
       }},
      {"skill shift 0: the same timer runs 7 to 22 frames, then the rate flips", 0x0,
       [](RgEnemyTest &t, int i) {
         t.scene();
         t.foe_at(30, i == 0 ? 0.6f : 0.1f);
         if (i > 0) t.cpu()->m_nTurnFrames = 100;
       },
       2,
       [&](RgEnemyTest &t, const std::vector<EnemyFrame> &log) {
         ASSERT_NE(find(log[0], RG_ROBOT_CMD_ROTATE), nullptr);
         EXPECT_EQ(t.cpu()->m_nTurnMode, RG_ENEMY_TURN_TOWARD);
         // The timer is read after the second frame. The rate has to hold for exactly that many
         // further frames and be flipped right after them.
         const s32 timer = t.cpu()->m_nTurnTimer;
         EXPECT_GE(timer, 7);
         EXPECT_LE(timer, 22);
         for (s32 i = 0; i < timer; ++i) {
           EXPECT_FLOAT_EQ(t.cpu()->m_fTurnRate, q) << i;
           t.cpu()->m_nTurnFrames = 100;
           t.frame();
         }
         EXPECT_FLOAT_EQ(t.cpu()->m_fTurnRate, -q);
       }},
      {"the enemy exactly ahead and a small rate: the search turn starts at -pi/4", 0x0,
       [](RgEnemyTest &t, int) {
         t.scene();
         t.status(CPU, 0);  // not seeing
         t.foe_at(60, 0);
         // With the count of unseeing frames set this high, the search starts in this very frame
         // and needs no long run-up.
         t.cpu()->m_uBlindFrames = 511;
         // The search turn takes the opposite sign and a size of at least pi/4: 0.1 becomes -0.785
         // here, while -1.5 in the next case is large enough and becomes 1.5.
         t.cpu()->m_fTurnRate = 0.1f;
       },
       1,
       [&](RgEnemyTest &t, const std::vector<EnemyFrame> &log) {
         EXPECT_EQ(t.cpu()->m_nTurnMode, RG_ENEMY_TURN_SEARCH);
         EXPECT_EQ(t.cpu()->m_nTurnFrames, 59) << "60, one used";
         const EnemyCmd *c = find(log[0], RG_ROBOT_CMD_ROTATE);
         ASSERT_NE(c, nullptr);
         EXPECT_FLOAT_EQ(c->value, -q);
         EXPECT_EQ(t.cpu()->m_uTurnTries, 1u);
       }},
      {"a large rate at delta 0 keeps its size and flips", 0x0,
       [](RgEnemyTest &t, int) {
         t.scene();
         t.status(CPU, 0);
         t.foe_at(60, 0);
         t.cpu()->m_uBlindFrames = 511;
         t.cpu()->m_fTurnRate = -1.5f;
       },
       1,
       [&](RgEnemyTest &, const std::vector<EnemyFrame> &log) {
         const EnemyCmd *c = find(log[0], RG_ROBOT_CMD_ROTATE);
         ASSERT_NE(c, nullptr);
         EXPECT_FLOAT_EQ(c->value, 1.5f);
       }},
      {"only bare hands: level bit 12 on the first attack choice, then approach instead of retreat", 0x0,
       [](RgEnemyTest &t, int) {
         t.scene();
         t.foe_at(25, 0);  // under k + 20 = 30: retreat
       },
       3,
       [&](RgEnemyTest &t, const std::vector<EnemyFrame> &log) {
         // The control was made with level 0, so the bit can only have been added by the CPU
         // itself when it found nothing but bare hands.
         EXPECT_TRUE(t.cpu()->m_uLevel & RG_ENEMY_LEVEL_MELEE);
         const EnemyCmd *first = find(log[0], RG_ROBOT_CMD_ACCEL);
         ASSERT_NE(first, nullptr);
         EXPECT_LT(first->vec.z, -0.99f) << "the first frame chose before the attack did: away";
         // Movement is chosen before the attack within a frame, so the new bit steers only from
         // the second frame on.
         for (size_t i = 1; i < log.size(); ++i) {
           const EnemyCmd *c = find(log[i], RG_ROBOT_CMD_ACCEL);
           ASSERT_NE(c, nullptr) << i;
           EXPECT_GT(c->vec.z, 0.99f) << "toward the enemy, frame " << i;
         }
         EXPECT_EQ(t.cpu()->m_nMoveMode, RG_ENEMY_MOVE_APPROACH);
       }},
      {"a shooting weapon in hand: no bit 12, the retreat stays a retreat", 0x0,
       [](RgEnemyTest &t, int) {
         t.scene();
         t.foe_at(25, 0);
         t.weapon(CPU, 0, &t.gun.w);
       },
       3,
       [&](RgEnemyTest &t, const std::vector<EnemyFrame> &log) {
         EXPECT_FALSE(t.cpu()->m_uLevel & RG_ENEMY_LEVEL_MELEE);
         for (size_t i = 0; i < log.size(); ++i) {
           const EnemyCmd *c = find(log[i], RG_ROBOT_CMD_ACCEL);
           ASSERT_NE(c, nullptr) << i;
           EXPECT_LT(c->vec.z, -0.99f) << "away, frame " << i;
         }
         EXPECT_EQ(t.cpu()->m_nMoveMode, RG_ENEMY_MOVE_RETREAT);
       }},
      {"once the enemy is dead every mode rests and nothing is issued", 0x1DEF,
       [](RgEnemyTest &t, int i) {
         t.scene();
         // One living frame first, so that the check can show the CPU acting before the enemy's
         // death silences it.
         t.life(FOE, i == 0 ? 50.0f : 0.0f);
         // These bits stay set after the death, including 0x40, which asks for a dash, so the
         // silence does not come from having nothing to answer.
         t.status(FOE, 0x62);
       },
       6,
       [&](RgEnemyTest &t, const std::vector<EnemyFrame> &log) {
         EXPECT_FALSE(log[0].empty()) << "alive, it acts";
         for (size_t i = 1; i < log.size(); ++i) EXPECT_TRUE(log[i].empty()) << i;
         EXPECT_EQ(t.cpu()->m_nState, RG_ENEMY_STATE_WON);
         EXPECT_EQ(t.cpu()->m_nMoveMode, RG_ENEMY_MOVE_DEAD);
         EXPECT_EQ(t.cpu()->m_nAttackMode, RG_ENEMY_ATTACK_DEAD);
         EXPECT_EQ(t.cpu()->m_nTurnMode, RG_ENEMY_TURN_DEAD);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new control per case, so no mode, timer or level bit is carried over.
    make(c.level);
    // An earlier case may have armed the robot, so the slots are emptied before each run.
    for (int slot = 0; slot < 3; ++slot) weapon(CPU, slot, nullptr);
    RgEnemyTest &t = *this;
    const std::vector<EnemyFrame> log = run(c.frames, [&](int i) { c.before(t, i); });
    c.check(t, log);
  }
}

TEST_F(RgEnemyTest, TheShieldToleratesItsMissesNetOfGoodFrames) {
  RgWeapon shield = {};
  // The shield bears 16 bad frames less 4 for each step of the level's low two bits: 16, 12, 8, 4.
  // A good frame takes 4 off the count if it has reached 4. Five bad and one good leave 1, so 15
  // more are borne.
  const struct Row {
    u32 level;
    std::vector<bool> good;  // the frames before the bad ones that end it
    int bad;                 // bad frames after them kept; the next ends it
  } rows[] = {
      {0x0, {}, 16},
      {0x1, {}, 12},
      {0x3, {}, 4},
      {0x0, {false, false, false, false, false, true}, 16 - (5 - 4)},
      {0x2, {false, false, false, false, false, false, false, false, true, true}, 8},
      {0x0, {true, true}, 16},  // a good frame below 4 takes nothing off
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << " good " << r.good.size());
    make(r.level);
    RgEnemyControl *e = cpu();
    scene();
    weapon(CPU, 0, &shield);
    e->m_nAttackMode = RG_ENEMY_ATTACK_SHIELD;
    // Long enough that the attack cannot end by time; only the bad frames can end it.
    e->m_nAttackFrames = 1000;
    e->m_nWeaponSlot = 0;
    e->m_uShotFlags = 0;
    auto set = [&](bool good) {
      scene();
      foe_at(30, 0);
      // Bit 0x40 of the enemy's status alone decides whether the frame counts as good.
      status(FOE, good ? 0x42 : 0x02);
    };
    for (size_t i = 0; i < r.good.size(); ++i) {
      set(r.good[i]);
      frame();
      ASSERT_EQ(e->m_nAttackMode, RG_ENEMY_ATTACK_SHIELD) << i;
    }
    for (int i = 0; i < r.bad; ++i) {
      set(false);
      frame();
      ASSERT_EQ(e->m_nAttackMode, RG_ENEMY_ATTACK_SHIELD) << "bad frame " << i;
    }
    set(false);
    // One bad frame beyond the allowance. Which mode follows is left open; it only must not be the
    // shield.
    frame();
    EXPECT_NE(e->m_nAttackMode, RG_ENEMY_ATTACK_SHIELD) << "dropped";
    weapon(CPU, 0, nullptr);
  }
}

TEST_F(RgEnemyTest, LevelBitsOneTable) {
  const struct Case {
    const char *name;
    // The two levels differ in just the one bit, so any difference between the runs comes from it.
    u32 with, without;
    std::function<void(RgEnemyTest &)> scene;
    std::function<bool(const EnemyFrame &)> sign;  // true: the bit's behaviour shows
  } cases[] = {
      {"0x8: a requested dash (the enemy's bit 6) goes out at once with the enemy nearly ahead", 0x8, 0x0,
       [](RgEnemyTest &t) {
         t.scene();
         t.foe_at(30, 0.05f);
         t.status(FOE, 0x40);
       },
       [](const EnemyFrame &f) { return find(f, RG_ROBOT_CMD_DASH) != nullptr; }},
      {"0x10: the enemy more than pi/2 off and facing away: a targeting turn", 0x10, 0x0,
       [](RgEnemyTest &t) {
         t.scene();
         // The third argument is the enemy's heading. Equal to its bearing, it turns the enemy's
         // back to the CPU, and 2.0 is past pi/2, about 1.57.
         t.foe_at(30, 2.0f, 2.0f);
       },
       [](const EnemyFrame &f) {
         // The targeting command has to replace the plain rotation, not come along with it.
         return find(f, RG_ROBOT_CMD_TARGETTING) != nullptr && find(f, RG_ROBOT_CMD_ROTATE) == nullptr;
       }},
      {"0x4: moving goes on while the turn runs", 0x4, 0x0,
       [](RgEnemyTest &t) {
         t.scene();
         t.foe_at(85, 1.0f);
       },
       [](const EnemyFrame &f) {
         const EnemyCmd *a = find(f, RG_ROBOT_CMD_ACCEL);
         // Without the bit the acceleration may be missing or have no length, so both are ruled
         // out before the sign counts as shown.
         return find(f, RG_ROBOT_CMD_ROTATE) != nullptr && a && len(a->vec) > 0.99f;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RgEnemyTest &t = *this;
    std::vector<EnemyFrame> logs[2];
    for (int with = 0; with < 2; ++with) {
      make(with ? c.with : c.without);
      const std::vector<EnemyFrame> log = run(4, [&](int) { c.scene(t); });
      // Only the first frame is judged, since later ones may differ through states that the first
      // decision set.
      EXPECT_EQ(c.sign(log[0]), with == 1) << (with ? "with the bit" : "without it");
      logs[with] = log;
      // The same run again gives the same commands.
      make(with ? c.with : c.without);
      EXPECT_EQ(run(4, [&](int) { c.scene(t); }), log);
    }
    // Guards the comparison itself: were both runs alike, the bit would have had no effect.
    EXPECT_NE(logs[0], logs[1]);
  }
}

TEST_F(RgEnemyTest, TheShotSlotFollowsTheSideTheEnemyIsOn) {
  static const struct {
    f32 bearing;
    bool back;  // a shooting weapon on the back too
    // A positive bearing takes slot 0 and a negative one slot 1. Nearly ahead, as at 0.0 and 0.05,
    // the back gun in slot 2 comes first, and without one the choice falls to slot 0.
    s32 slot;
  } rows[] = {
      {0.2f, false, 0}, {-0.2f, false, 1}, {0.0f, true, 2}, {0.0f, false, 0}, {0.05f, true, 2}, {-0.2f, true, 1},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.bearing << (r.back ? " with a back gun" : ""));
    make(0);
    weapon(CPU, 0, &gun.w);
    weapon(CPU, 1, &gun2.w);
    // Set in every row, to null if need be, so the back gun of an earlier row does not stay on.
    weapon(CPU, 2, r.back ? &gun3.w : nullptr);
    // 25 away and moving: fire at once (mode 2) on the next frame.
    const std::vector<EnemyFrame> log = run(3, [&](int) {
      scene();
      foe_at(25, r.bearing);
    });
    EXPECT_EQ(cpu()->m_nWeaponSlot, r.slot);
    const std::vector<s32> s = shots(log);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(s.empty());
    for (s32 slot : s) EXPECT_EQ(slot, r.slot);
  }
}

TEST_F(RgEnemyTest, Level0x400ChecksRangeAndAmmunitionBeforeAShot) {
  // Reach is 0.9 x life x speed + 3, so the first row reaches 84. When far, shots left / 10 plus c
  // must come to 1.1, where c is how directly the enemy approaches: 2 of 10 coming straight gives
  // 0.2 + 1 = 1.2 and fires.
  static const struct {
    const char *name;
    u32 level;
    f32 life, spd;  // of the shot type
    f32 left;       // shots left of 10
    f32 distance;
    bool crossing;  // the enemy moves across the line between them, else along it toward the CPU
    bool fires;
  } rows[] = {
      {"in reach, near enough for no ammunition test", 0x400, 2.0f, 45.0f, 10, 24, true, true},
      {"0.9 x 0.5 x 40 + 3 = 21 below 24: out of reach", 0x400, 0.5f, 40.0f, 10, 24, true, false},
      {"the same without the bit fires", 0x0, 0.5f, 40.0f, 10, 24, true, true},
      {"far: full but the enemy crossing (c = 0): 1.0 < 1.1", 0x400, 2.0f, 45.0f, 10, 30, true, false},
      {"far: 2 of 10 with the enemy coming straight (c = 1)", 0x400, 2.0f, 45.0f, 2, 30, false, true},
      {"far: 0 of 10 coming straight: 1.0 < 1.1", 0x400, 2.0f, 45.0f, 0, 30, false, false},
  };
  // Off to the positive side, so the CPU picks slot 0, the only one that holds a gun.
  const f32 b = 0.2f;
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    make(r.level);
    gun.shot.m_inShot.m_fLife = r.life;
    gun.shot.m_fSpeed = r.spd;
    gun.w.m_fShotNum = r.left;
    gun.w.m_bTargetting = gun.w.m_bLockedOn = 1;  // the gate asks for a lock with the bit
    weapon(CPU, 0, &gun.w);
    const std::vector<EnemyFrame> log = run(4, [&](int) {
      scene();
      foe_at(r.distance, b);
      // The enemy stands along (sin b, cos b). The first velocity is at right angles to that, so c
      // is 0; the second points straight back at the CPU, so c is 1.
      if (r.crossing)
        velocity(FOE, 0.5f * std::cos(b), 0, -0.5f * std::sin(b));
      else
        velocity(FOE, -0.5f * std::sin(b), 0, -0.5f * std::cos(b));
    });
    EXPECT_EQ(!shots(log).empty(), r.fires);
  }
}

TEST_F(RgEnemyTest, Level0x800AlternatesHandsOfLikeBusyTimes) {
  static const struct {
    f32 busy0, busy1;
    // 0.8 is exactly twice 0.4 and still counts as alike; 0.9 is more than twice, so the hands
    // stop alternating.
    bool alternate;
  } rows[] = {{0.4f, 0.4f, true}, {0.4f, 0.8f, true}, {0.4f, 0.9f, false}};
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.busy0 << " and " << r.busy1);
    make(0x800);
    gun.ess.m_inShot.m_fBusyTime = r.busy0;
    gun2.ess.m_inShot.m_fBusyTime = r.busy1;
    weapon(CPU, 0, &gun.w);
    weapon(CPU, 1, &gun2.w);
    const std::vector<EnemyFrame> log = run(200, [&](int) {
      scene();
      // Straight ahead, so the side the enemy is on gives neither hand the preference.
      foe_at(25, 0.0f);
    });
    const std::vector<s32> s = shots(log);
    ASSERT_GE(s.size(), 4u);
    // One attack may fire several times; the hands change between attacks.
    std::vector<s32> attacks;
    // Runs of the same slot fold into one: 0, 0, 1, 0 becomes 0, 1, 0. Several attacks by one hand
    // fold as well, which is why the last row ends as a single 0.
    for (s32 slot : s)
      if (attacks.empty() || attacks.back() != slot) attacks.push_back(slot);
    if (r.alternate) {
      EXPECT_GE(attacks.size(), 4u) << "left, right, left, right ...";
    } else {
      EXPECT_EQ(attacks, std::vector<s32>{0}) << "the enemy straight ahead and no back gun: the left hand";
    }
  }
}

TEST_F(RgEnemyTest, AQuickShotFiresAgainWithinOneAttackAndASlowOneOnce) {
  // The shortest attack of 10 frames lasts 0.33 s, more than twice 0.1 s, so the quick gun may
  // repeat; 5 s is too long for that.
  for (const f32 busy : {0.1f, 5.0f}) {
    SCOPED_TRACE(busy);
    make(0);
    gun.ess.m_inShot.m_fBusyTime = busy;
    weapon(CPU, 0, &gun.w);
    // Chosen in frame 0 (fire at once, 10 frames or more), fired from frame 1.
    const std::vector<EnemyFrame> log = run(4, [&](int) {
      scene();
      foe_at(25, 0.2f);
    });
    EXPECT_EQ(cpu()->m_nAttackMode, RG_ENEMY_ATTACK_AT_ONCE);
    // Frame 0 only chooses, so four frames leave three in which to fire: the quick gun uses all of
    // them, the slow one just the first.
    EXPECT_EQ(shots(log).size(), busy < 1.0f ? 3u : 1u);
  }
}

TEST_F(RgEnemyTest, HitPressureDodgesAsideByItsParity) {
  const f32 b = 0.3f;
  // Pressure grows by 2 in a frame with status bit 0x10 and is halved otherwise. The threshold is
  // drawn from 30 to 90, so 205, 202 and 100 are certain to dodge and 22 never does, whatever the
  // random numbers.
  static const struct {
    u32 pressure;  // before the frame
    u32 s0;
    int side;  // +1: bearing + pi/4, -1: bearing - pi/4, 0: no dodge
  } rows[] = {
      {203, 0x11, +1},  // + 2 while hit: 205, odd
      {200, 0x11, -1},  // 202
      {201, 0x01, -1},  // halved: 100
      {20, 0x11, 0},    // 22: never above rnd(0x3C, 30) >= 30
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(testing::Message() << r.pressure << " status " << r.s0);
    make(0);
    scene();
    foe_at(30, b);
    status(CPU, r.s0);
    // Set straight before the frame, because the frame itself adds to it or halves it before
    // deciding.
    cpu()->m_uHitPressure = r.pressure;
    const EnemyFrame f = frame();
    const EnemyCmd *d = find(f, RG_ROBOT_CMD_DASH);
    if (r.side == 0) {
      EXPECT_EQ(d, nullptr);
      // Without a dodge there is no dash to follow up, so the rest of the row does not apply.
      continue;
    }
    ASSERT_NE(d, nullptr);
    // For the odd case this is 0.3 + 0.785 = 1.085, a dash along about (0.88, 0.47) in x and z.
    const f32 t = b + r.side * kPi / 4;
    EXPECT_NEAR(d->vec.x, std::sin(t), 1e-3f);
    EXPECT_NEAR(d->vec.z, std::cos(t), 1e-3f);
    EXPECT_TRUE(cpu()->m_uMoveFlags & RG_ENEMY_MOVE_DASHING);
    // While the robot reports its dash no second dodge; the pressure keeps
    // the dash going instead.
    status(CPU, r.s0 | 0x4);
    // Large enough for both frames that follow: even halved twice it is 100, still above the
    // highest threshold of 90.
    cpu()->m_uHitPressure = 400;
    const EnemyFrame g = frame();
    EXPECT_EQ(find(g, RG_ROBOT_CMD_DASH), nullptr);
    EXPECT_NE(find(g, RG_ROBOT_CMD_DASH_CONTINUE), nullptr);
    // Once the dash is over, the next dodge may come.
    status(CPU, r.s0);
    EXPECT_NE(find(frame(), RG_ROBOT_CMD_DASH), nullptr);
  }
}

TEST_F(RgEnemyTest, EveryCommandIsARobotCommandWithAFiniteVectorAndASlot) {
  // The generator's sequence is fixed by its seed, but the distributions may differ between
  // standard libraries, so the totals at the end are only loose lower limits.
  std::mt19937 g(7);
  std::uniform_real_distribution<f32> pos(-60, 60), ang(-3.2f, 3.2f), spd(-3, 3);
  std::uniform_int_distribution<u32> bits(0, 0x3ff);
  long commands = 0, shots_seen = 0;
  // The levels run from no bits to all thirteen, so each level bit is tried both set and clear.
  for (u32 level : {0x1000u, 0xB15u, 0x5FEu, 0x1DEFu, 0x1FFFu, 0x0u}) {
    SCOPED_TRACE(level);
    make(level);
    // These two live only for one level, so the slots that point at them are emptied at the end of
    // the loop body.
    robot_rig::RigWeapon sword(robot_rig::RigWeaponKind::Attack), shield(robot_rig::RigWeaponKind::Shield);
    RgWeapon bare = {};  // a weapon without essence
    // The kits take turns every 40 frames and mix guns, melee, shield, empty slots and a weapon
    // without essence, so each slot changes kind within a run.
    RgWeapon *kit[][3] = {{&gun.w, &sword.w, &shield.w}, {&bare, nullptr, &gun2.w}, {nullptr, &shield.w, nullptr}};
    const std::vector<EnemyFrame> log = run(400, [&](int i) {
      if (i % 40 == 0) {
        for (int slot = 0; slot < 3; ++slot) weapon(CPU, slot, kit[(i / 40) % 3][slot]);
        // Locked on in every other stretch of 40 frames, so shots are decided both with and
        // without a lock.
        gun.w.m_bLockedOn = gun.w.m_bTargetting = (i / 40) & 1;
        place(CPU, pos(g), pos(g), ang(g), i % 80 ? 0.0f : 3.0f);
        place(FOE, pos(g), pos(g), ang(g));
      }
      if (i % 97 == 5) place(FOE, 0, 0, 0), place(CPU, 0, 0, 0);  // one point: no distance, no bearing
      velocity(CPU, i % 7 ? spd(g) : 0.0f, i % 11 ? 0.0f : 1.0f, spd(g));
      velocity(FOE, spd(g), i % 5 ? 0.0f : 0.5f, spd(g));
      // Ten status bits at random, in mixtures that a real fight may never give; the commands must
      // be well formed even then.
      status(CPU, bits(g));
      status(FOE, bits(g));
      // This runs from -10 to 110, so the CPU's robot is at times at or below zero life; the
      // enemy's runs from 0 to 120.
      life(CPU, 50 + pos(g));
      life(FOE, 60 + pos(g));
    });
    for (const EnemyFrame &f : log)
      for (const EnemyCmd &c : f) {
        ++commands;
        if (c.type == RG_ROBOT_CMD_SHOT) ++shots_seen;
        ASSERT_TRUE(c.type == RG_ROBOT_CMD_ACCEL || c.type == RG_ROBOT_CMD_ROTATE || c.type == RG_ROBOT_CMD_SHOT ||
                    c.type == RG_ROBOT_CMD_TARGETTING || c.type == RG_ROBOT_CMD_BREAK ||
                    c.type == RG_ROBOT_CMD_DASH || c.type == RG_ROBOT_CMD_DASH_CONTINUE)
            << c.type;
        ASSERT_TRUE(std::isfinite(c.vec.x) && std::isfinite(c.vec.y) && std::isfinite(c.vec.z));
        // Every command is flat, even in the frames where a robot has vertical speed.
        ASSERT_EQ(c.vec.y, 0.0f);
        ASSERT_TRUE(std::isfinite(c.value));
        // The slot is checked on all commands, not only on shots, so the other kinds must carry a
        // valid one too.
        ASSERT_TRUE(c.slot >= 0 && c.slot <= 2) << c.slot;
      }
    for (int slot = 0; slot < 3; ++slot) weapon(CPU, slot, nullptr);
  }
  // A CPU that stayed silent would pass every check in the loop, so the run must also have
  // produced enough commands and shots.
  EXPECT_GT(commands, 2000);
  EXPECT_GT(shots_seen, 20) << "attacks were chosen too";
}

}  // namespace
