// The selection lists over a fixture party and item box: eligibility and
// usefulness per item kind, the vehicle order of the usable items, the
// positions beyond a list, the key-item bits, the pair and copilot records,
// the ability board's opening, taking and class levels with their checks on
// saved indexes, and the new-game party with the first game's clear-data
// bonuses.
#include "game2/menu/selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/menu/config_screen.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "menu_party_fixture.h"

namespace {

// Each test starts from a known party: an empty item box, a freshly built flag table, and three
// front members at full HP and EP with blank boards. A test then spoils one value and sees what
// changes. The base SetUp has to run first, because the loop below follows ptState.slots 0 to 2
// without a null check.
struct Selection : MenuPartyFixture {
  void SetUp() override {
    MenuPartyFixture::SetUp();
    ptReset();
    selectionFlagTableInit();
    dataBoxClearAll();
    // The front three: ids 1, 4, 5, at full HP and EP.
    for (s32 f = 0; f < 3; ++f) {
      // Battle entries are indexed by member id minus one, so ids 1, 4 and 5 use entries 0, 3 and
      // 4. The place in the party plays no part in it.
      BattleEntry &e = battleSlotTable[ptState.slots[f]->id - 1];
      e = {};
      e.key = (s16)ptState.slots[f]->id;
      e.record.maxHp = 800;
      e.record.maxEp = 30;
      e.hp = 800;
      e.ep = 30;
      // The ability board lives in these bytes. All zero means no slot open, no entry taken and
      // class level 0.
      memset(ptState.slots[f]->equipment, 0, PARTY_EQUIPMENT_BYTES);
      *selection_skill_points(ptState.slots[f]) = 500;
      *selection_class_points(ptState.slots[f]) = 500;
    }
  }
  PartyMember *front(s32 f) { return ptState.slots[f]; }
  // Returns a reference, so a test that writes hp or ep through it changes the global battle table
  // that the selection code reads.
  BattleEntry &slot_of(s32 f) { return battleSlotTable[front(f)->id - 1]; }
  // Copies just the live part of the list, so one comparison checks the ids, their order and the
  // count together.
  std::vector<s32> window() {
    return std::vector<s32>(selectionWindowList, selectionWindowList + selectionWindowCount);
  }
};

TEST_F(Selection, EligibilityAndUsefulnessByKind) {
  struct Case {
    const char *name;
    s32 id;
    u8 mode;        // 0 characters, 1 vehicles
    s32 place;      // the party's location kind
    s32 hp, ep;     // of the member (max 800, 30)
    s32 sp, cp;
    s32 eligible, useful;
  };
  // Eligibility turns on the item, the mode and the place; usefulness also on what the member
  // lacks. Id 1 with HP 100 of 800 is both, while at 800 of 800 it stays eligible but is not
  // useful. A vehicle item in character mode gives 0 for both, even for a hurt member.
  const Case cases[] = {
      {"an HP item for a hurt member", 1, 0, 0, 100, 30, 500, 500, 1, 1},
      {"an HP item at full HP", 1, 0, 0, 800, 30, 500, 500, 1, 0},
      {"an HP item for a dead member", 1, 0, 0, 0, 30, 500, 500, 1, 1},
      {"an HP item lacks no EP", 1, 0, 0, 800, 2, 500, 500, 1, 0},
      {"an EP item for a drained member", 5, 0, 0, 800, 2, 500, 500, 1, 1},
      {"an EP item at full EP", 5, 0, 0, 100, 30, 500, 500, 1, 0},
      {"an HP and EP item lacking either", 8, 0, 0, 800, 2, 500, 500, 1, 1},
      {"a character item in vehicle mode", 1, 1, 0, 100, 30, 500, 500, 0, 0},
      {"never usable from the menu", 10, 0, 0, 100, 2, 500, 500, 0, 0},
      {"both modes, no effect bits: useful at full HP", 17, 0, 0, 800, 30, 500, 500, 1, 1},
      {"both modes in vehicle mode", 17, 1, 0, 800, 30, 500, 500, 1, 1},
      {"skill points below the cap", 22, 0, 0, 800, 30, 99998, 500, 1, 1},
      {"skill points at the cap", 22, 0, 0, 800, 30, 99999, 500, 1, 0},
      {"class points below the cap", 27, 0, 0, 800, 30, 500, 99998, 1, 1},
      {"class points at the cap", 27, 0, 0, 800, 30, 500, 99999, 1, 0},
      {"a vehicle item in character mode", 30, 0, 0, 100, 2, 500, 500, 0, 0},
      {"a vehicle item in vehicle mode", 30, 1, 0, 100, 2, 500, 500, 1, 1},
      {"a party-wide item at full HP", 37, 0, 0, 800, 30, 500, 500, 1, 1},
      {"a place item away from its place", 50, 0, 3, 100, 30, 500, 500, 0, 0},
      {"a place item at kind 7", 50, 0, 7, 100, 30, 500, 500, 1, 1},
      {"a place item at kind 8", 50, 0, 8, 100, 30, 500, 500, 1, 1},
  };
  // Id 50 gets its flags by hand so that the place rows have an item to test. The change lasts for
  // the rest of this test; SetUp calls the table's init again before the next one.
  selectionFlagTable[50] = SELECTION_PLACE | SELECTION_HP | SELECTION_BOTH_MODES;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // With the box emptied for each row, the list holds one item and position 0 is surely the
    // row's own.
    dataBoxClearAll();
    dataBoxIncCategory1(c.id);
    ptState.mode = c.mode;
    ptState.nearbyUnitType = c.place;
    BattleEntry &e = slot_of(0);
    e.hp = c.hp;
    e.ep = (s16)c.ep;
    *selection_skill_points(front(0)) = c.sp;
    *selection_class_points(front(0)) = c.cp;
    // The rebuild returns the length of the list. The checks below use position 0, so they mean
    // nothing unless it is 1.
    ASSERT_EQ(selectionRebuildWindowList(), 1);
    EXPECT_EQ(selectionEntryIsEligible(0), c.eligible);
    // Usefulness is asked for a member id, not for a place in the party.
    EXPECT_EQ(selectionEntryIsUseful(0, (s32)front(0)->id), c.useful);
  }
  ptState.mode = 0;
}

