// The "objx" and "uwamono" natives run from assembled scripts: step lists,
// flags by record and by state, the door set-up's short forms, the global
// values of "getParam", signals, and keys that name no record.
#include "game2/field/objx_natives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game2/field/enemy_fixture.h"
#include "game2/field/game_work.h"
#include "game2/field/geometry.h"
#include "game2/field/uwamono.h"
#include "game2/field/uwamono_action.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "game2/script/sb_thread.h"
#include "support/console_memory.h"

namespace {

constexpr s32 kAbsent = 0x7FFF0000;  // an argument pushed with tag 0

// Each test starts from a zeroed gameWork, the default actor pool and reset records. call()
// rebuilds the script machine but leaves uwamonoRecords and gameWork alone, so several calls
// within one test build on each other's results.
class ObjxNatives : public zt::SbMachine {
 protected:
  void SetUp() override {
    // A failed ASSERT here returns from SetUp at once, so the memory windows are checked before
    // any pool or record is touched.
    zt::SbMachine::SetUp();
    ASSERT_TRUE(zt::console_windows());
    memset(&gameWork, 0, sizeof gameWork);
    ZorvActorPoolInitDefault();
    uwamono_reset_for_tests();
  }
  void TearDown() override {
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }
  // Fills in just enough for a native to find the record by key or by state; the other fields keep
  // what the reset or the test put there. The pair is set to -1 because 0 is itself a usable
  // record index.
  static UwamonoRecord &record(s32 i, s16 key, u8 state) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = state;
    r.key = key;
    r.pair = -1;
    r.specialFrame = -1;
    return r;
  }
  // One native of `owner` called with `args` (kAbsent: omitted); its answer,
  // and whether the thread took the error jump (global 1 left 0).
  s32 call(const char *owner, const char *name, const std::vector<s32> &args, bool *error = nullptr) {
    // Starting over on every call means the new image's thread is entry 0 of the thread table,
    // which is the one run below. The natives are registered again after sbInit for the same
    // reason.
    sbInit();
    objxRegisterNatives();
    uwamonoRegisterNatives();
    std::string src = std::string(".import f ") + owner + " " + name + "\n.globals 2\n";
    // An argument is two pushes, the value and then its tag, and the argument count follows the
    // last pair. So {20, kAbsent} becomes push 20, push 1, push 0, push 0, push 2. kAbsent itself
    // is not pushed, and an omitted argument still counts.
    for (s32 v : args) src += v == kAbsent ? " push 0\n push 0\n" : " push " + std::to_string(v) + "\n push 1\n";
    // The answer goes to global 0, and then 1 goes to global 1. A thread that jumps away inside
    // the native reaches neither store, so global 1 keeps its 0.
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n push 1\n push 1\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    sbRun(&sbThreadTableGet()[0]);
    // After an error jump the returned answer is 0 as well, since global 0 was not written. A test
    // that must tell a refusal from a jump has to pass `error`.
    if (error) *error = *l.global(1) == 0;
    return *l.global(0);
  }
};

TEST_F(ObjxNatives, StepListsEmptyOnMinusOneAndRefuseThe33rd) {
  UwamonoRecord &r = record(3, 30, UWAMONO_MAP_OBJECT);
  // The 33rd call still answers 1; that the step was refused shows only in the count staying at
  // 32. The last step kept is k = 31, with 320 / 10 = 32 frames.
  for (s32 k = 0; k < 33; ++k) EXPECT_EQ(call("objx", "setStepMove", {30, 10 * (k + 1), 50}), 1);
  EXPECT_EQ(r.moveStepCount, 32);
  EXPECT_FLOAT_EQ(r.moveStepFrames[31], 32.0f) << "frames / 10";
  EXPECT_FLOAT_EQ(r.moveStepValues[0], 0.5f) << "value / 100";
  // A frame count of -1 empties the list instead of adding a step. The rotate call that follows
  // shows that the two lists are counted apart.
  EXPECT_EQ(call("objx", "setStepMove", {30, -1, 0}), 1);
  EXPECT_EQ(r.moveStepCount, 0);
  EXPECT_EQ(call("objx", "setStepRotate", {30, 20, 100}), 1);
  EXPECT_EQ(r.rotateStepCount, 1);
  EXPECT_EQ(r.moveStepCount, 0);
}

