// The battle's turn order: each unit's wait count ticking down, the action
// stock of up to four units that act in order, the two sides' boost gauges
// that let a unit act ahead of the stock, the step counter's bonus value
// and its icon, and the reset at battle start.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct BattleUnit;

constexpr s32 ACT_STOCK_ENTRIES = 4;
constexpr s32 BOOST_PLACES = 2;
constexpr s32 BOOST_PROGRESS_FULL = 50, BOOST_CAPACITY_MAX = 5;

struct BoostGauge {
  s8 capacity;  // at most 5
  s8 stock;
  s8 progress;  // 0-50, 50 full
  u8 unused;
};
static_assert(sizeof(BoostGauge) == 4);

enum : s32 { STOCK_REFILLED = 0, STOCK_PICKING = 1, STOCK_BOOST_PICKED = 2 };

struct ActStock {
  BattleUnit *order[ACT_STOCK_ENTRIES];
  BattleUnit *boost[BOOST_PLACES];
  s32 count;  // order places filled this round
  s32 index;  // the next order place to hand out
  BattleUnit *current;
  s32 pickState;  // STOCK_*
};
static_assert(sizeof(void *) != 4 || sizeof(ActStock) == 40);
static_assert(offsetof(ActStock, count) == 6 * sizeof(void *) && offsetof(ActStock, pickState) == 9 * sizeof(void *));

struct ActStepCounter {
  s32 step;       // 0-3
  s32 extra;      // 4-7, the value while the step is 3
  s32 rewardMul;  // 2, 4 or 10
  s32 apFlag;     // the step's action-point rise is spent
  s32 bigCritFlag;
  s32 hitNote;  // 0 none, 1 a break needs a back attack, 2 and 3 the down effect resisted
};
static_assert(sizeof(ActStepCounter) == 24);

struct ActStepIconCell {
  s16 u, v;
};

extern "C" {
extern BoostGauge boostGaugeParty[2];  // the party's, then the enemies'
extern ActStock actStock;
extern ActStepCounter actStepCounter;
extern const ActStepIconCell actStepIconTexTable[8];

BoostGauge *boostGaugeGet(const BattleUnit *unit);
BoostGauge *boostGaugeSelect(s32 enemy);
s32 boostGaugeAddStock(BoostGauge *gauge, s32 n);
s32 boostGaugeAddProgress(BoostGauge *gauge, s32 n);
s32 calcBc(const BattleUnit *unit, s32 n);
s32 calcBp(const BattleUnit *unit, s32 n);
s32 calcBoostChk(const BattleUnit *unit, s32 place);
s32 calcBoost(BattleUnit *unit, s32 place);
s32 actStockHasBoost(void);
void actStockClearBoost1(void);

void actStockInit(void);
s32 actStockMaxGet(void);
s32 actStockNeedsRefill(void);
void actStockMake(void);
// The next unit to act; none when no unit can act even after one refill.
BattleUnit *actStockPick(void);
// 1 removed (*out: its order place, -1 a boost place), 0 absent.
s32 actStockRemove(const BattleUnit *unit, s32 *out);
s32 actStockRemoveStock(const BattleUnit *unit, s32 *out);
ActStock *actStockGet(void);

s32 calcWct(const BattleUnit *unit);
s32 calcWctDec(BattleUnit *unit);
void unitValueReset(BattleUnit *unit);
void calcTurnStart(BattleUnit *unit);
void calcTurnEnd(BattleUnit *unit);
s32 unitSidesDiffer(const BattleUnit *a, const BattleUnit *b);
s32 actLevelChanceRoll(const BattleUnit *unit, s32 technique);

void actStepCounterSet(s32 step);
void actStepCounterAdvance(void);
s32 actStepCounterValue(void);
ActStepCounter *actStepCounterGet(void);
void *actStepIconCreate(void);
void actStepIconDraw(void *obj);
void actStepIconUpdate(void *obj);

void battleWorkTablesReset(void);
}

// A unit that exists, is not out of action and can act.
bool battle_unit_able(const BattleUnit *unit);
