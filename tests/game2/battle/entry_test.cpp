// The battle entries: the two pools, the value adders, the party masks, the
// slot record bit sets, the stock carried from battle to battle, the clamp
// of restored slots and a mech's learned bits taken from its pilot.
#include "game2/battle/entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game2/battle/batdat.h"
#include "game2/battle/turn.h"
#include "support/capture.h"
#include "game2/battle/batdat_fixture.h"
#include "support/game2_battle.h"

namespace {

bool take(const std::string &file) { return zt::batdat_take(file); }

// Casts away the const of a getter's result so that a test can edit a table record. The write
// lands in the object the pointer names, not in a copy, which the language allows only while that
// object was not itself declared const.
template <class R> R *writable(const R *r) { return const_cast<R *>(r); }

// Pools, slot tables and stock counts are globals, so each test starts from loaded data and
// cleared pools, and TearDown puts the globals back.
struct Entry : testing::Test {
  // Stands in for the party status block: bytes 4-5 hold the member mask and bytes 6-7 the present
  // mask, both 0 until masks() writes them.
  u8 block[8] = {};
  void SetUp() override {
    // If this assertion fails, gtest skips the test body but still runs TearDown.
    ASSERT_TRUE(take(zt::batdat_us()));
    zt::StderrCapture quiet;
    dataPlUnitInit();
    battleEntryPoolsClear();
    battlePartyStatusBlock = block;
  }
  void TearDown() override {
    // The block dies with the fixture object, so the global pointer must be dropped here or it
    // would dangle into the next test.
    battlePartyStatusBlock = nullptr;
    battleEntryPoolsClear();
    memset(battleSlotTable, 0, sizeof battleSlotTable);
    memset(slotRecordTable, 0, sizeof slotRecordTable);
    // Both counts go to 0: with only battleStockCount reset, the next battleEntryPoolsClear would
    // bring the old stock back out of startStockCount.
    startStockCount = battleStockCount = 0;
    take("");
  }
  void masks(u16 members, u16 present) {
    // The block is a plain byte array, so memcpy avoids reading or writing it through a u16
    // pointer; the masks go in with the host's byte order.
    memcpy(block + 4, &members, 2);
    memcpy(block + 6, &present, 2);
  }
};

TEST_F(Entry, PoolsAddersMasksBitsAndTheCarriedStock) {
  // The lambdas capture nothing, so the fixture is handed to them as an argument. A failed ASSERT
  // returns from its lambda only, and the loop goes on to the next case.
  struct Case {
    const char *name;
    std::function<void(Entry &)> run;
  };
  const Case cases[] = {
      {"key 3 twice gives one pool A entry",
       [](Entry &) {
         BattleEntry *a = battleEntryAcquire(3);
         ASSERT_NE(a, nullptr);
         EXPECT_GE(a, battleEntryPoolA);
         EXPECT_LT(a, battleEntryPoolA + BATTLE_POOL_A);
         EXPECT_EQ(battleEntryAcquire(3), a);
         EXPECT_EQ(battleEntryFindByKey(3), a);
         EXPECT_EQ(a->key, 3);
       }},
      {"an enemy key twice gives two pool B entries",
       [](Entry &) {
         // A party key finds the entry it already has, but an enemy key takes a new one on each
         // call, so two enemies with key 20 keep separate HP.
         BattleEntry *a = battleEntryAcquire(20), *b = battleEntryAcquire(20);
         ASSERT_NE(a, nullptr);
         ASSERT_NE(b, nullptr);
         EXPECT_NE(a, b);
         EXPECT_GE(a, battleEntryPoolB);
         EXPECT_LT(b, battleEntryPoolB + BATTLE_POOL_B);
       }},
      {"a sixth enemy and a ninth party entry give none; a release frees one",
       [](Entry &) {
         // Keys 16 upwards fill pool B to its last entry, which is why key 30 is then refused.
         for (s32 i = 0; i < BATTLE_POOL_B; ++i)
           ASSERT_NE(battleEntryAcquire(16 + i), nullptr);
         EXPECT_EQ(battleEntryAcquire(30), nullptr);
         // The keys must differ here: a repeated party key would return its earlier entry and
         // leave the pool with room.
         for (s32 i = 0; i < BATTLE_POOL_A; ++i)
           ASSERT_NE(battleEntryAcquire(1 + i), nullptr);
         EXPECT_EQ(battleEntryAcquire(9), nullptr);
         // Key 141 is above 15 and still draws on pool A: it is refused while that pool is full
         // and gets in once key 4 has given its entry back.
         EXPECT_EQ(battleEntryAcquire(141), nullptr);
         EXPECT_EQ(battleEntryRelease(battleEntryFindByKey(4)), 1);
         EXPECT_EQ(battleEntryRelease(nullptr), 0);
         EXPECT_NE(battleEntryAcquire(141), nullptr);
       }},
      {"calcHp clamps to 0 and to the maximum",
       [](Entry &) {
         BattleEntry e = {};
         e.record.maxHp = 500;
         e.hp = 100;
         // The result tells whether HP is left: 100 - 250 stops at 0 and gives 0, then 0 + 700
         // stops at 500 and gives 1.
         EXPECT_EQ(calcHp(&e, -250), 0);
         EXPECT_EQ(e.hp, 0);
         EXPECT_EQ(calcHp(&e, 700), 1);
         EXPECT_EQ(e.hp, 500);
         // 500 + 0x7FFFFFFF does not fit in 32 signed bits. A sum that wrapped to a negative
         // number would be clamped to 0 and report the entry as down.
         EXPECT_EQ(calcHp(&e, 0x7FFFFFFF), 1) << "no overflow";
         EXPECT_EQ(e.hp, 500);
         e.record.maxEp = 20;
         EXPECT_EQ(calcEp(&e, 50), 1);
         EXPECT_EQ(e.ep, 20);
         // Running out of EP is not reported as running out of HP is: 20 - 90 stops at 0 and still
         // gives 1.
         EXPECT_EQ(calcEp(&e, -90), 1);
         EXPECT_EQ(e.ep, 0);
       }},
      {"member mask bits 0 and 7 give keys 1 and 11",
       [](Entry &t) {
         // 0x0081 is bits 0 and 7. Bit 7 gives key 11, not 8, so a key cannot be worked out as the
         // bit number plus 1.
         t.masks(0x0081, 0x0000);
         s16 out[17];
         // The fill is non-zero so that the 0 in out[2] proves the call itself writes the end of
         // the list after the two keys.
         memset(out, 0x55, sizeof out);
         EXPECT_EQ(battleMaskWordsMember(out), 2);
         EXPECT_EQ(out[0], 1);
         EXPECT_EQ(out[1], 11);
         EXPECT_EQ(out[2], 0);
         t.masks(0, 0xFC01); // bits 10-15 name no member
         EXPECT_EQ(battleMaskWordsPresent(out), 1);
         EXPECT_EQ(out[0], 1);
       }},
      {"mark 17 and skill 80 test 0 with every bit set",
       [](Entry &) {
         // Row 2 belongs to key 3. With all its bits set, a test that gives 0 must come from the
         // range check and not from a clear bit.
         memset(&slotRecordTable[2], 0xFF, sizeof slotRecordTable[2]);
         BattleEntry e = {};
         e.key = 3;
         EXPECT_EQ(slotMarkTest(&e, 16), 1);
         EXPECT_EQ(slotMarkTest(&e, 17), 0);
         EXPECT_EQ(slotFlagTest(&e, 64), 1);
         EXPECT_EQ(slotFlagTest(&e, 80), 0);
         EXPECT_EQ(slotFlagSet(&e, 65), 0);
         EXPECT_EQ(slotCodeSet(&e, 60), 0);
         // The same entry now carries the first key past the slot records, which cover keys 1 to
         // 15; without the key check this would read beyond those rows.
         e.key = 16;
         EXPECT_EQ(slotMarkTest(&e, 1), 0) << "an enemy has no slot record";
         EXPECT_EQ(battleSlotMarkTest(0, 1), 0);
         EXPECT_EQ(battleSlotMarkSet(16, 1), 0);
       }},
      {"the next battle starts with the stock of the last",
       [](Entry &) {
         zt::StderrCapture err;
         battleStockCount = 4;
         partySnapshotBuild();
         EXPECT_EQ(startStockCount, 4);
         battleStockCount = 0;
         // Clearing the pools begins the next battle: it refills battleStockCount from
         // startStockCount, so the 0 written just before is replaced by 4.
         battleEntryPoolsClear();
         EXPECT_EQ(battleStockCount, 4);
         EXPECT_NE(err.take().find("battle: party snapshot, stock 4\n"),
                   std::string::npos);
       }},
      {"a second snapshot of the same battle changes nothing",
       [](Entry &) {
         BattleEntry *e = battleEntryAcquire(2);
         zt::StderrCapture err;
         ASSERT_EQ(battleEntryActivate(e, 2), 1);
         e->hp = 7;
         battleStockCount = 4;
         partySnapshotBuild();
         // What the scene's second release finds: the tables cleared.
         e->hp = 3;
         battleStockCount = 0;
         // A build after the first must do nothing until the pools are cleared, or HP 3 and stock
         // 0 would replace the saved 7 and 4.
         partySnapshotBuild();
         EXPECT_EQ(battleSlotTable[1].hp, 7);
         EXPECT_EQ(startStockCount, 4);
         EXPECT_EQ(zt::times_said(err.take(), "battle: party snapshot, stock "), 1u);
         // The clear also arms the snapshot again, so the stock of 5 is taken where the repeated
         // build above was ignored.
         battleEntryPoolsClear();
         battleStockCount = 5;
         partySnapshotBuild();
         EXPECT_EQ(startStockCount, 5) << "the next battle takes its own";
       }},
      {"the snapshot writes the party's HP and EP back",
       [](Entry &) {
         BattleEntry *e = battleEntryAcquire(2);
         zt::StderrCapture quiet;
         ASSERT_EQ(battleEntryActivate(e, 2), 1);
         e->hp = 7;
         partySnapshotBuild();
         EXPECT_EQ(battleSlotTable[1].hp, 7);
       }},
      {"slot setters refuse keys outside 1-15 and places outside 0-3",
       [](Entry &) {
         // A result of 0 means refused. Keys 0 and 16 lie just outside 1-15, and places 4 and -1
         // just outside 0-3.
         EXPECT_EQ(calcAccEquipOrg(0, 0, 1), 0);
         EXPECT_EQ(calcAccEquipOrg(16, 0, 1), 0);
         EXPECT_EQ(calcAccEquipOrg(1, 4, 1), 0);
         EXPECT_EQ(calcSkillEquipOrg(3, -1, 1), 0);
         EXPECT_EQ(calcSkillEquipOrg(3, 3, 9), 1);
         EXPECT_EQ(battleSlotTable[2].record.skills[3], 9);
         // Links have limits of their own: key 10 and place 2 are refused, while key 15 with place
         // 1 is accepted and stores 4 in row 14.
         EXPECT_EQ(battleSlotLinkedSlotSet(10, 0, 1), 0);
         EXPECT_EQ(battleSlotLinkedSlotSet(11, 2, 1), 0);
         EXPECT_EQ(battleSlotLinkedSlotSet(15, 1, 4), 1);
         EXPECT_EQ(battleSlotTable[14].linked, 4);
         EXPECT_EQ(battleSlotGet(16), nullptr);
         EXPECT_EQ(battleSlotGet(0), nullptr);
         EXPECT_EQ(battleSlotGet(1), &battleSlotTable[0]) << "keys count from 1, as the setters' do";
         EXPECT_EQ(battleSlotGet(15), &battleSlotTable[14]);
         EXPECT_EQ(slotRecordByIndex(16), nullptr);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases fill both pools, so each starts with them empty. The slot tables are not reset
    // between cases: a case must set up whatever it reads from them.
    battleEntryPoolsClear();
    c.run(*this);
  }
}

TEST_F(Entry, AnActivatedEntryTakesItsRecordAndSaysItsHp) {
  const struct {
    s32 key;
    s32 hp; // the fixture's maximum HP of unit k is 1000 + k
  } cases[] = {{3, 1003}, {12, 1012}, {40, 1040}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    // No entry is given back between the rows, so key 12 is activated in pool A while key 3 still
    // holds its place there.
    BattleEntry *e = battleEntryAcquire(c.key);
    ASSERT_NE(e, nullptr);
    // Starts after the acquire, so the text searched below is what the activation says.
    zt::StderrCapture err;
    ASSERT_EQ(battleEntryActivate(e, c.key), 1);
    EXPECT_EQ(e->hp, c.hp);
    EXPECT_EQ(e->record.maxHp, c.hp);
    EXPECT_EQ(e->key, c.key);
    EXPECT_EQ(e->boostMax, 200);
    EXPECT_EQ(e->commandLimit, 3);
    // Pointers may be subtracted only within one array, so the key picks the pool first; the index
    // in the message counts from the start of that pool.
    const s32 index =
        (s32)(c.key > 15 ? e - battleEntryPoolB : e - battleEntryPoolA);
    EXPECT_NE(err.take().find("battle: entry " + std::to_string(index) +
                              ", key " + std::to_string(c.key) + ", HP " +
                              std::to_string(c.hp) + " of " +
                              std::to_string(c.hp) + "\n"),
              std::string::npos);
  }
}

TEST_F(Entry, ARestoredSlotOutOfItsBoundsIsClampedAndSaidOnce) {
  // Level 1 is within the bounds, so the slots left alone stay silent and the exact text compared
  // below can hold.
  for (BattleEntry &slot : battleSlotTable)
    slot.record.level = 1; // the fixture's records give 0
  BattleEntry &s = battleSlotTable[4];
  s.record.level = 120;
  s.hp = s.record.maxHp + 50;
  // A second slot is out of bounds as well. It is clamped, 40 to 15, but the expected text has one
  // line, for slot 5, which is row 4 counted from 1.
  battleSlotTable[6].record.agility = 40;
  zt::StderrCapture err;
  battleSlotsRestoreAll();
  const std::string said = err.take();
  EXPECT_EQ(s.record.level, 99);
  EXPECT_EQ(s.hp, s.record.maxHp);
  EXPECT_EQ(battleSlotTable[6].record.agility, 15);
  EXPECT_EQ(said,
            "[pc] battle: battle slot 5: level out of its bounds: clamped\n");
  zt::StderrCapture again;
  battleSlotsRestoreAll();
  EXPECT_EQ(again.take(), "") << "nothing left to clamp";
}

TEST_F(Entry, AMechsLearnedBitsComeFromItsPilotOnEveryCopy) {
  // Skill 5 and ether 3 pass to mechs, skill 6 and ether 4 do not.
  writable(skillRecordGet(5))->mechWord = (s16)0xA000;
  writable(skillRecordGet(6))->mechWord = 0x2000;
  writable(etherRecordGet(3))->flags7 = 0x40;
  writable(etherRecordGet(4))->flags7 = 0;
  writable(skillRecordGet(7))->mechWord = (s16)0x8000; // equippable on mechs
  SlotRecord &pilot = slotRecordTable[5];              // key 6 flies mech 12
  // Learned bits count from 0 and ids from 1: skill 5 is bit 4 and skill 6 bit 5, as ether 3 is
  // bit 2 and ether 4 bit 3.
  pilot.skills[0] = (1 << 4) | (1 << 5);
  pilot.ethers[0] = (1 << 2) | (1 << 3);
  // The pilot's equipped skill 7 may go on a mech, so it takes place 0 of the copy; skill 6 may
  // not, so place 1 keeps the mech's own skill, 9 for mech 12.
  battleSlotTable[5].record.skills[0] = 7;
  battleSlotTable[5].record.skills[1] = 6;
  battleSlotTable[11].record.skills[1] = 9;
  slotRecordTable[11].skills[3] = 0xFF; // stale bits the copy clears
  for (s32 mech : {12, 13}) {
    SCOPED_TRACE(mech);
    BattleEntry e;
    // The link comes before the copy, which reads the pilot's key from it to find whose bits to
    // pass on.
    battleSlotLinkedSlotSet(mech, 0, 6);
    ASSERT_EQ(calcCopyParaMake(&battleSlotTable[mech - 1], &e), 1);
    const SlotRecord &m = slotRecordTable[mech - 1];
    EXPECT_EQ(m.skills[0], 1 << 4);
    EXPECT_EQ(m.skills[3], 0);
    EXPECT_EQ(m.ethers[0], mech == 12 ? 1 << 2 : 0)
        << "only mech 12 inherits ethers";
    EXPECT_EQ(e.record.skills[0], 7);
    EXPECT_EQ(e.record.skills[1], battleSlotTable[mech - 1].record.skills[1])
        << "skill 6 is not for mechs";
  }
  // Link 0 means no pilot. Mech 12 still has the bit for skill 5 from the loop, so the 0 below
  // shows that a copy takes learned bits away too.
  battleSlotLinkedSlotSet(12, 0, 0);
  BattleEntry e;
  calcCopyParaMake(&battleSlotTable[11], &e);
  EXPECT_EQ(slotRecordTable[11].skills[0], 0) << "no pilot: nothing learned";
}

TEST_F(Entry, EachHitTypeChangesTheEntriesHpAndEp) {
  // The result is 0 only in the two rows where the target's HP reaches 0; type 10 empties the
  // target's EP and still gives 1. Types 7 and 8 move HP from target to user and 9 and 10 move EP,
  // each side clamped: with type 10 and 60, the user's 110 stops at 99 and the target's -10 at 0.
  const struct {
    s32 type, amount;
    s32 result, userHp, userEp, targetHp, targetEp;
  } cases[] = {
      {1, 30, 1, 50, 50, 20, 50}, {1, 60, 0, 50, 50, 0, 50}, {2, 70, 1, 50, 50, 100, 50},
      {3, 20, 1, 50, 50, 50, 30}, {4, 90, 1, 50, 50, 50, 99}, {7, 30, 1, 80, 50, 20, 50},
      {8, 60, 0, 100, 50, 0, 50}, {9, 10, 1, 50, 60, 50, 40}, {10, 60, 1, 50, 99, 50, 0},
      {5, 30, 1, 50, 50, 50, 50}, {0, 30, 1, 50, 50, 50, 50},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    BattleEntry user = {}, target = {};
    // The maxima differ, 100 for HP and 99 for EP, so a clamp against the wrong one shows up in
    // the numbers.
    for (BattleEntry *e : {&user, &target}) {
      e->record.maxHp = 100;
      e->record.maxEp = 99;
      e->hp = e->ep = 50;
    }
    EXPECT_EQ(calcHpDmg(&user, &target, c.type, c.amount), c.result);
    EXPECT_EQ(user.hp, c.userHp);
    EXPECT_EQ(user.ep, c.userEp);
    EXPECT_EQ(target.hp, c.targetHp);
    EXPECT_EQ(target.ep, c.targetEp);
  }
}

} // namespace
