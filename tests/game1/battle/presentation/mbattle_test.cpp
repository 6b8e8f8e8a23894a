// The battle presentation's frame and its effect-object pool: creation up to
// the pool's size, destruction, the two passes and what stops them, the
// camera the first pass refreshes, and the frame's set-up and tear-down.
#include "game1/battle/presentation/mbattle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/battle/presentation/mefobj.h"
#include "game1/engine/mmath.h"
#include "game1/battle/presentation/mmovie.h"
#include "game1/engine/studio.h"
#include "game1/world/field_log.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// What the callbacks saw: "<object index><callback letter>" in call order.
std::vector<std::string> calls;

// The object's number is its distance from the start of mefObjBuff, so the tag means something
// only for pointers into the pool. The draw of the third slot reads "2d".
std::string tag(MEfObj *o, char c) { return std::to_string(o - mefObjBuff) + c; }
void move(MEfObj *o, MEfParams *p) {
  EXPECT_EQ(p, &o->params);
  calls.push_back(tag(o, 'm'));
}
void draw(MEfObj *o, MEfParams *) { calls.push_back(tag(o, 'd')); }
void packet(MEfObj *o, MEfParams *) { calls.push_back(tag(o, 'p')); }
void life(MEfObj *o, MEfParams *) { calls.push_back(tag(o, 'l')); }
// Destroys its own object in the middle of the first pass. A pass that went on to that object's
// model-draw would leave a "1d" in the log.
void move_and_die(MEfObj *o, MEfParams *) {
  calls.push_back(tag(o, 'x'));
  MEfObjDestroy(o);
}
// Swaps the slot it is being called from. The log then tells when the pass reads the slot again:
// an 'l' in the same pass would mean at once, in the next pass means on the next read.
void life_replacing_packet(MEfObj *o, MEfParams *) {
  calls.push_back(tag(o, 'r'));
  o->packetDraw = life;
}

class MBattle : public ::testing::Test {
 protected:
  // The movie players close their movies through the console's registers.
  static void SetUpTestSuite() { ASSERT_TRUE(zt::console_windows()); }
  // The pool, its flags and the camera block are globals, so they are zeroed by hand. No set-up
  // bit is left, and a test that wants objects must first call MEfObjInit or MBattleCreate.
  void SetUp() override {
    mbattle_overlay_loaded_for_tests();
    memset(mefObjBuff, 0, sizeof mefObjBuff);
    mefObjSysFlags = 0;
    memset(&mefCamParams, 0, sizeof mefCamParams);
    mmovie_playing_for_tests(0);
    calls.clear();
    field_calls_clear_for_tests();
  }
  void TearDown() override {
    mbattle_overlay_loaded_for_tests();
    mefObjSysFlags = 0;
    mmovie_playing_for_tests(0);
  }
  // Callbacks go in as move, model-draw, packet-draw, lifetime, and a null one is stored as null.
  // When creation fails the null is passed on untouched.
  static MEfObj *make(MEfObjFunc m, MEfObjFunc d, MEfObjFunc p, MEfObjFunc l) {
    MEfObj *o = MEfObjCreate();
    if (o) o->move = m, o->modelDraw = d, o->packetDraw = p, o->lifetime = l;
    return o;
  }
};

