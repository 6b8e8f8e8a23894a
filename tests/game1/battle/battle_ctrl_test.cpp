// Turn order and battle control: the stock's size and filling, the picks
// (boost slots first, the dead skipped), the command list and the end check.
#include "game1/battle/battle_ctrl.h"

#include <gtest/gtest.h>

#include "game1/battle/scenario.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/battle/calc_rig.h"
#include "game1/battle/think.h"
#include "game1/battle/unit_cmd.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "support/battle_data.h"
#include "support/capture.h"

namespace {

using zt_calc::CalcUnit;

// Starts each test with fresh battle control, a result of running, a fixed random seed and pad
// mode 0. No units are placed yet; a test does that through field or by hand.
class BattleCtrl : public zt_calc::CalcRig {
 protected:
  void SetUp() override {
    CalcRig::SetUp();
    load();
    battle_ctrl_init();
    battle_ctrl_decide_for_tests(BAT_RUNNING, nullptr);
    zglRandSeedInit();
    dataVPadModeSet(0);
  }
  // n units, party first (at most three), each with wait count `wct`.
  void field(s32 n, s16 wct = 1) {
    for (s32 i = 0; i < n; ++i) {
      // Units 0 to 2 are party kinds 1 to 3, later ones are enemies of kind 40 + i, so u[3] is the
      // first enemy with kind 43. Positions run 1, 2, 3 on each side.
      u[i].make((s16)(i < 3 ? i + 1 : 40 + i), i >= 3, (s16)(i % 3 + 1));
      u[i].para.WCT = wct;
      place(u[i]);
    }
  }
  // Bounds field to eight units. The units are members because the battle tables and the stock
  // point at them for the whole test.
  CalcUnit u[8];
};

TEST_F(BattleCtrl, StockSizeFollowsTheFightingUnits) {
  // The stock holds half the units, rounded up: 5 give 3 and 8 give 4, while 1 still gives 1.
  const struct {
    s32 units, size;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {5, 3}, {6, 3}, {8, 4}};
  for (const auto &c : cases) {
    unitInit();
    field(c.units);
    EXPECT_EQ(actStockMaxGet(), c.size) << c.units;
    zt::StdoutCapture out;
    actStockMake();
    const std::string text = out.take();
    EXPECT_EQ(actStockGet()->size, c.size);
    EXPECT_NE(text.find("** Make Max=" + std::to_string(c.size) + " Num=" + std::to_string(c.size) + " **\n** "),
              std::string::npos)
        << text;
    // Units marked as stocked are passed over when a stock is filled, so the marks are dropped
    // before the next case.
    for (s32 i = 0; i < c.units; ++i) u[i].work.flags &= ~(u32)UNIT_F_STOCKED;
  }
}

TEST_F(BattleCtrl, StockTakesUnitsAsTheirWaitRunsOutInTableOrder) {
  field(5, 40);
  // The others wait 40, so u[3] runs out first and has to take entry 0, even though three units
  // come before it in the table.
  u[3].para.WCT = 1;  // first to reach 0
  u[1].para.WCT = 3;
  actStockMake();
  const sActStock *s = actStockGet();
  ASSERT_EQ(s->size, 3);
  EXPECT_EQ(s->entry[0], u[3].u());
  EXPECT_NE(s->entry[2], nullptr);
  for (s32 i = 0; i < 3; ++i) EXPECT_TRUE(s->entry[i]->flags & UNIT_F_STOCKED);
  // Four units are still behind in the table of five minus the one placed first, yet the stock
  // ends at its size of 3 and the entry after it stays null.
  EXPECT_EQ(s->entry[3], nullptr);
}

TEST_F(BattleCtrl, StockWhoseUnitsAreAllPlacedStillReturns) {
  field(4);
  // With all units marked as placed, counting waits down can never fill the two entries, so the
  // filling has to notice that there is no candidate left and give up.
  for (s32 i = 0; i < 4; ++i) u[i].work.flags |= UNIT_F_STOCKED;
  zt::StdoutCapture out;
  actStockMake();
  EXPECT_EQ(out.take(), "** Make Max=2 Num=0 **\n** \n");
  EXPECT_EQ(actStockGet()->entry[0], nullptr);
  // The pick that follows finds nobody and says so without looping.
  EXPECT_EQ(actStockPick(), nullptr);
}

TEST_F(BattleCtrl, PicksBoostSlotsFirstThenTheStockAndSkipsTheDead) {
  field(6);
  actStockMake();
  sActStock *s = actStockGet();
  ASSERT_EQ(s->size, 3);
  sObjWork *first = s->entry[0], *second = s->entry[1], *third = s->entry[2];
  zt::StdoutCapture out;
  EXPECT_EQ(actStockPick(), first);
  EXPECT_EQ(s->pickKind, 0);
  EXPECT_EQ(s->entry[0], nullptr) << "the taken entry is cleared";
  // Both boost slots filled while the first acts: slot 0 then slot 1.
  s->boost[0] = u[5].u();
  s->boost[1] = u[4].u();
  EXPECT_EQ(actStockPick(), u[5].u());
  EXPECT_EQ(s->pickKind, 2);
  EXPECT_EQ(actStockPick(), u[4].u());
  // The unit dies after it was stocked, so its entry is still there; the pick has to look at the
  // flag rather than trust the list.
  second->flags |= UNIT_F_DEAD;
  EXPECT_EQ(actStockPick(), third) << "the dead one is skipped";
  const std::string text = out.take();
  EXPECT_NE(text.find("** Pick=" + [&] {
    char b[32];
    snprintf(b, sizeof b, "%X(ID=%d) 1/3\n", (u32)(uintptr_t)first, unit_kind(first));
    return std::string(b);
  }()),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("** SP0:"), std::string::npos) << "a boost inside the cycle is not a cycle's end";
  // Spent: a boost waiting is announced, then a new cycle.
  s->boost[1] = u[0].u();
  zt::StdoutCapture out2;
  EXPECT_EQ(actStockPick(), u[0].u());
  sObjWork *next = actStockPick();
  EXPECT_NE(next, nullptr);
  EXPECT_EQ(s->pickKind, 1);
  const std::string t2 = out2.take();
  EXPECT_TRUE(zt::in_order(t2, {"** SP1:** Pick=", "** Make Max=", "** Pick="})) << t2;
}

TEST_F(BattleCtrl, RemoveClearsBoostSlotsAndTheStockEntry) {
  field(4);
  actStockMake();
  sActStock *s = actStockGet();
  sObjWork *e1 = s->entry[1];
  // 9 is neither a valid entry nor -1, so an untouched position would show.
  s32 pos = 9;
  EXPECT_EQ(actStockRemove(e1, &pos), 1);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(s->entry[1], nullptr);
  // Four units give a stock of two, and with equal waits table order takes u[0] and u[1]. u[2] is
  // therefore in the boost slot alone, reported as -1, and the second removal finds nothing.
  s->boost[1] = u[2].u();
  EXPECT_EQ(actStockRemove(u[2].u(), &pos), 1);
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(s->boost[1], nullptr);
  EXPECT_EQ(actStockRemove(u[2].u(), &pos), 0);
}

TEST_F(BattleCtrl, EndCheck) {
  // The party's fall is checked against the enemy's: if both are down the battle is lost. The
  // event bits turn a win into an escape, and an action in progress or a busy unit puts off any
  // decision.
  const struct {
    const char *what;
    bool partyAlive, enemyAlive;
    s32 event, escape, exec, busy;
    s32 goesOn, code;
  } cases[] = {
      {"both fall together", false, false, 0, 0, 1, 0, 0, BAT_LOST},
      {"party falls", false, true, 0, 0, 1, 0, 0, BAT_LOST},
      {"won", true, false, 0, 0, 1, 0, 0, BAT_WON},
      {"won counts as escaped (0x20)", true, false, BAT_EV_WIN_ESCAPES, 0, 1, 0, 0, BAT_ESCAPED},
      {"won counts as escaped (0x10)", true, false, BAT_EV_NO_RESULT, 0, 1, 0, 0, BAT_ESCAPED},
      {"escaped", true, true, 0, 1, 1, 0, 0, BAT_ESCAPED},
      {"goes on", true, true, 0, 0, 1, 0, 1, BAT_RUNNING},
      {"executing", true, false, 0, 0, 3, 0, 1, BAT_RUNNING},
      {"a unit busy", true, false, 0, 0, 1, 1, 1, BAT_RUNNING},
  };
  for (const auto &c : cases) {
    unitInit();
    // Making the units anew has to clear the dead and busy flags left by the case before. Event,
    // escape and exec are assigned in each case for the same reason.
    field(1);
    u[1].make(40, true);
    place(u[1]);
    if (!c.partyAlive) u[0].work.flags |= UNIT_F_DEAD;
    if (!c.enemyAlive) u[1].work.flags |= UNIT_F_DEAD;
    if (c.busy) u[0].work.flags |= OBJ_F_BUSY;
    cfEventSet(c.event);
    escapeFlag = c.escape;
    batCtrlGet()->exec = c.exec;
    EXPECT_EQ(battleEndChk(), c.goesOn) << c.what;
    EXPECT_EQ(battleRetCodeGet(), c.code) << c.what;
  }
}

TEST_F(BattleCtrl, HeldR1WithCircleBoostsSlotTwoDuringAnotherTurn) {
  field(4);
  battle_ctrl_act_for_tests(u[0].u());
  u[0].work.flags |= UNIT_F_TURN;
  // Two boost counts are available and the boost spends one, leaving 1.
  u[2].para.BC = 2;
  batCtrlGet()->ctrl = 3;
  PadData[0].word2.held = ZGL_PAD_R1;
  PadData[0].word2.pressed = ZGL_PAD_CIRCLE;
  dataVPadModeSet(0);
  zt::StdoutCapture out;
  battleCtrl();
  EXPECT_EQ(out.take(), "** BOOST PL=3 (2)\n");
  EXPECT_EQ(actStockGet()->boost[1], u[2].u());
  EXPECT_TRUE(u[2].work.flags & UNIT_F_BOOSTED);
  EXPECT_EQ(u[2].para.BC, 1);
  EXPECT_EQ(batCtrlGet()->ctrl, 3) << "the boost ends the step";
  // The pad is global, so the held R1 and pressed CIRCLE must not leak into later tests.
  memset(&PadData[0], 0, sizeof PadData[0]);
}

TEST_F(BattleCtrl, QueuedAttackBringsItsMovesAndTheTurnEndItsWayBack) {
  field(4);
  d.set(zt::BAT_TEC, 5, 17, 2, 1);  // a special: marks 0x1000
  d.set(zt::BAT_TEC, 6, 0, 0x02 | 0x10, 1);  // the whole side from afar: turns to its centre
  load();
  sObjWork *me = u[0].u(), *foe = u[3].u();
  // Commands are arrays of 32-bit words, so the target travels as an address cut to 32 bits.
  const s32 atk[OBJ_CMD_WORDS] = {UNIT_CMD_ATK, 5, (s32)(uintptr_t)foe, 0, 0};
  const s32 far[OBJ_CMD_WORDS] = {UNIT_CMD_ATK, 6, (s32)(uintptr_t)foe, 0, 0};
  const s32 end[OBJ_CMD_WORDS] = {UNIT_CMD_END, 0, 0, 0, 0};
  EXPECT_EQ(unitCmdListSet(me, atk), 1);
  // The marks are set when the attack is queued, not when it is played. The turn end clears them
  // again.
  EXPECT_EQ(me->flags & (UNIT_F_MOVED | UNIT_F_ACTED | UNIT_F_SPECIAL),
            (u32)(UNIT_F_MOVED | UNIT_F_ACTED | UNIT_F_SPECIAL));
  unitCmdListSet(me, far);
  unitCmdListSet(me, end);
  // The return move depends on the moved mark, so the turn end has to read it before clearing it.
  EXPECT_EQ(me->flags & (UNIT_F_MOVED | UNIT_F_ACTED | UNIT_F_SPECIAL), 0u);
  std::vector<s32> kinds;
  // The queue hands out indices into cmdList, so the entry is read at the start index before it is
  // popped.
  while (fifoNumGet(&fifoCmd) > 0) {
    kinds.push_back(cmdList[fifoStGet(&fifoCmd)].cmd[0]);
    fifoPop(&fifoCmd);
  }
  // The first attack walks to its target, the far one turns to the centre instead, and the turn
  // end adds the way back before its own command.
  EXPECT_EQ(kinds, (std::vector<s32>{UNIT_CMD_TGTSET, UNIT_CMD_MOVECHA, UNIT_CMD_ATK, UNIT_CMD_TGTSET,
                                     UNIT_CMD_TURNCENTER, UNIT_CMD_ATK, UNIT_CMD_MOVEPOS, UNIT_CMD_END}));
}

TEST_F(BattleCtrl, FullListRefusesBeforeWritingAndCanselStopsAtTheTurnEnd) {
  field(4);
  const s32 stand[OBJ_CMD_WORDS] = {UNIT_CMD_STAND, 0, 0, 0, 0};
  for (s32 i = 0; i < CMD_LIST_ENTRIES; ++i) EXPECT_EQ(cmdListSet(u[0].u(), stand), 1);
  // When the ring is full, the place for the next entry is the oldest one. Writing before the
  // check would destroy a command still waiting; the refused command uses u[1] so that such a
  // write would show in the unit field.
  const sCmdList before = cmdList[fifoEdGet(&fifoCmd)];
  zt::StdoutCapture out;
  EXPECT_EQ(cmdListSet(u[1].u(), stand), 0);
  EXPECT_EQ(out.take(), "** fifoPush error\n");
  EXPECT_EQ(cmdList[fifoEdGet(&fifoCmd)].unit, before.unit);
  fifoInit(&fifoCmd, CMD_LIST_ENTRIES);
  const s32 end[OBJ_CMD_WORDS] = {UNIT_CMD_END, 0, 0, 0, 0};
  cmdListSet(u[0].u(), stand);
  cmdListSet(u[0].u(), stand);
  cmdListSet(u[0].u(), end);
  cmdListSet(u[0].u(), stand);
  // Cancelling drops the two commands before the turn end and stops there. The turn end and the
  // command behind it remain, so the count is 2 and the end is now in front.
  cmdListCansel(u[0].u());
  EXPECT_EQ(fifoNumGet(&fifoCmd), 2);
  EXPECT_EQ(cmdList[fifoStGet(&fifoCmd)].cmd[0], UNIT_CMD_END);
}

TEST_F(BattleCtrl, PowerLossShowsItsMessageAndEndsTheTurn) {
  field(4);
  field_calls_clear_for_tests();
  battleCtrlJunk(u[0].u());
  EXPECT_NE(std::string(field_calls_for_tests()).find("battleMsg(Unable to move due to \"Power Loss\")"), std::string::npos);
  // The turn end must be the only command queued; without it the unit would hold its turn without
  // being able to act.
  ASSERT_EQ(fifoNumGet(&fifoCmd), 1);
  EXPECT_EQ(cmdList[fifoStGet(&fifoCmd)].cmd[0], UNIT_CMD_END);
}

TEST_F(BattleCtrl, ConfusedUnitAttacksSomeoneElseThenEndsItsTurn) {
  field(4);
  d.set(zt::BAT_TEC, 5, 0, 0x02, 1);  // reaches any line
  load();
  u[0].para.normal[0] = 5;
  s32 attacks = 0;
  // The target is drawn at random, so the choice is repeated to make a unit picking itself likely
  // to show.
  for (s32 round = 0; round < 10; ++round) {
    fifoInit(&fifoCmd, CMD_LIST_ENTRIES);
    battleCtrlConfusion(u[0].u());
    std::vector<sCmdList> e;
    while (fifoNumGet(&fifoCmd) > 0) {
      e.push_back(cmdList[fifoStGet(&fifoCmd)]);
      fifoPop(&fifoCmd);
    }
    // Stops the test on an empty list, since back() on an empty vector is undefined.
    ASSERT_GE(e.size(), 1u);
    EXPECT_EQ(e.back().cmd[0], UNIT_CMD_END);
    for (const auto &x : e)
      if (x.cmd[0] == UNIT_CMD_ATK) {
        ++attacks;
        EXPECT_EQ(x.cmd[1], 5);
        // Going through u32 first keeps an address with its top bit set from being sign-extended
        // when it is widened to a pointer.
        EXPECT_NE((sObjWork *)(uintptr_t)(u32)x.cmd[2], u[0].u()) << "never itself";
        EXPECT_EQ(x.cmd[3], -1) << "no weapon in slot 0";
      }
  }
  // One attack per round: the confused unit neither skips its attack nor makes a second one.
  EXPECT_EQ(attacks, 10);
}

TEST_F(BattleCtrl, AFoughtBattleAlternatesSidesAndIsWonByTheStronger) {
  d.set(zt::BAT_TEC, 5, 6, 20, 1);  // power
  load();
  // Places no units; the two fighters are made by hand, with their stats set before they are
  // placed.
  field(0);
  u[0].make(1, false, 1, 1000);
  u[1].make(40, true, 1, 400);
  for (CalcUnit *c : {&u[0], &u[1]}) {
    c->para.STR = 40;
    c->para.HIT = 99;
    c->para.normal[0] = 5;
    c->para.WCT = 1;
    c->para.AGL = 10;
    place(*c);
  }
  // The foe chooses by the fixture's attack script: its table's first entry.
  const std::string think = zt::think_file({{{40, 1}}});
  // Copies a fixed number of bytes, so the script built above must be at least THINK_BUF_BYTES
  // long. It has to be in place before thinkInit and the lookup of the monster's table.
  memcpy(dataThinkAdrGet(), think.data(), THINK_BUF_BYTES);
  monsSetNoSet(0);
  thinkInit();
  u[1].para.monsSet = thinkMonsTblGet(0);
  u[1].work.flags |= UNIT_F_THINK;
  zt::StdoutCapture out;
  // Each frame the think processes and the units play their commands, as
  // the battle frame and their objects do; the player attacks with SQUARE
  // and ends the turn with CROSS.
  s32 frames = 0;
  while (frames < 3000) {
    // State 1 is where the player ends the turn, so CROSS is pressed there and SQUARE, the attack,
    // elsewhere.
    PadData[0].word2.pressed = manWorkGet()->state == 1 ? ZGL_PAD_CROSS : ZGL_PAD_SQUARE;
    thinkProcessExec();
    if (!battleMain()) break;
    // Plays what battleMain has queued. Without this the commands would never finish and the
    // battle would stand still until the frame limit.
    for (CalcUnit *c : {&u[0], &u[1]}) unitCmdExec(c->u());
    ++frames;
  }
  memset(&PadData[0], 0, sizeof PadData[0]);
  const std::string text = out.take();
  // The limit keeps a stalled battle from hanging the test; on failure the whole log is printed.
  EXPECT_LT(frames, 3000) << text;
  EXPECT_EQ(battleRetCodeGet(), BAT_WON) << text;
  char party[40], foe[40];
  snprintf(party, sizeof party, "** Pick=%X(ID=1)", (u32)(uintptr_t)u[0].u());
  snprintf(foe, sizeof foe, "** Pick=%X(ID=40)", (u32)(uintptr_t)u[1].u());
  EXPECT_TRUE(zt::in_order(text, {"** Make Max=1", party, "** DMG1:hitAtr=1", foe, "** think Atk (3) ** 1000",
                                   "** DMG1:hitAtr=1", party}))
      << text;
  EXPECT_TRUE(u[1].work.flags & UNIT_F_DEAD);
  EXPECT_GT(u[0].para.HP, 0);
  // Less than the starting 1000, so the foe did land a blow and the win was not one-sided.
  EXPECT_LT(u[0].para.HP, 1000);
}

}  // namespace
