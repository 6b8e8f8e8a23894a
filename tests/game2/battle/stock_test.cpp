// Turn order: wait counts and their tick, the stock's refill and picks with
// boosts ahead of it, the boost gauges, the step counter and the reset at
// battle start.
#include "game2/battle/stock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/math/scalar.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/entry.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"
#include "support/capture.h"
#include "game2/battle/batdat_fixture.h"
#include "support/game2_battle.h"

namespace {

bool take(const std::string &file) { return zt::batdat_take(file); }

// Each unit is tied to the entry of the same index, so a test sets waits, HP and statuses in e and
// flags in u. SetUp puts no unit from u into unitTbl; a test that needs the turn order calls place
// first.
struct Stock : testing::Test {
  BattleEntry e[UNIT_PLACES] = {};
  BattleUnit u[UNIT_PLACES] = {};
  u32 seed[2] = {};
  void SetUp() override {
    ASSERT_TRUE(take(zt::batdat_us()));
    // The tests draw random numbers, so the seed is kept here and put back in TearDown, which
    // keeps the draws from changing what later tests see.
    memcpy(seed, iRandSeed, sizeof seed);
    unitInit();
    for (s32 i = 0; i < UNIT_PLACES; ++i) {
      e[i].key = (s16)(i < 3 ? i + 1 : 20 + i);
      e[i].hp = 100;
      u[i].entry = &e[i];
      objCmdClear(&u[i].cmd);
    }
    actStockInit();
  }
  void TearDown() override {
    // The table's pointers lead into this fixture's own array, so they must go before the fixture
    // is destroyed.
    for (BattleUnit *&p : unitTbl)
      p = nullptr;
    memcpy(iRandSeed, seed, sizeof seed);
    take("");
  }
  // Fills the first n places and sets the rest to null, so a smaller n also takes away units that
  // an earlier call placed.
  void place(s32 n) {
    for (s32 i = 0; i < UNIT_PLACES; ++i)
      unitTbl[i] = i < n ? &u[i] : nullptr;
  }
};

TEST_F(Stock, WaitsFollowAgilityDelayAndStatuses) {
  const struct {
    const char *what;
    s8 agility;
    s16 delay;
    u16 g1, g3;
    s32 want;
  } cases[] = {
      {"agility 10", 10, 0, 0, 0, 90},
      {"group-1 0x1 adds a half", 10, 0, 0x1, 0, 135},
      {"group-3 0x40 takes a quarter", 10, 0, 0, 0x40, 68},
      {"group-3 0x80 takes a half", 10, 0, 0, 0x80, 45},
      {"a delay lengthens the wait", 10, 4, 0, 0, 126},
      {"agility 15", 15, 0, 0, 0, 45},
  };
  // Every row but the last starts from the 90 of agility 10. A half more is 135, three quarters is
  // 67.5 and comes out as 68, a half is 45, and a delay of 4 adds 36.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    e[0] = {};
    e[0].record.agility = c.agility;
    e[0].actionDelay = c.delay;
    e[0].status[0] = c.g1;
    e[0].status[2] = c.g3;
    EXPECT_EQ(calcWct(&u[0]), c.want);
    // The reset stores the same wait in both fields and uses up the delay. calcWct alone leaves
    // the delay in place, or the row with delay 4 would give 90 here instead of 126.
    unitValueReset(&u[0]);
    EXPECT_EQ(e[0].wait, c.want);
    EXPECT_EQ(e[0].waitStart, c.want);
    EXPECT_EQ(e[0].actionDelay, 0);
  }
}

