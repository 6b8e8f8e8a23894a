// Turn control runs its phases in a fixed order each step, so one step may
// pick, activate, choose and start executing. The battle ends only while
// nothing executes; when no unit at all can act it ends with code 4 rather
// than asking the stock for ever.
#include "game2/battle/turn.h"

#include <cstring>

#include "game2/battle/calc_para.h"
#include "game2/battle/choice_menu.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/event_queue.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/key_cmd.h"
#include "game2/battle/load.h"
#include "game2/battle/man_input.h"
#include "game2/battle/scene.h"
#include "game2/battle/script_events.h"
#include "game2/battle/stock.h"
#include "game2/battle/unit.h"
#include "game2/battle/unit_cmd.h"
#include "game2/field/game_work.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Holds the state of turn control and runs it. tgtSelectStep follows the phase bits: begin picks a
// unit, activate waits for its queue, choosing asks the player or the script, executing drives the
// event queue and then sets begin again. Choosing and executing can be set together, because a
// unit that keeps UNIT_CHOOSING after a confirm may choose again while its command runs.
// tgtSelectInit has to come first. battleEndChk sets the result code that battleAfter and
// battleRetCodeGet read.
PC_OVL_BSS(01) TgtSelectState tgtSelectState;
}

namespace {

TgtSelectState &W = tgtSelectState;
// Kept outside the record, so the clearing in tgtSelectInit does not lose it.
s32 thinkNo = 0;  // set before the battle it names
constexpr s32 SKIP_STATUS_GROUP = 1, SKIP_PERCENT = 20;
constexpr u32 SKIP_STATUS = 1024;
constexpr s32 EVENT_TURN_START = 4, EVENT_TURN_END = 5, EVENT_VICTORY = 7;
constexpr s32 KEY_COMMAND_NONE = 21;
constexpr s32 FX_UNIT = 320, FX_BOOST = 7;
constexpr s32 STREAM_VICTORY = 7;
constexpr s32 COMBO_PANEL_BELOW = 2;

// ---- The action stock and the turn's wait counts.
s32 pick_state() { return actStock.pickState; }
// The unit the stock hands out next: a boost first, else the next order place.
BattleUnit *next_unit() {
  for (BattleUnit *b : actStock.boost)
    if (b) return b;
  // Both bounds count: count is how many places are filled, ACT_STOCK_ENTRIES how many the array
  // has.
  return actStock.index < actStock.count && actStock.index < ACT_STOCK_ENTRIES ? actStock.order[actStock.index]
                                                                                : nullptr;
}
s32 boost_chk(BattleUnit *u, s32 place) { return calcBoostChk(u, place); }
void boost(BattleUnit *u, s32 place) { calcBoost(u, place); }

// Filled by position, so the order has to match the fields of TurnStockCalls.
const TurnStockCalls REAL = {
    actStockPick, pick_state,   actStockHasBoost, next_unit, actStockClearBoost1,
    calcTurnStart, calcTurnEnd, boost_chk,        boost,     actStepCounterAdvance,
};
const TurnStockCalls *stock = &REAL;

// A null unit or one without an entry counts as not of the party.
bool on_party_side(const BattleUnit *u) { return u && u->entry && u->entry->key <= BATTLE_KEY_PARTY_LAST; }
bool sides_differ(const BattleUnit *a, const BattleUnit *b) { return on_party_side(a) != on_party_side(b); }
bool present(const BattleUnit *u) { return u && !(u->flags & UNIT_OUT); }

void queue(BattleUnit *u, s32 code) {
  const ObjCmd c = unit_cmd(code);
  unitCmdSet(u, &c);
}

// Runs over both sides. A unit that was knocked down or launched has its list cleared before the
// new command goes in, so nothing older runs ahead of it.
void side_change_reset() {
  for (BattleUnit *u : unitTbl) {
    if (!present(u) || !u->entry) continue;
    unitEntryTableClear(u->entry);
    calcComboReset(u->entry);
    if (u->entry->downState == DOWN_KNOCKED || u->entry->downState == DOWN_LAUNCHED) {
      unitCmdClear(u);
      queue(u, u->entry->downState == DOWN_KNOCKED ? UNIT_CMD_MOVE_RATIO : UNIT_CMD_MOVE_RAMP);
    }
  }
}

}  // namespace

void turn_stock_bind(const TurnStockCalls *calls) { stock = calls ? calls : &REAL; }
const TurnStockCalls &turn_stock(void) { return *stock; }