TEST_F(Selection, PartyWideAndMarkedItems) {
  for (s32 id : {21, 37, 22, 27, 1}) dataBoxIncCategory1(id);
  selectionRebuildWindowList();
  // The ids went in unsorted but are listed ascending. The positions used below rest on this
  // order, hence the assert: position 2 is id 22 and position 3 is id 27.
  ASSERT_EQ(window(), (std::vector<s32>{1, 21, 22, 27, 37}));
  EXPECT_EQ(selectionWindowEntryTargetsParty(1), 1);  // 21
  EXPECT_EQ(selectionWindowEntryTargetsParty(4), 1);  // 37
  EXPECT_EQ(selectionWindowEntryTargetsParty(0), 0);
  EXPECT_EQ(selectionWindowEntryMarkedFlags(2), SELECTION_SKILL_POINTS);
  EXPECT_EQ(selectionWindowEntryMarkedFlags(3), SELECTION_CLASS_POINTS);
  // Id 1 heals HP, yet reports nothing here: of the items tried, the point items alone have marked
  // flags.
  EXPECT_EQ(selectionWindowEntryMarkedFlags(0), 0);
  // The counted members: none lacks; then the third lacks EP.
  ptState.characterCount = 3;
  EXPECT_EQ(selectionCountedMemberNeedsHpEp(), 0);
  EXPECT_EQ(selectionActiveMemberNeedsHp(), 0);
  // Place 2 is the third member, the last one counted while characterCount is 3.
  slot_of(2).ep = 1;
  EXPECT_EQ(selectionCountedMemberNeedsHpEp(), 1);
  EXPECT_EQ(selectionActiveMemberNeedsHp(), 0) << "EP is no HP";
  slot_of(2).hp = 5;
  EXPECT_EQ(selectionActiveMemberNeedsHp(), 1);
  // HP 5 and EP 1 stay as they are, so only the smaller count can turn the answer to 0.
  ptState.characterCount = 2;
  EXPECT_EQ(selectionCountedMemberNeedsHpEp(), 0) << "the third is not counted";
}

