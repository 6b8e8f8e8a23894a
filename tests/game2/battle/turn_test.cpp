// Turn control with a counting double for the action stock: the end codes
// in their order, a fight of turns to its end, the 20 % skip, the boost
// bits holding manual input, the victory sequence and a battle in which
// nobody can act.
#include "game2/battle/turn.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle_turn_rig.h"
#include "common/engine/pad_core.h"
#include "game2/battle/calc_para.h"

namespace {

// Script and counters behind the stock double. order lists the units to hand out, without owning
// them, and at is the next one to give. The counters let a test check how often turn control
// called the stock.
struct StockDouble {
  std::vector<BattleUnit *> order;
  size_t at = 0;
  bool boost_waits = false;
  s32 picks = 0, starts = 0, ends = 0, boosts = 0;
};
// The entries of kDouble are plain function pointers and their lambdas can capture nothing, so
// their state has to be a global.
StockDouble D;

// The entries are matched by position, so they must keep the order of the members of
// TurnStockCalls; a null holds the place of a call this double does not supply.
const TurnStockCalls kDouble = {
    [] {
      ++D.picks;
      // Once the script is used up the pick gives null. The last test relies on this: its order is
      // empty, so no unit can take a turn.
      return D.at < D.order.size() ? D.order[D.at++] : nullptr;
    },
    nullptr,
    [] { return D.boost_waits ? 1 : 0; },
    nullptr,
    nullptr,
    [](BattleUnit *) { ++D.starts; },
    [](BattleUnit *u) {
      ++D.ends;
      // A unit left with these flags would still count as acting after its turn, and the fight
      // test checks that UNIT_ACTING is gone at the end.
      u->flags &= ~(UNIT_ACTING | UNIT_BOOSTED);
      if (u->entry) u->entry->commandsEntered = 0;  // as the stock's turn end does
    },
    [](BattleUnit *, s32 place) { return place == 1 ? 1 : 0; },
    [](BattleUnit *, s32) { ++D.boosts; },
    nullptr,
};

struct Turns : zt::BattleTurnRig {
  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    // D outlives the fixture, so script and counters are reset before each test, and only then is
    // the double bound.
    D = StockDouble{};
    turn_stock_bind(&kDouble);
  }
  // Battle steps until turn control says the battle is over; the party
  // presses square in every step (square, then square square: key 3).
  static s32 fight(s32 most) {
    // Counts from 1, so that 0 can mean the battle did not end within the given number of steps.
    // The press is set on odd steps and taken away on even ones, which makes each one a new press.
    for (s32 i = 1; i <= most; ++i) {
      PadData[0].pressedA = i % 2 ? ZGL_PAD_SQUARE : 0;
      // Turn control goes first and the units step after it. The result is kept until then, so the
      // units also get their step in the round that ends the battle.
      const s32 over = tgtSelectStep();
      step();
      if (over) return i;
    }
    return 0;
  }
};

