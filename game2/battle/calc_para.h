// The effective parameters of a battle entry, its four status groups with
// their turns and resistances, and the skills its accessories, equipped and
// learned skills grant.
#pragma once
#include "game2/battle/calc_hit.h"
#include "game2/battle/entry.h"
#include "game2/battle/scene.h"
#include "platform/console/types.h"

extern "C" {
extern const u8 calcStatDefTurnTable[4][16];
extern const u8 calcTables[2][16];

s32 calcAtkPhy(const BattleEntry *e);
s32 calcAtkMag(const BattleEntry *e);
s32 calcDefPhy(const BattleEntry *e);
s32 calcDefMag(const BattleEntry *e);
s32 calcHitParaGet(const BattleEntry *e);
s32 calcEvadeRate(const BattleEntry *e);
s32 calcTakeEpGet(const BattleEntry *e, s32 technique);
s32 calcTakeEpGetMenu(s32 key, s32 ether);
s32 unitRecordStateGet(const BattleEntry *e, s32 technique);
s32 calcBattleChk(const BattleEntry *e);
// 1 when the target answers the technique with a counter-attack.
s32 calcStatusHitRoll(const BattleUnit *user, const BattleUnit *target, s32 technique);

// 16 when no bit of 0-15 is set.
s32 calcStatBit2Idx(u32 mask);
s32 calcStatGet(const BattleEntry *e, s32 group, u32 mask);
// 1 when the bit was set (or refreshed); 0 for a bad group or bit.
s32 calcStatSet(BattleEntry *e, s32 group, u32 bit);
s32 calcStatReset(BattleEntry *e, s32 group, u32 bit);
void calcStatResetCha(BattleEntry *e);
void calcStatTurn(BattleEntry *e);
s32 calcStatDefTurnGet(s32 group, u32 bit);
s32 calcStatInflictPenaltyGet(s32 group, u32 bit);
s32 calcStatResist(const BattleEntry *e, s32 group, u32 bit);
s32 calcStatProtectSet(BattleEntry *e, s32 group, u32 mask);
s32 calcStatProtectReset(BattleEntry *e, s32 group, u32 mask);
u32 calcAttackStatusMask(const BattleEntry *e, u32 mask);
// The statuses the hit inflicts, added to its inflicted group and bits; 1
// when any was.
s32 calcStatAtk(const BattleCalc *calc, BattleHit *hit);
// The chance (0-100) that the hit cures the target's status bit.
s32 calcStatInflictRate(const BattleCalc *calc, const BattleHit *hit, s32 group, u32 bit);
// A cure technique's rolls over the target's statuses of its group, into
// the hit's cure group and bits; 0 (both cleared) for other techniques.
s32 calcStatClr(const BattleCalc *calc, BattleHit *hit);

s32 calcSkillSub(const BattleEntry *e, s32 skill, u32 category, u32 selector);
s32 calcSkill(const BattleEntry *e, u32 category, u32 selector);
s32 calcSkillEquChk(const BattleEntry *e, s32 skill);
// 1 when a unit of the party side has the skill.
s32 calcSkillEquChkAll(s32 skill);
s32 calcAccEquChk(const BattleEntry *e, s32 accessory);
void calcSkillInitSub(BattleEntry *e, s32 skill);
s32 calcSkillInit(BattleEntry *e);
}

// The status rules of a hit over the entries of its units, which the forms
// above take from the calculation record and the hit.
s32 calc_stat_atk(const BattleEntry *target, s32 technique, BattleHit *hit);
s32 calc_stat_inflict_rate(const BattleEntry *user, s32 kind, const BattleEntry *target, s32 group, u32 bit);
s32 calc_stat_clr(const BattleEntry *user, s32 kind, const BattleEntry *target, s32 technique, BattleHit *hit);