TEST_F(Stock, WaitsTickByOneOrTwoOnlyForUnitsThatCanAct) {
  s32 ones = 0, twos = 0;
  for (s32 i = 0; i < 200; ++i) {
    // The wait goes back to 50 on every pass, so 49 or 48 is the result of a single tick.
    e[0].wait = 50;
    const s32 w = calcWctDec(&u[0]);
    ASSERT_TRUE(w == 49 || w == 48) << w;
    (w == 49 ? ones : twos) += 1;
  }
  EXPECT_GT(ones, twos) << "two steps only three times in ten";
  EXPECT_GT(twos, 0);
  // From 1, a tick of two would reach -1, so these calls cover the stop at 0.
  e[0].wait = 1;
  for (s32 i = 0; i < 20; ++i)
    EXPECT_EQ(calcWctDec(&u[0]), 0) << "never below 0";
  e[1].wait = 7;
  e[1].status[1] = 0x1;  // cannot act
  EXPECT_EQ(calcWctDec(&u[1]), 7);
}

TEST_F(Stock, TheStockHoldsHalfTheAbleUnitsRoundedUpAtMostFour) {
  const struct {
    s32 units, unable;
    s32 want;
  } cases[] = {{5, 0, 3}, {7, 0, 4}, {8, 0, 4}, {1, 0, 1}, {0, 0, 0}, {6, 2, 2}};
  // Only units not marked out are counted: 6 units with 2 out leave 4, and half of that is 2. Five
  // able units give 3 by rounding up, and both 7 and 8 give 4.
  for (const auto &c : cases) {
    place(c.units);
    for (s32 i = 0; i < UNIT_PLACES; ++i)
      u[i].flags = i < c.unable ? UNIT_OUT : 0;
    EXPECT_EQ(actStockMaxGet(), c.want) << c.units << " units, " << c.unable << " out";
  }
}

TEST_F(Stock, ARefillTicksUnitsInTableOrderAndStopsWhenFull) {
  place(3);
  e[0].wait = 0;  // chosen on the first pass
  e[1].wait = 0;
  e[2].wait = 30;
  zt::StderrCapture log;
  actStockMake();
  const std::string said = log.take();
  // The pointer is fetched once and read again after each refill, so it relies on the stock being
  // rewritten in place.
  const ActStock *s = actStockGet();
  EXPECT_EQ(s->count, 2);
  EXPECT_EQ(s->order[0], &u[0]);
  EXPECT_EQ(s->order[1], &u[1]);
  EXPECT_EQ(e[2].wait, 30) << "the pass stopped at the second: the third was not ticked";
  EXPECT_TRUE(u[0].flags & UNIT_ACTING);
  EXPECT_NE(said.find("battle: stock of 2 made, 2 wanted"), std::string::npos) << said;
  // The next refill: the stocked marks keep those two out, the third ticks
  // down to 0; with nobody else to choose the stock stays short and the
  // marks of the units left out go, so the round after can take them.
  actStockMake();
  EXPECT_EQ(s->count, 1);
  EXPECT_EQ(s->order[0], &u[2]);
  EXPECT_EQ(e[2].wait, 0);
  EXPECT_TRUE(u[2].flags & UNIT_ACTING);
  EXPECT_FALSE(u[0].flags & UNIT_ACTING);
  EXPECT_FALSE(u[1].flags & UNIT_ACTING);
  // Units 0 and 1 lost their marks in the last refill and their waits are still 0, so they fill
  // both places again while unit 2, now marked, stays out.
  actStockMake();
  EXPECT_EQ(s->count, 2);
  EXPECT_EQ(s->order[0], &u[0]);
  // Every able unit marked: the refill ends at once with none.
  for (s32 i = 0; i < 3; ++i)
    u[i].flags |= UNIT_ACTING;
  actStockMake();
  EXPECT_EQ(s->count, 0);
  for (s32 i = 0; i < 3; ++i)
    EXPECT_FALSE(u[i].flags & UNIT_ACTING) << i;
}