// The table fixes which end wins when several hold. An executing command holds back the check
// altogether. A timer that has run out beats a fallen side, a fallen party beats fallen enemies,
// and fallen enemies beat an escape request.
TEST_F(Turns, TheEndCodesComeInTheirOrder) {
  struct Case {
    const char *what;
    bool party_live, enemies_live, timed;
    s32 timer, request;
    bool executing;
    s32 code;
  };
  static const Case kCases[] = {
      {"both sides fell", false, false, false, 0, 0, false, BATTLE_LOST},
      {"the timer ran out though the enemies fell", true, false, true, 0, 0, false, BATTLE_TIME_OUT},
      {"the timer ran out before the party fell", false, true, true, -3, 0, false, BATTLE_TIME_OUT},
      {"a timed battle with time left", true, true, true, 40, 0, false, 0},
      {"an escape while enemies live", true, true, false, 0, TGT_END_ESCAPED, false, BATTLE_ESCAPED},
      {"an escape after the last enemy fell", true, false, false, 0, TGT_END_ESCAPED, false, BATTLE_WON},
      {"an enemy left", true, true, false, 0, TGT_END_ENEMY_LEFT, false, BATTLE_OTHER},
      {"the enemies fell", true, false, false, 0, 0, false, BATTLE_WON},
      {"the fight goes on", true, true, false, 0, 0, false, 0},
      {"both fell while a command executes", false, false, false, 0, 0, true, 0},
  };
  BattleUnit *p = party(1), *e = enemy();
  for (const Case &c : kCases) {
    // The flags are assigned whole rather than changed bit by bit, so nothing from the previous
    // case stays on either unit.
    p->flags = c.party_live ? 0 : UNIT_OUT;
    e->flags = c.enemies_live ? UNIT_THINKS | UNIT_ENEMY : UNIT_OUT;
    cfEventSet(c.timed ? CF_EVENT_TIMED : 0);
    // In a timed battle 0 already counts as run out, as does -3. The untimed cases also carry 0
    // here, and it has to be ignored for them.
    gameWork.timeAttackFrames = c.timer;
    tgtSelectState.endRequest = c.request;
    tgtSelectState.phaseFlags = c.executing ? TGT_PHASE_EXECUTING : 0;
    zt::StderrCapture said;
    EXPECT_EQ(battleEndChk(), c.code ? 1 : 0) << c.what;
    // The loop never clears the code itself, so a case expecting 0 right after an ended one shows
    // that the check also takes an old result back.
    EXPECT_EQ(battleRetCodeGet(), c.code) << c.what;
    const std::string line = "battle: over, code " + std::to_string(c.code) + "\n";
    EXPECT_EQ(zt::occurrences(said.take(), line), c.code ? 1u : 0u) << c.what;
  }
}

TEST_F(Turns, AFightIsFoughtByTurnsToItsEnd) {
  BattleUnit *p = party(1), *first = enemy(), *second = enemy();
  // One hit of the party's technique takes an enemy's HP (1020) to 0.
  p->entry->record.physAttack = 30000;
  // The party lives: units at 0 HP fall at a turn's end.
  p->entry->hp = p->entry->record.maxHp = 500;
  // Ranged here: the unit turns to its target rather than walking there
  // (this rig plays no motions a walk would end on).
  const_cast<TecRecord *>(tecRecordGet(1))->targetFlags |= 0x20;
  // Two party turns are enough, as each fells one enemy, and the enemy's turn between them shows
  // that the sides alternate as scripted. The other enemy is never picked.
  D.order = {p, second, p};
  zt::StderrCapture said;
  // This rig plays no motions: an action's pose may wait out its bound.
  const s32 steps = fight(4000);
  const std::string text = said.take();
  ASSERT_GT(steps, 0) << text;
  EXPECT_EQ(battleRetCodeGet(), BATTLE_WON) << text;
  const size_t t1 = text.find("battle: unit 0 (key 1) takes its turn\n");
  const size_t t2 = text.find("battle: unit 4 (key 20) takes its turn\n");
  // Both party turns log the same line, so the search for the second starts just past the first.
  const size_t t3 = text.find("battle: unit 0 (key 1) takes its turn\n", t1 + 1);
  const size_t over = text.find("battle: over, code 1\n");
  ASSERT_NE(t1, std::string::npos) << text;
  ASSERT_NE(t2, std::string::npos) << text;
  ASSERT_NE(t3, std::string::npos) << text;
  EXPECT_TRUE(t1 < t2 && t2 < t3 && t3 < over) << text;
  EXPECT_EQ(zt::occurrences(text, "battle: turn ends\n"), 3u) << text;
  // The first end of a turn has to come before the enemy's turn starts: turns do not overlap.
  EXPECT_LT(text.find("battle: turn ends\n", t1), t2) << text;
  EXPECT_EQ(D.picks, 3);
  EXPECT_EQ(D.starts, 3);
  EXPECT_NE(first->flags & UNIT_OUT, 0u);
  EXPECT_NE(second->flags & UNIT_OUT, 0u);
  EXPECT_EQ(p->flags & (UNIT_OUT | UNIT_ACTING | UNIT_CHOOSING), 0u);
  EXPECT_EQ(tgtSelectState.lastPartyActor, p);
  // After the end turn control is back at the start of a turn, with no executing bit left over.
  EXPECT_EQ(tgtSelectState.phaseFlags, TGT_PHASE_BEGIN);
}

