// The robot game's heaps over buffers of the tests' own, with an empty
// registry and file-system mode stack and the reports counted from zero;
// at the end the singletons go and the normal heap must be empty again.
#pragma once
#include <gtest/gtest.h>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_filesys.h"

namespace robot_rig {

class RobotHeaps : public testing::Test {
 protected:
  void SetUp() override {
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    InitRgHeap(InstanceOfRgHeapData(), data_, sizeof data_);
    zrg_filesys_reset();
    RgSingletonIDClear();
  }
  void TearDown() override {
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
  }
  alignas(16) static inline u8 normal_[64 * 1024];
  alignas(16) static inline u8 data_[64 * 1024];
};

}  // namespace robot_rig

#include "game1/robot/rg_game_collision.h"
#include "game1/robot/rg_geom_robot.h"
#include "game1/robot/rg_geom_tray.h"
#include "game1/robot/rg_robot.h"
#include "game1/robot/rg_robot_stats.h"

namespace robot_rig {

// Robots on a flat arena (a tray of half size 50), their bodies tested
// against it and against each other once a frame after they pass time.
class RobotArena : public RobotHeaps {
 protected:
  void SetUp() override {
    RobotHeaps::SetUp();
    InitRgRobotSpec(&stats_);
    bodies_[0] = CreateRgGeomGroup();
    bodies_[1] = CreateRgGeomGroup();
    stage_ = CreateRgGeomGroup();
    arena_ = RgGeomGroupCreateTray(stage_, nullptr);
    RgGeomTraySetSize(arena_, 50.0f, 50.0f);
    list_ = CreateRgGameCollision();
  }
  void TearDown() override {
    for (RgRobot *&r : robots_)
      if (r) DisposeRgRobot(r);
    DisposeRgGameCollision(list_);
    RgGeomFree(&arena_->m_inGeom);
    for (RgGeomGroup *g : {bodies_[0], bodies_[1], stage_}) DisposeRgGeomGroup(g);
    RobotHeaps::TearDown();
  }
  // Robot i (0 or 1) with its body made by its group, standing at (x, y, z).
  RgRobot *add_robot(int i, f32 x, f32 y, f32 z, RgGeomColiFunc on_stage = nullptr) {
    RgRobot *r = CreateRgRobot();
    RgRobotSetSpec(r, &stats_);
    RgGeomRobot *body = RgGeomGroupCreateRobot(bodies_[i], r);
    RgRobotSetGeom(r, body);
    const ZrgVector at = {x, y, z, 1.0f};
    RgGeomPointSetPos(&body->m_inBall.m_inPoint, &at);
    robots_[i] = r;
    const RgGeomGroupColiArg vs_stage = {bodies_[i], on_stage, nullptr, stage_, nullptr, nullptr};
    RgGameCollisionAdd(list_, &vs_stage);
    return r;
  }
  void ram_each_other() {
    const RgGeomGroupColiArg pair = {bodies_[0], RgHandlerRobotVsRobot, nullptr,
                                     bodies_[1], RgHandlerRobotVsRobot, nullptr};
    RgGameCollisionAdd(list_, &pair);
  }
  // One battle frame of the test's frame time: robots pass time, then the
  // collision list runs.
  void frame(f32 dt = 1.0f / 30.0f) {
    for (RgRobot *r : robots_)
      if (r) RgRobotPassTime(r, dt);
    RgGameCollisionJob(list_);
  }
  RgRobotSpec stats_;
  RgGeomGroup *bodies_[2] = {};
  RgGeomGroup *stage_ = nullptr;
  RgGeomTray *arena_ = nullptr;
  RgGameCollision *list_ = nullptr;
  RgRobot *robots_[2] = {};
};

}  // namespace robot_rig

// The robot actors' files on a disc of their own (robot_actor_files), the
// engine's actors in the tests' arena, and heaps large enough for robots;
// at the end every block of both heaps went back.
#include "game1/actors/actor.h"
#include "game1/stage/resource.h"
#include "support/console_memory.h"
#include "support/robot_files.h"
#include "tests/game1/actors/actor_rig.h"
#include "tests/game1/engine/cd_fixture.h"

namespace robot_rig {

class RobotActors : public testing::Test {
 protected:
  static constexpr u32 kDataHeapAt = 0x01100000u, kDataHeapSize = 0x00200000u;
  static void SetUpTestSuite() {
    ASSERT_TRUE(zt::console_windows());
    disc_ = zt_cd::disc_image(zt::robot_actor_files());
  }
  static inline std::string disc_;
  void SetUp() override {
    zt_cd::boot_cd(disc_);
    ASSERT_TRUE(zt::console_windows());
    GameResourceInit((s32)ar::ARENA_AT, (s32)ar::ARENA_BYTES);
    ACT_init();
    InitRgHeap(InstanceOfRgHeap(), normal_, sizeof normal_);
    // File data where the engine reads models and joints: main memory.
    InitRgHeap(InstanceOfRgHeapData(), zt::bytes_at(kDataHeapAt), kDataHeapSize);
    zrg_filesys_reset();
    RgSingletonIDClear();
  }
  void TearDown() override {
    RgSingletonDispose();
    EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "everything went back";
    EXPECT_EQ(InstanceOfRgHeapData()->allocList, nullptr) << "every file went back";
  }
  alignas(16) static inline u8 normal_[256 * 1024];
};

}  // namespace robot_rig

namespace robot_rig {

// Round numbers for the action statuses' tests: engine power 10, move speed
// 10 / weight, dash speed 30 / weight, dash power 3, a one-second gauge, life
// 100, no resistance and no auto-homing.
inline void action_stats(RgRobotSpec *pSpec, f32 fWeight) {
  InitRgRobotSpec(pSpec);
  pSpec->m_fWeight = fWeight;
  pSpec->m_fEnginePower = 10.0f;
  pSpec->m_fMoveSpdMax = 1.0f;
  pSpec->m_fDashSpdMax = 3.0f;
  pSpec->m_fDashPower = 3.0f;
  pSpec->m_fDashTime = 1.0f;
  pSpec->m_fLife = 100.0f;
  pSpec->m_fMoveResist = 0.0f;
  pSpec->m_fRotResist = 0.0f;
  for (RgAutoHoming &a : pSpec->m_aAutoHoming) a = {0.0f, 0};
}

}  // namespace robot_rig