TEST_F(MBattle, NinetySevenCreationsGiveNinetySixAndOneNullWithItsWarning) {
  MEfObjInit();
  // Written while the slot is free, so the later check can tell that creation leaves the
  // parameters alone.
  mefObjBuff[5].params.type = 9;  // what the previous user left
  std::vector<MEfObj *> made;
  for (int i = 0; i < MEFOBJ_POOL; ++i) made.push_back(MEfObjCreate());
  for (int i = 0; i < MEFOBJ_POOL; ++i) {
    ASSERT_EQ(made[i], &mefObjBuff[i]) << "pool order";
    EXPECT_EQ(made[i]->flags, MEFOBJ_ALIVE);
  }
  EXPECT_EQ(made[5]->params.type, 9) << "parameters are kept";
  zt::StdoutCapture out;
  // The loop took all MEFOBJ_POOL slots, so this is the first request with none free.
  EXPECT_EQ(MEfObjCreate(), nullptr);
  EXPECT_NE(out.take().find("MEfObjCreate: Failed to create an Object"), std::string::npos);
  // A destroyed object is the next one given, its callbacks cleared.
  made[40]->move = move;
  // Slot 40 becomes the one free slot, so the next creation has to return that very address.
  EXPECT_EQ(MEfObjDestroy(made[40]), 1);
  EXPECT_EQ(made[40]->move, nullptr);
  EXPECT_EQ(MEfObjCreate(), made[40]);
}

TEST_F(MBattle, DestroyingTwiceBeforeInitOrOutsideThePoolWarnsAndGivesZero) {
  {
    // Nothing has set the pool up yet, so both calls must refuse. The inner block ends this
    // capture before the second one starts.
    zt::StdoutCapture out;
    EXPECT_EQ(MEfObjCreate(), nullptr);
    EXPECT_EQ(MEfObjDestroy(&mefObjBuff[0]), 0);
    const std::string text = out.take();
    EXPECT_NE(text.find("MEfObjCreate: MEfObj is not be initialized"), std::string::npos) << text;
    EXPECT_NE(text.find("MEfObjDestroy: MEfObj is not be initialized"), std::string::npos) << text;
  }
  MEfObjInit();
  MEfObj *o = MEfObjCreate();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(MEfObjDestroy(o), 1);
  // The stray object carries the alive flag, so its flags alone would let it pass; its address has
  // to be what gets it refused.
  MEfObj stray{};
  stray.flags = MEFOBJ_ALIVE;
  zt::StdoutCapture out;
  EXPECT_EQ(MEfObjDestroy(o), 0);
  EXPECT_EQ(MEfObjDestroy(&stray), 0);
  EXPECT_EQ(MEfObjDestroy(nullptr), 0);
  const std::string text = out.take();
  size_t n = 0;
  // Stepping one character past each match keeps find from returning the same place for ever. The
  // three expected lines come from the second destroy, the stray object and the null pointer.
  for (size_t at = 0; (at = text.find("MEfObjDestroy: Not alive", at)) != std::string::npos; ++at) ++n;
  EXPECT_EQ(n, 3u) << text;
  EXPECT_EQ(stray.flags, MEFOBJ_ALIVE) << "nothing outside the pool is touched";
}

TEST_F(MBattle, ThePassesRunTheirCallbacksInPoolOrderAndADestroyedObjectStops) {
  MEfObjInit();
  MEfObjEnabled(1);
  // The pool is empty, so these three take slots 0, 1 and 2, and the expected tags depend on that
  // order.
  make(move, draw, packet, life);
  make(move_and_die, draw, packet, life);
  make(nullptr, draw, life_replacing_packet, nullptr);
  // The pass finishes one object before it goes to the next, which is why "0d" comes ahead of
  // "1x". Object 2 has no move, so its null callback is skipped and its draw still runs.
  MEfObjExec1st();
  EXPECT_EQ(calls, (std::vector<std::string>{"0m", "0d", "1x", "2d"})) << "no model-draw after the move destroyed it";
  calls.clear();
  // Object 1 is dead and adds nothing. Object 2 has no lifetime callback, so "2r" stands alone.
  MEfObjExec2nd();
  EXPECT_EQ(calls, (std::vector<std::string>{"0p", "0l", "2r"}));
  calls.clear();
  MEfObjExec2nd();
  EXPECT_EQ(calls, (std::vector<std::string>{"0p", "0l", "2l"})) << "the replaced callback on its next read";
}

