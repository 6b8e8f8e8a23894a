// The "objx" and "uwamono" natives run from assembled scripts: step lists,
// flags by record and by state, the door set-up's short forms, the global
// values of "getParam", signals, and keys that name no record.
#include "game2/field/objx_natives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "support/console_memory.h"

namespace {

constexpr s32 kAbsent = 0x7FFF0000;  // an argument pushed with tag 0

class ObjxNatives : public zt::SbMachine {
 protected:
  void SetUp() override {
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
    sbInit();
    objxRegisterNatives();
    uwamonoRegisterNatives();
    std::string src = std::string(".import f ") + owner + " " + name + "\n.globals 2\n";
    for (s32 v : args) src += v == kAbsent ? " push 0\n push 0\n" : " push " + std::to_string(v) + "\n push 1\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n push 1\n push 1\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    sbRun(&sbThreadTableGet()[0]);
    if (error) *error = *l.global(1) == 0;
    return *l.global(0);
  }
};

TEST_F(ObjxNatives, StepListsEmptyOnMinusOneAndRefuseThe33rd) {
  UwamonoRecord &r = record(3, 30, UWAMONO_MAP_OBJECT);
  for (s32 k = 0; k < 33; ++k) EXPECT_EQ(call("objx", "setStepMove", {30, 10 * (k + 1), 50}), 1);
  EXPECT_EQ(r.moveStepCount, 32);
  EXPECT_FLOAT_EQ(r.moveStepFrames[31], 32.0f) << "frames / 10";
  EXPECT_FLOAT_EQ(r.moveStepValues[0], 0.5f) << "value / 100";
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
  for (s32 i = 1; i <= 4; ++i) uwamonoRecords[i].flags = 0;
  auto flags = [] {
    return std::to_string(uwamonoRecords[1].flags) + " " + std::to_string(uwamonoRecords[2].flags) + " " +
           std::to_string(uwamonoRecords[3].flags) + " " + std::to_string(uwamonoRecords[4].flags);
  };
  call("objx", "enableFlags", {20, 0x100});
  EXPECT_EQ(flags(), "0 256 0 0");
  call("objx", "enableFlags", {0, 0x1, UWAMONO_MAP_OBJECT});
  EXPECT_EQ(flags(), "0 257 1 0") << "every record of state 2";
  call("objx", "enableFlags", {0, 0x4, 99});
  EXPECT_EQ(flags(), "4 261 5 0") << "every record in use";
  call("objx", "disableFlags", {0, 0x4, 99});
  EXPECT_EQ(flags(), "4 261 5 0") << "no state 99 for clearing";
  call("objx", "disableFlags", {0, 0x4, UWAMONO_MAP_OBJECT});
  EXPECT_EQ(flags(), "4 257 1 0");
  // Clearing "reachable" takes the record out of reach.
  uwamonoRecords[2].flags |= UWAMONO_REACHABLE;
  uwamonoRecords[2].reachState = 1;
  call("objx", "disableFlags", {20, (s32)UWAMONO_REACHABLE});
  EXPECT_EQ(uwamonoRecords[2].reachState, 0);
}

TEST_F(ObjxNatives, TheDoorsShortFormsChangeOnlyTheirOneValue) {
  UwamonoRecord &a = record(2, 20, UWAMONO_MAP_OBJECT), &b = record(3, 21, UWAMONO_MAP_OBJECT);
  a.pair = 3, b.pair = 2;
  a.position = {1, 0, 2, 1};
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
  UwamonoRecord after = a;
  after.doorFrames = before.doorFrames;
  EXPECT_EQ(memcmp(&after, &before, sizeof after), 0) << "nothing else changed";
  std::vector<s32> flag(13, kAbsent);
  flag[0] = 20, flag[11] = 5;
  call("uwamono", "setDoorAll", flag);
  EXPECT_EQ(a.doorFlag, 5);
  EXPECT_EQ(b.doorFlag, 5);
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
  for (const auto &c : cases) EXPECT_EQ(call("objx", "getParam", {c.key, c.what}), c.want) << c.key << " " << c.what;
  const struct {
    s32 id, cls;
  } classes[] = {{0x10001, 0}, {0x10007, 0}, {0x10008, -1}, {0x1002B, 6}, {0x14002, 7}, {0x14005, 9}, {0x14004, -1}};
  for (const auto &c : classes) {
    p.source = c.id;
    EXPECT_EQ(call("objx", "getParam", {kAbsent, 9}), c.cls) << std::hex << c.id;
  }
  gameWork.resume = 1;
  EXPECT_EQ(call("objx", "getParam", {kAbsent, 7}), -2);
}

// A key that names no record changes no table; a wrong count takes the
// error jump.
TEST_F(ObjxNatives, AnUnknownKeyChangesNothingAndAWrongCountJumps) {
  record(2, 20, UWAMONO_MAP_OBJECT);
  record(3, 21, UWAMONO_CHARACTER);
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
  std::vector<UwamonoRecord> snapshot(uwamonoRecords, uwamonoRecords + UWAMONO_RECORDS);
  for (const auto &c : calls) {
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
  r.actor = ZorvActorAlloc();
  call("uwamono", "setCollisionSize", {20, 100, 180, 60});
  EXPECT_FLOAT_EQ(r.collisionSize.x, 0.5f);
  EXPECT_FLOAT_EQ(r.collisionSize.y, 1.8f);
  EXPECT_FLOAT_EQ(r.collisionSize.z, 0.3f);
  EXPECT_FLOAT_EQ(r.actor->bodySize, 0.5f);
  call("uwamono", "setCollisionScale", {20, 200, kAbsent, 50});
  EXPECT_FLOAT_EQ(r.collisionSize.x, 1.0f);
  EXPECT_FLOAT_EQ(r.collisionSize.y, 1.8f) << "omitted: kept";
  EXPECT_FLOAT_EQ(r.collisionSize.z, 0.15f);
  EXPECT_FLOAT_EQ(r.actor->bodySize, 1.0f);
  UwamonoRecord &crate = record(4, 40, UWAMONO_MAP_OBJECT);
  crate.kind = 1;
  UwamonoRecord &hidden = record(5, 41, UWAMONO_MAP_OBJECT);
  hidden.flags = 0x2;
  call("uwamono", "setKowaremonoAll", {40, 2, 0x1003400A, 3, kAbsent, 41, 8, -1, 0, 50, 0, 11110000});
  EXPECT_EQ(crate.cellMask, 0xF0u) << "decimal digits as bits";
  EXPECT_EQ(crate.popRecord, 5);
  EXPECT_EQ(crate.revealRecord, -1);
  EXPECT_FLOAT_EQ(crate.markerOffset.y, 0.5f);
  EXPECT_TRUE(hidden.flags & UWAMONO_DORMANT) << "the pop record waits";
  EXPECT_FALSE(hidden.flags & 0x2);
}

}  // namespace
