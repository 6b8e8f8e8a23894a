// Items and ethers on their targets, the menu checks and lists, and the
// target search over the unit table.
#include "game2/battle/calc_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/math/scalar.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/scene.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"
#include "support/capture.h"
#include "game2/battle/batdat_fixture.h"
#include "support/game2_battle.h"

namespace {

// Tests call this through ASSERT_TRUE during set-up, because the record lookups below dereference
// pointers into the data it loads.
bool take(const std::string &file) { return zt::batdat_take(file); }

TecRecord *tec(s32 id) { return zt::batdat_tec(id); }
// The const is cast away so that a test can edit the loaded record in place, where the code under
// test then reads it. The result is not checked for null here, so pass only ids the loaded table
// has.
UsableItemRecord *item(s32 id) { return const_cast<UsableItemRecord *>(usableItemRecordGet(id)); }
EtherRecord *ether(s32 id) { return const_cast<EtherRecord *>(etherRecordGet(id)); }

// Item 5 acts through technique 30 and ether 7 through technique 31. Technique 32 is used directly
// by the search and reach tests, so editing it leaves the item and the ether alone.
constexpr s32 ITEM = 5, ITEM_TEC = 30, ETHER = 7, ETHER_TEC = 31, TEC = 32;

// Builds a whole battlefield out of fixture members and publishes it through the global unit
// table, so calls that take only a unit still find allies and enemies. Globals that the tests
// overwrite are copied in SetUp and written back in TearDown. Tests change technique, item and
// entry fields first and then call the code under test, which reads the same memory.
struct CalcItem : testing::Test {
  BattleEntry e[UNIT_PLACES] = {};
  BattleUnit u[UNIT_PLACES] = {};
  u32 seed[2] = {};
  BattleEntry slots[BATTLE_SLOTS];
  SlotRecord records[BATTLE_SLOTS];
  u32 events = 0;
  void SetUp() override {
    memcpy(records, slotRecordTable, sizeof records);
    events = cfEventGet();
    ASSERT_TRUE(take(zt::batdat_us()));
    memcpy(seed, iRandSeed, sizeof seed);
    memcpy(slots, battleSlotTable, sizeof slots);
    unitInit();
    for (s32 i = 0; i < UNIT_PLACES; ++i) {
      // Places 0 to 2 get the party keys 1 to 3 and the others get keys from 23 up. The search
      // tests rely on this split: place 3 is the first enemy.
      e[i].key = (s16)(i < 3 ? i + 1 : 20 + i);
      // A maximum of 1000 with 100 HP left makes one quarter 250 and leaves room to see both a
      // partial heal and the cap.
      e[i].record.maxHp = 1000;
      e[i].record.maxEp = 40;
      e[i].hp = 100;
      u[i].entry = &e[i];
      // The table is filled after unitInit, which empties it; the other way round the units would
      // be lost.
      unitTbl[i] = &u[i];
    }
    calc_item_reset();
    actStockInit();
    item(ITEM)->technique = ITEM_TEC;
    ether(ETHER)->technique = ETHER_TEC;
  }
  void TearDown() override {
    // The table points into this fixture object, which is destroyed after the test, so the
    // pointers must not outlive it.
    for (BattleUnit *&p : unitTbl)
      p = nullptr;
    memcpy(battleSlotTable, slots, sizeof slots);
    memcpy(slotRecordTable, records, sizeof records);
    cfEventSet(events);
    battlePartyStatusBlock = nullptr;
    memcpy(iRandSeed, seed, sizeof seed);
    take("");
  }
};

// The heal is the amount times a quarter of the maximum, added to the current value and capped
// there. Amount 2 gives 2 x 250 = 500, so 100 HP becomes 600. Group-3 bit 0x100 doubles it: 1000
// is added and the 1100 is cut to 1000. For EP a quarter is 40 / 4 = 10, so amount 1 doubled gives
// 20.
TEST_F(CalcItem, ItemsHealByQuartersOfTheMaximum) {
  const struct {
    const char *what;
    u8 effect;
    s16 amount;
    u16 g3;
    s32 wantHp, wantEp;
    bool wantStatus;
  } cases[] = {
      {"amount 2 heals half", 0x1, 2, 0, 600, 0, false},
      {"under group-3 0x100 the full maximum, and it goes", 0x1, 2, 0x100, 1000, 0, false},
      {"amount 1 a quarter", 0x1, 1, 0, 350, 0, false},
      {"EP by quarters of its maximum", 0x2, 2, 0, 100, 20, false},
      {"EP doubled under group-3 0x100", 0x2, 1, 0x100, 100, 20, false},
      {"a revive heals like HP", 0x8, 4, 0, 1000, 0, false},
      {"a cure heals nothing", 0x4, 0, 0x100, 100, 0, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    tec(ITEM_TEC)->effectType = c.effect;
    item(ITEM)->amount = c.amount;
    // HP, EP and the group-3 word are set afresh per case, since the previous case has healed the
    // entry and may have used up the status.
    e[0].hp = 100;
    e[0].ep = 0;
    e[0].status[2] = c.g3;
    EXPECT_EQ(calcUseItem(nullptr, &u[0], ITEM), 1);
    EXPECT_EQ(e[0].hp, c.wantHp);
    EXPECT_EQ(e[0].ep, c.wantEp);
    // A heal consumes bit 0x100, while a cure, which has no amount to double, leaves it in place.
    EXPECT_EQ(calcStatGet(&e[0], 3, 0x100) != 0, c.wantStatus);
  }
  // Counted without being used, the status stays.
  tec(ITEM_TEC)->effectType = 0x1;
  item(ITEM)->amount = 2;
  e[0].status[2] = 0x100;
  const BattleCalc calc = {nullptr, CALC_KIND_ITEM, ITEM_TEC, ITEM};
  BattleHit hit = {};
  hit.target = &u[0];
  // The last argument 0 asks for the amount only. The result is the doubled 1000, although just
  // 900 HP are missing, so the cut to the maximum happens when the heal is applied and not here.
  EXPECT_EQ(calcDmgItem(&calc, &hit, 0x1, 0), 1000);
  EXPECT_EQ(e[0].status[2], 0x100);
  EXPECT_EQ(calcDmgItem(&calc, &hit, 0x4, 1), 0);
  EXPECT_EQ(calcUseItem(nullptr, &u[0], 0), 0) << "no such item";
}

// Amount 0 adds one to the party gauge's capacity, up to 5. If the stock had filled the old
// capacity, the progress restarts: 3 of 3 with progress 50 becomes capacity 4 with progress 0.
// With stock 1 of 3 the progress of 20 is kept, and at capacity 5 neither value moves.
TEST_F(CalcItem, SpecialItemsRaiseTheGaugeOrChangeNothing) {
  tec(ITEM_TEC)->effectType = 0x40;
  const struct {
    s16 amount;
    s8 capacity, stock, progress;
    s8 wantCapacity, wantProgress;
  } cases[] = {
      {0, 3, 1, 20, 4, 20},
      {0, 3, 3, 50, 4, 0},
      {0, 5, 5, 50, 5, 50},
      {2, 3, 1, 20, 3, 20},
  };
  for (const auto &c : cases) {
    item(ITEM)->amount = c.amount;
    boostGaugeParty[0] = {c.capacity, c.stock, c.progress, 0};
    calcUseItem(nullptr, &u[0], ITEM);
    EXPECT_EQ(boostGaugeParty[0].capacity, c.wantCapacity) << c.amount << " " << (int)c.capacity;
    EXPECT_EQ(boostGaugeParty[0].progress, c.wantProgress) << c.amount << " " << (int)c.capacity;
  }
  // Special code 2 is said once a battle.
  item(ITEM)->amount = 2;
  *item(ITEM + 1) = *item(ITEM);
  // The last case above has already used up the single message for code 2. Without this reset the
  // capture below would stay empty.
  calc_item_reset();
  {
    zt::StderrCapture log;
    calcUseItem(nullptr, &u[0], ITEM);
    calcUseItem(nullptr, &u[0], ITEM + 1);
    const std::string said = log.take();
    EXPECT_EQ(zt::times_said(said, "item 5: special code 2 changes nothing"), 1u) << said;
    // The limit counts per special code and not per item, so the second item stays silent even
    // though its id is new.
    EXPECT_EQ(zt::times_said(said, "item 6: special code 2"), 0u) << said;
  }
  calc_item_reset();
  zt::StderrCapture log;
  calcUseItem(nullptr, &u[0], ITEM + 1);
  EXPECT_EQ(zt::times_said(log.take(), "item 6: special code 2 changes nothing"), 1u) << "said again the next battle";
}

// The flag bits combine: 0x01 is the user's own side, 0x02 the opposing side, 0x04 the user
// itself, 0x08 all matches instead of one, and 0x10 fallen units in place of standing ones. For
// 0x1B both sides are scanned for fallen units, which gives places 1 and 5. Sides are relative to
// the user, so 0x09 from place 4 lists 3, 4 and 7, the user included.
TEST_F(CalcItem, TheSearchFindsWhatTheTargetFlagsAsk) {
  u[1].flags = UNIT_OUT;
  u[5].flags = UNIT_OUT;
  e[6].record.flags = 0x4000;  // untargetable
  const struct {
    const char *what;
    u8 flags;
    s32 user, preferred;
    s32 wantNum;
    s32 want[8];
  } cases[] = {
      {"self with another preferred finds the user", 0x04, 0, 2, 1, {0}},
      {"self with the user preferred", 0x04, 4, 4, 1, {4}},
      {"the opposing side, first only", 0x02, 0, -1, 1, {3}},
      {"the preferred unit", 0x02, 0, 4, 1, {4}},
      {"a preferred unit out of action is passed over", 0x02, 0, 5, 1, {3}},
      {"revive finds only fallen units", 0x11, 0, -1, 1, {1}},
      {"revive all", 0x19, 0, -1, 1, {1}},
      {"revive all of every side", 0x1B, 0, -1, 2, {1, 5}},
      {"all of every side but the fallen and the untargetable", 0x0B, 0, 3, 5, {0, 2, 3, 4, 7}},
      {"the own side of an enemy", 0x09, 4, -1, 3, {3, 4, 7}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    tec(TEC)->targetFlags = c.flags;
    const TgtSearch s = {&u[c.user], 0, TEC};
    // A preferred unit is taken only if it passes the same checks as the rest; otherwise the first
    // match in place order is returned. With an all-targets flag it does not change the order.
    BattleUnit *first = tgtFindFirst(&s, c.preferred >= 0 ? &u[c.preferred] : nullptr);
    // This must be a fatal check, because the count bounds the reads from the expected list below.
    ASSERT_EQ(tgtNum, c.wantNum);
    // The first call both runs the search and returns entry 0, so the tgtFindNext loop starts at
    // 1. The results sit in shared state, and a new search replaces them.
    EXPECT_EQ(first, &u[c.want[0]]);
    for (s32 i = 1; i < c.wantNum; ++i)
      EXPECT_EQ(tgtFindNext(), &u[c.want[i]]) << i;
    EXPECT_EQ(tgtFindNext(), nullptr);
  }
  tec(TEC)->targetFlags = 0x10;  // only the fallen, of the party
  u[1].flags = 0;
  // Unit 5 is still out of action, so an empty result shows that 0x10 without a side bit does not
  // reach the other side.
  const TgtSearch s = {&u[0], 0, TEC};
  EXPECT_EQ(tgtFindFirst(&s, nullptr), nullptr);
  EXPECT_EQ(tgtNum, 0);
}

// Nobody is out of action or untargetable here, so the search fills its table in place order, and
// the call after the eighth unit returns null.
TEST_F(CalcItem, TheTargetTableTakesAtMostEightUnits) {
  tec(TEC)->targetFlags = 0x0B;  // all of every side
  const TgtSearch s = {&u[0], 0, TEC};
  ASSERT_NE(tgtFindFirst(&s, nullptr), nullptr);
  EXPECT_EQ(tgtNum, 8);
  for (s32 i = 1; i < 8; ++i)
    EXPECT_EQ(tgtFindNext(), &u[i]);
  EXPECT_EQ(tgtFindNext(), nullptr);
  // The array starts as nulls and has one spare element, so a write beyond the table would show up
  // in it.
  BattleUnit *out[TGT_TABLE_UNITS + 1] = {};
  // This call takes the flags directly instead of reading them from a technique, and 0x03 lists
  // both sides without needing 0x08.
  EXPECT_EQ(calcTgtUnitTbl(&u[0], 0x03, out), 8);
  EXPECT_EQ(out[8], nullptr) << "nothing written past the eight";
}

// Each non-zero hit kind of the technique must be among those the target has. The mask 0x3 admits
// 0x2 but not 0x4, so the pair {0x2, 0x4} fails on its second entry. Down states 2 and 3 replace
// the target's own mask.
TEST_F(CalcItem, HitKindsRangesAndRaisedPositionsLimitWhatATechniqueReaches) {
  e[3].record.hitKindMask = 0x3;
  const struct {
    const char *what;
    u8 kinds[4];
    s8 down;
    s32 want;
  } cases[] = {
      {"no hit kinds", {0}, 0, 1},
      {"a kind the target has", {0x2}, 0, 1},
      {"every kind must be had", {0x2, 0x4}, 0, 0},
      {"down state 2 has kind 4 only", {0x4}, 2, 1},
      {"down state 3 has kind 1 only", {0x2}, 3, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    memcpy(tec(TEC)->hitKinds, c.kinds, 4);
    e[3].downState = c.down;
    EXPECT_EQ(battleEffectApplies(&u[0], TEC, &u[3]), c.want);
  }
  // The last case left a hit kind and a down state behind, either of which could make the next two
  // checks return 0 for the wrong reason.
  memset(tec(TEC)->hitKinds, 0, 4);
  e[3].downState = 0;
  EXPECT_EQ(battleEffectApplies(&u[0], TEC, nullptr), 0);
  EXPECT_EQ(battleEffectApplies(&u[0], 0, &u[3]), 0) << "no technique";
  // Technique lists: the first whose kinds fit.
  EffectIdList *list = const_cast<EffectIdList *>(effectIdListGet(2));
  ASSERT_NE(list, nullptr);
  *list = EffectIdList{{33, 34, 35}};
  tec(33)->hitKinds[0] = 0x4;
  tec(34)->hitKinds[0] = 0x2 | 0x08;  // only on down state 2
  tec(35)->hitKinds[0] = 0x1;
  // A negative id names a list, here list 2. Technique 33 needs 0x4, which the mask 0x3 lacks, 34
  // is ruled out because the target is not down, and 35 needs 0x1, which it has.
  EXPECT_EQ(battleEffectResolve(&u[0], -2, &u[3]), 35);
  u[0].flags = UNIT_MOVED;
  EXPECT_EQ(battleEffectResolve(&u[0], -2, &u[3]), 0) << "a moved user loses kind 1";
  // A positive id comes back unchanged, while a negative one that names no list gives 0.
  EXPECT_EQ(battleEffectResolve(&u[0], 12, &u[3]), 12);
  EXPECT_EQ(battleEffectResolve(&u[0], -200, &u[3]), 0);
}

// Keys 1 to 7 map to mask bits from the top down, 0x8000 >> (key - 1), so key 7 is 0x8000 >> 6 =
// 0x200. Keys outside that range fail even with a full mask.
TEST_F(CalcItem, MenuListsAndChecks) {
  const struct {
    s32 key;
    u32 mask;
    s32 want;
  } masks[] = {{1, 0x8000, 1}, {7, 0x200, 1}, {2, 0x8000, 0}, {0, 0xFFFF, 0}, {8, 0xFFFF, 0},
               {9, 0xFFFF, 0}, {10, 0xFFFF, 0}, {11, 0xFFFF, 0}, {-1, 0xFFFF, 0}};
  for (const auto &c : masks)
    EXPECT_EQ(calcEntryMaskTest(c.key, c.mask), c.want) << c.key;
  // Only ids 55 to 57 can be disabled. The neighbours 54 and 58 are passed in to show that they
  // are ignored at both ends.
  for (s32 id : {54, 55, 56, 57, 58})
    calcEtherDisableSet(id);
  for (s32 id : {54, 58, 0})
    EXPECT_EQ(calcEtherDisableGet(id), 0) << id;
  for (s32 id : {55, 56, 57})
    EXPECT_EQ(calcEtherDisableGet(id), 1) << id;
  // Id 16 is the last one the entry flags hold, and setting 17 has no effect.
  actEntryFlagSet(16);
  actEntryFlagSet(17);
  EXPECT_EQ(actEntryFlagGet(16), 1);
  EXPECT_EQ(actEntryFlagGet(17), 0);
  calc_item_reset();
  EXPECT_EQ(calcEtherDisableGet(55), 0);
  EXPECT_EQ(actEntryFlagGet(16), 0);
  // Ethers: EP enough, not disabled, a target, not silenced.
  tec(ETHER_TEC)->targetFlags = 0x02;
  tec(ETHER_TEC)->epCost = 10;
  e[0].ep = 10;
  // EP equal to the cost is enough; one point less is refused.
  EXPECT_EQ(calcEthEnableChk(&u[0], ETHER), 1);
  e[0].ep = 9;
  EXPECT_EQ(calcEthEnableChk(&u[0], ETHER), 0);
  e[0].ep = 10;
  // Index 1 is status group 2, where bit 0x400 is the silence.
  e[0].status[1] = 0x400;
  EXPECT_EQ(calcEthEnableChk(&u[0], ETHER), 0);
  e[0].status[1] = 0;
  // EP is back at 10 and the silence is cleared, so putting places 3 to 7 out of action is the one
  // thing left that can refuse the ether.
  for (s32 i = 3; i < 8; ++i)
    u[i].flags = UNIT_OUT;
  EXPECT_EQ(calcEthEnableChk(&u[0], ETHER), 0) << "nobody to reach";
  EXPECT_EQ(calcPairEntryUsable(&u[0], ETHER), 0) << "no partner";
}

// The menu calls take member keys and change the saved slots, not the battle units, so this test
// prepares slot 0 with key 1 by hand. A quarter of its 800 HP is 200, which takes 100 to 300.
TEST_F(CalcItem, MenuItemsAndEthersWorkOnTheBattleSlots) {
  BattleEntry &slot = battleSlotTable[0];
  slot = {};
  slot.key = 1;
  slot.record.maxHp = 800;
  slot.record.maxEp = 30;
  slot.hp = 100;
  slot.ep = 20;
  tec(ITEM_TEC)->effectType = 0x1;
  tec(ITEM_TEC)->targetFlags = 0x01;
  item(ITEM)->amount = 1;
  dataBoxClearAll();
  // The item is added twice so that the count of 1 afterwards shows that a single piece was used.
  dataBoxIncCategory1(ITEM);
  dataBoxIncCategory1(ITEM);
  zt::StderrCapture log;
  EXPECT_EQ(calcUseItemMenu(1, ITEM), 1);
  EXPECT_EQ(slot.hp, 300);
  EXPECT_EQ(dataBoxChkCategory1(ITEM), 1) << "one used";
  EXPECT_NE(log.take().find("battle: item 5 on member 1: HP 300 of 800"), std::string::npos);
  // An all-targets ether with no member available still costs its EP.
  tec(ETHER_TEC)->targetFlags = 0x09;
  tec(ETHER_TEC)->effectType = 2;
  tec(ETHER_TEC)->epCost = 6;
  // Without the status block no member counts as available. The call still succeeds and takes 6
  // EP, from 20 to 14.
  battlePartyStatusBlock = nullptr;
  EXPECT_EQ(calcUseEtherMenu(1, 1, ETHER), 1);
  EXPECT_EQ(slot.ep, 14);
  EXPECT_EQ(slot.hp, 300) << "nobody healed";
  // On a member: its HP rises by the ether's healing.
  tec(ETHER_TEC)->targetFlags = 0x01;
  // With this flag the power counts twentieths: 800 x 5 / 20 = 200, so HP goes from 300 to 500 and
  // EP from 14 to 8.
  tec(ETHER_TEC)->flags2 = 0x04;  // in twentieths of the maximum
  tec(ETHER_TEC)->power = 5;
  EXPECT_EQ(calcUseEtherMenu(1, 1, ETHER), 1);
  EXPECT_EQ(slot.hp, 500);
  EXPECT_EQ(slot.ep, 8);
}

TEST_F(CalcItem, PairAndRecordListsAskForTheBoostPartner) {
  // Clearing the table removes links and codes that earlier loading may have left, so the lists
  // below contain only what the test registers.
  memset(slotRecordTable, 0, sizeof slotRecordTable);
  PairLinkRecord *pair = const_cast<PairLinkRecord *>(pairLinkGet(3));
  ASSERT_NE(pair, nullptr);
  *pair = PairLinkRecord{};
  pair->firstKey = 2;
  pair->secondKey = 1;
  pair->actionLevel = 2;
  ASSERT_EQ(slotPairSet(3), 1);
  s32 out[32] = {};
  EXPECT_EQ(calcKeyPairRecords(&u[0], out), 0) << "no partner yet";
  // The two boost places decide who the partner is. Record 3 names keys 2 and 1, the reverse of
  // this order, and is still found from both units.
  actStock.boost[0] = &u[0];
  actStock.boost[1] = &u[1];
  ASSERT_EQ(calcKeyPairRecords(&u[0], out), 1);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(calcKeyPairRecords(&u[1], out), 1) << "either order";
  actEntryFlagSet(3);
  EXPECT_EQ(calcKeyPairRecords(&u[0], out), 0) << "used this battle";
  e[0].actionLevel = 2;
  e[1].actionLevel = 1;
  // Both partners must reach the record's level 2; the user's own level is not enough.
  EXPECT_EQ(calcLevelsMeetRecord(&u[0], 3), 0);
  e[1].actionLevel = 2;
  EXPECT_EQ(calcLevelsMeetRecord(&u[0], 3), 1);
  // Pair ethers: the partner has learned the other half.
  ether(61)->pairFirst = 9;
  ether(61)->pairSecond = 7;
  ether(62)->pairFirst = 7;
  ether(62)->pairSecond = 8;
  ASSERT_EQ(slotCodeSet(&e[1], 9), 1);
  // Records 61 and 62 both contain code 7, but the partner has learned 9 and not 8, so only 61 is
  // listed.
  ASSERT_EQ(calcPairedRecords(&u[0], 7, out), 1);
  EXPECT_EQ(out[0], 61);
  // Attack level records of mech 12 (8-14) whose mask admits its linked key.
  e[0].key = 12;
  e[0].linked = 2;
  e[0].boostMax = 200;
  const struct {
    s32 id;
    u16 mask;
    s16 boost;
  } levels[] = {{7, 0x4000, 0}, {9, 0x4000, 100}, {10, 0x4000, 300}, {11, 0x8000, 0}, {14, 0xC000, 200}};
  // Linked key 2 is mask bit 0x4000. Record 7 lies below the mech's range, 10 asks for 300 boost
  // against a maximum of 200, and 11 admits only key 1. That leaves 9 and 14, the latter needing
  // exactly the maximum.
  for (const auto &l : levels) {
    AttackLevelRecord *r = const_cast<AttackLevelRecord *>(attackLevelRecordGet(l.id));
    ASSERT_NE(r, nullptr);
    r->secondKeyMask = l.mask;
    r->boost = l.boost;
  }
  ASSERT_EQ(calcKeyBandRecords(&u[0], out), 2);
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(out[1], 14);
  // The list above was limited by the maximum boost, while this check uses the current one: 150
  // covers record 9's 100 but not record 14's 200.
  e[0].boost = 150;
  EXPECT_EQ(calcCurrentMeetsRecord(&u[0], 9), 1);
  EXPECT_EQ(calcCurrentMeetsRecord(&u[0], 14), 0);
  e[0].key = 1;
  EXPECT_EQ(calcKeyBandRecords(&u[0], out), 0) << "mechs only";
  // Marks 1-10 name the attack target records.
  for (s32 m : {3, 10, 11})
    slotMarkSet(&e[0], m);
  ASSERT_EQ(slotFlagCollect(&u[0], out), 2);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 10);
}

// An attack target record is accepted only if the user's action level reaches it and its technique
// has someone to hit, so the reach rules for hit kinds apply here too.
TEST_F(CalcItem, AttackTargetsEventKeysAndFreePositions) {
  AttackTargetRecord *r = const_cast<AttackTargetRecord *>(attackTargetRecordGet(2));
  ASSERT_NE(r, nullptr);
  r->technique = TEC;
  r->actionLevel = 1;
  tec(TEC)->targetFlags = 0x02;
  EXPECT_EQ(tgtSideAccepts(&u[0], 2), 0) << "the action level is below the record's";
  e[0].actionLevel = 1;
  EXPECT_EQ(tgtSideAccepts(&u[0], 2), 1);
  tec(TEC)->hitKinds[0] = 0x80;  // no enemy has it
  EXPECT_EQ(tgtSideAccepts(&u[0], 2), 0);
  for (s32 key : {3, 6, 12, 4}) {
    e[0].key = (s16)key;
    cfEventSet(0);
    EXPECT_EQ(calcCfEventKeyTest(&u[0]), key == 4 ? 0 : 1) << key;
    // Event bit 0x400 switches the test off for keys 3, 6 and 12, which pass without it. Key 4
    // fails either way.
    cfEventSet(0x400);
    EXPECT_EQ(calcCfEventKeyTest(&u[0]), 0) << key;
  }
  // The fourth number is the position's state: 0 is open, 1 blocked, 2 raised, and -1 ends the
  // table.
  static const EffectPos table[] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, -1}};
  effectPosTableSet(table);
  // Entries start at position 0, which would make that place look taken, so the units are moved to
  // a position beyond the table before one enemy is put on 3.
  for (s32 i = 0; i < UNIT_PLACES; ++i)
    e[i].positionSlot = 10;
  e[3].positionSlot = 3;
  EXPECT_EQ(effectPosIsFree(&u[0], 0), 1);
  EXPECT_EQ(effectPosIsFree(&u[0], 1), 0) << "blocked";
  EXPECT_EQ(effectPosIsFree(&u[0], 2), 1) << "raised is not blocked";
  EXPECT_EQ(effectPosIsFree(&u[0], 3), 0) << "taken";
  EXPECT_EQ(effectPosIsFree(&u[0], 4), 0) << "past the table";
  EXPECT_EQ(effectPosCountFree(&u[0]), 2);
  // A raised position is reached only by a ranged technique.
  tec(TEC)->hitKinds[0] = 0;
  e[3].positionSlot = 2;
  EXPECT_EQ(battleEffectApplies(&u[0], TEC, &u[3]), 0);
  // Adding 0x20 makes the technique ranged. The hit kinds were cleared above, so the raised
  // position alone explains the refusal before it.
  tec(TEC)->targetFlags = 0x22;
  EXPECT_EQ(battleEffectApplies(&u[0], TEC, &u[3]), 1);
  // TearDown does not touch the position table, so it is dropped here, before the next test.
  effectPosTableSet(nullptr);
}

}  // namespace
