// Turn control: each battle step picks the next unit from the action
// stock, lets the player or the unit's think script choose, has the chosen
// commands executed through the event queue, closes the turn and tells
// when the battle is over and how.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct BattleUnit;

enum : s32 { BATTLE_WON = 1, BATTLE_LOST = 2, BATTLE_ESCAPED = 3, BATTLE_OTHER = 4, BATTLE_TIME_OUT = 5 };

// Phase flag bits of turn control.
enum : u32 {
  TGT_PHASE_BEGIN = 1u << 0,
  TGT_PHASE_ACTIVATE = 1u << 1,
  TGT_PHASE_CHOOSING = 1u << 2,
  TGT_PHASE_EXECUTING = 1u << 3,
};

// Execution phases.
enum : s32 { TGT_EXEC_START = 0, TGT_EXEC_RUN = 1, TGT_EXEC_CLOSE = 2 };
// End requests.
enum : s32 { TGT_END_ESCAPED = 1, TGT_END_ENEMY_LEFT = 2 };
// Think states.
enum : s32 { TGT_THINK_NOT_ASKED = 0, TGT_THINK_WAITING = 1, TGT_THINK_DONE = 2 };

// Battle pad bits.
enum : u32 {
  BATTLE_PAD_BOOST = 0x0A,
  BATTLE_PAD_BOOST_0 = 0x80,
  BATTLE_PAD_BOOST_1 = 0x10,
  BATTLE_PAD_BOOST_2 = 0x20,
  BATTLE_PAD_TOGGLE = 0x05,
  BATTLE_PAD_SKIP = 0x20,
};

// The battle's manual work (25 words).
struct TgtSelectState {
  u32 phaseFlags;  // TGT_PHASE_*
  BattleUnit *choosing;
  BattleUnit *executing;
  BattleUnit *target;  // the current target
  s32 targetWord;
  BattleUnit *lastPartyActor;
  s32 manualState;  // 0 top level
  s32 execPhase;    // TGT_EXEC_*
  s32 keyCommand;   // this step's (0 and 21 none)
  s32 lastKeyCommand;
  s32 inputMode;  // 1 after activation, 2 a panel open, 0 after a confirm
  s32 pickedEntry;
  s32 resultCode;  // BATTLE_*, 0 while the battle runs
  s32 victoryStarted;
  BattleUnit *lastCommandUnit;
  s32 lastCommandCode;
  s32 lastHitValue;
  s32 lastHitFlags;
  s32 endRequest;  // TGT_END_*
  s32 displayToggle;
  s32 moveCommandValue;
  s32 thinkState;  // TGT_THINK_*
  s32 transformKey, transformFacing;
  const void *chosenTechnique;
};
static_assert(sizeof(void *) != 4 || offsetof(TgtSelectState, execPhase) == 28);
static_assert(sizeof(void *) != 4 || offsetof(TgtSelectState, resultCode) == 48);
static_assert(sizeof(void *) != 4 || offsetof(TgtSelectState, endRequest) == 72);
static_assert(sizeof(void *) != 4 || offsetof(TgtSelectState, thinkState) == 84);
static_assert(sizeof(void *) != 4 || sizeof(TgtSelectState) == 100);

// What turn control asks of the action stock and the turn calculations; the
// stock binds its own, tests bind counting doubles. A null entry is skipped.
struct TurnStockCalls {
  BattleUnit *(*pick)();       // the next unit of the turn order, none when none can act
  s32 (*pickState)();          // 0 a fresh order, 1 the next in it, else a boost
  s32 (*hasBoost)();           // a boost place is taken
  BattleUnit *(*next)();       // the unit after the current one
  void (*clearBoost)();        // empties boost place 1
  void (*turnStart)(BattleUnit *unit);
  void (*turnEnd)(BattleUnit *unit);
  s32 (*boostChk)(BattleUnit *unit, s32 place);
  void (*boost)(BattleUnit *unit, s32 place);
  void (*stepAdvance)();       // the action-step counter
};

// None: the action stock and wait counts of the battle.
void turn_stock_bind(const TurnStockCalls *calls);
const TurnStockCalls &turn_stock(void);

extern "C" {
extern TgtSelectState tgtSelectState;

TgtSelectState *manWorkGet(void);
// Clears the record and puts the party's spawn rows back to their places.
void tgtSelectInit(void);
// One battle step of turn control: 1 when the battle is over.
s32 tgtSelectStep(void);
void tgtSelectBegin(void);
void tgtSelectActivate(void);
void tgtSelectCursor(s32 boosting);
void tgtSelectConfirm(BattleUnit *unit);
void tgtSelectExecute(void);
void tgtSelectTurnEnd(BattleUnit *unit);
void tgtSelectUnhighlight(BattleUnit *unit);
void tgtSelectModeEnd(void);
// 1 once the unit's choice is made.
s32 battleCtrlThink(BattleUnit *unit);
s32 battleCtrlMan(BattleUnit *unit);
// 1 while the boost display is up.
s32 battleCtrlBoostPl(void);
// 1 when the battle is over (its code set), else 0.
s32 battleEndChk(void);
// The victory sequence: non-zero once it is over.
s32 battleAfter(void);
// The last battle's outcome: BATTLE_*.
s32 battleRetCodeGet(void);

BattleUnit *tgtUnitGet(void);
void tgtUnitSet(BattleUnit *unit);
// The think script number of the coming battle.
s32 thinkNoGet(void);
void thinkNoSet(s32 n);
}