TEST_F(Selection, ListsOrderIdsAndPositionsBeyondTheCount) {
  for (s32 id : {200, 32, 5, 30, 254}) dataBoxIncCategory1(id);
  ptState.mode = 1;
  selectionRebuildWindowList();
  // Only 30 and 32 move to the front; the other ids keep their ascending order behind them. The
  // order is made by the rebuild, so a change of mode needs a new one.
  EXPECT_EQ(window(), (std::vector<s32>{30, 32, 5, 200, 254})) << "vehicle mode: 30-32 first";
  ptState.mode = 0;
  selectionRebuildWindowList();
  EXPECT_EQ(window(), (std::vector<s32>{5, 30, 32, 200, 254}));
  // The list has five entries, so 5 is the first position past its end.
  for (s32 p : {-1, 5, 300}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(selectionWindowEntryId(p), 0);
    EXPECT_EQ(selectionEntryIsEligible(p), 0);
    EXPECT_EQ(selectionEntryIsUseful(p, 1), 0);
    EXPECT_EQ(selectionWindowEntryTargetsParty(p), 0);
    // A real removal returns 0 as well, so this result alone does not show that the list was left
    // alone. The count after the loop does.
    EXPECT_EQ(selectionWindowListDropAt(p), 0);
  }
  EXPECT_EQ(selectionWindowCount, 5) << "no position beyond the list drops anything";
  // Every held id 1-254 of the accessories, never 0.
  dataBoxIncCategory2(0);
  dataBoxIncCategory2(254);
  dataBoxIncCategory2(1);
  EXPECT_EQ(selectionRebuildList(), 2);
  EXPECT_EQ(selectionAccessoryList[0], 1);
  EXPECT_EQ(selectionAccessoryList[1], 254);
}

TEST_F(Selection, DroppingTheLastOfAnItem) {
  for (s32 id : {3, 3, 7, 9}) dataBoxIncCategory1(id);
  selectionRebuildWindowList();
  ASSERT_EQ(window(), (std::vector<s32>{3, 7, 9}));
  // The box is lowered before the drop is asked for, since the drop goes by what is still held.
  // Two of id 3 become one, and the row stays.
  dataBoxDecCategory1(3);
  EXPECT_EQ(selectionWindowListDropAt(0), 1) << "one left: kept";
  EXPECT_EQ(window(), (std::vector<s32>{3, 7, 9}));
  dataBoxDecCategory1(7);
  // The last 7 is gone, so its row is removed and 9 moves from position 2 to position 1.
  EXPECT_EQ(selectionWindowListDropAt(1), 0);
  EXPECT_EQ(window(), (std::vector<s32>{3, 9})) << "the next row takes its place";
}

TEST_F(Selection, KeyItemBitsAreFilledAndNeverCleared) {
  // Because the fill only adds bits, any left by an earlier test would survive it. The clear gives
  // a known start.
  selectionKeyItemBitsClear();
  dataBoxIncCategory3(9);
  dataBoxIncCategory3(200);
  selectionKeyItemBitsFill();
  EXPECT_EQ(selectionKeyItemBitTest(9), 1);
  EXPECT_EQ(selectionKeyItemBitTest(200), 1);
  EXPECT_EQ(selectionKeyItemBitTest(10), 0);
  // Id 9 leaves the box but its bit stays set: the bits record what has been held, not what is
  // held now.
  dataBoxDecCategory3(9);
  selectionKeyItemBitsFill();
  EXPECT_EQ(selectionKeyItemBitTest(9), 1) << "the fill never clears";
  for (s32 id : {-1, 256, 1000}) EXPECT_EQ(selectionKeyItemBitTest(id), 0);
  selectionKeyItemBitsClear();
  EXPECT_EQ(selectionKeyItemBitTest(200), 0);
}

