// The "enepc" natives called from scripts: the scripted encounter.
#include "game2/field/enepc_natives.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game2/field/enemy.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "game2/script/sb_thread.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "game2/field/enepc_fixture.h"

namespace {

// The fixture starts with battleObject 7 and monsterSet 5, so the -1 and the 0 expected here must
// have been written by the call. A key without an object is no error: the battle goes ahead and no
// jump is asked for.
TEST_F(EnepcNatives, EncountWithAKeyNoObjectHasRequestsABattleWithoutAnEnemy) {
  const SbThread &t = encount({999, 0x220});
  EXPECT_EQ(gameWork.battleRequest, 0);
  EXPECT_EQ(gameWork.battleObject, -1);
  EXPECT_EQ(gameWork.battleFlags, 0x220u);
  EXPECT_EQ(gameWork.monsterSet, 0);
  EXPECT_EQ(gameWork.battleSeen & 1u, 1u);
  EXPECT_EQ(t.pendingKey, 0);
}

TEST_F(EnepcNatives, EncountOtherThanTwoArgumentsRequestsNothingAndAsksForTheBadArgumentsJump) {
  // One argument too few and one too many. The count is checked before anything is stored, so the
  // fixture's -1 and 7 must survive.
  for (const std::vector<s32> &args : {std::vector<s32>{999}, std::vector<s32>{999, 0, 1}}) {
    SetUp();
    const SbThread &t = encount(args);
    EXPECT_EQ(gameWork.battleRequest, -1) << args.size();
    EXPECT_EQ(gameWork.battleObject, 7) << args.size();
    EXPECT_EQ(gameWork.battleSeen, 0u) << args.size();
    EXPECT_EQ(t.pendingKey, SB_KEY_BAD_ARGUMENTS) << args.size();
  }
}

// The key does find a record, so this is not the case of a battle without an enemy. With no AI
// state to take the battle from, the request is dropped and both fields keep their starting
// values.
TEST_F(EnepcNatives, EncountWithTheKeyOfARecordWithoutAnAiSlotStartsNothing) {
  uwamonoRecords[3].state = UWAMONO_CHARACTER;
  uwamonoRecords[3].key = 42;
  encount({42, 0});
  EXPECT_EQ(gameWork.battleRequest, -1);
  EXPECT_EQ(gameWork.battleObject, 7);
}

TEST_F(EnepcNatives, EncountWithAnEnemysKeyRequestsItsBattleWithTheValueAsSide) {
  uwamonoRecords[3].state = UWAMONO_CHARACTER;
  uwamonoRecords[3].key = 42;
  uwamonoRecords[3].aiState = uwamono_take_state(3);
  ASSERT_NE(uwamonoRecords[3].aiState, nullptr);
  // Emptied first, so that 9 is the one entry filled and the monster set can come from nowhere
  // else.
  for (s16 &id : uwamonoRecords[3].aiState->battleGroup) id = -1;
  uwamonoRecords[3].aiState->battleGroup[0] = 9;
  encount({42, 0x10003});
  EXPECT_EQ(gameWork.battleRequest, 3);
  EXPECT_EQ(gameWork.battleObject, 3);
  EXPECT_EQ(gameWork.monsterSet, 9);
}

// Route points as a script variable: x, y, z in centi-units a point.
std::vector<std::pair<int, s32>> route_var(int at, const std::vector<std::array<s32, 3>> &points) {
  std::vector<std::pair<int, s32>> g;
  // Three globals a point: with `at` 10, the z of point 1 is global 10 + 3 + 2 = 15. A value of
  // 300 there is read as 3.0.
  for (size_t i = 0; i < points.size(); ++i)
    for (int k = 0; k < 3; ++k) g.push_back({at + 3 * (int)i + k, points[i][k]});
  return g;
}

// Set 0 is asked for while no parameter table is loaded. That part is passed over, but the route
// and the nodes, which come from the script's own globals, are still stored.
TEST_F(EnepcNatives, SetParamsWithoutATableStillSetsTheRouteAndTheHomingNodes) {
  EnepcRecord &e = character(3, 42);
  e.algorithm = 8;
  auto g = route_var(10, {{100, 0, 200}, {300, 50, 400}});
  // A homing node takes four globals: x, y, z and a link word. Node 1 starts at global 24 with x
  // 100, read as 1.0, and its link word 0 names node 0.
  for (auto w : std::vector<std::pair<int, s32>>{{20, 0}, {21, 0}, {22, 0}, {23, 0xFFFF}, {24, 100}, {25, 0},
                                                  {26, 100}, {27, 0}})
    g.push_back(w);
  EXPECT_EQ(call("setParams", {42, ABSENT, 0, 10, 2, 20, 2}, g), 1);
  ASSERT_EQ(e.authoredCount, 2);
  EXPECT_EQ(e.authoredRoute[1].x, 3.0f);
  EXPECT_EQ(e.authoredRoute[1].y, 0.5f);
  EXPECT_EQ(e.authoredRoute[1].z, 4.0f);
  EXPECT_EQ(e.routeCount, 2) << "copied into the working route";
  EXPECT_EQ(e.route[0].z, 2.0f);
  EXPECT_EQ(e.uniqueMotions[1][3], -1);
  ASSERT_EQ(e.nodeCount, 2);
  EXPECT_EQ(e.homingNodes[1].x, 1.0f);
  EXPECT_EQ(e.linkCounts[0], 1);
  EXPECT_EQ(e.homingLinks[1][0], 0);
}

// Algorithm 9 is a request to mirror the route and does not stay: the way back is written out and
// the algorithm becomes 8. The two ends are not repeated, so four points give 2 * 4 - 2 = 6,
// walked as 0 1 2 3 2 1.
TEST_F(EnepcNatives, AMirroredRouteOfFourPointsWalksThereAndBack) {
  EnepcRecord &e = character(3, 42);
  e.algorithm = 9;
  call("setParams", {42, ABSENT, ABSENT, 10, 4, ABSENT, ABSENT},
       route_var(10, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}}));
  ASSERT_EQ(e.authoredCount, 6);
  const f32 want[6] = {0, 1, 2, 3, 2, 1};
  for (s32 i = 0; i < 6; ++i) EXPECT_EQ(e.authoredRoute[i].x, want[i]) << i;
  EXPECT_EQ(e.algorithm, 8);
  EXPECT_EQ(e.routeCount, 6);
}

