// The "enepc" natives that read files of the demo disc: the parameter sets
// of scene 7001 (cf7001.ene) and an extra motion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game2/field/enemy.h"
#include "game2/field/enepc_fixture.h"
#include "game2/field/enepc_natives.h"
#include "game2/field/file_sets_fixture.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"

namespace {

class EnepcOnDisc : public zt_res2::ArenaOnDisc {
 protected:
  EnepcCalls n;
  void SetUp() override {
    ArenaOnDisc::SetUp();
    n.SetUp();
    enepcParamSets = nullptr;
    enepcParamSetBytes = 0;
  }
  void TearDown() override {
    enepcParamSets = nullptr;
    enepcParamSetBytes = 0;
    n.TearDown();
    ArenaOnDisc::TearDown();
  }
  // A route of four points from global 10 on (x, y, z in hundredths).
  static std::vector<std::pair<int, s32>> route() {
    const s32 points[4][3] = {{500, 0, 0}, {500, 0, -200}, {700, 0, -200}, {700, 0, 0}};
    std::vector<std::pair<int, s32>> g;
    for (int i = 0; i < 12; ++i) g.push_back({10 + i, points[i / 3][i % 3]});
    return g;
  }
  static constexpr s32 ABSENT = EnepcCalls::ABSENT;
};

// Read as the scene's script reads it: the file, then set 3 of it with the
// route, each value of the set stored, the cycles drawn again.
TEST_F(EnepcOnDisc, TheScenesParameterSetsAreReadAndASetIsStoredWithTheRoute) {
  EnepcRecord &e = n.character(3, 42);
  enemy_set_defaults(&e, 3);
  e.algorithm = 8;
  const s32 answer = n.call("readyEnepcData", {zt::G2_ENEMY}, {}, 30);
  ASSERT_EQ(answer, 1);
  ASSERT_NE(enepcParamSets, nullptr);
  EXPECT_GE(enepcParamSetBytes, (u32)(sizeof zt::GAME2_ENEMY_PARAMS / sizeof zt::GAME2_ENEMY_PARAMS[0]) * 48u);
  EXPECT_EQ(zt::bytes_at((u32)(uintptr_t)enepcParamSets, zt::game2_enemy_params().size()), zt::game2_enemy_params());
  ASSERT_EQ(n.call("setParams", {42, ABSENT, zt::G2_FIELD_ENEMY_SET, 10, 4, ABSENT, ABSENT}, route()), 1);
  const zt::Game2EnemyParams &p = zt::GAME2_ENEMY_PARAMS[zt::G2_FIELD_ENEMY_SET];
  const UwamonoRecord &r = uwamonoRecords[3];
  EXPECT_FLOAT_EQ(r.collisionSize.y, p.height);
  EXPECT_FLOAT_EQ(r.collisionSize.x, p.radius);
  EXPECT_FLOAT_EQ(e.walkSpeed, p.walkSpeed);
  EXPECT_FLOAT_EQ(e.chaseSpeed, p.chaseSpeed);
  EXPECT_FLOAT_EQ(e.giveUpDistance, p.giveUpDistance);
  EXPECT_FLOAT_EQ(e.sightAngle, p.sightDegrees / 180.0f * 3.1415927f);
  EXPECT_FLOAT_EQ(e.sightRange, p.sightRange);
  EXPECT_FLOAT_EQ(e.hearingRange, p.hearingRange);
  EXPECT_EQ(e.pauseFrames, p.pauseFrames);
  EXPECT_EQ(e.threatCount, p.threatCount);
  EXPECT_EQ(e.state, ENEPC_PAUSE) << "initialised";
  ASSERT_EQ(e.routeCount, 4);
  EXPECT_FLOAT_EQ(e.route[2].x, 7.0f);
  EXPECT_FLOAT_EQ(e.route[2].z, -2.0f);
}

TEST_F(EnepcOnDisc, AnExtraMotionIsGivenToTheActorAndItsFileKept) {
  EnepcRecord &e = n.character(3, 42);
  e.extraMotionFile = 0;
  EXPECT_EQ(n.call("ExMotion", {42, zt::G2_MOTION_WALK}), 1);
  EXPECT_EQ(e.extraMotionFile, zt::G2_MOTION_WALK);
  u32 address = 0;
  ASSERT_EQ(GameResLoadID(zt::G2_MOTION_WALK, &address, nullptr, nullptr), zt::G2_MOTION_WALK);
  EXPECT_EQ(uwamonoRecords[3].actor->extraMotion, (const void *)(uintptr_t)address);
  // A file that does not load: said, nothing kept.
  const void *was = uwamonoRecords[3].actor->extraMotion;
  zt::StderrCapture err;
  EXPECT_EQ(n.call("ExMotion", {42, 0x30077}), 1);
  EXPECT_NE(err.take().find("the extra motion file 0x30077 of object 3 did not load"), std::string::npos);
  EXPECT_EQ(e.extraMotionFile, zt::G2_MOTION_WALK);
  EXPECT_EQ(uwamonoRecords[3].actor->extraMotion, was);
}

}  // namespace