TEST_F(Selection, PairAndCopilotRecordsFollowTheParty) {
  // The command table is global. It is copied aside and zeroed so that the counts below come only
  // from the records written here.
  CommandRecord keep[COMMAND_RECORDS];
  memcpy(keep, commandRecordTable, sizeof keep);
  memset(commandRecordTable, 0, sizeof commandRecordTable);
  // The bit is stored as a number and met by a mask: bit 0 answers to 0x1, bit 1 to 0x2, bit 3 to
  // 0x8.
  auto pair = [](s32 i, u8 a, u8 b, u8 bit) {
    commandRecordTable[i].first = a, commandRecordTable[i].second = b, commandRecordTable[i].categoryBit = bit;
  };
  pair(79, 1, 4, 0);  // 4 is in the party
  // Member 1 is the second of this pair, which shows that a record is found from either side.
  pair(80, 5, 1, 1);  // 5 is too
  ptRemoveMember(6);
  ASSERT_LT(ptFindSlot(6), 0);
  pair(81, 1, 6, 0);  // 6 is not
  // Apart from its index this record equals number 79, so a count of 2 below proves that the
  // search stops before 95.
  pair(95, 1, 4, 0);  // beyond the pair records
  EXPECT_EQ(selectionPairRecordCount(1, 0), 0) << "mask 0";
  EXPECT_EQ(selectionPairRecordCount(1, 0x3), 2);
  EXPECT_EQ(selectionPairRecordCount(1, 0x2), 1);
  // The index counts matching records, while the result is a place in the table: match 0 is record
  // 79, match 1 is record 80. Past the last match the answer is -1.
  EXPECT_EQ(selectionPairRecordAt(1, 1, 0x3), 80);
  EXPECT_EQ(selectionPairRecordAt(1, 2, 0x3), -1);
  // Vehicle 12: records 62-68; the character mask meets the party's.
  pair(62, 0, 0x01, 2);  // member 1 may fly along
  // In copilot records the second byte is a mask with bit id minus one: 0x20 is 1 << 5, member 6,
  // who has left the party. This record must therefore not count.
  pair(63, 0, 0x20, 2);  // member 6 only
  pair(68, 0, 0x10, 3);  // member 5
  EXPECT_EQ(selectionCopilotRecordCount(12, 0), 0);
  EXPECT_EQ(selectionCopilotRecordCount(12, 0xC), 2);
  // Record 63 is skipped without using up an index, so match 1 is 68.
  EXPECT_EQ(selectionCopilotRecordAt(12, 1, 0xC), 68);
  EXPECT_EQ(selectionCopilotRecordCount(11, 0xC), 0);
  EXPECT_EQ(selectionCopilotRecordCount(14, 0xFFFF), 0) << "no such vehicle";
  memcpy(commandRecordTable, keep, sizeof keep);
}

TEST_F(Selection, CommandRowsPerMember) {
  // SetUp fills entries for ids 1, 4 and 5 only, so id 2 needs its key before its marks are
  // changed.
  battleSlotTable[1].key = 2;
  EXPECT_EQ(selectionMemberCapacity(3), 3);
  EXPECT_EQ(selectionMemberCapacity(5), 6);
  EXPECT_EQ(selectionMemberCapacity(11), 0);
  battleSlotMarkClear(2, 4);
  EXPECT_EQ(selectionMemberCapacity(2), 10);
  battleSlotMarkSet(2, 4);
  // Mark 4 is worth one row to member 2: 10 without it, 11 with it.
  EXPECT_EQ(selectionMemberCapacity(2), 11);
}

