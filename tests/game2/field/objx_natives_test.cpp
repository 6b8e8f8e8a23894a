// The "objx" natives called from scripts, and the moves they start, on the
// walking fixture's ground (its step of cells x 0-1, z 6-7 at y 0.5).
#include "game2/field/objx_natives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/field/geometry.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_action.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "game2/script/sb_thread.h"
#include "support/console_memory.h"
#include "game2/field/enemy_fixture.h"

namespace {

// The enemy tests' floor (their records at 0 and 2 stay out of the way).
class ObjxNatives : public zt::SbMachine {
 protected:
  EnemyGround ground;
  void SetUp() override {
    zt::SbMachine::SetUp();
    ASSERT_TRUE(zt::console_windows());
    ground.SetUp();
  }
  void TearDown() override { ground.TearDown(); }
  static constexpr s32 ABSENT = -7777;  // pushed with tag 0
  // The native's answer, and the thread's pending jump key.
  struct Called {
    s32 answer, jump;
  };
  Called call(const char *name, const std::vector<s32> &args) {
    sbInit();
    objxRegisterNatives();
    std::string src = std::string(".import f objx ") + name + "\n.globals 1\n.global 0 99\n";
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push " + (a == ABSENT ? "0" : "1") + "\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &image = linked(src);
    EXPECT_EQ(sbStartImage(image.image()), 1);
    SbThread &t = sbThreadTableGet()[0];
    sbRun(&t);
    return {*image.global(0), t.pendingKey};
  }
  UwamonoRecord &record(s32 index, s32 key, u8 state, bool actor) {
    UwamonoRecord &r = uwamonoRecords[index];
    r.state = state;
    r.key = (s16)key;
    r.position = {1, 1, 1, 1};
    if (actor && !r.actor) r.actor = ZorvActorAlloc();
    if (r.actor) r.actor->position[0] = r.actor->position[1] = r.actor->position[2] = 1;
    return r;
  }
};

TEST_F(ObjxNatives, MoveAtOncePlacesTheRecordAndItsActorOnTheGroundOnlyWithAMotion) {
  const struct {
    const char *what;
    u8 state;
    bool actor;
    std::vector<s32> args;
    float y;  // where it lands
  } cases[] = {
      {"a character, no motion: the height as given", UWAMONO_CHARACTER, true, {42, 0, 150, 300, 650}, 3.0f},
      {"a character with a motion: on the step", UWAMONO_CHARACTER, true, {42, 0, 150, 300, 650, 1}, 0.5f},
      {"frames absent count as 0", UWAMONO_CHARACTER, true, {42, ABSENT, 150, 300, 650}, 3.0f},
      {"a map object", UWAMONO_MAP_OBJECT, false, {42, 0, 150, 300, 650}, 3.0f},
      {"a locator point", UWAMONO_LOCATOR, false, {42, 0, 150, 300, 650, 1}, 0.5f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    UwamonoRecord &r = record(3, 42, c.state, c.actor);
    r.moveFrame = 5;
    EXPECT_EQ(call("move", c.args).answer, 1);
    EXPECT_FLOAT_EQ(r.position.x, 1.5f);
    EXPECT_NEAR(r.position.y, c.y, 1e-4f);
    EXPECT_FLOAT_EQ(r.position.z, 6.5f);
    EXPECT_EQ(r.moveFrame, -1) << "no tween left running";
    EXPECT_EQ(r.moveFrames, 0);
    if (c.actor) {
      EXPECT_FLOAT_EQ(r.actor->position[0], 1.5f);
      EXPECT_NEAR(r.actor->position[1], c.y, 1e-4f);
      EXPECT_FLOAT_EQ(r.actor->position[2], 6.5f);
    }
  }
}

TEST_F(ObjxNatives, MoveOverFramesStartsTheTweenAndACharacterTurnsTheShorterWayRound) {
  UwamonoRecord &r = record(3, 42, UWAMONO_CHARACTER, true);
  r.position = {0, 0, 0, 1};
  r.rotation = {0, 3.0f, 0, 1};  // nearly facing -z
  // Toward -x: the heading -pi/2 is reached over +pi, at 3 pi / 2.
  EXPECT_EQ(call("move", {42, 20, -400, 0, 0, 2, 1}).answer, 1);
  EXPECT_EQ(r.moveFrame, 0);
  EXPECT_EQ(r.moveFrames, 20);
  EXPECT_FLOAT_EQ(r.moveTo.x, -4.0f);
  EXPECT_FLOAT_EQ(r.moveFrom.x, 0.0f);
  EXPECT_TRUE(r.flags & UWAMONO_MOVE_ON_GROUND);
  EXPECT_EQ(r.rotateFrame, 0);
  EXPECT_EQ(r.rotateFrames, 15);
  EXPECT_NEAR(r.rotateTo.y, 1.5f * 3.1415927f, 1e-4f);
  EXPECT_EQ(r.moveEndMotion, 0) << "mode 0 at the end";
  EXPECT_EQ(r.actor->mode, 2);
  // Without a motion: no turn, off the ground, no end motion.
  SetUp();
  UwamonoRecord &s = record(3, 42, UWAMONO_CHARACTER, true);
  s.rotateFrame = -1;
  EXPECT_EQ(call("move", {42, 20, -400, 0, 0}).answer, 1);
  EXPECT_EQ(s.moveFrame, 0);
  EXPECT_FALSE(s.flags & UWAMONO_MOVE_ON_GROUND);
  EXPECT_EQ(s.rotateFrame, -1);
  EXPECT_EQ(s.moveEndMotion, -1);
}

TEST_F(ObjxNatives, MoveWithAKeyOfNoRecordOrTooFewArgumentsChangesNothing) {
  UwamonoRecord &r = record(3, 42, UWAMONO_CHARACTER, true);
  UwamonoRecord &fx = record(4, 43, UWAMONO_MAP_PART, false);
  const struct {
    const char *what;
    std::vector<s32> args;
    s32 answer, jump;
  } cases[] = {
      {"no record of that key", {41, 0, 150, 300, 650}, 1, 0},
      {"a map part does not move", {43, 0, 150, 300, 650}, 1, 0},
      // The thread takes its jump before it stores an answer.
      {"four arguments", {42, 0, 150, 300}, 99, SB_KEY_BAD_ARGUMENTS},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const Called got = call("move", c.args);
    EXPECT_EQ(got.answer, c.answer);
    EXPECT_EQ(got.jump, c.jump);
    EXPECT_FLOAT_EQ(r.position.x, 1.0f);
    EXPECT_FLOAT_EQ(r.actor->position[0], 1.0f);
    EXPECT_FLOAT_EQ(fx.position.x, 1.0f);
  }
}

}  // namespace
