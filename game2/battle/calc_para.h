// The effective parameters of a battle entry, its four status groups with
// their turns and resistances, and the skills its accessories, equipped and
// learned skills grant.
#pragma once
#include "game2/battle/entry.h"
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

s32 calcSkillSub(const BattleEntry *e, s32 skill, u32 category, u32 selector);
s32 calcSkill(const BattleEntry *e, u32 category, u32 selector);
s32 calcSkillEquChk(const BattleEntry *e, s32 skill);
s32 calcAccEquChk(const BattleEntry *e, s32 accessory);
void calcSkillInitSub(BattleEntry *e, s32 skill);
s32 calcSkillInit(BattleEntry *e);
}
