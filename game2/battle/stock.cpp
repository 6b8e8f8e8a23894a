// The refill ends: it stops with a shorter stock when no unit left unmarked
// can act, and a pick refills at most once, so a round where nobody can act
// answers none instead of refilling without end.
#include "game2/battle/stock.h"

#include "common/battle/battle_common.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_kit.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/reward.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"
#include "platform/console/log.h"

extern "C" {
// Decides who acts next in battle. Wait counts tick down until enough units reach zero to fill the
// stock, actStockPick hands those out one at a time, and units in the boost places go ahead of
// them. A unit keeps its UNIT_ACTING mark from entering the stock until calcTurnEnd, which also
// sets its next wait. The gauges, stock and step counter are globals shared by these functions, so
// battleWorkTablesReset has to run before a battle uses them.
BoostGauge boostGaugeParty[2];
ActStock actStock;
ActStepCounter actStepCounter;
constexpr s32 STEP_ICON_X = 348, STEP_ICON_Y = 386, STEP_ICON_W = 24, STEP_ICON_H = 42;
// Indexed by actStepCounterValue: 0-2 are the plain steps and 4-7 the value rolled at step 3.
const ActStepIconCell actStepIconTexTable[8] = {
    {440, 130}, {464, 130}, {488, 130}, {488, 172}, {440, 172}, {464, 172}, {488, 172}, {440, 214},
};
}

