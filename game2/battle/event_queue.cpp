// The queue runs from its cursor: every event that finishes at once runs in
// the same step. A waiting event is ended after its bound with one line, so
// no handler keeps the battle in its execution phase for ever.
#include "game2/battle/event_queue.h"

#include <cstdint>
#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/load.h"
#include "game2/battle/pair.h"
#include "game2/battle/scene.h"
#include "game2/battle/script_events.h"
#include "game2/battle/deaths.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/battle/unit_cmd.h"
#include "game2/effect/load_queue.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Finished events stay in place behind the cursor until the queue is cleared, so their words can
// still be looked up. Entries are not reused while the cursor advances, so the table must hold
// everything added between two clears.
PC_OVL_BSS(01) BattleEvent eventQueueTable[EVENT_QUEUE_EVENTS];
PC_OVL_BSS(01) s32 eventQueueCount;
PC_OVL_BSS(01) s32 eventQueueCursor;
// Counts how often the event at the cursor has answered 0; it starts again when the cursor moves.
PC_OVL_BSS(01) s32 eventRetryCount;
PC_OVL_BSS(01) s32 eventStepStarted;
PC_OVL_BSS(01) MonsSlot *ov01StreamSlot;
}

namespace {

constexpr s32 STREAM_MAP = 67, STREAM_KIND = 1;
constexpr s32 KEY_ENEMY_FIRST = 16;
bool fullSaid = false;

// Indexed by event kind, so the order here must follow the kind numbers. A handler returns nonzero
// when finished, or 0 to be called again in the next step.
const BattleEventHandler kHandlers[EVENT_KINDS] = {
    eventNoneRun,          eventUnitCommand,       eventWaitUnitQueue,  eventAttackRun,
    eventAttackActionSkip, eventAttackHitSkip,     actionResourcesLoad, ov01LoadsIdle,
    unitAttachRequest,     unitSpawnFromRequest,   unitBindRequest,     battleExecDead,
    battleResolveStatus,   battleStatusQueueWait,  ov01StreamOpen,      ov01StreamBind,
    eventPairBegin,        eventPairEnd,           eventCombinedEtherBegin,
    eventActStockBoostClear, eventWaitCountdown,
};

// Searches backwards from the entry before the cursor, so n = 0 is the nearest earlier event of
// that kind. With the cursor at 5 and matches at 1 and 4, n = 0 gives entry 4, n = 1 entry 1 and n
// = 2 null.
BattleEvent *find_before(s32 kind, s32 n) {
  for (s32 i = eventQueueCursor - 1; i >= 0 && i < EVENT_QUEUE_EVENTS; --i) {
    if (eventQueueTable[i].kind != kind) continue;
    if (n-- == 0) return &eventQueueTable[i];
  }
  return nullptr;
}

BattleEvent *add_words(s32 kind, const void *data, size_t bytes) {
  BattleEvent *e = eventQueueAdd(kind, nullptr);
  if (e && data) memcpy(e->word, data, bytes);
  return e;
}

}  // namespace

BattleUnit *event_unit(const BattleEvent *event, s32 word) {
  // Words count from 1 here: word 4 reads word[3]. The pointer is rebuilt from 32 bits, so a
  // unit's address must fit in them.
  return event ? (BattleUnit *)(uintptr_t)(u32)event->word[word - 1] : nullptr;
}
s32 event_word_of(const BattleUnit *unit) { return (s32)(u32)(uintptr_t)unit; }
void event_queue_battle_reset(void) {
  fullSaid = false;
  ov01StreamSlot = nullptr;
}

