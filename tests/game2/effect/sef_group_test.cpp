// Effect groups, the gates with the battle units' lights, and the handles of
// loaded effect files.
#include "game2/effect/sef_group.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game2/battle/unit.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/effect_rig.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_light.h"
#include "game2/motion/zorv_actor.h"

namespace {

// Every record taken in this file shares this one table; the tests set keys, flags and attachments
// on the records and never run its lines.
const u8 kTable[10] = {};
// The last three hex digits are the sub-number and the digits before them the file number:
// 0x12C011 is file 300, number 17, and 0x12C021 is file 300, number 33.
constexpr s32 GROUP_KEY = 0x12C011, OTHER_KEY = 0x12C021;

// The effect records and the group table are globals that outlive a test, so each test starts from
// zeroed ones. That is why the tests can name exact entry indices, such as 0 for the first group
// registered.
class Groups : public testing::Test {
 protected:
  void SetUp() override {
    memset(pcSefScheduler, 0, sizeof pcSefScheduler);
    memset(sefGroupTable, 0, sizeof sefGroupTable);
    sefEffectRecordHead = 0;
  }
  // The records hold raw pointers to actors on a test's stack, so they are cleared before the next
  // test could follow one.
  void TearDown() override { memset(pcSefScheduler, 0, sizeof pcSefScheduler); }
  // Takes a free record and fills in just the fields the group and gate code is tested on. The
  // attachment is stored as a pointer, so the caller's actor must outlive the record's use.
  static EffectScheduler &take(s32 key, s32 group, void *attachment, u32 flags = 0) {
    const s32 i = sefAllocScheduler(kTable);
    EXPECT_GE(i, 0);
    // EXPECT_GE reports a failed allocation but lets the function go on, so a negative index is
    // turned into 0 to keep the access inside the array.
    EffectScheduler &r = pcSefScheduler[i < 0 ? 0 : i];
    r.key = key;
    r.groupKey = (u16)group;
    r.attachment = attachment;
    r.flags = flags;
    return r;
  }
  // Builds an actor that is zero except for its position, with w = 1 as for a point. It returns a
  // copy, so callers keep it in a variable before handing its address to take().
  static ZorvActor at(f32 x, f32 y, f32 z) {
    ZorvActor a;
    memset(&a, 0, sizeof a);
    a.position[0] = x, a.position[1] = y, a.position[2] = z, a.position[3] = 1.0f;
    return a;
  }
};

// Only a and b may count: x is (2 + 4) / 2 = 3, y is (0 + 6) / 2 = 3 and z is (4 + 8) / 2 = 6.
// Counting a twice would give x = 8 / 3, and counting the leader would give 106 / 3, so each
// mistake shows in the numbers.
TEST_F(Groups, TheCentreIsTheMeanOfTheMembersDistinctAttachments) {
  ZorvActor a = at(2, 0, 4), b = at(4, 6, 8), leader = at(100, 100, 100), far = at(-50, 0, 0);
  take(GROUP_KEY, 7, &a);
  take(GROUP_KEY, 7, &b);
  take(GROUP_KEY, 7, &a);  // the same object once
  take(GROUP_KEY, 7, &leader, SEF_FLAG_LEADER);
  take(GROUP_KEY, 8, &far);   // another frame
  take(OTHER_KEY, 7, &far);   // another key
  // The centre is worked out from the records present at this call, so the members must be taken
  // first.
  const s32 i = sefRegisterGroupCenter(GROUP_KEY, 7);
  ASSERT_EQ(i, 0);
  f32 c[4];
  sefGetGroupCenter(c, GROUP_KEY, 7);
  EXPECT_FLOAT_EQ(c[0], 3.0f);
  EXPECT_FLOAT_EQ(c[1], 3.0f);
  EXPECT_FLOAT_EQ(c[2], 6.0f);
  EXPECT_FLOAT_EQ(c[3], 1.0f);
  EXPECT_EQ(sefGroupTable[0].timer, SEF_GROUP_FRAMES);
  EXPECT_EQ(sefRegisterGroupCenter(GROUP_KEY, 7), 0) << "the same group keeps its entry";
  // One object is its own centre; none gives the origin.
  ZorvActor only = at(5, 5, 5);
  take(GROUP_KEY, 9, &only);
  EXPECT_EQ(sefRegisterGroupCenter(GROUP_KEY, 9), 1);
  sefGetGroupCenter(c, GROUP_KEY, 9);
  EXPECT_FLOAT_EQ(c[0], 5.0f);
  // No record has this key and frame, yet the group still gets an entry of its own, with the
  // origin as its centre.
  EXPECT_EQ(sefRegisterGroupCenter(OTHER_KEY, 3), 2);
  sefGetGroupCenter(c, OTHER_KEY, 3);
  EXPECT_EQ(c[0], 0.0f);
  EXPECT_EQ(c[3], 1.0f);
}

TEST_F(Groups, AGroupIsFoundUntilItsEntryIsReused) {
  ASSERT_EQ(sefRegisterGroupCenter(GROUP_KEY, 1), 0);
  // The group has no members, so its centre would be the origin; 42 marks this very entry and
  // shows later whether the lookup still reads it.
  sefGroupTable[0].centre[0] = 42.0f;
  // The five ticks beyond the full time show that the timer stops at 0 and does not go negative.
  for (s32 t = 0; t < SEF_GROUP_FRAMES + 5; ++t) sefTickGroupTimers();
  EXPECT_EQ(sefGroupTable[0].timer, 0);
  f32 c[4];
  sefGetGroupCenter(c, GROUP_KEY, 1);
  EXPECT_EQ(c[0], 42.0f) << "still found after its ten seconds";
  // A timer at 0 makes an entry available without erasing it. Registering another group overwrites
  // it, and from then on the old group's lookup falls back to the origin with w = 1.
  ASSERT_EQ(sefRegisterGroupCenter(OTHER_KEY, 2), 0) << "its entry is free again";
  sefGetGroupCenter(c, GROUP_KEY, 1);
  EXPECT_EQ(c[0], 0.0f);
  EXPECT_EQ(c[3], 1.0f);
  // Eight live groups fill the table.
  for (s32 g = 3; g < 3 + SEF_GROUPS - 1; ++g) EXPECT_LT(sefRegisterGroupCenter(GROUP_KEY, g), SEF_GROUPS);
  // Entry 0 went to the group above and the loop filled the other seven, all with running timers.
  // A full table answers SEF_GROUPS, one past the last valid index, so a caller must check the
  // result before indexing with it.
  EXPECT_EQ(sefRegisterGroupCenter(GROUP_KEY, 99), SEF_GROUPS);
  sefGetGroupCenter(c, GROUP_KEY, 99);
  EXPECT_EQ(c[3], 1.0f);
}

// Battle units whose actors a test owns.
struct FakeUnit {
  ZorvActor actor;
};
// The unit table holds FakeUnit addresses cast to BattleUnit pointers. This undoes the cast, and
// it must be bound before a gate call, since the pointers do not lead to real battle units.
ZorvActor *actor_of(BattleUnit *u) { return &reinterpret_cast<FakeUnit *>(u)->actor; }

// Adds one party unit and one enemy to the cleared records, with light values that tell where each
// vector came from: x is 1 for the active set, 2 for the default set, 9 for untouched and 0 for
// cleared.
class Gates : public Groups {
 protected:
  void SetUp() override {
    Groups::SetUp();
    sef_gate_unit_actor_bind(actor_of);
    memset(unitTbl, 0, sizeof unitTbl);
    unitTbl[0] = reinterpret_cast<BattleUnit *>(&party);
    // The enemy sits at index 3 although there is only one party unit, so the gate code has to
    // reach both places with counts of 1 and 1.
    unitTbl[3] = reinterpret_cast<BattleUnit *>(&enemy);
    unitPlNum = 1;
    unitEnNum = 1;
    // y carries the vector's index, so a vector copied to the wrong place can be told from a right
    // one.
    for (s32 i = 0; i < 24; ++i) {
      sefActiveLightSet.v[i] = {1.0f, (f32)i, 0.0f, 1.0f};
      sefDefaultLightSet.v[i] = {2.0f, (f32)i, 0.0f, 1.0f};
    }
    for (FakeUnit *u : {&party, &enemy}) {
      // The memset comes before the nines are written; the other way round it would wipe them.
      memset(u, 0, sizeof *u);
      for (ZglVector &v : u->actor.lightSet.v) v = {9.0f, 9.0f, 9.0f, 9.0f};
    }
    sefGateOwnerZeroFlag = 0;
  }
  void TearDown() override {
    // The units are members of the fixture and go away with it, so the binding, the table and the
    // counts are all reset here.
    sef_gate_unit_actor_bind(nullptr);
    memset(unitTbl, 0, sizeof unitTbl);
    unitPlNum = unitEnNum = 0;
    Groups::TearDown();
  }
  FakeUnit party, enemy;
};

TEST_F(Gates, TheGateShowsOrHidesPe350AndSetsTheUnitLights) {
  EffectScheduler &gate = take(effect_key_of(0, SEF_GATE_FILE, 3), 0, nullptr);
  EffectScheduler &other = take(effect_key_of(0, 351, 3), 0, nullptr);
  EffectScheduler &ce = take(effect_key_of(1, SEF_GATE_FILE, 3), 0, nullptr);
  // take() leaves visible at 0, so it is raised first; otherwise the hidden gate would prove
  // nothing.
  gate.visible = other.visible = ce.visible = 1;

  sefSetGateForId(0, 56);
  EXPECT_EQ(gate.visible, 0);
  EXPECT_TRUE(gate.flags & SEF_FLAG_DISABLED);
  EXPECT_EQ(other.visible, 1);
  EXPECT_EQ(ce.visible, 1) << "another prefix";
  EXPECT_FALSE(other.flags & SEF_FLAG_DISABLED);
  EXPECT_EQ(sefGateOwnerZeroFlag, 2) << "set on closing, raised by the cleared blocks";
  for (FakeUnit *u : {&party, &enemy}) {
    const ZglVector *v = u->actor.lightSet.v;
    EXPECT_TRUE(u->actor.drawFlags & ZORV_DRAW_LIGHT_SET);
    // Closing copies the default set and then zeroes vectors 0 to 2 and 7 to 9. The copy covers 15
    // of the 24 vectors, so index 14 is the last with x = 2 and index 15 still has its 9.
    for (s32 k : {0, 1, 2, 7, 8, 9}) EXPECT_EQ(v[k].x, 0.0f) << k;
    for (s32 k : {3, 6, 10, 14}) EXPECT_EQ(v[k].x, 2.0f) << "the default set's " << k;
    EXPECT_EQ(v[15].x, 9.0f) << "past the 15 copied";
  }

  sefSetGateForId(1, 57);
  EXPECT_EQ(gate.visible, 1);
  EXPECT_FALSE(gate.flags & SEF_FLAG_DISABLED);
  EXPECT_EQ(sefGateOwnerZeroFlag, 0);
  for (FakeUnit *u : {&party, &enemy}) {
    // Opening drops the draw flag and also writes the active set into the units, up to index 14,
    // so the default set's values do not stay behind.
    EXPECT_FALSE(u->actor.drawFlags & ZORV_DRAW_LIGHT_SET);
    EXPECT_EQ(u->actor.lightSet.v[0].x, 1.0f) << "the active set";
    EXPECT_EQ(u->actor.lightSet.v[14].y, 14.0f);
  }
}

TEST_F(Gates, OnlyTheGateIdsCloseThroughTheIdCallAndIdZeroLeavesTheLights) {
  EffectScheduler &gate = take(effect_key_of(0, SEF_GATE_FILE, 1), 0, nullptr);
  gate.visible = 1;
  // hidden tells whether the gate record is put out of sight, lights whether the units take the
  // default set. The same id 54 does nothing through sefSetGateForId but closes the gate through
  // sefSetGateDefault.
  const struct {
    void (*call)(s32, s32);
    s32 id;
    bool hidden, lights;
  } cases[] = {
      {sefSetGateForId, 54, false, false}, {sefSetGateForId, 2, false, false}, {sefSetGateForId, 55, true, true},
      {sefSetGateDefault, 54, true, true}, {sefSetGateDefault, 0, true, false},
  };
  for (const auto &c : cases) {
    // Each case needs fresh units and records, because a light set or flag left by the case before
    // would count as this one's result.
    SetUp();
    EffectScheduler &g = take(effect_key_of(0, SEF_GATE_FILE, 1), 0, nullptr);
    g.visible = 1;
    c.call(0, c.id);
    EXPECT_EQ(g.visible, c.hidden ? 0 : 1) << c.id;
    EXPECT_EQ((party.actor.drawFlags & ZORV_DRAW_LIGHT_SET) != 0, c.lights) << c.id;
    // Vector 3 is checked because closing may zero vectors 0 to 2; index 3 keeps the default set's
    // 2.
    EXPECT_EQ(party.actor.lightSet.v[3].x, c.lights ? 2.0f : 9.0f) << c.id;
  }
}

// With 0 as the last argument, vectors 0 and 7 keep the default set's x = 2, where the closing
// through sefSetGateForId leaves 0. The draw flag is raised either way.
TEST_F(Gates, ClosingWithoutClearKeepsTheUnitsLightVectors) {
  sefUpdateGroupGate(0, 5, 0);
  EXPECT_EQ(party.actor.lightSet.v[0].x, 2.0f);
  EXPECT_EQ(party.actor.lightSet.v[7].x, 2.0f);
  EXPECT_TRUE(party.actor.drawFlags & ZORV_DRAW_LIGHT_SET);
}

class Handles : public zt::EffectLoads {
 protected:
  void SetUp() override {
    zt::EffectLoads::SetUp();
    memset(sefHandleSlots, 0, sizeof sefHandleSlots);
  }
  void TearDown() override {
    memset(sefHandleSlots, 0, sizeof sefHandleSlots);
    zt::EffectLoads::TearDown();
  }
  // A key of 0 marks an empty slot. The keys come back in slot order, so comparing them with a
  // list checks the order of registration too.
  std::vector<s32> keys() const {
    std::vector<s32> k;
    for (const SefHandleSlot &s : sefHandleSlots)
      if (s.key) k.push_back(s.key);
    return k;
  }
};

TEST_F(Handles, AKeyIsRegisteredOnceAndImageKeysArePruned) {
  static u8 data;
  const s32 image = effect_key_of(1, 310, 0), single = effect_key_of(0, 12, 3);
  sefRegisterHandle(single, &data);
  sefRegisterHandle(image, nullptr);
  // The second registration brings a null pointer, so it would show if it replaced the stored
  // address of data.
  sefRegisterHandle(single, nullptr);
  ASSERT_EQ(keys(), (std::vector<s32>{single, image}));
  EXPECT_EQ(sefHandleSlots[0].fileData, &data) << "the first registration stays";
  sefPruneHandleSlots();
  EXPECT_EQ(keys(), (std::vector<s32>{single}));
  // One key is left after the pruning, and these are all different, so the table overflows and the
  // extra keys are dropped.
  for (s32 i = 0; i < SEF_HANDLE_SLOTS + 3; ++i) sefRegisterHandle(effect_key_of(2, 1, i + 1), nullptr);
  EXPECT_EQ(keys().size(), (size_t)SEF_HANDLE_SLOTS) << "a full table keeps nothing more";
}

TEST_F(Handles, AResetRecordsTheLoadedPacksFirstThenTheFiles) {
  // Rows as the loads leave them: five single files, three packs.
  std::vector<s32> want;
  static u8 buffer[16];
  for (s32 p = 0; p < 3; ++p) {
    // Pack rows are written two apart, so the three packs land on SRS_RECORD_PACK1, + 2 and + 4.
    SrsRecord &r = srsRecordTable[SRS_RECORD_PACK1 + 2 * p];
    r.data = buffer;
    r.key = effect_key_of(0, 501 + p, 0);
    want.push_back(r.key);
  }
  for (s32 s = 0; s < 5; ++s) {
    SrsRecord &r = srsRecordTable[SRS_RECORD_SLOT0 + 3 + s];
    r.data = buffer;
    r.key = effect_key_of(2, 40 + s, 1);
    r.owner = sefGetCurrentOwner();  // kept by the release of other owners' files
    want.push_back(r.key);
  }
  // This key belongs to no loaded row and is missing from the expected list, so the reset must
  // discard old registrations before it records the loaded ones.
  sefRegisterHandle(effect_key_of(2, 99, 1), nullptr);
  sefResetHandleSlots();
  EXPECT_EQ(keys(), want);
  for (const SefHandleSlot &s : sefHandleSlots) EXPECT_EQ(s.fileData, nullptr);
  // The rows point at a static buffer that no load produced, so they are emptied before the
  // fixture's teardown deals with the loads.
  for (SrsRecord &r : srsRecordTable) r = {};
}

// There is no fixture here, so the test clears the table at both ends. Only the addresses of the
// integers matter; their values are never read.
TEST(HandleTable, AddFindsOrPlacesAndRemoveTakesEveryCopy) {
  sefClearHandleTable();
  s32 a, b;
  EXPECT_EQ(sefAddHandle(&a), 0);
  EXPECT_EQ(sefAddHandle(&b), 1);
  EXPECT_EQ(sefAddHandle(&a), 0);
  // The copy is planted by hand, because sefAddHandle would find &a at index 0 and add nothing.
  sefHandleTable[5] = &a;
  sefRemoveHandle(&a);
  EXPECT_EQ(sefHandleTable[0], nullptr);
  EXPECT_EQ(sefHandleTable[5], nullptr);
  // Index 0 is free by now, yet b is still found at 1: the whole table is searched for the handle
  // before a free place is used.
  EXPECT_EQ(sefAddHandle(&b), 1);
  s32 many[SEF_HANDLE_TABLE];
  for (s32 &m : many) sefAddHandle(&m);
  // b already holds one place, so the loop offers one handle more than fits. The answer for a full
  // table is its size, which is not a valid index.
  EXPECT_EQ(sefAddHandle(&a), SEF_HANDLE_TABLE);
  sefClearHandleTable();
  EXPECT_EQ(sefHandleTable[1], nullptr);
}

}  // namespace