namespace {

constexpr s32 STOCK_MAX = ACT_STOCK_ENTRIES, START_CAPACITY = 3;
constexpr u32 CMD_BACK_TO_PLACE = 28;
constexpr u8 TEC_NO_ACTION_CHANCE = 0x04;

BattleEntry *entry_of(const BattleUnit *u) { return u ? u->entry : nullptr; }
bool has(const BattleEntry *e, s32 group, u32 bit) { return calcStatGet(e, group, bit) != 0; }

s32 all_units(BattleUnit ***out) { return unitTblGet(2, out); }

bool in_stock(const BattleUnit *u) {
  for (BattleUnit *o : actStock.order)
    if (o == u)
      return true;
  return false;
}

// An able unit not yet marked as stocked: the refill can still choose it.
bool choosable(const BattleUnit *u) { return battle_unit_able(u) && !(u->flags & UNIT_ACTING); }

s32 clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

bool battle_unit_able(const BattleUnit *unit) {
  return unit && unit->entry && !(unit->flags & UNIT_OUT) && calcBattleChk(unit->entry);
}

extern "C" {

// Never null: a missing unit, or one without an entry, gets the enemies' gauge.
BoostGauge *boostGaugeGet(const BattleUnit *unit) {
  const BattleEntry *e = entry_of(unit);
  return boostGaugeSelect(e && e->key <= BATTLE_KEY_PARTY_LAST ? 0 : 1);
}

BoostGauge *boostGaugeSelect(s32 enemy) { return &boostGaugeParty[enemy ? 1 : 0]; }

s32 boostGaugeAddStock(BoostGauge *gauge, s32 n) {
  if (!gauge)
    return 0;
  gauge->stock = (s8)clamp(gauge->stock + n, 0, gauge->capacity);
  if (gauge == &boostGaugeParty[0])
    battleStockCount = gauge->stock;  // carried into the next battle
  // Progress reads full only while the stock is at capacity. Spending one from stock 3 of 3 with
  // progress 50 gives stock 2, progress 0; a partial progress of 20 would be kept.
  if (n <= 0) {
    if (gauge->progress == BOOST_PROGRESS_FULL)
      gauge->progress = 0;
  } else if (gauge->stock >= gauge->capacity) {
    gauge->progress = BOOST_PROGRESS_FULL;
  }
  return 1;
}

s32 boostGaugeAddProgress(BoostGauge *gauge, s32 n) {
  if (!gauge)
    return 0;
  const s32 p = gauge->progress + n;
  if (p < BOOST_PROGRESS_FULL) {
    gauge->progress = (s8)(p < 0 ? 0 : p);
    return 1;
  }
  boostGaugeAddStock(gauge, 1);
  // Set after boostGaugeAddStock, because the new stock decides the value. Progress 45 plus 10
  // adds one stock and leaves 5, or 50 if that stock filled the gauge. One call adds at most one
  // stock.
  gauge->progress = (s8)(gauge->stock >= gauge->capacity ? BOOST_PROGRESS_FULL : clamp(p - BOOST_PROGRESS_FULL, 0, BOOST_PROGRESS_FULL));
  return 1;
}

s32 calcBc(const BattleUnit *unit, s32 n) { return boostGaugeAddStock(boostGaugeGet(unit), n); }
s32 calcBp(const BattleUnit *unit, s32 n) { return boostGaugeAddProgress(boostGaugeGet(unit), n); }

// Place 0 costs nothing and needs only the common tests; place 1 also needs a stock to spend. Each
// place holds one unit, and a boosted unit cannot boost again before its turn ends.
s32 calcBoostChk(const BattleUnit *unit, s32 place) {
  const BattleEntry *e = entry_of(unit);
  if (place < 0 || place >= BOOST_PLACES || !e || e->key > BATTLE_KEY_ENEMY_LAST || !battle_unit_able(unit) ||
      (unit->flags & UNIT_BOOSTED) || actStock.boost[place] || e->hp == 0 || e->downState == 3)
    return 0;
  if (place == 0)
    return 1;
  if (e->downState == 2 || has(e, 2, 0x800) || boostGaugeGet(unit)->stock <= 0)
    return 0;
  // A unit already waiting in the stock, or still in its turn, may take place 1 only with skill 44
  // equipped.
  if ((unit->flags & UNIT_ACTING) && !calcSkillEquChk(e, 44))
    return 0;
  return 1;
}

// Does not repeat calcBoostChk's tests, so call that first: here an occupied place is simply
// overwritten, and an empty gauge stays at 0 while the boost still goes in.
s32 calcBoost(BattleUnit *unit, s32 place) {
  if (!unit || place < 0 || place >= BOOST_PLACES)
    return 0;
  if (place == 1)
    boostGaugeAddStock(boostGaugeGet(unit), -1);
  unit->flags |= UNIT_BOOSTED;
  actStock.boost[place] = unit;
  return 1;
}

s32 actStockHasBoost(void) { return actStock.boost[0] || actStock.boost[1] ? 1 : 0; }
void actStockClearBoost1(void) { actStock.boost[1] = nullptr; }

void actStockInit(void) {
  actStock = ActStock{};
  actStock.pickState = STOCK_PICKING;
}

s32 actStockMaxGet(void) {
  BattleUnit **units = nullptr;
  const s32 n = all_units(&units);
  s32 able = 0;
  for (s32 i = 0; units && i < n; ++i)
    able += battle_unit_able(units[i]) ? 1 : 0;
  // Half the able units, rounded up and capped at four: 5 able give 3, 9 give 4.
  const s32 m = (able + 1) / 2;
  return m > STOCK_MAX ? STOCK_MAX : m;
}

s32 actStockNeedsRefill(void) { return actStock.index >= actStock.count && !actStockHasBoost() ? 1 : 0; }

void actStockMake(void) {
  const s32 want = actStockMaxGet();
  actStock.count = 0;
  actStock.index = 0;
  for (BattleUnit *&o : actStock.order)
    o = nullptr;
  BattleUnit **units = nullptr;
  const s32 n = all_units(&units);
  // Each pass ticks the able units once in table order, so on a tie the earlier unit is stocked
  // first. The loop ends because a choosable unit's wait drops by at least 1 a pass until it is
  // stocked or the stock is full.
  while (actStock.count < want) {
    bool any = false;
    for (s32 i = 0; units && i < n; ++i)
      any = any || choosable(units[i]);
    if (!any)
      break;
    for (s32 i = 0; units && i < n && actStock.count < want; ++i) {
      BattleUnit *u = units[i];
      if (!battle_unit_able(u))
        continue;
      // calcWctDec comes first in the test so that units already marked keep counting down too.
      if (calcWctDec(u) == 0 && !(u->flags & UNIT_ACTING)) {
        u->flags |= UNIT_ACTING;
        actStock.order[actStock.count++] = u;
      }
    }
  }
  if (actStock.count < want) {
    // Marks left from an earlier round would keep those units out for good.
    for (s32 i = 0; units && i < n; ++i)
      if (units[i] && !in_stock(units[i]))
        units[i]->flags &= ~UNIT_ACTING;
  }
  pc_log("battle: stock of %d made, %d wanted", actStock.count, want);
}

BattleUnit *actStockPick(void) {
  actStock.pickState = STOCK_PICKING;
  bool refilled = false;
  for (;;) {
    if (actStockNeedsRefill()) {
      if (refilled) {
        actStock.current = nullptr;
        return nullptr;
      }
      actStockMake();
      actStock.pickState = STOCK_REFILLED;
      refilled = true;
      continue;
    }
    // Empties the place handed out by the previous pick, so in_stock and the remove functions no
    // longer find that unit there.
    if (actStock.index > 0 && actStock.index <= STOCK_MAX)
      actStock.order[actStock.index - 1] = nullptr;
    BattleUnit *u = nullptr;
    // Place 0 goes before place 1; once a unit is taken, the other place is left for the next
    // pick.
    for (BattleUnit *&b : actStock.boost)
      if (!u && b) {
        u = b;
        b = nullptr;
        actStock.pickState = STOCK_BOOST_PICKED;
      }
    if (!u && actStock.index < actStock.count && actStock.index < STOCK_MAX)
      u = actStock.order[actStock.index++];
    // Null is a place emptied by actStockRemoveStock. Looping again is progress, since the boost
    // place was cleared or the index moved on before this test.
    if (!u || (u->flags & UNIT_OUT))
      continue;
    actStock.current = u;
    return u;
  }
}

s32 actStockRemove(const BattleUnit *unit, s32 *out) {
  if (!unit)
    return 0;
  // Boost places are searched first, so a unit that is in both keeps its stock place.
  for (BattleUnit *&b : actStock.boost)
    if (b == unit) {
      b = nullptr;
      if (out)
        *out = -1;
      return 1;
    }
  return actStockRemoveStock(unit, out);
}

s32 actStockRemoveStock(const BattleUnit *unit, s32 *out) {
  if (!unit)
    return 0;
  for (s32 i = 0; i < STOCK_MAX; ++i)
    if (actStock.order[i] == unit) {
      // Leaves a hole instead of closing the gap: count and index stay valid, and actStockPick
      // steps over the null.
      actStock.order[i] = nullptr;
      if (out)
        *out = i;
      return 1;
    }
  return 0;
}

ActStock *actStockGet(void) { return &actStock; }

s32 calcWct(const BattleUnit *unit) {
  const BattleEntry *e = entry_of(unit);
  if (!e)
    return 0;
  // A higher agility shortens the wait. Delay 10 and agility 12 give (10 - 12) * 9 + 180 = 162.
  // The adjustments below are all taken from this base and do not compound: with both group 3
  // bits, 162 - 40 - 81 = 41.
  const s32 w = (e->actionDelay - e->record.agility) * 9 + 180;
  s32 v = w;
  if (has(e, 1, 0x1))
    v += w / 2;
  if (has(e, 3, 0x40))
    v -= w / 4;
  if (has(e, 3, 0x80))
    v -= w / 2;
  return v;
}

s32 calcWctDec(BattleUnit *unit) {
  BattleEntry *e = entry_of(unit);
  if (!e)
    return 0;
  if (battle_unit_able(unit)) {
    // About three ticks in ten count double, so units with equal waits can finish in a different
    // order.
    const s32 step = ov01RollPercent(30) ? 2 : 1;
    e->wait = (s16)(e->wait > step ? e->wait - step : 0);
  }
  return e->wait;
}

void unitValueReset(BattleUnit *unit) {
  BattleEntry *e = entry_of(unit);
  if (!e)
    return;
  // Clamped before the cast so a large value cannot wrap in 16 bits. The action delay is used up
  // here and counts towards one wait only. A negative wait becomes 0 at the next tick.
  const s32 w = clamp(calcWct(unit), -0x8000, 0x7FFF);
  e->wait = e->waitStart = (s16)w;
  e->actionDelay = 0;
}

void calcTurnStart(BattleUnit *unit) {
  if (!unit)
    return;
  unit->flags &= ~UNIT_CHARGED;
  if (unit->entry && unit->entry->downState == 2) {
    ObjCmd cmd = {};
    cmd.code = CMD_BACK_TO_PLACE;
    dataLookupAppend(&unit->cmd, &cmd);
  }
}

void calcTurnEnd(BattleUnit *unit) {
  if (!unit)
    return;
  if (unit->entry)
    unit->entry->commandsEntered = 0;
  unit->flags &= ~(UNIT_ACTING | UNIT_BOOSTED);
  // Runs before calcStatTurn, so the new wait is worked out from the status bits as they stood
  // during this turn.
  unitValueReset(unit);
  calcStatTurn(unit->entry);
}

s32 unitSidesDiffer(const BattleUnit *a, const BattleUnit *b) {
  const BattleEntry *x = entry_of(a), *y = entry_of(b);
  if (!x || !y)
    return 0;
  return (x->key <= BATTLE_KEY_PARTY_LAST) != (y->key <= BATTLE_KEY_PARTY_LAST) ? 1 : 0;
}

s32 actLevelChanceRoll(const BattleUnit *unit, s32 technique) {
  const TecRecord *t = tecRecordGet(technique);
  const BattleEntry *e = entry_of(unit);
  if (!t || !e || (t->flags & TEC_NO_ACTION_CHANCE))
    return 0;
  return ov01RollPercent(clamp(e->record.actionChance, 0, 100));
}

void actStepCounterSet(s32 step) {
  actStepCounter.step = clamp(step, 0, 3);
  // The extra value is rolled only on reaching step 3; at other steps the old one stays but is not
  // read.
  if (actStepCounter.step == 3)
    actStepCounter.extra = rnd(3) + 4;
  const s32 r = rnd(100);
  // Rolls 0-60 give 2, 61-95 give 4 and 96-100 give 10.
  actStepCounter.rewardMul = r > 95 ? 10 : r < 61 ? 2 : 4;
  actStepCounter.apFlag = actStepCounter.bigCritFlag = actStepCounter.hitNote = 0;
}

void actStepCounterAdvance(void) { actStepCounterSet(actStepCounter.step >= 3 ? 0 : actStepCounter.step + 1); }

s32 actStepCounterValue(void) { return actStepCounter.step == 3 ? actStepCounter.extra : actStepCounter.step; }

ActStepCounter *actStepCounterGet(void) { return &actStepCounter; }

void *actStepIconCreate(void) {
  ObjSlot *o = objSlotAlloc();
  if (!o)
    return nullptr;
  o->head.update = actStepIconUpdate;
  o->head.draw = actStepIconDraw;
  actStepIconObj = &o->head;  // the HUD's suspension reaches it there
  return o;
}

// The step value's 24 x 42 cell of the step icon texture; a value outside
// the table's eight draws nothing.
void actStepIconDraw(void *) {
  const s32 value = actStepCounterValue();
  if (value < 0 || value >= (s32)(sizeof actStepIconTexTable / sizeof actStepIconTexTable[0])) return;
  HudPacket k;
  menuStepIconTexState(&k.gp);
  menu_sprite(&k.gp, STEP_ICON_X, STEP_ICON_Y, STEP_ICON_W, STEP_ICON_H, actStepIconTexTable[value].u,
              actStepIconTexTable[value].v);
}

void actStepIconUpdate(void *) {}

void battleWorkTablesReset(void) {
  battleEntryPoolsClear();
  actStockInit();
  BoostGauge &party = boostGaugeParty[0], &enemy = boostGaugeParty[1];
  // The party begins with the stock in startStockCount, held to 0-3, and the enemies with none.
  // Beginning at capacity also sets progress to 50, the state boostGaugeAddStock would leave.
  party = BoostGauge{START_CAPACITY, (s8)clamp(startStockCount, 0, START_CAPACITY), 0, 0};
  if (startStockCount >= START_CAPACITY)
    party.progress = BOOST_PROGRESS_FULL;
  battleStockCount = party.stock;
  enemy = BoostGauge{START_CAPACITY, 0, 0, 0};
  actStepCounterSet(rnd(2));
  calc_item_reset();
  calc_hit_reset();
  monsGainInit();
}

}  // extern "C"
