// Command execution: the battle's command ring, each command expanded into
// events of the event queue, and the effect starters the units use.
#pragma once
#include <cstddef>

#include "common/battle/battle_common.h"
#include "platform/console/types.h"

struct BattleUnit;
struct BattleEvent;
struct BattleCalc;
struct BattleHit;
struct TecRecord;
struct DataEntryBlock;

// Command types (they double as the unit command that plays them).
enum : s32 {
  CMD_TYPE_TECHNIQUE = 1,
  CMD_TYPE_ETHER = 3,
  CMD_TYPE_ITEM = 4,
  CMD_TYPE_REPLACE = 5,
  CMD_TYPE_ESCAPE = 7,
  CMD_TYPE_TURN_END = 9,
};

// What a chooser asks of a unit.
struct BattleCommand {
  s32 type;
  s32 kept;  // 0
  s32 technique;  // or item id, or the key to spawn
  BattleUnit *target;
  s32 level;      // pair, level or target record
  s32 targeting;  // passed to the target search
};
static_assert(sizeof(void *) != 4 || sizeof(BattleCommand) == 24);

constexpr s32 CMD_LIST_ENTRIES = 32;
struct CmdListEntry {
  BattleUnit *unit;
  s32 kept;
  BattleCommand command;
};
static_assert(sizeof(void *) != 4 || sizeof(CmdListEntry) == 32);

extern "C" {
extern CmdListEntry cmdList[CMD_LIST_ENTRIES];
extern sFifo cmdFifo;
// The unit spawned or re-created last.
extern BattleUnit *ov01LastUnit;

// The ring, the list and the event queue emptied.
void cmdSystemInit(void);
// 0, or -1 when 32 commands wait (nothing is stored).
s32 cmdListSet(BattleUnit *unit, const BattleCommand *command);
void cmdListPtrGet(sFifo **ring, CmdListEntry **list);
// Starts the next waiting command: 0 when none waited, else 1.
s32 battleExecNorm(void);
// 0 when the command found no target.
s32 cmdExecute(BattleUnit *unit, const BattleCommand *command);

void unitEffectStart(BattleUnit *unit, s32 group, s32 variant);
void unitEffectStartMode(BattleUnit *unit, s32 group, s32 variant);
void statEffOff(BattleUnit *unit);
void statEffOn(BattleUnit *unit);
// The unit's status auras brought up to its statuses.
void statEffProc(BattleUnit *unit);

BattleUnit *cmdFindFirstTarget(BattleUnit *unit, const BattleCommand *command);
// The other live member of pair link `pair`; none when absent.
BattleUnit *unitPairPartnerFind(BattleUnit *unit, s32 pair);
// The effect group of the technique's action effect.
s32 tecEffectGroupGet(BattleUnit *unit, s32 technique);
// The aura variant the unit's statuses call for (3 the most serious, 0 none).
s32 statAuraOf(const BattleUnit *unit);
// The hit's reaction appended to its target.
void scenarioBatExecDst(const BattleEvent *action, const BattleHit *hit);
void attackHitApply(const BattleCalc *calc, BattleHit *hit);
void counterProc(const BattleCalc *calc, const BattleHit *hit);
// A hit's number over its target (kind: the hit type).
void hitPopNumCreate(BattleUnit *target, s32 value, s32 kind);
extern s32 attackStartedState, attackStep, attackFillWait, attackLastActions, attackLastHits;
// The motions (and model) loaded for the running action; none when its
// technique has no action motion.
extern DataEntryBlock *ov01ModelEntry;

s32 eventAttackRun(BattleEvent *event);
s32 eventAttackActionSkip(BattleEvent *event);
s32 eventAttackHitSkip(BattleEvent *event);
s32 actionResourcesLoad(BattleEvent *event);
s32 unitAttachRequest(BattleEvent *event);

// The action's hits and the action queued, the attack run after them, and
// the user's costs paid.
void cmdAttackQueueAndSpend(BattleUnit *unit, const BattleCommand *command, const TecRecord *technique);
// 1 when the action's effect has no record of its user left running.
s32 attackEffectsFinished(const BattleCalc *calc);
// 1 when the user's effect has hit (actions, ethers and items only).
s32 attackSefFlag1Check(const BattleCalc *calc);
// The scene flags the action's effect set on its user this step, applied:
// part actors, the enemies' and arena's showing, the HUD, the selector.
void scenarioMtd(const BattleCalc *calc);
}

// Whose effect an action's is: a pair technique's belongs to the pair's
// first member, every other action's to its user.
BattleUnit *attack_effect_owner(const BattleCalc *calc);