extern "C" {

// With table 0 the old words stay in the entries, and a later add without data leaves them there.
void eventQueueClear(s32 table) {
  eventQueueCount = eventQueueCursor = eventRetryCount = eventStepStarted = 0;
  if (table) memset(eventQueueTable, 0, sizeof eventQueueTable);
}

// Does not claim the entry: until eventQueueAdd raises the count, every call returns the same one.
BattleEvent *eventQueueReserve(void) {
  if (eventQueueCount < 0 || eventQueueCount >= EVENT_QUEUE_EVENTS) return nullptr;
  return &eventQueueTable[eventQueueCount];
}

BattleEvent *eventQueueNext(void) {
  if (eventQueueCursor < 0 || eventQueueCursor >= eventQueueCount || eventQueueCursor >= EVENT_QUEUE_EVENTS)
    return nullptr;
  return &eventQueueTable[eventQueueCursor];
}

BattleEvent *eventQueueAdd(s32 kind, const void *data) {
  if (kind < 0 || kind >= EVENT_KINDS) {
    pc_log("battle: event kind %d is not in the table: dropped", (int)kind);
    return nullptr;
  }
  BattleEvent *e = eventQueueReserve();
  if (!e) {
    if (!fullSaid) pc_log("battle: the event queue is full: event %d dropped", (int)kind);
    fullSaid = true;
    return nullptr;
  }
  e->kind = kind;
  // Always reads 16 bytes, so data must be at least that long; larger payloads go through
  // add_words.
  if (data) memcpy(e->word, data, 16);
  ++eventQueueCount;
  return e;
}

BattleEvent *eventQueueAddUnitCommand(BattleUnit *unit, const ObjCmd *command) {
  BattleEvent *e = eventQueueAdd(EVENT_UNIT_COMMAND, nullptr);
  if (!e) return nullptr;
  // This layout must match eventUnitCommand, which reads the unit from word[0] and the command
  // from word[1] onwards.
  e->word[0] = event_word_of(unit);
  if (command) memcpy(&e->word[1], command, sizeof *command);
  return e;
}

BattleEvent *eventQueueAddAttackAction(const BattleCalc *calc) {
  return add_words(EVENT_ATTACK_ACTION, calc, sizeof *calc);
}
BattleEvent *eventQueueAddAttackHit(const BattleHit *hit) { return add_words(EVENT_ATTACK_HIT, hit, sizeof *hit); }

BattleEvent *eventQueueFindAttackAction(s32 n) { return find_before(EVENT_ATTACK_ACTION, n); }
BattleEvent *eventQueueFindAttackHit(s32 n) { return find_before(EVENT_ATTACK_HIT, n); }

// Returns 1 once the queue is drained and 0 while an event waits. The count is read afresh each
// pass, so events a handler adds also run, after those already queued.
s32 eventQueueRun(void) {
  while (BattleEvent *e = eventQueueNext()) {
    const s32 kind = e->kind;
    bool done;
    if (kind < 0 || kind >= EVENT_KINDS) {
      pc_log("battle: event kind %d is not in the table: skipped", (int)kind);
      done = true;
    } else {
      done = kHandlers[kind](e) != 0;
    }
    if (!done) {
      // If the bound were 3, the first two waiting steps would return 0 and the third would log
      // and move on to the next event at once.
      if (++eventRetryCount < EVENT_WAIT_STEPS) return 0;
      pc_log("battle: event %d waited %d steps: going on", (int)kind, (int)eventRetryCount);
    }
    eventRetryCount = eventStepStarted = 0;
    ++eventQueueCursor;
  }
  return 1;
}

s32 eventNoneRun(BattleEvent *) { return 1; }

s32 eventUnitCommand(BattleEvent *e) {
  BattleUnit *u = event_unit(e, 1);
  // The unit may have left since the command was queued, so this check comes before anything
  // touches it.
  if (unitNoGet(u) < 0) {
    pc_log("battle: a unit command for a unit not in the fight: dropped");
    return 1;
  }
  ObjCmd c;
  memcpy(&c, &e->word[1], sizeof c);
  unitCmdSet(u, &c);
  if ((c.code >= 1 && c.code <= 4) || c.code == 6) {
    tgtSelectState.lastCommandUnit = u;
    tgtSelectState.lastCommandCode = c.code;
  }
  const s32 target = unitNoGet(u->cmdTarget);
  if (c.code == UNIT_CMD_SET_PHASE) {
    const TecRecord *t = tecRecordGet(c.arg[0]);
    const u8 *b = (const u8 *)t;
    // Category 7 with bit 0x20 set in the record's first byte sends 2, without it 1; category 3
    // sends nothing.
    if (t && (t->category == 0 || (t->category >= 6 && t->category <= 8)))
      unitScriptEventSend(u, (b[0] & 0x20) ? 2 : 1, target, c.arg[0]);
  } else if (c.code == UNIT_CMD_MOVE_CHA) {
    unitScriptEventSend(u, 3, target, 0);
  } else if (c.code == UNIT_CMD_PHASE0E_WAIT) {
    unitScriptEventSend(u, 11, target, 0);
  } else if (c.code == UNIT_CMD_POSE_ARRIVE_WAIT) {
    unitScriptEventSend(u, 13, target, 0);
  }
  return 1;
}

s32 eventWaitUnitQueue(BattleEvent *e) {
  BattleUnit *u = event_unit(e, 1);
  if (unitNoGet(u) < 0) {
    pc_log("battle: event 2 waits on a unit that left the fight: going on");
    return 1;
  }
  return unitQueueIsEmpty(u);
}

s32 ov01LoadsIdle(BattleEvent *) { return !dataCdSync() && !sefCheckLoad() ? 1 : 0; }

s32 unitSpawnFromRequest(BattleEvent *e) {
  const s32 key = e->word[0];
  // Keys 16-140 create enemies; keys such as 15 or 141 take the other path.
  BattleUnit *u = key >= KEY_ENEMY_FIRST && key <= BATTLE_KEY_ENEMY_LAST ? unitEnCreate(key) : unitPlCreate(key);
  if (!u) return 1;  // said where it failed
  unitLoadSnapshot(u, e->word[1]);
  unitSetAngleDegrees(u, e->word[2]);
  dataUnitFileLoad(key);
  unitEffectFilesSetup(key);
  u->flags |= UNIT_ACTING;
  ov01LastUnit = u;
  return 1;
}

s32 ov01StreamOpen(BattleEvent *) {
  ov01StreamSlot = monsSlotCreate();
  dataStreamOpen(STREAM_MAP, STREAM_KIND);
  return 1;
}

s32 ov01StreamBind(BattleEvent *) {
  const BattleStreamSlot *s = dataStreamFind(STREAM_MAP);
  // Keeps the event waiting until the stream is found.
  if (!s) return 0;
  if (ov01StreamSlot) monsSlotCopyParams(ov01StreamSlot, &s->files);
  return 1;
}

s32 eventCombinedEtherBegin(BattleEvent *) { return 1; }

s32 eventActStockBoostClear(BattleEvent *e) {
  const TurnStockCalls &s = turn_stock();
  if (s.clearBoost) s.clearBoost();
  BattleUnit *first = event_unit(e, 1), *other = event_unit(e, 4);
  // Skips the second unit when it is the same as the first or no longer in the fight.
  if (other != first && unitNoGet(other) >= 0 && s.turnEnd) s.turnEnd(other);
  return 1;
}

// Counts down in the event's own word: a value of 2 waits two steps and finishes on the third
// call. The queue's wait bound still applies.
s32 eventWaitCountdown(BattleEvent *e) {
  if (e->word[0] <= 0) return 1;
  --e->word[0];
  return 0;
}

}  // extern "C"