// 300 points from global 10 on take 900 globals and still fit in the 1200 the fixture's script
// has. The counts are therefore cut by the size of the record's tables, not by the end of the
// script's data.
TEST_F(EnepcNatives, CountsBeyondTheTablesAreClampedToThem) {
  EnepcRecord &e = character(3, 42);
  e.algorithm = 8;
  zt::StderrCapture err;
  call("setParams", {42, ABSENT, ABSENT, 10, 300, 10, 70});
  EXPECT_EQ(e.authoredCount, ENEPC_ROUTE_POINTS);
  EXPECT_EQ(e.nodeCount, ENEPC_HOMING_NODES);
  e.algorithm = 9;
  call("setParams", {42, ABSENT, ABSENT, 10, 300, ABSENT, ABSENT});
  EXPECT_LE(e.authoredCount, ENEPC_ROUTE_POINTS);
  // A mirrored route of n points needs 2n - 2 places. Of the 300 points 129 are kept, since 2 *
  // 129 - 2 is exactly the 256 the table holds.
  EXPECT_EQ(e.authoredCount, 2 * (ENEPC_ROUTE_POINTS / 2 + 1) - 2);
  const std::string log = err.take();
  EXPECT_NE(log.find("a route of 300 points for object 3: 256 kept"), std::string::npos) << log;
}

// Nineteen arguments store the values and initialise the enemy again; a twentieth stores them just
// the same but leaves the running state and its counter alone.
TEST_F(EnepcNatives, SetParamsAllReinitialisesUnlessTheLastArgumentIsThere) {
  for (bool keep : {false, true}) {
    SetUp();
    EnepcRecord &e = character(3, 42);
    e.algorithm = 8;
    e.state = ENEPC_ROUTE;
    e.stateCounter = 5;
    // height 180, radius 40, roam, give-up, walk 3000 (0.03 a frame), chase,
    // sight 9000 (90 degrees), range, hearing, pause 30 x 3, threat, individual 1.
    std::vector<s32> args = {42, 180, 40, ABSENT, ABSENT, 3000, ABSENT, 9000, 500, ABSENT,
                             30, 3,  ABSENT, ABSENT, 1, ABSENT, ABSENT, ABSENT, ABSENT};
    // Its presence is what counts, so even a 0 keeps the state.
    if (keep) args.push_back(0);  // its value is not read
    EXPECT_EQ(call("setParamsAll", args), 1);
    EXPECT_FLOAT_EQ(uwamonoRecords[3].collisionSize.y, 1.8f);
    EXPECT_FLOAT_EQ(uwamonoRecords[3].collisionSize.x, 0.4f);
    EXPECT_FLOAT_EQ(e.walkSpeed, 0.03f);
    // Angles come in hundredths of a degree: 9000 is 90 degrees, half of pi.
    EXPECT_FLOAT_EQ(e.sightAngle, 3.1415927f / 2);
    EXPECT_FLOAT_EQ(e.sightRange, 5.0f);
    EXPECT_EQ(e.pauseFrames, 30);
    EXPECT_TRUE(e.flags & ENEPC_INDIVIDUAL);
    EXPECT_EQ(e.state, keep ? ENEPC_ROUTE : ENEPC_PAUSE) << keep;
    EXPECT_EQ(e.stateCounter, keep ? 5 : 0) << keep;
  }
}