TEST_F(ObjxNatives, FlagsByRecordByStateAndEveryRecordOnlyForSetting) {
  record(1, 10, UWAMONO_CHARACTER);
  record(2, 20, UWAMONO_MAP_OBJECT);
  record(3, 30, UWAMONO_MAP_OBJECT);
  // Record 4 is given no state, so it is the control: its flags must stay 0 even when a call
  // addresses every record in use.
  for (s32 i = 1; i <= 4; ++i) uwamonoRecords[i].flags = 0;
  auto flags = [] {
    return std::to_string(uwamonoRecords[1].flags) + " " + std::to_string(uwamonoRecords[2].flags) + " " +
           std::to_string(uwamonoRecords[3].flags) + " " + std::to_string(uwamonoRecords[4].flags);
  };
  call("objx", "enableFlags", {20, 0x100});
  EXPECT_EQ(flags(), "0 256 0 0");
  // With key 0 the third argument picks records by state. Record 1 is a character and keeps 0,
  // while records 2 and 3 gain bit 0: 256 becomes 257 and 0 becomes 1.
  call("objx", "enableFlags", {0, 0x1, UWAMONO_MAP_OBJECT});
  EXPECT_EQ(flags(), "0 257 1 0") << "every record of state 2";
  // State 99 matches no record here, yet setting treats it as every record in use: 0, 257 and 1
  // become 4, 261 and 5. Clearing with the same arguments changes nothing, so the two natives are
  // not mirror images.
  call("objx", "enableFlags", {0, 0x4, 99});
  EXPECT_EQ(flags(), "4 261 5 0") << "every record in use";
  call("objx", "disableFlags", {0, 0x4, 99});
  EXPECT_EQ(flags(), "4 261 5 0") << "no state 99 for clearing";
  call("objx", "disableFlags", {0, 0x4, UWAMONO_MAP_OBJECT});
  EXPECT_EQ(flags(), "4 257 1 0");
  // Clearing "reachable" takes the record out of reach.
  uwamonoRecords[2].flags |= UWAMONO_REACHABLE;
  // Set by hand so that the fall back to 0 can be seen when the flag is cleared.
  uwamonoRecords[2].reachState = 1;
  call("objx", "disableFlags", {20, (s32)UWAMONO_REACHABLE});
  EXPECT_EQ(uwamonoRecords[2].reachState, 0);
}

