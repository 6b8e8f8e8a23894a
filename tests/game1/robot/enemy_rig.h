// The CPU opponent's rig on the robot heaps: the CPU's robot and its enemy,
// each with a body whose position, facing and velocity a test sets, with
// lives, status words and weapon slots set per frame; every frame runs the
// job and records (then empties) the CPU robot's command queue. The robots
// never pass time, so what a test set stays as set. The generator starts
// from one fixed state.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "game1/robot/rg_enemy.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_shot.h"
#include "game1/robot/rg_weapon.h"
#include "game1/robot/zrg_math.h"
#include "tests/game1/robot/robot_rig.h"

namespace robot_rig {

// One queued command as the robot will see it.
struct EnemyCmd {
  s32 type;
  ZrgVector vec;  // accelerate and dash
  f32 value;      // rotate
  s32 slot;       // shot
  bool operator==(const EnemyCmd &o) const {
    return type == o.type && vec.x == o.vec.x && vec.y == o.vec.y && vec.z == o.vec.z && value == o.value &&
           slot == o.slot;
  }
};
using EnemyFrame = std::vector<EnemyCmd>;

// A weapon as the CPU reads it: an essence of a kind (its database
// defaults), its own control flags, shots left, the lock-on state and, for
// shooting kinds, a shot type of that life and speed.
enum class RigWeaponKind { Shot, Energy, Attack, UnArmed, Shield };
struct RigWeapon {
  RgWeaponEssAny ess;
  RgNormalShotEssence shot;
  RgWeapon w;
  explicit RigWeapon(RigWeaponKind kind) {
    memset(&ess, 0, sizeof ess);
    memset(&w, 0, sizeof w);
    switch (kind) {
      case RigWeaponKind::Shot: InitRgWeaponShotEssence(&ess.m_inHead); break;
      case RigWeaponKind::Energy: InitRgWeaponEnergyEssence(&ess.m_inHead); break;
      case RigWeaponKind::Attack: InitRgWeaponAttackEssence(&ess.m_inHead); break;
      case RigWeaponKind::UnArmed: InitRgWeaponUnArmedEssence(&ess.m_inHead); break;
      case RigWeaponKind::Shield: InitRgWeaponShieldEssence(&ess.m_inHead); break;
    }
    InitRgNormalShotEssence(&shot);
    shot.m_inShot.m_fLife = 2.0f;
    if (kind == RigWeaponKind::Shot || kind == RigWeaponKind::Energy) ess.m_inHead.m_pShotEss = &shot.m_inShot;
    ess.m_inHead.m_fShotNum = 10.0f;
    w.m_pEss = &ess.m_inHead;
    w.m_uControlFlag = ess.m_inHead.m_uControlFlag;
    w.m_fShotNum = 10.0f;
  }
  RigWeapon(const RigWeapon &) = delete;
  RigWeapon &operator=(const RigWeapon &) = delete;
};

class EnemyRig : public RobotHeaps {
 public:  // tests reach the scene through a reference to their fixture
  static constexpr u32 kSeed = 0x5eed1234u;
  static constexpr f32 kPi = 3.1415927f;
  enum : int { CPU = 0, FOE = 1 };

  void SetUp() override {
    RobotHeaps::SetUp();
    for (RgRobot *&r : robots_) {
      r = CreateRgRobot();
      ASSERT_NE(r, nullptr);
      RgRobotSetGeom(r, CreateRgGeomRobot());
    }
    zrg_rand_seed(kSeed);
  }
  void TearDown() override {
    if (control_) DisposeRgRobotControl(control_);
    for (RgRobot *r : robots_) {
      if (!r) continue;
      for (RgWeapon *&w : r->m_pBody->m_apWeapon) w = nullptr;  // the tests' own
      DisposeRgRobot(r);
    }
    RobotHeaps::TearDown();
  }
  // A fresh CPU control of that level from the fixed generator state.
  RgEnemyControl *make(u32 level) {
    if (control_) DisposeRgRobotControl(control_);
    control_ = CreateRgEnemyControl(robots_[CPU], robots_[FOE], level);
    zrg_rand_seed(kSeed);
    return (RgEnemyControl *)control_;
  }
  RgEnemyControl *cpu() const { return (RgEnemyControl *)control_; }
  RgRobot *robot(int who) const { return robots_[who]; }
  RgGeomRobot *body(int who) const { return RgRobotGetGeom(robots_[who]); }

  void place(int who, f32 x, f32 z, f32 facing, f32 y = 0.0f) {
    const ZrgVector at = {x, y, z, 1.0f};
    RgGeomPointSetPos(&body(who)->m_inBall.m_inPoint, &at);
    RgGeomRobotSetRotate(body(who), facing);
  }
  // The enemy at distance l and bearing b (radians) from the CPU robot.
  void foe_at(f32 l, f32 b, f32 facing = 0.0f) {
    ZrgVector p;
    __RgGeomPointGetPos(&body(CPU)->m_inBall.m_inPoint, &p, __FILE__, __LINE__);
    place(FOE, p.x + l * std::sin(b), p.z + l * std::cos(b), facing, p.y);
  }
  void velocity(int who, f32 x, f32 y, f32 z) {
    const ZrgVector v = {x, y, z, 0.0f};
    RgGeomPointSetVel(&body(who)->m_inBall.m_inPoint, &v);
  }
  void life(int who, f32 l) { robots_[who]->m_pBody->m_fLife = l; }
  void status(int who, u32 s) { robots_[who]->m_nStatusFlags = (s32)s; }
  void weapon(int who, int slot, RgWeapon *w) { robots_[who]->m_pBody->m_apWeapon[slot] = w; }

  // One frame: the job, then the CPU robot's queue taken and emptied.
  EnemyFrame frame() {
    EXPECT_EQ(RgRobotControlJob(control_), 0);
    EnemyFrame out;
    RgRobotCmdQueue *q = robots_[CPU]->m_pQueue;
    for (u32 i = 0; i < q->m_uNum; ++i) {
      const RgRobotCmd &c = q->m_aCmd[i];
      out.push_back({c.m_nType, c.m_avVec[0], c.m_aVal[0].f, c.m_aVal[0].n});
      if (c.m_nType != RG_ROBOT_CMD_SHOT) out.back().slot = 0;
      if (c.m_nType != RG_ROBOT_CMD_ROTATE) out.back().value = 0.0f;
    }
    q->m_uNum = 0;
    return out;
  }
  // n frames, `before` (frame index) setting the scene of each.
  std::vector<EnemyFrame> run(int n, const std::function<void(int)> &before = {}) {
    std::vector<EnemyFrame> log;
    for (int i = 0; i < n; ++i) {
      if (before) before(i);
      log.push_back(frame());
    }
    return log;
  }
  static const EnemyCmd *find(const EnemyFrame &f, s32 type) {
    for (const EnemyCmd &c : f)
      if (c.type == type) return &c;
    return nullptr;
  }

  RgRobot *robots_[2] = {};
  RgRobotControl *control_ = nullptr;
};

}  // namespace robot_rig