extern "C" {

TgtSelectState *manWorkGet(void) { return &tgtSelectState; }
BattleUnit *tgtUnitGet(void) { return W.target; }
void tgtUnitSet(BattleUnit *unit) { W.target = unit; }
s32 thinkNoGet(void) { return thinkNo; }
void thinkNoSet(s32 n) { thinkNo = n; }

void tgtSelectInit(void) {
  memset(&tgtSelectState, 0, sizeof tgtSelectState);
  // Only begin is set, so the first step starts with a pick.
  W.phaseFlags = TGT_PHASE_BEGIN;
  W.execPhase = TGT_EXEC_START;
  BattleSpawnRow *rows = ov01PartyListGet();
  for (s32 i = 0; i < OV01_PARTY_ROWS; ++i) {
    rows[i].position = i;
    rows[i].facing = 180;
  }
  cmdSystemInit();
  event_queue_battle_reset();
  unit_cmd_battle_reset();
}

s32 tgtSelectStep(void) {
  // The flags are read anew before each phase, so a bit set by one phase is seen by the next in
  // the same step. The begin bit set at the end of executing waits for the next step, after
  // battleEndChk has looked.
  if (W.phaseFlags & TGT_PHASE_BEGIN) tgtSelectBegin();
  if (W.phaseFlags & TGT_PHASE_ACTIVATE) tgtSelectActivate();
  const s32 boosting = battleCtrlBoostPl();
  if (W.phaseFlags & TGT_PHASE_CHOOSING) tgtSelectCursor(boosting);
  if (W.phaseFlags & TGT_PHASE_EXECUTING) tgtSelectExecute();
  return battleEndChk();
}

void tgtSelectBegin(void) {
  BattleUnit *u = stock->pick ? stock->pick() : nullptr;
  if (!u) {
    // A boost is still waiting: begin stays set and the pick is tried again next step.
    if (stock->hasBoost && stock->hasBoost()) return;
    if (W.endRequest != TGT_END_ENEMY_LEFT) pc_log("battle: no unit can take its turn: the battle ends");
    // battleEndChk turns this into BATTLE_OTHER while both sides still have live units. The test
    // above keeps the log to one line.
    W.endRequest = TGT_END_ENEMY_LEFT;
    return;
  }
  W.choosing = u;
  u->flags = (u->flags & ~UNIT_BOOSTED) | UNIT_ACTING;
  W.phaseFlags = (W.phaseFlags & ~TGT_PHASE_BEGIN) | TGT_PHASE_ACTIVATE;
  // Read after the pick, since it describes the pick just made. It selects how the stock menu
  // moves.
  const s32 state = stock->pickState ? stock->pickState() : 0;
  if (state == 0) menuStockStart();
  else if (state == 1) menuStockNext();
  else menuStockBoost();
  if (stock->turnStart) stock->turnStart(u);
}

void tgtSelectActivate(void) {
  BattleUnit *u = W.choosing;
  if (!u) {
    W.phaseFlags = (W.phaseFlags & ~TGT_PHASE_ACTIVATE) | TGT_PHASE_BEGIN;
    return;
  }
  // Commands left from before must run out first; until then the activate bit stays and this is
  // tried each step.
  if (!unitQueueIsEmpty(u)) return;
  u->flags |= UNIT_CHOOSING;
  W.inputMode = 1;
  // Makes battleCtrlThink ask the script afresh for this turn.
  W.thinkState = TGT_THINK_NOT_ASKED;
  W.phaseFlags = (W.phaseFlags & ~TGT_PHASE_ACTIVATE) | TGT_PHASE_CHOOSING;
  pc_log("battle: unit %d (key %d) takes its turn", (int)unitNoGet(u), u->entry ? (int)u->entry->key : 0);
  unitScriptEventSend(u, EVENT_TURN_START, unitNoGet(tgtUnitGet()), 0);
}

s32 battleCtrlBoostPl(void) {
  if (!(dataPadRead(0) & BATTLE_PAD_BOOST)) {
    menuBoostDispOff();
    return 0;
  }
  menuBoostDispOn();
  const u32 pressed = dataPadRead(1);
  // When several are pressed the first in this order wins, so one boost at most is made in a step.
  const s32 place = pressed & BATTLE_PAD_BOOST_0 ? 0 : pressed & BATTLE_PAD_BOOST_1 ? 1 : pressed & BATTLE_PAD_BOOST_2 ? 2 : -1;
  if (place < 0) return 1;
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(0, &t);
  BattleUnit *u = place < n ? t[place] : nullptr;
  // The 1 is the boost place, not the party place chosen above.
  if (u && stock->boostChk && stock->boostChk(u, 1)) {
    if (stock->boost) stock->boost(u, 1);
    unitEffectStart(u, FX_UNIT, FX_BOOST);
    seVoiceStartTagged(2, 1);
  }
  return 1;
}

void tgtSelectCursor(s32 boosting) {
  BattleUnit *u = W.choosing;
  if (!u) return;
  if (u->flags & UNIT_THINKS) {
    if (battleCtrlThink(u) == 1) tgtSelectConfirm(u);
    return;
  }
  // The manual choice stands still while the boost display is up. Units that think are handled
  // above and go on.
  if (boosting == 1) return;
  if (dataPadRead(1) & BATTLE_PAD_TOGGLE) W.displayToggle ^= 1;
  if (battleCtrlMan(u) == 1) tgtSelectConfirm(u);
}

s32 battleCtrlThink(BattleUnit *unit) {
  if (W.thinkState == TGT_THINK_WAITING) return 0;
  if (W.thinkState == TGT_THINK_DONE) {
    // The script has answered, but the turn waits until no unit of side 0 has commands or a move
    // effect running.
    if (unitNumBusyGet(0) > 0) return 0;
    if (W.choosing) W.choosing->flags &= ~UNIT_CHOOSING;
    return 1;
  }
  // Rolled only before the script is asked. With the status set, about one turn in five is given
  // up without asking.
  if (unit->entry && calcStatGet(unit->entry, SKIP_STATUS_GROUP, SKIP_STATUS) && ov01RollPercent(SKIP_PERCENT)) {
    tgtSelectUnhighlight(unit);
    return 1;
  }
  // Asked first: a script may answer at once.
  W.thinkState = TGT_THINK_WAITING;
  unitScriptPairEventSend(unit, 1);
  return 0;
}

s32 battleCtrlMan(BattleUnit *unit) {
  // The target cursor is set up and read back only at the top level; in other states the target
  // stays as it is.
  if (W.manualState == 0) {
    // The enemy cursor stays on the current target, right and left move it.
    curSelGrpSet(1, 0);
    const s32 key = unit->entry ? unit->entry->key : 0;
    curEnProcInit(tgtUnitGet(), key <= BATTLE_KEY_PARTY_LAST ? 1 : 0);
    curEnProc(unit);
    tgtUnitSet(dataSelectedGet(0));
    dataTargetShow(tgtUnitGet(), 0);
  }
  manInput(unit);
  const s32 k = W.keyCommand;
  if (k == 0 || k == KEY_COMMAND_NONE) return 0;
  W.lastKeyCommand = k;
  BattleCommand c{};
  convKey2unit(unit, &c, tgtUnitGet());
  cmdListSet(unit, &c);
  // Only a turn end drops the flag. After another command tgtSelectConfirm leaves the choice open,
  // so the unit can add more.
  if (c.type == CMD_TYPE_TURN_END) unit->flags &= ~UNIT_CHOOSING;
  return 1;
}

void tgtSelectConfirm(BattleUnit *unit) {
  unit->flags = (unit->flags & ~UNIT_TURN_DONE) | UNIT_BUSY;
  W.executing = unit;
  W.phaseFlags |= TGT_PHASE_EXECUTING;
  // The unit has more to choose: executing starts, but the choosing phase and its unit stay.
  if (W.choosing && (W.choosing->flags & UNIT_CHOOSING)) return;
  W.inputMode = 0;
  W.choosing = nullptr;
  W.keyCommand = 0;
  W.lastKeyCommand = 0;
  W.phaseFlags &= ~TGT_PHASE_CHOOSING;
}

void tgtSelectExecute(void) {
  if (W.execPhase == TGT_EXEC_START) {
    battleExecNorm();
    W.execPhase = TGT_EXEC_RUN;
  }
  if (W.execPhase == TGT_EXEC_RUN) {
    if (!eventQueueRun()) return;
    // The queue is empty. Without UNIT_TURN_DONE the phase goes back to start, so the next command
    // of the same turn can run; with it the turn closes.
    W.execPhase = W.executing && (W.executing->flags & UNIT_TURN_DONE) ? TGT_EXEC_CLOSE : TGT_EXEC_START;
    return;
  }
  if (W.execPhase != TGT_EXEC_CLOSE || busyUnitChk(2) > 0) return;
  BattleUnit *u = W.executing;
  if (u) tgtSelectTurnEnd(u);
  if (u && stock->turnEnd) stock->turnEnd(u);
  if (W.choosing) unitScriptEventSend(W.choosing, EVENT_TURN_END, unitNoGet(tgtUnitGet()), 0);
  if (stock->stepAdvance) stock->stepAdvance();
  dataEntryBlockReset();
  if (u && u->entry && u->entry->key <= BATTLE_KEY_PARTY_LAST) W.lastPartyActor = u;
  // With executing cleared, battleEndChk can end the battle in this same step, before another unit
  // is picked.
  W.phaseFlags = (W.phaseFlags & ~TGT_PHASE_EXECUTING) | TGT_PHASE_BEGIN;
  W.executing = nullptr;
  W.execPhase = TGT_EXEC_START;
  W.lastCommandUnit = nullptr;
  W.lastCommandCode = 0;
  W.lastHitValue = 0;
}

void tgtSelectTurnEnd(BattleUnit *unit) {
  pc_log("battle: turn ends");
  BattleUnit *next = stock->next ? stock->next() : nullptr;
  // No next unit counts as a change of side, so the reset runs then too.
  if (!next || sides_differ(next, unit)) side_change_reset();
  BattleUnit *t = tgtUnitGet();
  if (present(t) && t->entry && !unitEntriesAllMarked(t->entry)) unitEntryTableClear(t->entry);
  (void)COMBO_PANEL_BELOW;
}

void tgtSelectUnhighlight(BattleUnit *unit) {
  if (W.choosing) W.choosing->flags &= ~UNIT_CHOOSING;
  thinkSendEnd(unit);
}

// Ends the wait in battleCtrlThink, which goes on at its next call.
void tgtSelectModeEnd(void) { W.thinkState = TGT_THINK_DONE; }

s32 battleEndChk(void) {
  // Cleared on each call, so the code reads 0 while something executes.
  W.resultCode = 0;
  if (W.phaseFlags & TGT_PHASE_EXECUTING) return 0;
  // The order decides ties: time out comes before a loss, and with nobody alive on either side the
  // battle is lost, not won. With enemies left only an end request gives a code.
  if ((cfEventGet() & CF_EVENT_TIMED) && gameWork.timeAttackFrames <= 0) W.resultCode = BATTLE_TIME_OUT;
  else if (unitLiveNumGet2(0) == 0) W.resultCode = BATTLE_LOST;
  else if (unitLiveNumGet2(1) > 0) W.resultCode = W.endRequest == TGT_END_ESCAPED      ? BATTLE_ESCAPED
                                                  : W.endRequest == TGT_END_ENEMY_LEFT ? BATTLE_OTHER
                                                                                       : 0;
  else W.resultCode = BATTLE_WON;
  if (!W.resultCode) return 0;
  pc_log("battle: over, code %d", (int)W.resultCode);
  return 1;
}

// Once started, the victory motions are on the party's lists: the wait
// for empty lists would keep the skip bit from ever ending it early.
s32 battleAfter(void) {
  if (W.victoryStarted) return (dataPadRead(1) & BATTLE_PAD_SKIP) || busyUnitChk(0) == 0 ? 1 : 0;
  if (unitNumBusyGet(2) > 0) return 0;
  if (W.resultCode != BATTLE_WON || (cfEventGet() & CF_EVENT_NO_VICTORY)) return 1;
  bgmPlayTrack(BGM_TRACK_FANFARE);
  BattleUnit *actor = W.lastPartyActor;
  BattleUnit *speaker = selectPL(actor);
  if (speaker) streamPlayByKey(speaker, STREAM_VICTORY);
  // The last party unit to act cheers if it is still in the table and not out, else the one
  // selectPL gave.
  BattleUnit *cheering = present(actor) && unitNoGet(actor) >= 0 ? actor : speaker;
  if (cheering) unitScriptEventSend(cheering, EVENT_VICTORY, -1, 0);
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(0, &t);
  for (s32 i = 0; i < n; ++i)
    if (present(t[i])) queue(t[i], UNIT_CMD_BTED);
  // Later calls take the first branch, so the music, the event and the commands are given once.
  W.victoryStarted = 1;
  decoFlagsSetAll();
  return 0;
}

s32 battleRetCodeGet(void) { return W.resultCode; }
}