TEST_F(Selection, TheBoardOpensTakesAndRaisesTheClassLevel) {
  PartyMember *m = front(0);
  // This points into the live board, so each read below sees what the calls have just written.
  u8 *b = m->equipment;
  s32 &sp = *selection_skill_points(m), &cp = *selection_class_points(m);
  cp = 1000, sp = 1000;
  EXPECT_EQ(selectionCanOpenSlot(m, 1, 0), 0) << "class 1 above level 0";
  EXPECT_EQ(selectionCanTakeSub(m, 0, 2, 0), 0) << "the slot is shut";
  ASSERT_EQ(selectionCanOpenSlot(m, 0, 2), 1);
  selectionSlotOpen(m, 0, 2);
  EXPECT_EQ(cp, 700);
  // Bytes 0 to 3 hold the open slots, one byte per class and one bit per slot: slot 2 of class 0
  // is 1 << 2, or 0x4. Opening it cost 300 class points, 1000 down to 700.
  EXPECT_EQ(b[0], 0x4);
  EXPECT_EQ(selectionCanOpenSlot(m, 0, 2), 0) << "open already";
  // Slot 2 of class 0: S42 150, A16 100, B33 150, B34 150.
  const s32 costs[4] = {150, 100, 150, 150};
  for (s32 e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    ASSERT_EQ(selectionCanTakeSub(m, 0, 2, e), 1);
    // The result tells whether this entry completed the slot, so only the fourth one returns 1.
    EXPECT_EQ(selectionApplyEntry(m, 0, 2, e), e == 3 ? 1 : 0);
    EXPECT_EQ(selectionCanTakeSub(m, 0, 2, e), 0) << "taken";
    EXPECT_EQ(selectionSubCostGet(0, 2, e), costs[e]);
  }
  // The four costs add up: 150 + 100 + 150 + 150 is 550, leaving 450.
  EXPECT_EQ(sp, 1000 - 550);
  // Taken entries are kept at byte 4 + class * 8 + slot, one bit per entry. 0xF means all four are
  // taken.
  EXPECT_EQ(b[4 + 2], 0xF);
  EXPECT_EQ(b[BOARD_TAKEN_COUNT_BYTE], 4);
  EXPECT_EQ(b[BOARD_CLASS_LEVEL_BYTE], 1) << "the slot complete raises the level";
  EXPECT_EQ(selectionSlotTakenCount(m, 0, 2), 4);
  EXPECT_EQ(dataSkillLearnGet((s32)m->id, 42), 1) << "the skill learned";
  EXPECT_EQ(dataEtherLearnGet((s32)m->id, 33), 1) << "the ether learned";
  // A lower class complete once more raises nothing.
  b[0] |= 0x1;
  // With entries 0 to 2 preset as taken, taking entry 3 completes the slot in one call. The level
  // is already above class 0, so it stays at 1.
  b[4] = 0x7;
  EXPECT_EQ(selectionTakeSub(m, 0, 0, 3), 1);
  EXPECT_EQ(b[BOARD_CLASS_LEVEL_BYTE], 1);
  // Class 2 complete at level 2 gives 3; class 3 never raises.
  b[BOARD_CLASS_LEVEL_BYTE] = 2;
  b[2] = 0xFF;
  // Class 2, slot 0 lies at byte 4 + 2 * 8 + 0, which is 20.
  b[4 + 16] = 0x7;
  EXPECT_EQ(selectionTakeSub(m, 2, 0, 3), 1);
  EXPECT_EQ(b[BOARD_CLASS_LEVEL_BYTE], 3);
  b[3] = 0xF;
  b[4 + 24] = 0x7;
  EXPECT_EQ(selectionTakeSub(m, 3, 0, 3), 1);
  EXPECT_EQ(b[BOARD_CLASS_LEVEL_BYTE], 3);
  // Too few points: refused.
  sp = 10;
  EXPECT_EQ(selectionCanTakeSub(m, 2, 0, 0), 0);
  cp = 100;
  EXPECT_EQ(selectionCanOpenSlot(m, 2, 1), 0);
}