TEST_F(ObjxNatives, TheDoorsShortFormsChangeOnlyTheirOneValue) {
  UwamonoRecord &a = record(2, 20, UWAMONO_MAP_OBJECT), &b = record(3, 21, UWAMONO_MAP_OBJECT);
  // The two leaves name each other by record index, not by key. The calls below pass key 20 alone,
  // and the checks on b show that the frames and the flag are carried over to the partner.
  a.pair = 3, b.pair = 2;
  a.position = {1, 0, 2, 1};
  // Lengths are in hundredths: the offset 150 is added to the door's own z, 2 + 1.5 = 3.5, and the
  // height 300 becomes 3.0. Entry 2 holds the frames and entry 11 the flag, the same places the
  // short forms use.
  std::vector<s32> full = {20, 1, 30, kAbsent, 0, 0, 150, 200, 300, 400, 250, 2, 0x2000007};
  EXPECT_EQ(call("uwamono", "setDoorAll", full), 1);
  EXPECT_EQ(a.doorType, 1);
  EXPECT_EQ(a.doorFrames, 30);
  EXPECT_EQ(b.doorFrames, 30);
  EXPECT_FLOAT_EQ(a.doorReach, 2.0f);
  EXPECT_FLOAT_EQ(a.collisionSize.y, 3.0f);
  EXPECT_FLOAT_EQ(a.collisionSize.x, 2.0f);
  EXPECT_FLOAT_EQ(a.doorOpenPosition.z, 3.5f) << "open offset (0, 0, 1.5)";
  EXPECT_EQ(a.moveStepCount, 7);
  EXPECT_EQ(a.pairMode, 1) << "closed";
  const UwamonoRecord before = a;
  std::vector<s32> frames(13, kAbsent);
  frames[0] = 20, frames[2] = 12;
  EXPECT_EQ(call("uwamono", "setDoorAll", frames), 1);
  EXPECT_EQ(a.doorFrames, 12);
  EXPECT_EQ(b.doorFrames, 12);
  // The one value meant to change is put back in a copy, and then the whole record is compared, so
  // a stray write to any other field fails the test.
  UwamonoRecord after = a;
  after.doorFrames = before.doorFrames;
  EXPECT_EQ(memcmp(&after, &before, sizeof after), 0) << "nothing else changed";
  std::vector<s32> flag(13, kAbsent);
  flag[0] = 20, flag[11] = 5;
  call("uwamono", "setDoorAll", flag);
  EXPECT_EQ(a.doorFlag, 5);
  EXPECT_EQ(b.doorFlag, 5);
  // The 12 comes from the previous short call: setting the flag must not bring back the 30 of the
  // full form.
  EXPECT_EQ(a.doorFrames, 12);
  // Signal 2 opens it.
  EXPECT_EQ(call("uwamono", "SendSignal", {20, 2}), 1);
  EXPECT_EQ(a.pairMode, 0);
  EXPECT_EQ(call("uwamono", "SendSignal", {99, 2}), 0) << "a key of no record answers 0";
}

TEST_F(ObjxNatives, GetParamOfARecordAndTheGlobals) {
  UwamonoRecord &r = record(2, 20, UWAMONO_MAP_OBJECT);
  r.position = {1.5f, -2.25f, 3, 1};
  r.rotation = {0, 3.14159265f / 2, 0, 1};
  record(5, 50, UWAMONO_LOCATOR);
  // Record 0 is made the current one, and p refers to it in place. The queries without a key that
  // ask for value 9 therefore follow each new p.source with no further set-up.
  uwamonoCurrentIndex = 0;
  UwamonoRecord &p = record(0, 1, UWAMONO_CHARACTER);
  const struct {
    s32 key, what, want;
  } cases[] = {
      {20, 0, 150}, {20, 1, -225}, {20, 2, 300}, {20, 4, 9000}, {20, 6, -1}, {50, 0, -1},
      {99, 8, 1},   {kAbsent, 8, 1}, {kAbsent, 7, 4}, {kAbsent, 9, -1}, {kAbsent, 11, -1},
  };
  gameWork.flags = 1u << 11;
  gameWork.entryPoint = 4;
  p.source = 0x10008;
  // Positions come back in hundredths, so -2.25 gives -225, and the quarter turn about y gives
  // 9000, hundredths of a degree. The locator answers -1 for its x, and value 8 is answered even
  // for key 99, which names no record.
  for (const auto &c : cases) EXPECT_EQ(call("objx", "getParam", {c.key, c.what}), c.want) << c.key << " " << c.what;
  const struct {
    s32 id, cls;
  } classes[] = {{0x10001, 0}, {0x10007, 0}, {0x10008, -1}, {0x1002B, 6}, {0x14002, 7}, {0x14005, 9}, {0x14004, -1}};
  for (const auto &c : classes) {
    p.source = c.id;
    EXPECT_EQ(call("objx", "getParam", {kAbsent, 9}), c.cls) << std::hex << c.id;
  }
  // Value 7 gave the entry point, 4, in the first table; with resume set it gives -2 although
  // entryPoint has not changed.
  gameWork.resume = 1;
  EXPECT_EQ(call("objx", "getParam", {kAbsent, 7}), -2);
}

