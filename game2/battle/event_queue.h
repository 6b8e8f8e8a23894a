// The battle's event queue: a command about to run is expanded into a flat
// list of events (queue a unit command, wait for a unit, load, attack,
// resolve) that runs event by event, each taking the steps it needs.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;
struct ObjCmd;
struct BattleCalc;
struct BattleHit;
struct MonsSlot;

constexpr s32 EVENT_QUEUE_EVENTS = 64;
constexpr s32 EVENT_KINDS = 21;
// Steps an event may wait before it is ended and the queue goes on.
constexpr s32 EVENT_WAIT_STEPS = 1800;

enum : s32 {
  EVENT_NONE = 0,
  EVENT_UNIT_COMMAND = 1,
  EVENT_WAIT_UNIT_QUEUE = 2,
  EVENT_ATTACK_RUN = 3,
  EVENT_ATTACK_ACTION = 4,
  EVENT_ATTACK_HIT = 5,
  EVENT_RESOURCES_LOAD = 6,
  EVENT_LOADS_IDLE = 7,
  EVENT_ATTACH_REQUEST = 8,
  EVENT_SPAWN = 9,
  EVENT_BIND_REQUEST = 10,
  EVENT_EXEC_DEAD = 11,
  EVENT_RESOLVE_STATUS = 12,
  EVENT_STATUS_WAIT = 13,
  EVENT_STREAM_OPEN = 14,
  EVENT_STREAM_BIND = 15,
  EVENT_PAIR_BEGIN = 16,
  EVENT_PAIR_END = 17,
  EVENT_COMBINED_ETHER_BEGIN = 18,
  EVENT_BOOST_CLEAR = 19,
  EVENT_WAIT_COUNTDOWN = 20,
};

struct BattleEvent {
  s32 kind;
  s32 word[11];  // words 1-11
};
static_assert(sizeof(BattleEvent) == 48);

typedef s32 (*BattleEventHandler)(BattleEvent *event);

extern "C" {
extern BattleEvent eventQueueTable[EVENT_QUEUE_EVENTS];
extern s32 eventQueueCount, eventQueueCursor, eventRetryCount, eventStepStarted;
// The scene's second model (a pair scene's stage): claimed by event 14.
extern MonsSlot *ov01StreamSlot;

// The four counters to 0; with `table` the events too.
void eventQueueClear(s32 table);
BattleEvent *eventQueueReserve(void);
BattleEvent *eventQueueNext(void);
// Queues an event with 16 bytes of data (none: words left as they were);
// none when the queue is full or the kind is not in the table.
BattleEvent *eventQueueAdd(s32 kind, const void *data);
BattleEvent *eventQueueAddUnitCommand(BattleUnit *unit, const ObjCmd *command);
BattleEvent *eventQueueAddAttackAction(const BattleCalc *calc);
BattleEvent *eventQueueAddAttackHit(const BattleHit *hit);
// The n-th (0 the nearest) event of kind 4 (5) before the running one.
BattleEvent *eventQueueFindAttackAction(s32 n);
BattleEvent *eventQueueFindAttackHit(s32 n);
// 1 once every event has run.
s32 eventQueueRun(void);

// The small handlers of the table.
s32 eventNoneRun(BattleEvent *event);
s32 eventUnitCommand(BattleEvent *event);
s32 eventWaitUnitQueue(BattleEvent *event);
s32 ov01LoadsIdle(BattleEvent *event);
s32 unitSpawnFromRequest(BattleEvent *event);
s32 ov01StreamOpen(BattleEvent *event);
s32 ov01StreamBind(BattleEvent *event);
s32 eventCombinedEtherBegin(BattleEvent *event);
s32 eventActStockBoostClear(BattleEvent *event);
s32 eventWaitCountdown(BattleEvent *event);
}

// A unit kept in an event word (the program is 32-bit: a word holds it).
BattleUnit *event_unit(const BattleEvent *event, s32 word);
s32 event_word_of(const BattleUnit *unit);
// Forgets the drops already said, for the next battle.
void event_queue_battle_reset(void);