TEST_F(Stock, PicksGiveABoostedUnitFirstAndEmptyTheEntryHandedOutBefore) {
  place(4);
  for (s32 i = 0; i < 4; ++i)
    e[i].wait = 0;
  // Nothing has been stocked yet, so the pick makes the refill itself. Four able units give a
  // stock of two, units 0 and 1, which leaves unit 3 free to boost.
  EXPECT_EQ(actStockPick(), &u[0]);
  const ActStock *s = actStockGet();
  EXPECT_EQ(s->pickState, STOCK_REFILLED);
  EXPECT_EQ(s->count, 2);
  ASSERT_EQ(calcBoostChk(&u[3], 0), 1);
  calcBoost(&u[3], 0);
  EXPECT_EQ(calcBoostChk(&u[2], 0), 0) << "the place is taken";
  EXPECT_EQ(actStockPick(), &u[3]) << "the boosted unit before the order";
  EXPECT_EQ(s->pickState, STOCK_BOOST_PICKED);
  EXPECT_EQ(s->order[0], nullptr) << "the entry handed out before is emptied";
  EXPECT_EQ(s->current, &u[3]);
  // The boost came between two picks without using up a place in the order, so unit 1 follows as
  // it would have without it.
  EXPECT_EQ(actStockPick(), &u[1]);
  EXPECT_EQ(s->pickState, STOCK_PICKING);
  // Units out of action are skipped.
  u[2].flags |= UNIT_OUT;
  // Both marks are taken off by hand because a marked unit is kept out of the refill, and the next
  // checks need units 0 and 1 in places 0 and 1.
  u[1].flags &= ~UNIT_ACTING;
  u[0].flags &= ~UNIT_ACTING;
  e[0].wait = e[1].wait = 0;
  actStockMake();
  EXPECT_EQ(s->order[0], &u[0]);
  // Starting at 9 shows that the call really wrote the place it found, which is 0.
  s32 out = 9;
  EXPECT_EQ(actStockRemove(&u[0], &out), 1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(actStockRemove(&u[0], &out), 0);
  EXPECT_EQ(actStockPick(), &u[1]) << "the emptied place is passed over";
}

TEST_F(Stock, ARoundWhereNobodyCanActAnswersNoneAfterOneRefill) {
  place(3);
  for (s32 i = 0; i < 3; ++i)
    e[i].status[1] = 0x20;  // cannot act
  zt::StderrCapture log;
  // Units that can't act don't tick, so a pick that kept refilling until some wait reached 0 would
  // never return.
  EXPECT_EQ(actStockPick(), nullptr);
  const std::string said = log.take();
  EXPECT_EQ(zt::times_said(said, "battle: stock of 0 made"), 1u) << said;
  EXPECT_EQ(actStockGet()->current, nullptr);
}

TEST_F(Stock, GaugesAddProgressAndStock) {
  // 50 progress makes one stock. 30 onto 40 is 70, which gives a stock and leaves 20. 200 onto 0
  // still gives only one stock, and the rest is held at 50. A gauge at full stock shows 50, and
  // spending from it drops the progress to 0, while a partial progress such as 30 is kept.
  const struct {
    const char *what;
    s8 capacity, stock, progress;
    bool progressCall;
    s32 n;
    s8 wantStock, wantProgress;
  } cases[] = {
      {"30 onto 40 with stock 1 of 3", 3, 1, 40, true, 30, 2, 20},
      {"onto a full stock the progress stays full", 3, 3, 50, true, 30, 3, 50},
      {"the last stock fills the progress", 3, 2, 40, true, 30, 3, 50},
      {"one stock a call whatever the progress", 3, 0, 0, true, 200, 1, 50},
      {"below 50 only the progress", 3, 1, 10, true, 20, 1, 30},
      {"never below 0", 3, 1, 10, true, -20, 1, 0},
      {"spending one from a full gauge", 3, 3, 50, false, -1, 2, 0},
      {"spending keeps a partial progress", 3, 2, 30, false, -1, 1, 30},
      {"the stock stays within its capacity", 3, 3, 10, false, 2, 3, 50},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    BoostGauge g = {c.capacity, c.stock, c.progress, 0};
    EXPECT_EQ(c.progressCall ? boostGaugeAddProgress(&g, c.n) : boostGaugeAddStock(&g, c.n), 1);
    EXPECT_EQ(g.stock, c.wantStock);
    EXPECT_EQ(g.progress, c.wantProgress);
  }
  // The gauge goes by side: unit 0 uses the first and unit 4 the second.
  EXPECT_EQ(boostGaugeGet(&u[0]), &boostGaugeParty[0]);
  EXPECT_EQ(boostGaugeGet(&u[4]), &boostGaugeParty[1]);
}

TEST_F(Stock, TheCarriedStockStartsTheBattlesGauge) {
  const struct {
    s32 carried;
    s8 stock, progress;
  } cases[] = {{0, 0, 0}, {2, 2, 0}, {3, 3, 50}, {5, 3, 50}};
  const s32 keep = startStockCount;
  for (const auto &c : cases) {
    startStockCount = c.carried;
    // The second gauge is filled with other values first, so the checks show that the reset
    // rewrites it and that the carried stock goes to the first gauge only.
    boostGaugeParty[1] = {5, 4, 20, 0};
    battleWorkTablesReset();
    EXPECT_EQ(boostGaugeParty[0].capacity, 3);
    EXPECT_EQ(boostGaugeParty[0].stock, c.stock) << c.carried;
    EXPECT_EQ(boostGaugeParty[0].progress, c.progress) << c.carried;
    EXPECT_EQ(boostGaugeParty[1].stock, 0);
    EXPECT_EQ(boostGaugeParty[1].capacity, 3);
    EXPECT_EQ(battleStockCount, c.stock);
  }
  // Spending and gaining the party's stock is what the next battle carries.
  boostGaugeAddStock(boostGaugeSelect(0), -1);
  // The last row left a stock of 3, so spending one gives 2, and the gauge call itself copies that
  // to battleStockCount.
  EXPECT_EQ(battleStockCount, 2);
  startStockCount = keep;
}

TEST_F(Stock, BoostChecksAskForAnAbleUnitAndForPlaceOneAStock) {
  // Place 0 needs no stock and still works in down state 2. Place 1 needs a stock and is refused
  // in that state. Down state 3, HP 0 and being out of action are each refused at place 0, where
  // no stock is needed.
  const struct {
    const char *what;
    s32 place;
    s8 down;
    u16 g2;
    s8 stock;
    u32 flags;
    s32 hp;
    s32 want;
  } cases[] = {
      {"place 0", 0, 0, 0, 0, 0, 100, 1},
      {"place 1 with a stock", 1, 0, 0, 1, 0, 100, 1},
      {"place 1 without a stock", 1, 0, 0, 0, 0, 100, 0},
      {"place 1 in down state 2", 1, 2, 0, 1, 0, 100, 0},
      {"place 0 in down state 2", 0, 2, 0, 1, 0, 100, 1},
      {"down state 3", 0, 3, 0, 1, 0, 100, 0},
      {"place 1 under group-2 0x800", 1, 0, 0x800, 1, 0, 100, 0},
      {"already boosting", 0, 0, 0, 1, UNIT_BOOSTED, 100, 0},
      {"stocked, without skill 44", 1, 0, 0, 1, UNIT_ACTING, 100, 0},
      {"HP 0", 0, 0, 0, 1, 0, 0, 0},
      {"out of action", 0, 0, 0, 1, UNIT_OUT, 100, 0},
      {"no such place", 2, 0, 0, 1, 0, 100, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The boost places are emptied for each row, because a taken place answers 0 as well and would
    // hide the reason under test.
    actStockInit();
    e[0].downState = c.down;
    e[0].status[1] = c.g2;
    e[0].hp = c.hp;
    u[0].flags = c.flags;
    boostGaugeParty[0] = {3, c.stock, 0, 0};
    EXPECT_EQ(calcBoostChk(&u[0], c.place), c.want);
  }
  actStockInit();
  u[0].flags = 0;
  // The last row's entry is wiped, then key and HP are set again, since a unit with HP 0 may not
  // boost.
  e[0] = {};
  e[0].key = 1;
  e[0].hp = 1;
  boostGaugeParty[0] = {3, 2, 0, 0};
  calcBoost(&u[0], 1);
  EXPECT_EQ(boostGaugeParty[0].stock, 1) << "place 1 spends a stock";
  EXPECT_EQ(actStockGet()->boost[1], &u[0]);
  EXPECT_TRUE(u[0].flags & UNIT_BOOSTED);
  EXPECT_EQ(actStockHasBoost(), 1);
  actStockClearBoost1();
  EXPECT_EQ(actStockHasBoost(), 0);
}

TEST_F(Stock, TurnsStartAndEnd) {
  place(1);
  u[0].flags = UNIT_CHARGED | UNIT_ACTING | UNIT_BOOSTED;
  e[0].downState = 2;
  calcTurnStart(&u[0]);
  EXPECT_FALSE(u[0].flags & UNIT_CHARGED);
  // SetUp cleared this list, so the command found in it was added by calcTurnStart.
  ASSERT_FALSE(dataLookupIsEmpty(&u[0].cmd));
  EXPECT_EQ(objCmdPtrGet(&u[0].cmd)->code, 28) << "back to its place";
  e[0].commandsEntered = 2;
  e[0].record.agility = 10;
  e[0].status[0] = 0x2;
  // One turn is left on bit 1 of group 1, the 0x2 set above, so this turn end is the one that
  // removes it.
  e[0].statusTurn[0][1] = 1;
  calcTurnEnd(&u[0]);
  EXPECT_EQ(e[0].commandsEntered, 0);
  EXPECT_FALSE(u[0].flags & (UNIT_ACTING | UNIT_BOOSTED));
  // Agility 10 gives 90 again, which shows that the turn end works out a new wait for the unit.
  EXPECT_EQ(e[0].wait, 90);
  EXPECT_EQ(e[0].status[0], 0) << "its statuses had their turn";
  EXPECT_EQ(unitSidesDiffer(&u[0], &u[4]), 1);
  EXPECT_EQ(unitSidesDiffer(&u[0], &u[1]), 0);
  EXPECT_EQ(unitSidesDiffer(&u[5], &u[4]), 0);
}

TEST_F(Stock, TheStepCounterGivesItsValueAndRewardMultiplier) {
  // Both the value and the multiplier are rolled, so the set is repeated many times to check the
  // range instead of one result.
  for (s32 i = 0; i < 200; ++i) {
    actStepCounterSet(3);
    const ActStepCounter *c = actStepCounterGet();
    ASSERT_GE(actStepCounterValue(), 4);
    ASSERT_LE(actStepCounterValue(), 7);
    ASSERT_TRUE(c->rewardMul == 2 || c->rewardMul == 4 || c->rewardMul == 10) << c->rewardMul;
  }
  actStepCounterGet()->apFlag = actStepCounterGet()->hitNote = 1;
  // The loop left the counter at step 3. The advance wraps it to 0, and the value read is then the
  // plain step, no longer a roll from 4 to 7.
  actStepCounterAdvance();
  EXPECT_EQ(actStepCounterValue(), 0) << "after 3 comes 0";
  EXPECT_EQ(actStepCounterGet()->apFlag, 0);
  EXPECT_EQ(actStepCounterGet()->hitNote, 0);
  actStepCounterAdvance();
  EXPECT_EQ(actStepCounterValue(), 1);
  EXPECT_EQ(actStepIconTexTable[7].u, 440);
  EXPECT_EQ(actStepIconTexTable[7].v, 214);
}

}  // namespace
