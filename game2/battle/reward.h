// Battle rewards: what the defeated enemies leave (experience, two kinds
// of points, up to eight drops), shared out among the party when the
// battle is won, with the level-ups and the growth each level brings.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;
struct BattleEntry;

constexpr s32 BATTLE_DROPS = 8;
constexpr s32 LEVEL_LAST = 99;

struct BattleRewards {
  s32 experience, second, third;
  s32 category[BATTLE_DROPS];  // item box category 1-4
  s32 index[BATTLE_DROPS];
  s32 drops;
};
static_assert(sizeof(BattleRewards) == 20 * 4);

// One party member's result.
struct BattleResultRow {
  s32 key, experience, second, third, levels, maxHp, maxEp;
};
static_assert(sizeof(BattleResultRow) == 28);

extern "C" {
extern BattleRewards battleResult;

void monsGainInit(void);
BattleRewards *monsGainPtrGet(void);
// The defeated enemy's rewards and at most one drop added.
void monsGainSet(BattleUnit *unit);
// The share of `rewards` among n of member `key`, added to its totals;
// out gets the three shares (n below 1: cleared, nothing given).
void calcResultSub(s32 key, const BattleRewards *rewards, s32 n, s32 *out);
// 1 when the experience raised the level (levels, maxima gained in out:
// levels, max HP, max EP), else 0.
s32 calcLvUp(s32 key, s32 experience, s32 *out);
void unitGrowthStep(s32 key);
// The rewards shared out at the end of a won battle: the rows written
// (at most 3), their number returned.
s32 calcResult(BattleResultRow *out);
void battleAbsentUnitsApply(s32 characters, s32 n);
void calcDeadReset(void);
}