TEST_F(Selection, ClassThreeIsCompleteWithSixteenEntries) {
  PartyMember *m = front(0);
  u8 *b = m->equipment;
  for (s32 s = 0; s < 3; ++s) b[4 + 24 + s] = 0xF;
  // Class 3 has only four slots. Three full ones are 12 entries of 16, so it is not complete yet.
  EXPECT_EQ(selectionGroupIsComplete(m, 3), 0);
  b[4 + 24 + 3] = 0xF;
  EXPECT_EQ(selectionGroupIsComplete(m, 3), 1);
  // Byte 4 + 24 + 5 was never written, so this answer does not come from the stored bits.
  EXPECT_EQ(selectionSubIsTaken(m, 3, 5, 0), 1) << "slots 4-7 of class 3 count as taken";
  // Class 0 needs all eight slots: seven full ones, 28 entries of 32, are not enough.
  for (s32 s = 0; s < 7; ++s) b[4 + s] = 0xF;
  EXPECT_EQ(selectionGroupIsComplete(m, 0), 0);
  b[4 + 7] = 0xF;
  EXPECT_EQ(selectionGroupIsComplete(m, 0), 1);
  // Whatever the member holds, index 127 is no entry.
  memset(b, 0xFF, BOARD_STATE_BYTES);
  EXPECT_EQ(selectionHolderHasEntry(m, BOARD_NO_ENTRY), 0);
  // The same full board does hold a real index, so the 0 above is due to the index alone.
  EXPECT_EQ(selectionHolderHasEntry(m, 5), 1);
}

TEST_F(Selection, SavedIndexesOutsideTheBoardChangeNothing) {
  PartyMember *m = front(0);
  u8 *b = m->equipment;
  memset(b, 0, PARTY_EQUIPMENT_BYTES);
  // With every slot open and the points at their cap, neither a shut slot nor a lack of points can
  // explain a refused take below.
  b[0] = b[1] = b[2] = b[3] = 0xFF;
  *selection_skill_points(m) = *selection_class_points(m) = 99999;
  struct Bad {
    s32 cls, slot, entry;
  };
  // Most rows sit one step outside a range: classes 0 to 3, slots 0 to 7 but only 0 to 3 in class
  // 3, and entries 0 to 3.
  const Bad bad[] = {{4, 0, 0}, {-1, 0, 0}, {0, 8, 0}, {3, 4, 0}, {0, -1, 0}, {0, 0, 4}, {0, 0, -1}, {200, 200, 200}};
  std::vector<u8> before(b, b + PARTY_EQUIPMENT_BYTES);
  for (const Bad &c : bad) {
    SCOPED_TRACE(std::to_string(c.cls) + "," + std::to_string(c.slot) + "," + std::to_string(c.entry));
    EXPECT_EQ(selectionCanOpenSlot(m, c.cls, c.slot), 0);
    EXPECT_EQ(selectionCanTakeSub(m, c.cls, c.slot, c.entry), 0);
    EXPECT_EQ(selectionTakeSub(m, c.cls, c.slot, c.entry), 0);
    EXPECT_EQ(selectionApplyEntry(m, c.cls, c.slot, c.entry), 0);
    // In the rows where only the entry is bad, class 0 and slot 0 are valid but open already.
    // Opening again must not spend points either.
    selectionSlotOpen(m, c.cls, c.slot);
    EXPECT_EQ(*selection_class_points(m), 99999);
    EXPECT_EQ(selectionSlotTakenCount(m, c.cls, c.slot), 0);
  }
  // Comparing every byte also catches a write that a bad index would send to another class or
  // slot.
  EXPECT_EQ(std::vector<u8>(b, b + PARTY_EQUIPMENT_BYTES), before);
  EXPECT_EQ(*selection_class_points(m), 99999);
  EXPECT_EQ(selectionTakeSub(nullptr, 0, 0, 0), 0);
  EXPECT_EQ(selectionHolderHasEntry(nullptr, 3), 0);
}