TEST_F(Turns, AThinkingUnitWithTheStatusSkipsAFifthOfItsTurnsOnItsDraws) {
  BattleUnit *p = party(1), *e = enemy();
  (void)p;
  // Plays n turns of the enemy's think and returns how many were skipped. Each round puts the
  // state back to a unit that has just been chosen and not yet asked, and starts with an empty
  // command queue, so exactly one queued entry per turn can be checked.
  const auto turns = [&](s32 n) {
    s32 skipped = 0;
    for (s32 i = 0; i < n; ++i) {
      cmdSystemInit();
      tgtSelectState.thinkState = TGT_THINK_NOT_ASKED;
      tgtSelectState.choosing = e;
      e->flags |= UNIT_CHOOSING;
      zt::StderrCapture quiet;
      // 1 means the turn was skipped, and then the unit must no longer be choosing.
      if (battleCtrlThink(e) == 1) {
        ++skipped;
        EXPECT_EQ(e->flags & UNIT_CHOOSING, 0u);
      } else {
        EXPECT_EQ(tgtSelectState.thinkState, TGT_THINK_DONE) << "the think answered";
      }
      EXPECT_EQ(fifoNumGet(&cmdFifo), 1) << "its turn's end is queued either way";
    }
    return skipped;
  };
  iRandSeed[0] = ZGL_RAND_SEED, iRandSeed[1] = 0;
  EXPECT_EQ(turns(50), 0) << "no skip without the status";
  // An unchanged seed shows that the generator was not touched: the roll is made only for a unit
  // that has the status.
  EXPECT_EQ(iRandSeed[0], ZGL_RAND_SEED) << "and no draw";

  calcStatSet(e->entry, 1, 1024);
  // The expected count comes from the same generator and seed, one 20 % roll per turn. A think
  // that drew extra numbers would fall out of step with it.
  s32 expected = 0;
  for (s32 i = 0; i < 1000; ++i) expected += ov01RollPercent(20);
  iRandSeed[0] = ZGL_RAND_SEED, iRandSeed[1] = 0;
  const s32 skipped = turns(1000);
  EXPECT_EQ(skipped, expected);
  // The equality above would also hold if the roll itself were off, since both sides use it. The
  // range catches that: 20 % of 1000 is 200, and 40 to either side leaves about three standard
  // deviations.
  EXPECT_GE(skipped, 160);
  EXPECT_LE(skipped, 240);
}

TEST_F(Turns, HoldingTheBoostBitsKeepsManualInputFromRunningAndReleasingThemResumesIt) {
  BattleUnit *p = party(1), *e = enemy();
  (void)e;
  D.order = {p};
  PadData[0].buttonsA = 0x02;
  zt::StderrCapture quiet;
  // Five steps with the bits held: the unit is chosen and stays choosing, but its input does not
  // start.
  for (s32 i = 0; i < 5; ++i) tgtSelectStep();
  EXPECT_EQ(tgtSelectState.choosing, p);
  EXPECT_NE(p->flags & UNIT_CHOOSING, 0u);
  EXPECT_EQ(tgtSelectState.manualState, 0);
  EXPECT_EQ(tgtSelectState.lastKeyCommand, 0) << "no key command was taken";
  EXPECT_EQ(tgtSelectState.phaseFlags & TGT_PHASE_EXECUTING, 0u);

  // A press of the first place's bit while holding boosts that unit.
  PadData[0].pressedA = 0x80;
  tgtSelectStep();
  EXPECT_EQ(D.boosts, 1);
  // The test writes the pad by hand, so it also has to take the press back, or the next step would
  // read it as a new one.
  PadData[0].pressedA = 0;

  // With the bits released, a single step is enough to take the square press as a key command and
  // go into execution.
  PadData[0].buttonsA = 0;
  PadData[0].pressedA = ZGL_PAD_SQUARE;
  tgtSelectStep();
  PadData[0].pressedA = 0;
  EXPECT_NE(tgtSelectState.lastKeyCommand, 0) << "manual input ran";
  EXPECT_EQ(tgtSelectState.manualState, 1);
  EXPECT_NE(tgtSelectState.phaseFlags & TGT_PHASE_EXECUTING, 0u);
}