TEST_F(EnepcNatives, SetParamsTakesASetOfTheLoadedTable) {
  EnepcRecord &e = character(3, 42);
  e.algorithm = 8;
  e.flags = ENEPC_INDIVIDUAL;
  e.walkSpeed = 0.5f;
  // The 20 spare bytes do not make a third set, so the count is rounded down to 2 and index 2 must
  // be refused.
  std::string file(2 * ENEPC_PARAM_SET_BYTES + 20, '\0');  // two sets and a part
  // memcpy, because the bytes of a string may not be read or written through a pointer to float or
  // short.
  auto put_f = [&](size_t at, float v) { memcpy(&file[at], &v, 4); };
  auto put_h = [&](size_t at, int16_t v) { memcpy(&file[at], &v, 2); };
  const size_t one = ENEPC_PARAM_SET_BYTES;
  // -1 in a field keeps the enemy's present value. The nine floats start that way, and then the
  // walk speed and sight angle are given real values.
  for (int k = 0; k < 9; ++k) put_f(one + 4 * k, -1.0f);
  put_f(one + 16, 0.07f);  // walk speed
  put_f(one + 24, 45.0f);  // sight angle
  put_h(one + 40, 12);
  put_h(one + 42, -1);
  put_h(one + 44, -1);
  put_h(one + 46, 9);  // a threat count above 7
  // The table points into a local string, which must outlive the calls below.
  enepcParamSets = file.data();
  enepcParamSetBytes = (u32)file.size();
  EXPECT_EQ(enepc_param_set_count(enepcParamSetBytes), 2);
  call("setParams", {42, ABSENT, 2, ABSENT, ABSENT, ABSENT, ABSENT});
  EXPECT_EQ(e.walkSpeed, 0.5f) << "set 2 is only part of a record: nothing stored";
  call("setParams", {42, ABSENT, 1, ABSENT, ABSENT, ABSENT, ABSENT});
  EXPECT_FLOAT_EQ(e.walkSpeed, 0.07f);
  EXPECT_FLOAT_EQ(e.sightAngle, 3.1415927f / 4);
  EXPECT_EQ(e.pauseFrames, 12);
  EXPECT_EQ(e.threatCount, 7) << "initialised: the count lowered";
  // Set at the start of the test and cleared by taking a set from the table; setParamsAll is the
  // call that can set it.
  EXPECT_FALSE(e.flags & ENEPC_INDIVIDUAL);
  EXPECT_EQ(e.state, ENEPC_PAUSE);
  EXPECT_EQ(uwamonoRecords[3].collisionSize.x, 0.0f) << "-1 keeps";
  // The string is about to be destroyed, so the global pointer and its size are cleared together.
  enepcParamSets = nullptr;
  enepcParamSetBytes = 0;
}

