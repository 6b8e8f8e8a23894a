// The command ring and the events a command expands into. Until attacks are
// built a technique, ether or item takes its named target's HP to 0.
#include "game2/battle/cmd_exec.h"

#include <cstring>

#include "game2/battle/entry.h"
#include "game2/battle/event_queue.h"
#include "game2/battle/unit.h"
#include "game2/battle/unit_cmd.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
PC_OVL_BSS(01) CmdListEntry cmdList[CMD_LIST_ENTRIES];
PC_OVL_BSS(01) sFifo cmdFifo;
PC_OVL_BSS(01) BattleUnit *ov01LastUnit;
}

namespace {

bool fullSaid = false;

void queue_unit(BattleUnit *u, s32 code, s32 a0 = 0) {
  const ObjCmd c = unit_cmd(code, a0);
  eventQueueAddUnitCommand(u, &c);
}

void wait_unit(BattleUnit *u) {
  const s32 w[4] = {event_word_of(u), 0, 0, 0};
  eventQueueAdd(EVENT_WAIT_UNIT_QUEUE, w);
}

bool side_of_party(const BattleUnit *u) { return u && u->entry && u->entry->key <= BATTLE_KEY_PARTY_LAST; }

// The named target, or the first live unit of the other side.
BattleUnit *target_of(BattleUnit *u, const BattleCommand *c) {
  if (c->target && unitNoGet(c->target) >= 0 && !(c->target->flags & UNIT_OUT)) return c->target;
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(side_of_party(u) ? 1 : 0, &t);
  for (s32 i = 0; i < n; ++i)
    if (t[i] && !(t[i]->flags & UNIT_OUT)) return t[i];
  return nullptr;
}

}  // namespace

extern "C" {

void cmdSystemInit(void) {
  memset(cmdList, 0, sizeof cmdList);
  fifoInit(&cmdFifo, CMD_LIST_ENTRIES);
  eventQueueClear(1);
  ov01LastUnit = nullptr;
  fullSaid = false;
}

s32 cmdListSet(BattleUnit *unit, const BattleCommand *command) {
  if (!command || fifoNumGet(&cmdFifo) >= CMD_LIST_ENTRIES) {
    if (command && !fullSaid) pc_log("battle: the command ring is full: command %d dropped", (int)command->type);
    fullSaid = fullSaid || command;
    return -1;
  }
  CmdListEntry &e = cmdList[fifoEdGet(&cmdFifo)];
  e.unit = unit;
  e.kept = 0;
  e.command = *command;
  fifoPush(&cmdFifo);
  return 0;
}

void cmdListPtrGet(sFifo **ring, CmdListEntry **list) {
  if (ring) *ring = &cmdFifo;
  if (list) *list = cmdList;
}

s32 battleExecNorm(void) {
  eventQueueClear(0);
  if (fifoNumGet(&cmdFifo) <= 0) return 0;
  const CmdListEntry e = cmdList[fifoStGet(&cmdFifo)];
  fifoPop(&cmdFifo);
  if (e.unit && unitNoGet(e.unit) >= 0 && !(e.unit->flags & UNIT_OUT)) cmdExecute(e.unit, &e.command);
  return 1;
}

s32 cmdExecute(BattleUnit *unit, const BattleCommand *command) {
  if (!unit || !command) return 0;
  switch (command->type) {
    case CMD_TYPE_TECHNIQUE:
    case CMD_TYPE_ETHER:
    case CMD_TYPE_ITEM: {
      PC_STUB("battle", "cmdExecute: the named target's HP goes to 0");
      wait_unit(unit);
      BattleUnit *t = target_of(unit, command);
      if (!t) return 0;
      unit->cmdTarget = t;
      unit->cmdTechnique = command->technique;
      if (t->entry) calcHp(t->entry, -t->entry->hp);
      unitCmdDeadSet(t);
      return 1;
    }
    case CMD_TYPE_ESCAPE: {
      BattleUnit **t = nullptr;
      const s32 n = unitTblGet(side_of_party(unit) ? 0 : 1, &t);
      for (s32 i = 0; i < n; ++i)
        if (t[i]) queue_unit(t[i], command->type);
      return 1;
    }
    case CMD_TYPE_TURN_END:
      unit->flags &= ~(UNIT_MOVED | UNIT_APPROACHED | UNIT_RING_EMPTY | UNIT_TECHNIQUE_MARK);
      queue_unit(unit, UNIT_CMD_UNBIND);
      eventQueueAdd(EVENT_RESOLVE_STATUS, nullptr);
      eventQueueAdd(EVENT_EXEC_DEAD, nullptr);
      eventQueueAdd(EVENT_STATUS_WAIT, nullptr);
      return 1;
    default:
      queue_unit(unit, command->type);
      return 1;
  }
}

void unitEffectStart(BattleUnit *, s32, s32) { PC_STUB("battle", "unitEffectStart: no unit effects yet"); }
void unitEffectStartMode(BattleUnit *, s32, s32) { PC_STUB("battle", "unitEffectStartMode: no unit effects yet"); }
void statEffOff(BattleUnit *) { PC_STUB("battle", "statEffOff: no status auras yet"); }
void statEffOn(BattleUnit *) { PC_STUB("battle", "statEffOn: no status auras yet"); }
void statEffProc(BattleUnit *) { PC_STUB("battle", "statEffProc: no status auras yet"); }

s32 eventAttackRun(BattleEvent *) {
  PC_STUB("battle", "eventAttackRun: no attacks yet");
  return 1;
}
s32 eventAttackActionSkip(BattleEvent *) { return 1; }
s32 eventAttackHitSkip(BattleEvent *) { return 1; }
s32 actionResourcesLoad(BattleEvent *) {
  PC_STUB("battle", "actionResourcesLoad: no action resources yet");
  return 1;
}
s32 unitAttachRequest(BattleEvent *) {
  PC_STUB("battle", "unitAttachRequest: no action models yet");
  return 1;
}
s32 unitBindRequest(BattleEvent *) {
  PC_STUB("battle", "unitBindRequest: no spawned units bound yet");
  return 1;
}
}