TEST_F(Selection, TheNewGameParty) {
  // Old values are planted before the init, so that anything it fails to reset can show up in the
  // checks below.
  memset(ptMemberTakenTable, 0x5A, sizeof ptMemberTakenTable);
  ptProgressRecord.keyItemBits[3] = 0xFF;
  ptStateInit();
  for (s32 i = 0; i < PARTY_SLOTS; ++i) {
    PartyMember &m = ptMemberRecords[i];
    SCOPED_TRACE(m.id);
    EXPECT_EQ(*selection_skill_points(&m), 600);
    EXPECT_EQ(*selection_class_points(&m), 600);
    EXPECT_EQ(ptState.slots[i], nullptr);
    std::vector<u8> want(PARTY_EQUIPMENT_BYTES, 0);
    // Only member 4 starts with a board: slot 0 of class 0 open, and its entries 0 and 1 taken
    // (0x3), which makes the taken count 2.
    if (m.id == 4) want[0] = 0x1, want[4] = 0x3, want[BOARD_TAKEN_COUNT_BYTE] = 2;
    EXPECT_EQ(std::vector<u8>(m.equipment, m.equipment + PARTY_EQUIPMENT_BYTES), want);
  }
  EXPECT_EQ(dataSkillLearnGet(4, 4), 1) << "board record 1: skill 4";
  EXPECT_EQ(dataSkillLearnGet(1, 4), 0);
  EXPECT_EQ(ptProgressRecord.keyItemBits[3], 0) << "key bits cleared";
  EXPECT_EQ(ptState.mode, 0);
  EXPECT_EQ(ptState.characterCount, 0);
  EXPECT_EQ(ptProgressRecord.returnScene, -1);
}

// The first game's clear data (either kind) gives six member records skill
// points by its maxima, two members ether 63 and key item 69; other kinds
// give nothing, and the found data is forgotten after.
TEST_F(Selection, TheNewGamePartyGetsTheClearDataBonuses) {
  static const s8 MAXIMA[CONFIG_MAXIMA] = {7, 9, 1, 127, 8, 5};
  struct Case {
    u8 shown;
    bool bonus;
  };
  for (const Case c : {Case{0, false}, Case{OLD_DATA_CLEAR_1, true}, Case{OLD_DATA_CLEAR_2, true},
                       Case{OLD_DATA_THIRD | OLD_DATA_MARK_1 | OLD_DATA_MARK_2, false},
                       Case{OLD_DATA_CLEAR_1 | OLD_DATA_THIRD | OLD_DATA_MARK_2, true}}) {
    SCOPED_TRACE(c.shown);
    dataBoxClearAll();
    // The maxima are written again for each case because the init forgets them, as the last check
    // of the loop shows.
    memcpy(saveTextMaxima, MAXIMA, sizeof MAXIMA);
    configNoticeShown = c.shown;
    ptStateInit();
    // Records 0, 1, 2, 4, 5, 6 in the maxima's order; 3 and 7-9 none.
    const s32 want[PARTY_SLOTS] = {7, 9, 1, 0, 127, 8, 5, 0, 0, 0};
    for (s32 i = 0; i < PARTY_SLOTS; ++i) {
      // Each maximum is worth 30 points: 7 gives 600 + 210 = 810, and 127 gives 600 + 3810 = 4410.
      // Class points stay at 600 in every case.
      EXPECT_EQ(*selection_skill_points(&ptMemberRecords[i]), 600 + (c.bonus ? 30 * want[i] : 0)) << i;
      EXPECT_EQ(*selection_class_points(&ptMemberRecords[i]), 600) << i;
    }
    for (s32 id = 1; id <= 7; ++id) EXPECT_EQ(dataEtherLearnGet(id, 63) != 0, c.bonus && (id == 2 || id == 5)) << id;
    EXPECT_EQ(dataBoxChkCategory3(69), c.bonus ? 1 : 0);
    // The bonus item must set its key-item bit as well as enter the box, since the two are stored
    // apart.
    EXPECT_EQ(selectionKeyItemBitTest(69), c.bonus ? 1 : 0);
    s8 after[CONFIG_MAXIMA];
    // A copy of 0 means there are no maxima left, so a second new game could not be given the
    // bonus again.
    EXPECT_EQ(oldDataMaximaCopy(after), 0);
  }
}

}  // namespace
