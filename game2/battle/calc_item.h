// What a unit may use and on whom: the item rules, ethers used from the
// field menu, the checks that grey out items, ethers, pair ethers and
// attack records in the battle menus, and the target search that turns a
// technique's target flags into a list of units.
#pragma once
#include "game2/battle/calc_hit.h"
#include "platform/console/types.h"

struct BattleUnit;

constexpr s32 TGT_TABLE_UNITS = 8;
constexpr s32 ETHER_DISABLE_FIRST = 55, ETHER_DISABLE_LAST = 57;
constexpr s32 PAIR_IDS = 17;

// A target search: who uses which technique.
struct TgtSearch {
  BattleUnit *user;
  s32 source;  // the command word naming the technique
  s32 technique;
};

extern "C" {
extern BattleUnit *tgtTbl[TGT_TABLE_UNITS];
extern s32 tgtNum, tgtIdx;
extern u8 etherDisableFlags[ETHER_DISABLE_LAST - ETHER_DISABLE_FIRST + 1];
extern u8 actEntryFlags[PAIR_IDS];

// The healing of the item calc->source for the hit's target (use: the
// item is being used up, so the statuses it spends go).
s32 calcDmgItem(const BattleCalc *calc, BattleHit *hit, s32 effect, s32 use);
// User may be none. 1, or 0 without the item, its technique or a target.
s32 calcUseItem(BattleUnit *user, BattleUnit *target, s32 item);
s32 calcUseItemMenu(s32 key, s32 item);
s32 calcItmEnableChk(BattleUnit *unit, s32 item);

s32 calcUseEtherMenu(s32 key, s32 target, s32 ether);
s32 calcEthEnableChk(BattleUnit *unit, s32 ether);
s32 calcPairEntryUsable(BattleUnit *unit, s32 pairEther);
void calcEtherDisableSet(s32 id);
s32 calcEtherDisableGet(s32 id);
void actEntryFlagSet(s32 pair);
s32 actEntryFlagGet(s32 pair);

// Menu lists: ids written to out (room for all the range asks); how many.
s32 calcKeyPairRecords(BattleUnit *unit, s32 *out);
s32 calcLevelsMeetRecord(BattleUnit *unit, s32 pair);
s32 calcPairedRecords(BattleUnit *unit, s32 ether, s32 *out);
s32 calcKeyBandRecords(BattleUnit *unit, s32 *out);
s32 calcEntryMaskTest(s32 key, u32 mask);
s32 calcCurrentMeetsRecord(BattleUnit *unit, s32 level);
s32 slotFlagCollect(BattleUnit *unit, s32 *out);
s32 tgtSideAccepts(BattleUnit *unit, s32 targetId);
s32 calcCfEventKeyTest(BattleUnit *unit);

// 0 the party side, 1 the enemies, 2 every unit.
s32 calcTrg2PE(BattleUnit *unit, u32 flags);
// out (room for 8) may be none.
s32 calcTgtUnitTbl(BattleUnit *unit, u32 flags, BattleUnit **out);
s32 battleEffectResolve(BattleUnit *user, s32 technique, BattleUnit *target);
s32 battleEffectApplies(BattleUnit *user, s32 technique, BattleUnit *target);
s32 effectPosIsFree(BattleUnit *unit, s32 position);
s32 effectPosCountFree(BattleUnit *unit);
s32 tgtFindChk(const TgtSearch *search, BattleUnit *unit);
BattleUnit *tgtFindFirst(const TgtSearch *search, BattleUnit *preferred);
BattleUnit *tgtFindNext(void);
}

// At battle start: the target table, the used pairs and disabled ethers
// cleared.
void calc_item_reset(void);