// Entry 7 is the one place with a reach of 0, which means free. Slot 3 is itself in use and may
// still be overwritten while entry 7 is free, but not once the whole table is taken. Slot 9 is
// refused even so.
TEST_F(EnepcNatives, LookAtSlotsFillOnlyWhileAReachEntryIsFree) {
  character(3, 42);
  for (f32 &r : enepcLookAtReachTable) r = 1.0f;
  enepcLookAtReachTable[7] = 0.0f;
  const struct {
    s32 slot;
    bool free_left;
    bool stored;
  } cases[] = {{3, true, true}, {8, true, true}, {9, true, false}, {-1, true, false}, {3, false, false}};
  for (const auto &c : cases) {
    // Cleared for each case, since slot 3 comes up twice and would otherwise still show the point
    // stored the first time. A slot outside the table clears entry 0 instead.
    enepcLookAtPointTable[c.slot < 0 || c.slot > 9 ? 0 : c.slot] = ZglVector{};
    enepcLookAtReachTable[7] = c.free_left ? 0.0f : 1.0f;
    const f32 before = c.slot >= 0 && c.slot < 10 ? enepcLookAtReachTable[c.slot] : 0.0f;
    call("lookat", {42, 150, 0, -250, c.slot, 200});
    // Slot -1 has no entry of its own to compare, so entry 0 is checked for a stray write.
    if (c.slot < 0 || c.slot >= 10) {
      EXPECT_EQ(enepcLookAtPointTable[0].x, 0.0f) << c.slot;
      continue;
    }
    EXPECT_EQ(enepcLookAtPointTable[c.slot].x, c.stored ? 1.5f : 0.0f) << c.slot << " " << c.free_left;
    EXPECT_EQ(enepcLookAtReachTable[c.slot], c.stored ? 2.0f : before) << c.slot;
  }
}

// The number of values given decides the meaning: one is the key of an object to look at, three
// are a point in hundredths, none releases the wish.
TEST_F(EnepcNatives, LookAtWithoutASlotSetsOrReleasesTheScriptsWish) {
  EnepcRecord &e = character(3, 42);
  character(5, 43);
  call("lookat", {42, 43, ABSENT, ABSENT});
  // The record's index 5 is stored, not the key 43 the script passed.
  EXPECT_EQ(e.lookAtTarget, 5);
  EXPECT_EQ(e.lookAtPriority, ENEPC_LOOK_SCRIPT);
  call("lookat", {42, 100, 200, 300});
  // A point replaces the object, so the target goes back to -1.
  EXPECT_EQ(e.lookAtTarget, -1);
  EXPECT_EQ(e.lookAtPoint.z, 3.0f);
  call("lookat", {42, ABSENT, ABSENT, ABSENT});
  EXPECT_EQ(e.lookAtPriority, ENEPC_LOOK_NONE);
  uwamonoRecords[3].state = UWAMONO_MAP_OBJECT;
  EXPECT_EQ(call("lookat", {42, 100, 200, 300}), 0) << "not a character";
}

TEST_F(EnepcNatives, GroupsMotionsAndTogetherListsAreStoredWithinTheirTables) {
  EnepcRecord &e = character(3, 42);
  EnepcRecord &f = character(5, 43);
  // The absent argument leaves its place at -1 and does not pull the 7 forward. Places beyond the
  // arguments are set to -1 too.
  call("setGroup", {42, 5, ABSENT, 7});
  const s16 want[ENEPC_BATTLE_GROUP] = {5, -1, 7, -1, -1, -1, -1, -1};
  for (s32 i = 0; i < ENEPC_BATTLE_GROUP; ++i) EXPECT_EQ(e.battleGroup[i], want[i]) << i;
  call("defaultMotion", {42, 15, 203});
  EXPECT_EQ(e.defaultMotions[15], 203);
  // The row has 16 entries, so 15 is the last valid one. 16 and -1 must store nothing, neither in
  // this row nor in the neighbouring record.
  call("defaultMotion", {42, 16, 999});
  call("defaultMotion", {42, -1, 999});
  for (s32 m : e.defaultMotions) EXPECT_NE(m, 999);
  EXPECT_EQ(f.defaultMotions[0], 0) << "the neighbour's row untouched";
  call("setTogether", {42, 43, 777});
  // Both characters receive the same list. It begins with the caller and holds record indexes, so
  // keys 42 and 43 appear as 3 and 5.
  for (EnepcRecord *r : {&e, &f}) {
    EXPECT_EQ(r->together[0], 3);
    EXPECT_EQ(r->together[1], 5);
    EXPECT_EQ(r->together[2], -1) << "a key naming nothing";
    EXPECT_EQ(r->together[3], -1);
  }
  call("setSE", {42, 11, 12, 13});
  EXPECT_EQ(e.voices[2], 13);
  call("setBattle", {42, 0x10020});
  EXPECT_EQ(e.battleFlags, 0x10020);
}