TEST_F(Turns, TheVictorySequenceWaitsForThePartyUnlessSkipped) {
  BattleUnit *p = party(1), *e = enemy();
  e->flags |= UNIT_OUT;
  tgtSelectState.phaseFlags = 0;
  tgtSelectState.lastPartyActor = p;
  zt::StderrCapture quiet;
  // The victory sequence depends on the result code, so the battle has to be decided before
  // battleAfter is called.
  ASSERT_EQ(battleEndChk(), 1);
  // A command on any unit, even a fallen one, holds the sequence back. It starts only after
  // unitCmdClear has emptied this list.
  queue(e, UNIT_CMD_MOT, 3, 1);  // the fallen enemy's last motion
  EXPECT_EQ(battleAfter(), 0);
  EXPECT_EQ(tgtSelectState.victoryStarted, 0) << "not before every list has run out";
  unitCmdClear(e);
  // The party member's motion is marked as unfinished, so the sequence has something to wait for
  // once it has started.
  motion_done(p, false);
  EXPECT_EQ(battleAfter(), 0) << "started";
  EXPECT_EQ(running_code(p), UNIT_CMD_BTED);
  EXPECT_EQ(tgtSelectState.victoryStarted, 1);
  step();
  EXPECT_EQ(battleAfter(), 0) << "the party is busy with its motion";
  PadData[0].pressedA = 0x20;
  EXPECT_EQ(battleAfter(), 1) << "the skip bit ends it";
  PadData[0].pressedA = 0;
  // The skip is not remembered: without the bit the next call waits for the party again.
  EXPECT_EQ(battleAfter(), 0);
  motion_done(p, true);
  step();
  EXPECT_EQ(battleAfter(), 1) << "over once the party has done";
}

TEST_F(Turns, NoVictorySequenceForOtherEndsOrWhenTheEncounterSaysSo) {
  struct Case {
    s32 code;
    u32 flags;
  };
  // The first four have no flag set, so the code alone rules the sequence out. The last is a
  // victory, where only the encounter's flag does.
  static const Case kCases[] = {{BATTLE_LOST, 0}, {BATTLE_ESCAPED, 0}, {BATTLE_OTHER, 0},
                                {BATTLE_TIME_OUT, 0}, {BATTLE_WON, CF_EVENT_NO_VICTORY}};
  BattleUnit *p = party(1);
  for (const Case &c : kCases) {
    // The code is written directly, without battleEndChk, so that battleAfter is tested alone. It
    // has to report the end in its first call and queue nothing for the party.
    tgtSelectState.resultCode = c.code;
    cfEventSet(c.flags);
    EXPECT_EQ(battleAfter(), 1) << c.code;
    EXPECT_EQ(unitQueueIsEmpty(p), 1) << c.code;
    EXPECT_EQ(tgtSelectState.victoryStarted, 0);
  }
}

TEST_F(Turns, WhenNobodyCanActTheBattleEndsWithCode4) {
  party(1);
  enemy();
  // An empty pick alone does not end the battle. While a boost waits, turn control stays in its
  // begin phase and tries again in the next step.
  D.boost_waits = true;
  zt::StderrCapture said;
  EXPECT_EQ(tgtSelectStep(), 0) << "a boost still waits";
  EXPECT_NE(tgtSelectState.phaseFlags & TGT_PHASE_BEGIN, 0u);
  D.boost_waits = false;
  EXPECT_EQ(tgtSelectStep(), 1);
  EXPECT_EQ(battleRetCodeGet(), BATTLE_OTHER);
  EXPECT_EQ(zt::occurrences(said.take(), "battle: no unit can take its turn: the battle ends\n"), 1u);
}

}  // namespace