// A key that names no record changes no table; a wrong count takes the
// error jump.
TEST_F(ObjxNatives, AnUnknownKeyChangesNothingAndAWrongCountJumps) {
  record(2, 20, UWAMONO_MAP_OBJECT);
  record(3, 21, UWAMONO_CHARACTER);
  // Where a call takes a second record, as setParent and setPair do, key 20 does exist. The
  // unknown first key alone must be enough to stop the change.
  const std::vector<std::pair<const char *, std::pair<const char *, std::vector<s32>>>> calls = {
      {"objx", {"move", {99, 10, 100, 0, 0}}},
      {"objx", {"rotate", {99, 10, 100, 0, 0}}},
      {"objx", {"scale", {99, 10, 100, 100, 100}}},
      {"objx", {"transparent", {99, 10, 50}}},
      {"objx", {"offsetPivot", {99, 1, 2, 3}}},
      {"objx", {"setRotateTurn", {99, 1}}},
      {"objx", {"setStepMove", {99, 10, 10}}},
      {"objx", {"setStepRotate", {99, 10, 10}}},
      {"objx", {"enableFlags", {99, 1}}},
      {"objx", {"disableFlags", {99, 1}}},
      {"objx", {"setParent", {99, 20}}},
      {"objx", {"setPair", {99, 20}}},
      {"objx", {"changeId", {99, 1}}},
      {"objx", {"footId", {99, 1}}},
      {"uwamono", {"setDoorAll", {99, 1, 30, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0}}},
      {"uwamono", {"setKowaremonoAll", {99, 1, 5, 0, 20, 21, 1, 0, 0}}},
      {"uwamono", {"setCollisionSize", {99, 100, 100, 100}}},
      {"uwamono", {"setCollisionScale", {99, 50, 50, 50}}},
  };
  // One copy of the whole table serves the entire loop. As nothing restores the records between
  // calls, a native that does write also makes the calls after it fail, so look at the first name
  // reported.
  std::vector<UwamonoRecord> snapshot(uwamonoRecords, uwamonoRecords + UWAMONO_RECORDS);
  for (const auto &c : calls) {
    // Starts at the opposite of the expected result, so a call that failed to report would not
    // pass by accident. The checks after the loop begin with false for the same reason.
    bool error = true;
    call(c.first, c.second.first, c.second.second, &error);
    EXPECT_FALSE(error) << c.second.first;
    EXPECT_EQ(memcmp(snapshot.data(), uwamonoRecords, sizeof uwamonoRecords), 0) << c.second.first;
  }
  bool error = false;
  EXPECT_EQ(call("objx", "offsetPivot", {20, 1}, &error), 0);
  EXPECT_TRUE(error);
  EXPECT_EQ(call("uwamono", "SendSignal", {20}, &error), 0);
  EXPECT_TRUE(error);
}

TEST_F(ObjxNatives, CollisionSizesAndTheBreakablesCells) {
  UwamonoRecord &r = record(2, 20, UWAMONO_CHARACTER);
  // The actor is needed because its bodySize must follow the record's x half-size, both when the
  // size is set and when it is scaled.
  r.actor = ZorvActorAlloc();
  // Width and depth are given in full and stored as halves, 100 to 0.5 and 60 to 0.3, while the
  // height is stored whole, 180 to 1.8.
  call("uwamono", "setCollisionSize", {20, 100, 180, 60});
  EXPECT_FLOAT_EQ(r.collisionSize.x, 0.5f);
  EXPECT_FLOAT_EQ(r.collisionSize.y, 1.8f);
  EXPECT_FLOAT_EQ(r.collisionSize.z, 0.3f);
  EXPECT_FLOAT_EQ(r.actor->bodySize, 0.5f);
  // The scale is a percentage of the present size: 0.5 x 200% = 1.0 and 0.3 x 50% = 0.15.
  call("uwamono", "setCollisionScale", {20, 200, kAbsent, 50});
  EXPECT_FLOAT_EQ(r.collisionSize.x, 1.0f);
  EXPECT_FLOAT_EQ(r.collisionSize.y, 1.8f) << "omitted: kept";
  EXPECT_FLOAT_EQ(r.collisionSize.z, 0.15f);
  EXPECT_FLOAT_EQ(r.actor->bodySize, 1.0f);
  UwamonoRecord &crate = record(4, 40, UWAMONO_MAP_OBJECT);
  crate.kind = 1;
  UwamonoRecord &hidden = record(5, 41, UWAMONO_MAP_OBJECT);
  hidden.flags = 0x2;
  // Records are passed by key but stored by index: key 41 ends up as popRecord 5, and -1 stands
  // for no record. The last argument is read digit by digit, so 11110000 sets bits 4 to 7, which
  // is 0xF0.
  call("uwamono", "setKowaremonoAll", {40, 2, 0x1003400A, 3, kAbsent, 41, 8, -1, 0, 50, 0, 11110000});
  EXPECT_EQ(crate.cellMask, 0xF0u) << "decimal digits as bits";
  EXPECT_EQ(crate.popRecord, 5);
  EXPECT_EQ(crate.revealRecord, -1);
  EXPECT_FLOAT_EQ(crate.markerOffset.y, 0.5f);
  EXPECT_TRUE(hidden.flags & UWAMONO_DORMANT) << "the pop record waits";
  EXPECT_FALSE(hidden.flags & 0x2);
}