// Home is set to the spot where the character stands and the state returns to the pause, so a
// chase under way is abandoned. The third value is the stop radius in hundredths; without it the
// radius is 1000, which leaves the enemy practically unbound.
TEST_F(EnepcNatives, AlgorithmStartsAfreshAroundWhereItStands) {
  EnepcRecord &e = character(3, 42);
  uwamonoRecords[3].position = {2, 0, 5, 1};
  uwamonoRecords[3].source = 0x18001;
  e.pauseFrames = 10;
  e.state = ENEPC_CHASE;
  call("Algorithm", {42, 1, 350});
  EXPECT_EQ(e.algorithm, 1);
  EXPECT_EQ(e.home.z, 5.0f);
  EXPECT_FLOAT_EQ(e.stopRadius, 3.5f);
  EXPECT_EQ(e.state, ENEPC_PAUSE);
  EXPECT_TRUE(e.flags & ENEPC_ENEMY);
  call("Algorithm", {42, 8, ABSENT});
  EXPECT_EQ(e.stopRadius, 1000.0f);
}

TEST_F(EnepcNatives, ResigneSendsOnlyAChaserHome) {
  EnepcRecord &e = character(3, 42);
  e.algorithm = 8;
  e.threatFrames = 10;
  for (u8 state : {ENEPC_PAUSE, ENEPC_CHASE}) {
    e.state = state;
    // Set again on each pass, because resigning from a chase changes it to 1.
    e.algorithm = 8;
    call("Resigne", {42});
    EXPECT_EQ(e.state, state == ENEPC_CHASE ? ENEPC_THREAT : ENEPC_PAUSE) << (int)state;
    EXPECT_EQ(e.algorithm, state == ENEPC_CHASE ? 1 : 8) << "no homing nodes: it roams";
  }
}

TEST_F(EnepcNatives, ReadyEnepcDataTriesAFrameATimeThenGivesUp) {
  zt::StderrCapture err;
  // The id names no file: every try fails.
  EXPECT_EQ(call("readyEnepcData", {0x80099}, {}, ENEPC_READY_TRIES - 1), 99) << "still trying";
  // The same thread is run once more. Going through call() again would set up a new thread and
  // start the tries from the beginning.
  sbRun(&sbThreadTableGet()[0]);
  EXPECT_EQ(*image->global(0), 0);
  EXPECT_EQ(enepcParamSets, nullptr);
  EXPECT_NE(err.take().find("did not load in 120 tries"), std::string::npos);
}

TEST_F(EnepcNatives, WrongArgumentCountsAskForTheBadArgumentsJump) {
  character(3, 42);
  const struct {
    const char *name;
    size_t count;
  } cases[] = {{"setParams", 6}, {"setParamsAll", 14}, {"Extra", 1},     {"motion", 5},
               {"ExMotion", 3},  {"motionFace", 2},    {"lookat", 3},    {"Resigne", 2},
               {"setGroup", 1},  {"setBattle", 1},     {"setSE", 3},     {"defaultMotion", 2},
               {"setTogether", 1}, {"Algorithm", 2},   {"readyEnepcData", 2}, {"enableDrawFlags", 1},
               {"disableDrawFlags", 1}};
  for (const auto &c : cases) {
    SetUp();
    character(3, 42);
    // The key is valid and the other arguments are plain ones, so the count is the thing being
    // refused.
    std::vector<s32> args(c.count, 1);
    if (!args.empty()) args[0] = 42;
    call(c.name, args);
    EXPECT_EQ(sbThreadTableGet()[0].pendingKey, SB_KEY_BAD_ARGUMENTS) << c.name;
  }
}

// With two arguments the key picks the record. With a third, a state, the flags go to the
// characters in that state, so a call with key 42 also reaches record 5 and one with key 43 clears
// record 3.
TEST_F(EnepcNatives, DrawFlagsGoToTheRecordOrToEveryCharacterOfAState) {
  character(3, 42);
  character(5, 43);
  call("enableDrawFlags", {42, 0x30});
  EXPECT_EQ(uwamonoRecords[3].actor->drawFlags & 0x30, 0x30u);
  EXPECT_EQ(uwamonoRecords[5].actor->drawFlags & 0x30, 0u);
  call("enableDrawFlags", {42, 0x100, UWAMONO_CHARACTER});
  EXPECT_TRUE(uwamonoRecords[5].actor->drawFlags & 0x100);
  // Clears 0x10 from the first call and 0x100 from the second in one go.
  call("disableDrawFlags", {43, 0x110, UWAMONO_CHARACTER});
  EXPECT_EQ(uwamonoRecords[3].actor->drawFlags & 0x110, 0u);
  call("enableDrawFlags", {43, 0x8, UWAMONO_MAP_OBJECT});
  EXPECT_FALSE(uwamonoRecords[3].actor->drawFlags & 0x8) << "only states 1 and 4";
}

}  // namespace