TEST_F(MBattle, WithoutInitOrWithoutEnableNeitherPassCallsNorRefreshesTheCamera) {
  // The three values are no bit, set-up without enable, and enable without set-up. A pass needs
  // both bits.
  for (u32 flags : {0u, MEFOBJ_SYS_INIT, MEFOBJ_SYS_ENABLED}) {
    MEfObjInit();
    make(move, draw, packet, life);
    // Overwritten after the object is made, because creation itself refuses while the set-up bit
    // is missing.
    mefObjSysFlags = flags;
    MEfObjExec1st();
    MEfObjExec2nd();
    EXPECT_TRUE(calls.empty()) << flags;
    EXPECT_EQ(mefCamParams.camera, nullptr) << flags;
  }
  // The loop ended with just the enabled bit set. 0x10000 has nothing in its low 16 bits, so that
  // bit is cleared and 0 is left.
  EXPECT_EQ(MEfObjEnabled(0x10000), 0u) << "only the low 16 bits count: 0 disables";
  mefObjSysFlags = MEFOBJ_SYS_INIT;
  EXPECT_EQ(MEfObjEnabled(2), MEFOBJ_SYS_INIT | MEFOBJ_SYS_ENABLED);
  // The object made in the loop's last round is still alive, and it supplies the one move and one
  // model-draw.
  MEfObjExec1st();
  EXPECT_EQ(calls, (std::vector<std::string>{"0m", "0d"}));
  sCamera *c = zglStudioGetCamera2(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(mefCamParams.camera, c);
  EXPECT_EQ(memcmp(&mefCamParams.worldToScreen, &c->world_to_clip, sizeof(ZglMatrix)), 0);
  ZglMatrix want;
  MMathRotateMatrixYXZ(&want, nullptr, &c->angles);
  EXPECT_EQ(memcmp(&mefCamParams.billboard, &want, sizeof want), 0);
}

TEST_F(MBattle, CreateWithoutInitSetsUpAndASecondInitWarns) {
  EXPECT_EQ(MBattleCreate(), MEFOBJ_SYS_INIT | MEFOBJ_SYS_ENABLED);
  EXPECT_EQ(batFlags, MBATTLE_INIT);
  zt::StdoutCapture out;
  // MBattleCreate has already done the set-up, so a direct call is refused with 0 until the
  // overlay is loaded again.
  EXPECT_EQ(MBattleInit(), 0);
  EXPECT_NE(out.take().find("MBattleInit: Called to double"), std::string::npos);
  // A new battle clears the objects the last one left.
  MEfObj *o = MEfObjCreate();
  ASSERT_NE(o, nullptr);
  MBattleCreate();
  EXPECT_EQ(o->flags, 0u);
  mbattle_overlay_loaded_for_tests();
  EXPECT_EQ(MBattleInit(), 1);
}

TEST_F(MBattle, DestroyStopsTheSecondPlayerAlwaysAndTheFirstWhenItPlaysAndUnpauses) {
  for (s32 playing : {0, 1}) {
    MBattleCreate();
    EXPECT_EQ(MBattlePause(0x10001), MBATTLE_INIT | MBATTLE_PAUSED);
    EXPECT_EQ(MBattleIsInPause(), 1);
    mmovie_playing_for_tests(playing);
    // Emptied after creation and pausing, so the record holds just what MBattleDestroy calls.
    field_calls_clear_for_tests();
    MBattleDestroy();
    const std::string c = field_calls_for_tests();
    EXPECT_NE(c.find("MMv2Stop()"), std::string::npos) << c;
    // The search for "MMvStop()" cannot match inside "MMv2Stop()", because the 2 stands between
    // the v and the S.
    EXPECT_EQ(c.find("MMvStop()") != std::string::npos, playing == 1) << c;
    EXPECT_EQ(MBattleIsInPause(), 0);
    EXPECT_EQ(mefObjSysFlags, MEFOBJ_SYS_INIT) << "disabled, not cleared";
    EXPECT_EQ(batFlags, MBATTLE_INIT) << "set up until the overlay loads again";
  }
}

}  // namespace