// "move" on the enemy tests' floor: at once, on the ground only with a motion.
// The enemy tests' floor (their records at 0 and 2 stay out of the way).
class ObjxMoves : public zt::SbMachine {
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
  // Global 0 starts at 99, so an answer that was not stored can be told from a stored 0. The jump
  // is read from the thread itself and not from a second global.
  Called call(const char *name, const std::vector<s32> &args) {
    sbInit();
    objxRegisterNatives();
    std::string src = std::string(".import f objx ") + name + "\n.globals 1\n.global 0 99\n";
    // An absent argument keeps its odd value, -7777, under tag 0. A native that read the value
    // without looking at the tag would take it for the frame count and fail the absent-frames
    // case.
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push " + (a == ABSENT ? "0" : "1") + "\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &image = linked(src);
    EXPECT_EQ(sbStartImage(image.image()), 1);
    SbThread &t = sbThreadTableGet()[0];
    sbRun(&t);
    return {*image.global(0), t.pendingKey};
  }
  // Record and actor both start at (1, 1, 1), which differs from every target used, so an
  // untouched coordinate is easy to spot. An actor already attached to the slot is reused and
  // moved there as well.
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

TEST_F(ObjxMoves, MoveAtOncePlacesTheRecordAndItsActorOnTheGroundOnlyWithAMotion) {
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
    // Each case sets the ground up anew, and the record is fetched after that, not before.
    SetUp();
    UwamonoRecord &r = record(3, 42, c.state, c.actor);
    // Stands for a tween under way: placing the record at once must cancel it, or it would go on
    // moving the record afterwards.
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

TEST_F(ObjxMoves, MoveOverFramesStartsTheTweenAndACharacterTurnsTheShorterWayRound) {
  UwamonoRecord &r = record(3, 42, UWAMONO_CHARACTER, true);
  r.position = {0, 0, 0, 1};
  // From 3.0 the heading -pi/2 lies 4.57 away, but the same heading written as 3 pi / 2, about
  // 4.71, lies only 1.71 away, so that is the target expected.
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
  // Marks no turn as running, so a turn started by mistake would show as 0.
  s.rotateFrame = -1;
  EXPECT_EQ(call("move", {42, 20, -400, 0, 0}).answer, 1);
  EXPECT_EQ(s.moveFrame, 0);
  EXPECT_FALSE(s.flags & UWAMONO_MOVE_ON_GROUND);
  EXPECT_EQ(s.rotateFrame, -1);
  EXPECT_EQ(s.moveEndMotion, -1);
}

TEST_F(ObjxMoves, MoveWithAKeyOfNoRecordOrTooFewArgumentsChangesNothing) {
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
    // An unknown key and a map part both answer 1 although nothing moves, so a script cannot take
    // 1 as proof of a move.
    EXPECT_EQ(got.answer, c.answer);
    EXPECT_EQ(got.jump, c.jump);
    EXPECT_FLOAT_EQ(r.position.x, 1.0f);
    EXPECT_FLOAT_EQ(r.actor->position[0], 1.0f);
    EXPECT_FLOAT_EQ(fx.position.x, 1.0f);
  }
}

}  // namespace
