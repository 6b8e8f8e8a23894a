// The "enepc" natives that read files of the demo disc: the parameter sets
// of scene 7001 (cf7001.ene) and an extra motion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/field/enemy.h"
#include "game2/field/enepc_natives.h"
#include "game2/field/file_sets_fixture.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "game2/script/sb_thread.h"

namespace {

// The script machine set up inside the disc's fixture.
struct Machine : zt::SbMachine {
  void TestBody() override {}
  using zt::SbMachine::linked;
  using zt::SbMachine::SetUp;
};

class EnepcOnDisc : public zt_res2::ArenaOnDisc {
 protected:
  Machine m;
  void SetUp() override {
    ArenaOnDisc::SetUp();
    m.SetUp();
    uwamono_reset_for_tests();
    ZorvActorPoolInitDefault();
    enepc_natives_reset_for_tests();
    enepcParamSets = nullptr;
    enepcParamSetBytes = 0;
  }
  void TearDown() override {
    enepcParamSets = nullptr;
    enepcParamSetBytes = 0;
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
    ArenaOnDisc::TearDown();
  }
  // The native's answer after the thread's first turn (99: none yet).
  s32 call(const char *name, const std::vector<s32> &args, s32 runs = 1) {
    sbInit();
    enepcRegisterNatives();
    std::string src = std::string(".import f enepc ") + name + "\n.globals 64\n.global 0 99\n";
    // A route of four points from global 10 on (x, y, z in hundredths).
    const s32 route[4][3] = {{500, 0, 0}, {500, 0, -200}, {700, 0, -200}, {700, 0, 0}};
    for (s32 i = 0; i < 12; ++i)
      src += ".global " + std::to_string(10 + i) + " " + std::to_string(route[i / 3][i % 3]) + "\n";
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push " + (a == ABSENT ? "0" : "1") + "\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    image = &m.linked(src);
    EXPECT_EQ(sbStartImage(image->image()), 1);
    for (s32 i = 0; i < runs; ++i) sbRun(&sbThreadTableGet()[0]);
    return *image->global(0);
  }
  EnepcRecord &enemy(s32 index, s32 key) {
    UwamonoRecord &r = uwamonoRecords[index];
    r.state = UWAMONO_CHARACTER;
    r.key = (s16)key;
    r.sizeClass = UWAMONO_HUMAN_SIZE;
    r.aiState = uwamono_take_state(index);
    r.actor = ZorvActorAlloc();
    enemy_set_defaults(r.aiState, index);
    return *r.aiState;
  }
  static constexpr s32 ABSENT = -7777;
  zt::SbLoaded *image = nullptr;
};

// Read as the scene's script reads it: the file, then set 3 of it with the
// route, each value of the set stored, the cycles drawn again.
TEST_F(EnepcOnDisc, TheScenesParameterSetsAreReadAndASetIsStoredWithTheRoute) {
  EnepcRecord &e = enemy(3, 42);
  e.algorithm = 8;
  const s32 answer = call("readyEnepcData", {zt::G2_ENEMY}, 30);
  ASSERT_EQ(answer, 1);
  ASSERT_NE(enepcParamSets, nullptr);
  EXPECT_GE(enepcParamSetBytes, (u32)(sizeof zt::GAME2_ENEMY_PARAMS / sizeof zt::GAME2_ENEMY_PARAMS[0]) * 48u);
  EXPECT_EQ(zt::bytes_at((u32)(uintptr_t)enepcParamSets, zt::game2_enemy_params().size()), zt::game2_enemy_params());
  ASSERT_EQ(call("setParams", {42, ABSENT, zt::G2_FIELD_ENEMY_SET, 10, 4, ABSENT, ABSENT}), 1);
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
  EnepcRecord &e = enemy(3, 42);
  e.extraMotionFile = 0;
  EXPECT_EQ(call("ExMotion", {42, zt::G2_MOTION_WALK}), 1);
  EXPECT_EQ(e.extraMotionFile, zt::G2_MOTION_WALK);
  u32 address = 0;
  ASSERT_EQ(GameResLoadID(zt::G2_MOTION_WALK, &address, nullptr, nullptr), zt::G2_MOTION_WALK);
  EXPECT_EQ(uwamonoRecords[3].actor->extraMotion, (const void *)(uintptr_t)address);
  // A file that does not load: said, nothing kept.
  const void *was = uwamonoRecords[3].actor->extraMotion;
  zt::StderrCapture err;
  EXPECT_EQ(call("ExMotion", {42, 0x30077}), 1);
  EXPECT_NE(err.take().find("the extra motion file 0x30077 of object 3 did not load"), std::string::npos);
  EXPECT_EQ(e.extraMotionFile, zt::G2_MOTION_WALK);
  EXPECT_EQ(uwamonoRecords[3].actor->extraMotion, was);
}

}  // namespace
