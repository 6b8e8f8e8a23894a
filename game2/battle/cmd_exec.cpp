// The command ring and the events a command expands into: the approach,
// the action's loads, the action, its effects, the hits as the effects
// reach them, and the return at the turn's end. An action whose effect
// cannot start (no effect file) shows its hits at once, so a battle never
// waits on an effect that is not there.
#include "game2/battle/cmd_exec.h"

#include <cstring>
#include <initializer_list>

#include "game2/battle/batdat.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/event_queue.h"
#include "game2/battle/hud_panels.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/load.h"
#include "game2/battle/pair.h"
#include "game2/battle/script_events.h"
#include "game2/battle/technique_flows.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/battle/unit_cmd.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_start.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// A ring addressed through cmdFifo: cmdListSet writes at its end index and battleExecNorm reads at
// its start index, so an entry means something only while the fifo counts it.
PC_OVL_BSS(01) CmdListEntry cmdList[CMD_LIST_ENTRIES];
PC_OVL_BSS(01) sFifo cmdFifo;
PC_OVL_BSS(01) BattleUnit *ov01LastUnit;
PC_OVL_BSS(01) DataEntryBlock *ov01ModelEntry;
// attackStartedState is 0 while the attack's effects have yet to be started and 1 once they run.
// eventAttackRun sets it back to 0 when the attack is done, and the last two fields then keep that
// attack's counts of actions and hits.
PC_OVL_BSS(01) s32 attackStartedState, attackStep, attackFillWait, attackLastActions, attackLastHits;
}

namespace {

// Bits of a technique's targetFlags. Without TARGET_RANGED the user walks up to the target first;
// TARGET_ALL also keeps counterProc from answering.
constexpr u8 TARGET_ALL = 0x08, TARGET_RANGED = 0x20;
constexpr u8 CLOSE_IN_RAISED = 0x02;  // technique byte 9
constexpr s32 CATEGORY_PLAIN = 0, CATEGORY_PAIR = 1, CATEGORY_DISABLES_ETHER = 2, CATEGORY_COMBINED = 3,
              CATEGORY_LEVEL = 4, CATEGORY_TARGET_MODEL = 5, CATEGORY_DRAIN_BOOST = 10, CATEGORY_GROUP_200 = 9;
// Techniques with this effect type or a higher one queue no attack in cmdAttackQueueAndSpend,
// though their costs are still taken.
constexpr s32 EFFECT_TYPE_QUEUES_NONE = 8;
constexpr s32 SCRIPT_EVENT_SCENE = 12;
constexpr s32 KEY_COUNTER_TECHNIQUE = 2;
constexpr s32 AURA_GROUP = 300, AURA_GROUP1 = 1, AURA_GROUP2 = 2, AURA_SERIOUS = 3, OWN_EFFECT_VARIANT = 8;
constexpr s32 MECH_FIRST = 11, MECH_LAST = 15;
constexpr u32 HIT_NO_EFFECT = 11;
constexpr u32 SELF_HIT_MARK = 1u << 2;    // effect entry flags: the hit shows
constexpr u32 TARGET_HIT_MARK = 1u << 2;  // on the target: its number pops up

// Each keeps its log line from being said more than once until cmdSystemInit clears it.
bool fullSaid = false, bigEffectSaid = false;
// Per attack: the effect record each action started (-1 none), the hits
// already shown and applied.
s32 actionEffect[EVENT_QUEUE_EVENTS];
// Indexed like the ordered hits of eventAttackRun, first queued hit at 0, not in the order the
// queue search returns them.
bool hitShown[EVENT_QUEUE_EVENTS];

// The command goes in as an event and so keeps its place among the waits, loads and attacks queued
// around it. scenarioBatExecDst sets its command on the unit directly instead.
void queue_unit(BattleUnit *u, s32 code, s32 a0 = 0, s32 a1 = 0, s32 a2 = 0, s32 a3 = 0) {
  const ObjCmd c = unit_cmd(code, a0, a1, a2, a3);
  eventQueueAddUnitCommand(u, &c);
}

void wait_unit(BattleUnit *u) {
  const s32 w[4] = {event_word_of(u), 0, 0, 0};
  eventQueueAdd(EVENT_WAIT_UNIT_QUEUE, w);
}

// HP is not looked at here: a unit at 0 HP still counts until it is flagged out or loses its unit
// number.
bool in_fight(const BattleUnit *u) { return u && unitNoGet(u) >= 0 && !(u->flags & UNIT_OUT); }
// 0 stands for no unit or no entry. Since party keys start at 1, such a unit is never taken for a
// party member.
s32 key_of(const BattleUnit *u) { return u && u->entry ? u->entry->key : 0; }
bool side_of_party(const BattleUnit *u) { return key_of(u) >= 1 && key_of(u) <= BATTLE_KEY_PARTY_LAST; }
void *actor_of(BattleUnit *u) { return u ? (void *)u->actor : nullptr; }

// A copy of the event's words: changing it does not change the queue, and it goes stale once the
// event is rewritten.
BattleCalc calc_of(const BattleEvent *e) {
  BattleCalc c;
  memcpy(&c, e->word, sizeof c);
  return c;
}
// An item is never a pair action, whatever category the record of its technique number has.
bool pair_action(const BattleCalc &c) {
  const TecRecord *t = c.kind != CALC_KIND_ITEM ? tecRecordGet(c.technique) : nullptr;
  return t && t->category == CATEGORY_PAIR;
}
BattleHit hit_of(const BattleEvent *e) {
  BattleHit h;
  memcpy(&h, e->word, sizeof h);
  return h;
}

// The running command of the unit's list, 0 without one.
s32 running_code(const BattleUnit *u) {
  if (!u || u->cmd.last < 0) return 0;
  const s32 at = u->cmd.cursor;
  return at >= 0 && at < OBJ_CMD_ENTRIES ? u->cmd.entry[at].code : 0;
}

// Two ways to close in: the arriving pose for a launched or raised target, the plain walk for the
// rest. The unit's flags stop a second approach in the same turn, and the turn end reads them to
// choose the way back.
void approach(BattleUnit *unit, BattleUnit *target, const TecRecord *t) {
  const BattleEntry *te = target ? target->entry : nullptr;
  const bool raised = te && (te->record.flags & 1) && (t->flags2 & CLOSE_IN_RAISED) &&
                      (key_of(unit) == 2 || key_of(unit) == 4);
  if (te && (te->downState == DOWN_LAUNCHED || raised) && !(unit->flags & UNIT_APPROACHED)) {
    // A unit that has already walked up gets a different command here from one still at its place,
    // so MOVED has to be tested before APPROACHED is added.
    queue_unit(unit, unit->flags & UNIT_MOVED ? UNIT_CMD_PHASE0E_WAIT : UNIT_CMD_POSE_ARRIVE);
    unit->flags |= UNIT_APPROACHED;
  } else if (!(unit->flags & (UNIT_APPROACHED | UNIT_MOVED))) {
    queue_unit(unit, UNIT_CMD_MOVE_CHA);
    unit->flags |= UNIT_MOVED;
  }
}

// A ranged technique turns the unit toward its target, or a party unit's
// all-target one toward the middle of every unit it fits.
void turn_toward(BattleUnit *unit, BattleUnit *target, const BattleCommand *c, const TecRecord *t) {
  // Ethers and items get no turn, nor does a pair technique.
  if (c->type != CMD_TYPE_TECHNIQUE || t->category == CATEGORY_PAIR) return;
  if (!(t->targetFlags & TARGET_ALL)) {
    queue_unit(unit, UNIT_CMD_TURN);
  } else if (side_of_party(unit) && t->rangeKind == 0) {
    BattleUnit **tbl = nullptr;
    const s32 n = unitTblGet(calcTrg2PE(unit, t->targetFlags), &tbl);
    f32 x = 0.0f, z = 0.0f;
    s32 m = 0;
    // The mean of the fitting units' x and z, cut to whole numbers: units at x 10 and x 21 give 31
    // / 2, so 15. With no fitting unit m stays 0 and the division is never reached.
    for (s32 i = 0; i < n; ++i)
      if (tbl[i] && battleEffectApplies(unit, unit->cmdTechnique, tbl[i]))
        x += tbl[i]->motion.pos[0], z += tbl[i]->motion.pos[2], ++m;
    if (m > 0) queue_unit(unit, UNIT_CMD_TURN, (s32)(x / m), 0, (s32)(z / m), 1);
  }
  // These four techniques play motion 4 to its end before anything queued after it.
  if (unit->cmdTechnique >= 34 && unit->cmdTechnique <= 37) {
    queue_unit(unit, UNIT_CMD_MOT, 4);
    wait_unit(unit);
  }
  // A target still on the move is waited for, so that the attack does not begin while it is
  // walking.
  const s32 r = running_code(target);
  if (r >= UNIT_CMD_MOVE_CHA && r <= UNIT_CMD_MOVE_POS_HOVER) wait_unit(target);
}

// The target's reaction to the hit.
s32 reaction_of(const BattleHit &h) {
  // A guarded hit gives the guard reaction whether it took HP or EP, and a heal that revives gives
  // the waking one. Types outside the cases give NOOP, which scenarioBatExecDst ignores.
  switch (h.type) {
    case HIT_MISSED: return UNIT_CMD_EVA;
    case HIT_HP_DAMAGE: case HIT_EP_DAMAGE: case HIT_HP_DRAIN: case HIT_HP_REDUCE: case HIT_EP_DRAIN:
    case HIT_EP_REDUCE:
      return (battle_hit_flags(&h) & HIT_GUARDED) ? UNIT_CMD_DEF : UNIT_CMD_DMG;
    case HIT_STATUS: case HIT_CURE: return UNIT_CMD_STAT;
    case HIT_HP_HEAL: case HIT_EP_HEAL: return (battle_hit_flags(&h) & HIT_REVIVE) ? UNIT_CMD_WAKE : UNIT_CMD_REC;
    default: return UNIT_CMD_NOOP;
  }
}

// Every target of the action's hits, then the action and the run.
void unit_job_type_atk(const BattleCalc &calc, BattleUnit *first, const TecRecord *t) {
  s32 hits = 0;
  // tgtFindNext goes on with the search that cmdFindFirstTarget began, so no other target search
  // may start between the two. The cap matches the arrays of eventAttackRun, which turns down a
  // larger count.
  for (BattleUnit *target = first; target && hits < EVENT_QUEUE_EVENTS; target = tgtFindNext()) {
    BattleHit h = {};
    h.target = target;
    // Effect type 0 calculates nothing: the hit is still queued so that the effect has a target,
    // but it brings no reaction.
    if (t->effectType != 0) {
      calcHitDmg(&calc, &h);
      h.unitCommand = reaction_of(h);
      tgtSelectState.lastHitValue = h.amount;
      tgtSelectState.lastHitFlags = (s32)battle_hit_flags(&h);
    } else {
      battle_hit_flags_set(&h, HIT_NO_EFFECT);
      h.unitCommand = UNIT_CMD_NOOP;
    }
    if (target->entry) {
      target->entry->lastHitBy = (u32)(uintptr_t)calc.user;
      target->entry->lastTechnique = (s16)calc.technique;
    }
    eventQueueAddAttackHit(&h);
    ++hits;
  }
  // A pair's partner acts too; its action goes first so that the nearest,
  // the run's first action, stays the user's.
  s32 actions = 1;
  if (t->category == CATEGORY_PAIR) {
    if (BattleUnit *partner = unitPairPartnerFind(calc.user, calc.source)) {
      const BattleCalc second = {partner, calc.kind, calc.technique, calc.source};
      eventQueueAddAttackAction(&second);
      ++actions;
    }
  }
  eventQueueAddAttackAction(&calc);
  if (calc.user->entry) calc.user->entry->actionDelay += (s16)unitRecordStateGet(calc.user->entry, calc.technique);
  // A transformation starts its effects once the transformed unit stands.
  attackStartedState = actionTransformSlotGet(calc.technique) != 0 ? 1 : 0;
  // The run holds just the two counts and finds its actions and hits by searching the queue, so it
  // must be added after them.
  const s32 w[4] = {actions, hits, 0, 0};
  eventQueueAdd(EVENT_ATTACK_RUN, w);
}

}  // namespace

void cmdAttackQueueAndSpend(BattleUnit *unit, const BattleCommand *c, const TecRecord *t) {
  // The command's level becomes the calc's source, and its meaning follows the kind: the number
  // handed to calcUseItem for an item, the pair number for a pair technique, the attack level for
  // a level technique.
  const BattleCalc calc = {unit, c->type == CMD_TYPE_ITEM ? CALC_KIND_ITEM : c->type, unit->cmdTechnique, c->level};
  // The hits are calculated here, before EP and boost are taken below, so they are worked out from
  // the unit's values before the cost.
  if (c->type == CMD_TYPE_ITEM || t->effectType < EFFECT_TYPE_QUEUES_NONE) {
    unit_job_type_atk(calc, unit->cmdTarget, t);
  } else if (!bigEffectSaid) {
    pc_log("battle: technique %d has effect type %d: no attack", (int)unit->cmdTechnique, (int)t->effectType);
    bigEffectSaid = true;
  }
  // Ethers and items end here; what follows is for techniques alone.
  if (c->type != CMD_TYPE_TECHNIQUE) return;
  const bool plain = t->category == CATEGORY_PLAIN || (t->category >= 6 && t->category <= 8);
  if (plain) {
    // Normally 10. While the step counter is 1 it is 30, or 50 one time in ten: a roll of 0 to 9
    // out of 100 gives 50.
    s32 bp = 10;
    if (actStepCounterValue() == 1) bp = rnd(100) < 10 ? 50 : 30;
    calcBp(unit, bp);
  }
  if (unit->entry) calcEp(unit->entry, -calcTakeEpGet(unit->entry, unit->cmdTechnique));
  if (t->category == CATEGORY_LEVEL && unit->entry) {
    const AttackLevelRecord *l = attackLevelRecordGet(c->level);
    if (l) unit->entry->boost = (s16)(unit->entry->boost - l->boost);
  }
  // Units with keys 11 to 15 gain 25 boost from techniques of categories 6 to 8.
  if (key_of(unit) >= MECH_FIRST && key_of(unit) <= MECH_LAST && t->category >= 6 && t->category <= 8 && unit->entry)
    unit->entry->boost = (s16)(unit->entry->boost + 25);
}

namespace {

// The effect of one action on its user, -1 when none started. `partner`:
// the pair's other member when the action is a pair technique's. The
// user's part actors ride in the request's words 3-5; a pair's effect has
// two owners, the pair's first member and the other as the second actor,
// with parts 0 and 1 of each (words 3-4, 5-6).
s32 action_effect_start(const BattleCalc &calc, BattleUnit *partner, const BattleEvent *hits[], s32 h) {
  // One request is filled once and then sent again for each hit with that hit's target, type and
  // mask. With no hits nothing is created and the result is -1, which action_finished takes as
  // already finished.
  EffectRequest r = {};
  // The first actor is the pair's first member even when the other one leads the attack; the
  // second actor is whichever of the two is left.
  BattleUnit *first = attack_effect_owner(&calc), *second = partner && first == calc.user ? partner : calc.user;
  r.firstActor = actor_of(first);
  if (partner) {
    r.secondActor = actor_of(second);
    r.model = first->part[0], r.vector = first->part[1];
    r.callback = second->part[0];
    r.word6 = (s32)(uintptr_t)second->part[1];
  } else if (first) {
    r.model = first->part[0], r.vector = first->part[1], r.callback = first->part[2];
  }
  const TecRecord *t = tecRecordGet(calc.technique);
  // The group sits above the low 12 bits and the variant in them: group 50 with variant 3 gives 50
  // * 4096 + 3 = 204803. attackEffectsFinished must pack its key the same way, or it would ask
  // about another effect.
  r.key = (tecEffectGroupGet(calc.user, calc.technique) & 0xFFFFFF) << 12 | (t ? (u16)t->variant & 0xFFF : 0);
  r.unitMode = calc.user && calc.user->entry ? calc.user->entry->record.sizeClass : 0;
  s32 index = -1;
  u16 mask = 0;
  for (s32 j = 0; j < h; ++j) {
    const BattleHit hit = hit_of(hits[j]);
    r.attachment = actor_of(hit.target);
    r.childSwitch = hit.type;
    // A damage hit puts the element in the low byte and two of the target's flags in bits 12 and
    // 13. Any other hit keeps the low bits of the hit before it and sets both high bits: element 4
    // on a target with flag 1 gives 0x1004, and a heal after it 0x3004.
    if (hit.type == HIT_HP_DAMAGE)
      mask = (u16)((t ? t->elementMask & 0xFF : 0) | ((hit.target && hit.target->entry ? hit.target->entry->record.flags & 3 : 0) << 12));
    else
      mask = (u16)((mask & 0xFFF) | 3u << 12);
    r.childMask = mask;
    const s32 k = sefCreateEffect(&r);
    if (k >= 0 && index < 0) index = k;
  }
  return index;
}

// The hit's number over the target when its effect says so, the combo
// counter, and the first time the miss, guard, critical or back-attack
// notice.
void hit_pop(const BattleEvent *e) {
  const BattleHit h = hit_of(e);
  BattleUnit *t = h.target;
  // The run calls this for its hits on every pass, so the effect's mark on the target decides when
  // a number appears.
  if (!t || !t->actor || !(sefGetEntryFlags(t->actor) & TARGET_HIT_MARK)) return;
  hitPopNumCreate(t, h.amount, h.type);
  menuComboPanelStart(t);
  if (t->flags & UNIT_HIT_SHOWN) return;
  const u32 flags = battle_hit_flags(&h);
  s32 notice = -1;
  // The first match wins, so a guarded critical shows notice 2 and a critical from behind 3 or 4,
  // not 6.
  if (h.type == HIT_MISSED) notice = 1;
  else if (flags & HIT_GUARDED) notice = 2;
  else if (flags & HIT_CRITICAL) notice = actStepCounter.bigCritFlag == 1 ? 4 : 3;
  else if (h.backAttack) notice = 6;
  if (notice >= 0) menuStatPanelNew(notice);
  t->flags |= UNIT_HIT_SHOWN;
}

// The hit shown and its reaction queued (an evade only once a target).
void hit_show(BattleEvent *e, s32 j) {
  BattleHit h = hit_of(e);
  BattleUnit *t = h.target;
  // A target outside the fight is still shown its hit if it is at 0 HP. Otherwise this leaves
  // before the mark below, and the hit is tried again on the next pass.
  if (!in_fight(t) && !(t && t->entry && t->entry->hp == 0)) return;
  const bool evade_again = h.unitCommand == UNIT_CMD_EVA && (t->flags & UNIT_HIT_HANDLED);
  if (!evade_again) scenarioBatExecDst(nullptr, &h);
  t->flags |= UNIT_HIT_HANDLED;
  // Marked even when the repeated evade was held back, so the run does not come back to this hit.
  hitShown[j] = true;
}

// The test for -1 comes first: an effect that never started is finished without asking the effect
// system.
bool action_finished(const BattleCalc &calc, s32 i) { return actionEffect[i] < 0 || attackEffectsFinished(&calc); }

// A special action's step: its flow started (the attack's step marker),
// else started when the user's effect has hit; 1 when it is finished.
bool special_step(BattleEvent *run, BattleEvent *action) {
  if (eventStepStarted) return flowSpecProc(run, action) != 0;
  // Tried on each pass until the flow accepts. The pass that starts it still returns false, so
  // flowSpecProc first runs on the next one.
  if (flowSpecProcInit(run, action)) {
    eventStepStarted = 1;
    attackStep = 0;
  }
  return false;
}

}  // namespace

extern "C" {

// Has to run before the first cmdListSet: it empties the ring and sets up its fifo, and puts the
// attack state back to "not started".
void cmdSystemInit(void) {
  memset(cmdList, 0, sizeof cmdList);
  fifoInit(&cmdFifo, CMD_LIST_ENTRIES);
  eventQueueClear(1);
  ov01LastUnit = nullptr;
  ov01ModelEntry = nullptr;
  attackStartedState = attackStep = attackFillWait = attackLastActions = attackLastHits = 0;
  fullSaid = bigEffectSaid = false;
  pair_battle_reset();
}

s32 cmdListSet(BattleUnit *unit, const BattleCommand *command) {
  // A full ring refuses the new command with -1 and leaves the waiting ones alone. A null command
  // gives the same -1 without a log line.
  if (!command || fifoNumGet(&cmdFifo) >= CMD_LIST_ENTRIES) {
    if (command && !fullSaid) pc_log("battle: the command ring is full: command %d dropped", (int)command->type);
    fullSaid = fullSaid || command;
    return -1;
  }
  // The slot at the end index is filled before the push makes it count. The command is copied, so
  // the caller may reuse its own.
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

// Takes one command per call. 1 means a command was taken, even if its unit had left the fight and
// nothing was executed; 0 means the ring was empty.
s32 battleExecNorm(void) {
  eventQueueClear(0);
  if (fifoNumGet(&cmdFifo) <= 0) return 0;
  // Copied before the pop, because the freed slot may be written again while the command is being
  // executed.
  const CmdListEntry e = cmdList[fifoStGet(&cmdFifo)];
  fifoPop(&cmdFifo);
  if (in_fight(e.unit)) cmdExecute(e.unit, &e.command);
  return 1;
}

BattleUnit *cmdFindFirstTarget(BattleUnit *unit, const BattleCommand *command) {
  if (!unit || !command) return nullptr;
  const TgtSearch s = {unit, command->targeting, command->technique};
  // A wanted target without a valid unit number is passed on as none, leaving the choice to the
  // search.
  return tgtFindFirst(&s, command->target && unitNoGet(command->target) >= 0 ? command->target : nullptr);
}

}

// Both members of a pair must lead to the same owner, since the effect is started and later asked
// about under that one actor. With first key 2 and second key 5, an action by unit 5 gives unit 2,
// or unit 5 itself when unit 2 is not in the fight.
BattleUnit *attack_effect_owner(const BattleCalc *calc) {
  if (!calc || !pair_action(*calc)) return calc ? calc->user : nullptr;
  const PairLinkRecord *p = pairLinkGet(calc->source);
  if (!p || key_of(calc->user) == p->firstKey) return calc->user;
  BattleUnit *partner = unitPairPartnerFind(calc->user, calc->source);
  return partner && key_of(partner) == p->firstKey ? partner : calc->user;
}

extern "C" {

BattleUnit *unitPairPartnerFind(BattleUnit *unit, s32 pair) {
  const PairLinkRecord *p = pairLinkGet(pair);
  if (!unit || !p) return nullptr;
  // 0 when the unit belongs to neither side of the pair; the loop below then does not run and the
  // result is null.
  const s32 other = key_of(unit) == p->firstKey ? p->secondKey : key_of(unit) == p->secondKey ? p->firstKey : 0;
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(0, &t);
  for (s32 i = 0; i < n && other; ++i)
    if (in_fight(t[i]) && key_of(t[i]) == other) return t[i];
  return nullptr;
}

s32 cmdExecute(BattleUnit *unit, const BattleCommand *command) {
  if (!unit || !command) return 0;
  switch (command->type) {
    case CMD_TYPE_TECHNIQUE:
    case CMD_TYPE_ETHER:
    case CMD_TYPE_ITEM: {
      // Comes first so that whatever the unit still has to do is over before this command's
      // events. It stays queued even when no target is found and 0 is returned.
      wait_unit(unit);
      BattleCommand c = *command;
      // Done on a copy and ahead of the target search, because the search goes by the technique.
      if (c.type == CMD_TYPE_TECHNIQUE) c.technique = battleEffectResolve(unit, c.technique, c.target);
      BattleUnit *target = cmdFindFirstTarget(unit, &c);
      if (!target) return 0;
      BattleUnit *actor = unit;
      bool countered = false;
      // On a counter the roles change: the target becomes the actor, its percent drops to 0, and
      // the search is run again from its side. Everything below must therefore use actor, not
      // unit.
      if (c.type == CMD_TYPE_TECHNIQUE && calcStatusHitRoll(unit, target, c.technique)) {
        // The target answers with its own counter technique, on the user.
        c.target = unit;
        actor = target;
        c.technique = tableKeyEntryGet(actor, KEY_COUNTER_TECHNIQUE);
        if (actor->entry) actor->entry->percent = 0;
        target = cmdFindFirstTarget(actor, &c);
        if (!target) return 0;
        countered = true;
      }
      const TecRecord *t = tecRecordGet(c.type == CMD_TYPE_ITEM ? c.technique : c.technique);
      if (!t) {
        PC_LOG_ONCE("battle: command %d names technique %d, which is not in the table: dropped", (int)c.type,
                    (int)c.technique);
        return 0;
      }
      // turn_toward and cmdAttackQueueAndSpend read the technique and first target from the unit,
      // so both are set before either is called.
      actor->cmdTarget = target;
      actor->cmdTechnique = c.technique;
      if (c.type != CMD_TYPE_ITEM) {
        if (!(t->targetFlags & TARGET_RANGED))
          approach(actor, target, t);
        else
          turn_toward(actor, target, &c, t);
        wait_unit(actor);
      }
      // The three events share these words: the loader and the attach request read the technique
      // from word 1 and the pair number from word 2. The attach comes after the load and its wait,
      // because it uses the block the load left in ov01ModelEntry.
      const s32 load[4] = {event_word_of(actor), c.technique, c.level, 0};
      eventQueueAdd(EVENT_RESOURCES_LOAD, load);
      eventQueueAdd(EVENT_LOADS_IDLE, load);
      eventQueueAdd(EVENT_ATTACH_REQUEST, load);
      if (t->category == CATEGORY_PAIR) actEntryFlagSet(c.level);
      if (t->category == CATEGORY_COMBINED) PC_STUB("battle", "cmdExecute: combined ethers run as plain ones");
      // cmdPairRun has the first say on a pair technique. If it returns 0, the pair goes the
      // common way below; otherwise no action or attack is queued here.
      if (t->category != CATEGORY_PAIR || c.type != CMD_TYPE_TECHNIQUE || !cmdPairRun(actor, &c, t)) {
        queue_unit(actor, c.type, c.technique);
        // Ethers and items finish the unit's action before the attack events; a technique's attack
        // is queued with no wait, so that it can run alongside the unit's motion.
        if (c.type == CMD_TYPE_ETHER || c.type == CMD_TYPE_ITEM) wait_unit(actor);
        cmdAttackQueueAndSpend(actor, &c, t);
      }
      statEffOff(actor);
      if (t->category == CATEGORY_DISABLES_ETHER) calcEtherDisableSet(c.level);
      // The unit that countered is released after its attack, since its own turn end is not what
      // follows.
      if (countered) queue_unit(actor, UNIT_CMD_UNBIND);
      return 1;
    }
    case CMD_TYPE_ESCAPE: {
      BattleUnit **t = nullptr;
      // The whole side of the escaping unit gets the command, not just the unit that gave it.
      const s32 n = unitTblGet(side_of_party(unit) ? 0 : 1, &t);
      for (s32 i = 0; i < n; ++i)
        if (t[i]) queue_unit(t[i], command->type);
      return 1;
    }
    case CMD_TYPE_TURN_END: {
      const s32 slot = unit->entry ? unit->entry->positionSlot : 0;
      // Both flags can be set when a unit walked first and then rose to its target, so APPROACHED
      // is tested first. The tests must come before the flags are cleared below, or the unit would
      // not be sent back.
      if (unit->flags & UNIT_APPROACHED)
        queue_unit(unit, UNIT_CMD_POSE_ARRIVE_WAIT, slot);
      else if (unit->flags & UNIT_MOVED)
        queue_unit(unit, UNIT_CMD_MOVE_POS, slot);
      unit->flags &= ~(UNIT_MOVED | UNIT_APPROACHED | UNIT_RING_EMPTY | UNIT_TECHNIQUE_MARK);
      queue_unit(unit, UNIT_CMD_UNBIND);
      eventQueueAdd(EVENT_RESOLVE_STATUS, nullptr);
      eventQueueAdd(EVENT_EXEC_DEAD, nullptr);
      eventQueueAdd(EVENT_STATUS_WAIT, nullptr);
      return 1;
    }
    default:
      queue_unit(unit, command->type);
      return 1;
  }
}

s32 attackEffectsFinished(const BattleCalc *calc) {
  if (!calc) return 1;
  const TecRecord *t = tecRecordGet(calc->technique);
  // Packed exactly as in action_effect_start. An effect that never started is not in use and so
  // counts as finished.
  const s32 key = (tecEffectGroupGet(calc->user, calc->technique) & 0xFFFFFF) << 12 | (t ? (u16)t->variant & 0xFFF : 0);
  return !sefOwnerPairInUse(actor_of(attack_effect_owner(calc)), key);
}

s32 attackSefFlag1Check(const BattleCalc *calc) {
  if (!calc || (calc->kind != CALC_KIND_ACTION && calc->kind != CALC_KIND_ETHER && calc->kind != CALC_KIND_ITEM))
    return 0;
  // An effect that never started (no effect file) counts as having hit.
  return sefIsHitActor(actor_of(attack_effect_owner(calc))) || attackEffectsFinished(calc);
}

// Carries the flags of the user's running effect over to the battle: unit slots, enemies,
// decorations, script and sound. The attack run calls it for its actions on every pass, so a flag
// that stays set is acted on again.
void scenarioMtd(const BattleCalc *calc) {
  BattleUnit *u = calc ? calc->user : nullptr;
  const SefEntry *entry = u && u->actor ? sefFindEntryById(u->actor) : nullptr;
  if (!entry || !entry->flags) return;
  const u32 f = entry->flags;
  if (f & 0x10) unitSlotHideShowPart(u, 0);
  if (f & 0x40) unitSlotHideShowPart(u, 1);
  if (f & 0x20) unitSlotShowHidePart(u, 0);
  if (f & 0x80) unitSlotShowHidePart(u, 1);
  if (f & 0x10000) unitSlotHidePart(u);
  if (f & 0x20000) unitSlotShowPart(u);
  const bool fades = f & 0x4000;
  // Two bits for each place: 0x100 and 0x200 for place 0, 0x400 and 0x800 for place 1. Bit 0x4000
  // turns pause and resume into fading out and in.
  for (s32 place = 0; place < 2; ++place) {
    if (f & (0x100u << (2 * place))) fades ? unitSlotFadeOutStart(u, place) : unitSlotPause(u, place);
    if (f & (0x200u << (2 * place))) fades ? unitSlotFadeInStart(u, place) : unitSlotResume(u, place);
  }
  if ((f & 0x40000) && monsActiveSlots[0] && monsActiveSlots[0]->actor)
    for (const char *part : {"ck_sc3m01", "ck_sc3m02"}) ZorvActorHidePart(monsActiveSlots[0]->actor, part);
  // Four bits hold the selector plus one, so that 0 can mean no change: 0x3000000 gives selector
  // 2.
  if (f & 0xF000000) unitSetSelector(u, (s32)((f & 0xF000000) >> 24) - 1);
  // The mask joins the two bits tested in the loop, so the table is fetched once. With both set, a
  // unit is unbound before it is bound again.
  if (f & 0x10800000) {
    BattleUnit **t = nullptr;
    const s32 n = unitTblGet(1, &t);
    for (s32 i = 0; i < n; ++i) {
      if (!t[i]) continue;
      if (f & 0x800000) unitUnbind(t[i]);
      if (f & 0x10000000) unitBindSetup(t[i]);
    }
  }
  if (f & 0x20000000) monsSlotHide(monsActiveSlots[1]);
  if (f & 0x40000000) decoFlagsSetAll();
  if (f & 0x2) decoFlagsClearAll();
  if (f & 0x1000) unitScriptEventSend(u, SCRIPT_EVENT_SCENE, 0, 0);
  if (f & 0x2000) unitPlayActionSound(u, calc->technique);
}

// The category can override the unit's own effect set; without a technique record the set is used
// as it is. Starting, loading and checking an effect all take the group from here, which keeps
// their keys equal.
s32 tecEffectGroupGet(BattleUnit *unit, s32 technique) {
  const TecRecord *t = tecRecordGet(technique);
  const s32 set = unit && unit->entry ? unit->entry->record.effectSet : 0;
  switch (t ? t->category : CATEGORY_PLAIN) {
    case CATEGORY_PAIR: return 50;
    case CATEGORY_DISABLES_ETHER: case CATEGORY_COMBINED: return 0;
    case CATEGORY_LEVEL: return set + 10;
    case CATEGORY_TARGET_MODEL: return 14;
    case CATEGORY_GROUP_200: return 200;
    // Sets 700 to 733 have variants 0 to 7 one hundred groups higher: set 705 with variant 3 gives
    // 805, with variant 8 still 705.
    default: return set >= 700 && set <= 733 && t && t->variant < 8 ? set + 100 : set;
  }
}

void unitEffectStart(BattleUnit *unit, s32 group, s32 variant) {
  if (!unit || !unit->actor) return;
  EffectRequest r = {};
  r.firstActor = r.secondActor = unit->actor;
  // The variant is not masked, so it must stay below 4096 or it would run into the group.
  r.key = (group & 0xFFFFFF) << 12 | variant;
  sefCreateEffect(&r);
}
void unitEffectStartMode(BattleUnit *unit, s32 group, s32 variant) {
  if (!unit || !unit->actor) return;
  EffectRequest r = {};
  r.firstActor = r.secondActor = unit->actor;
  r.key = (group & 0xFFFFFF) << 12 | variant;
  // Here word6 is a plain number, 3 for keys 11 to 15 and 2 for the rest, while a pair's request
  // in action_effect_start puts a part actor in it.
  r.word6 = key_of(unit) >= MECH_FIRST && key_of(unit) <= MECH_LAST ? 3 : 2;
  sefCreateEffect(&r);
}

void statEffOff(BattleUnit *unit) {
  if (!unit || !unit->actor || !unit->entry) return;
  // The unit's own effect gets mode 2 here and mode 3 in statEffOn. The auras get mode 1, and
  // statEffProc starts the fitting one anew if it is not in use.
  sefApplyRecordMode(unit->actor, unit->entry->record.effectSet << 12 | OWN_EFFECT_VARIANT, 2);
  for (s32 v = AURA_GROUP1; v <= AURA_SERIOUS; ++v) sefApplyRecordMode(unit->actor, AURA_GROUP << 12 | v, 1);
}
void statEffOn(BattleUnit *unit) {
  if (!unit || !unit->actor || !unit->entry) return;
  sefApplyRecordMode(unit->actor, unit->entry->record.effectSet << 12 | OWN_EFFECT_VARIANT, 3);
  statEffProc(unit);
}

s32 statAuraOf(const BattleUnit *unit) {
  const BattleEntry *e = unit ? unit->entry : nullptr;
  if (!e) return 0;
  // The strongest wins and the unit shows one aura at a time: with status[0] at 4 and status[1] at
  // 2 the result is group 2, and bit 0 of status[1] outranks both.
  if (e->status[1] & 1) return AURA_SERIOUS;
  if (e->status[1]) return AURA_GROUP2;
  if (e->status[0]) return AURA_GROUP1;
  return 0;
}

void statEffProc(BattleUnit *unit) {
  if (!unit || !unit->actor || (unit->flags & UNIT_BOUND)) return;
  const s32 on = statAuraOf(unit);
  // Can be called again and again: the auras that do not fit are switched off, and the fitting one
  // is started only if it is not already in use.
  for (s32 v = AURA_GROUP1; v <= AURA_SERIOUS; ++v) {
    const s32 key = AURA_GROUP << 12 | v;
    if (v != on) {
      sefApplyRecordMode(unit->actor, key, 1);
    } else if (!sefOwnerPairInUse(unit->actor, key)) {
      unitEffectStart(unit, AURA_GROUP, v);
    }
  }
}

void scenarioBatExecDst(const BattleEvent *, const BattleHit *hit) {
  if (!hit || !hit->target) return;
  const s32 code = hit->unitCommand;
  if (code != UNIT_CMD_DMG && code != UNIT_CMD_EVA && code != UNIT_CMD_DEF && code != UNIT_CMD_REC &&
      code != UNIT_CMD_WAKE && code != UNIT_CMD_STAT)
    return;
  BattleUnit *t = hit->target;
  const s32 r = running_code(t);
  // A new damage or guard reaction does not wait behind one that is still playing: the list is
  // moved on first.
  if ((code == UNIT_CMD_DMG || code == UNIT_CMD_DEF) &&
      (r == UNIT_CMD_DMG || r == UNIT_CMD_DEF || r == UNIT_CMD_MOVE_RATIO || r == UNIT_CMD_MODE_START))
    objCmdNext(&t->cmd);
  const ObjCmd c = unit_cmd(code, hit->amount, (s32)battle_hit_flags(hit), event_word_of(nullptr));
  // Set on the unit directly, so the reaction can play while the attack run is still the event at
  // work.
  unitCmdSet(t, &c);
}

// HP, statuses and gauges change here, after the effects have ended; what was shown earlier was
// just the number and the reaction.
void attackHitApply(const BattleCalc *calc, BattleHit *hit) {
  if (!calc || !hit || !hit->target || !hit->target->entry) return;
  BattleUnit *user = calc->user, *target = hit->target;
  BattleEntry *te = target->entry;
  const TecRecord *t = tecRecordGet(calc->technique);
  // Taken before the HP changes, to be compared at the end.
  const s32 lowBefore = partyUnitHpLow(target);
  s32 alive;
  if (calc->kind == CALC_KIND_ITEM) {
    calcUseItem(user, target, calc->source);
    alive = te->hp > 0;
  } else {
    alive = calcHpDmg(user ? user->entry : nullptr, te, hit->type, hit->amount);
  }
  // Bit 1024 of status group 3 saves the target once: it is left at 1 HP and the status is used
  // up, so the next fatal hit counts.
  if (!alive && calcStatGet(te, 3, 1024)) {
    te->hp = 1;
    calcStatReset(te, 3, 1024);
    alive = 1;
  }
  pc_log("battle: unit %d hits unit %d for %d, HP %d", (int)unitNoGet(user), (int)unitNoGet(target),
         (int)hit->amount, (int)te->hp);
  // Damage may lift bit 32 of group 1 (one in two) and of group 2 (one in ten). This comes before
  // the loop below, so a status this same hit inflicts is not lifted by its own damage.
  if (hit->type == HIT_HP_DAMAGE) {
    if (rnd(100) < 50) calcStatReset(te, 1, 32);
    if (rnd(100) < 10) calcStatReset(te, 2, 32);
  }
  // Inflicting comes before curing, so a bit named by both in the same group ends up cured.
  for (s32 b = 0; b < 16; ++b) {
    if (hit->inflictBits & (1u << b)) calcStatSet(te, hit->inflictGroup, 1u << b);
    if (hit->cureBits & (1u << b)) calcStatReset(te, hit->cureGroup, 1u << b);
  }
  const s32 category = t ? t->category : CATEGORY_PLAIN;
  // Takes 100 boost but never goes below 0: 150 becomes 50 and 80 becomes 0.
  if (category == CATEGORY_DRAIN_BOOST) te->boost = (s16)(te->boost > 100 ? te->boost - 100 : 0);
  const bool plain = calc->kind == CALC_KIND_ACTION && (category == CATEGORY_PLAIN || (category >= 6 && category <= 8));
  const bool critical = battle_hit_flags(hit) & HIT_CRITICAL;
  if (plain && user && user->entry) {
    unitPercentAdd(user->entry, critical ? 20 : 10);
    // While the step counter is 5, a plain damage hit on another unit strips the target's stock,
    // and its turn is ended if anything was removed.
    if (actStepCounterValue() == 5 && hit->type == HIT_HP_DAMAGE && target != user) {
      s32 removed[ACT_STOCK_ENTRIES] = {};
      if (actStockRemoveStock(target, removed) > 0) calcTurnEnd(target);
    }
  }
  // A critical halves the target's percent, rounding down: 75 becomes 37.
  if (critical) te->percent = (s16)(te->percent / 2);
  if (plain && actStepCounterValue() == 7) calcBp(target, 10);
  // A fallen target is resolved at the turn's end.
  if (!alive) return;
  if (calc->kind == CALC_KIND_ACTION) counterProc(calc, hit);
  // Queued only when the hit moved the unit across the low-HP line, in either direction.
  if (partyUnitHpLow(target) != lowBefore) queue_unit(target, UNIT_CMD_FINISH_REFRESH);
}

// Gives the unit that was hit a chance of a boost; no attack is queued from here. Techniques with
// TARGET_ALL give none.
void counterProc(const BattleCalc *calc, const BattleHit *hit) {
  if (!calc || !hit || !hit->target) return;
  const TecRecord *t = tecRecordGet(calc->technique);
  if (t && (t->targetFlags & TARGET_ALL)) return;
  BattleUnit *u = hit->target;
  bool boost = false;
  if (side_of_party(u)) {
    const bool critical = battle_hit_flags(hit) & HIT_CRITICAL;
    // The first chance that succeeds settles it, and later dice are not thrown. Skill 43 adds one
    // in four on a critical; skill 51 adds one in two for a charged unit that evaded or guarded.
    boost = actLevelChanceRoll(u, calc->technique) ||
            (critical && u->entry && calcSkillEquChk(u->entry, 43) && rnd(100) < 25);
    const bool missed_or_guarded = hit->type == HIT_MISSED || (battle_hit_flags(hit) & HIT_GUARDED);
    if (!boost && u->entry && calcSkillEquChk(u->entry, 51) && (u->flags & UNIT_CHARGED) && missed_or_guarded)
      boost = rnd(100) < 50;
  } else {
    boost = actLevelChanceRoll(u, calc->technique);
  }
  if (boost && calcBoostChk(u, 0)) {
    calcBoost(u, 0);
    unitEffectStart(u, 320, 7);
  }
}

// Called again while it returns 0. The first pass starts the effects, the following ones show
// numbers and reactions as the effects reach the targets, and the last one applies the hits and
// returns 1.
s32 eventAttackRun(BattleEvent *e) {
  const s32 a = e->word[0], h = e->word[1];
  if (a < 1 || h < 0 || a > EVENT_QUEUE_EVENTS || h > EVENT_QUEUE_EVENTS) return 1;
  const BattleEvent *actions[EVENT_QUEUE_EVENTS] = {}, *hits[EVENT_QUEUE_EVENTS] = {};
  // The search counts back from the nearest, so action 0 is the one queued last: the user's own,
  // with a pair's partner at 1.
  for (s32 i = 0; i < a; ++i) actions[i] = eventQueueFindAttackAction(i);
  for (s32 j = 0; j < h; ++j) hits[j] = eventQueueFindAttackHit(j);
  // Hits were queued first to last; the search finds them nearest first.
  const BattleEvent *ordered[EVENT_QUEUE_EVENTS] = {};
  // With three hits, ordered[0] is hits[2], the first target found.
  for (s32 j = 0; j < h; ++j) ordered[j] = hits[h - 1 - j];
  if (attackStartedState == 0) {
    for (s32 j = 0; j < EVENT_QUEUE_EVENTS; ++j) hitShown[j] = false;
    // A pair's one effect starts with its first action, for both members.
    const bool pair = actions[0] && pair_action(calc_of(actions[0]));
    BattleUnit *partner = pair && a > 1 && actions[1] ? calc_of(actions[1]).user : nullptr;
    for (s32 i = 0; i < a; ++i) {
      actionEffect[i] = actions[i] && (!pair || i == 0) ? action_effect_start(calc_of(actions[i]), partner, ordered, h)
                                                         : -1;
      if (actions[i]) statEffOff(calc_of(actions[i]).user);
    }
    attackStartedState = 1;
    return 0;
  }
  bool all = true;
  for (s32 i = 0; i < a; ++i) {
    if (!actions[i]) continue;
    BattleCalc c = calc_of(actions[i]);
    scenarioMtd(&c);
    bool finished;
    bool shows = true;
    if (i > 0 && pair_action(c) && actions[0]) {
      // The partner's part of a pair ends with the pair's effect; the
      // hits are the first action's.
      all = all && action_finished(calc_of(actions[0]), 0);
      continue;
    }
    if (c.kind != CALC_KIND_ITEM && tec_has_special_flow(c.technique)) {
      finished = special_step(e, const_cast<BattleEvent *>(actions[i]));
      // The flow has asked for the effects to be started: leaving now lets the next pass take the
      // start branch above.
      if (attackStartedState == 0) return 0;  // a transformed unit starts its effects
      // Read again, since the flow was handed the event itself and may have changed it.
      c = calc_of(actions[i]);
      // A transformation's hits wait for the transformed unit's effect.
      shows = !actionTransformSlotGet(c.technique) || attackStep >= 2;
    } else {
      finished = action_finished(c, i);
    }
    for (s32 j = 0; j < h; ++j)
      if (ordered[j]) hit_pop(ordered[j]);
    void *owner = actor_of(attack_effect_owner(&c));
    // Any of three things lets the hits show: the action is over, its effect has hit, or the
    // effect has set its mark on the owner. Being over covers an effect that never started.
    const bool reached = shows && (finished || sefIsHitActor(owner) || (sefGetEntryFlags(owner) & SELF_HIT_MARK));
    for (s32 j = 0; j < h && reached; ++j)
      if (ordered[j] && !hitShown[j]) hit_show(const_cast<BattleEvent *>(ordered[j]), j);
    all = all && finished;
  }
  if (!all) return 0;
  // All hits are applied with the user's action, also for a pair. If that action was not found the
  // user is null and nothing is applied.
  const BattleCalc first = actions[0] ? calc_of(actions[0]) : BattleCalc{};
  for (s32 i = 0; i < a; ++i)
    if (actions[i]) unitSlotsClear(calc_of(actions[i]).user, calc_of(actions[i]).technique);
  for (s32 j = 0; j < h; ++j) {
    if (!ordered[j]) continue;
    BattleHit hit = hit_of(ordered[j]);
    if (hit.target) unitHitFlagsClear(hit.target);
    if (first.user) attackHitApply(&first, &hit);
  }
  attackLastActions = a;
  attackLastHits = h;
  attackStartedState = 0;
  return 1;
}

// Actions and hits are read by the attack run; as events they pass.
s32 eventAttackActionSkip(BattleEvent *) { return 1; }
s32 eventAttackHitSkip(BattleEvent *) { return 1; }

s32 actionResourcesLoad(BattleEvent *e) {
  BattleUnit *u = event_unit(e, 1);
  const TecRecord *t = tecRecordGet(e->word[1]);
  // Cleared before the checks, so that an early return or a technique without motion leaves no
  // block of an earlier action for unitAttachRequest to attach.
  ov01ModelEntry = nullptr;
  if (!u || !t) return 1;
  if (t->motion) {
    // A pair's motion once for each member, each in the form of its part
    // of the pair (the first member's or the other's).
    if (t->category == CATEGORY_PAIR) {
      const PairLinkRecord *p = pairLinkGet(e->word[2]);
      BattleUnit *partner = unitPairPartnerFind(u, e->word[2]);
      dataMotEntryLoad(t->motion, 0, p && key_of(u) != p->firstKey);
      dataMotEntryLoad(t->motion, 1, p && partner && key_of(partner) != p->firstKey);
    } else {
      dataMotEntryLoad(t->motion, 0, 0);
    }
    ov01ModelEntry = dataEntryBlockGet();
  }
  // The same key that action_effect_start will ask for, so the effect is loaded before the attack
  // needs it.
  const s32 key = (tecEffectGroupGet(u, e->word[1]) & 0xFFFFFF) << 12 | ((u16)t->variant & 0xFFF);
  sefLoadEffect(key);
  return 1;
}
void hitPopNumCreate(BattleUnit *target, s32 value, s32 kind) { objDmgNumCreate(target, value, kind, 0); }

s32 unitAttachRequest(BattleEvent *e) {
  BattleUnit *u = e ? event_unit(e, 1) : nullptr;
  // No block means the technique had no motion to load, and the event passes.
  if (!ov01ModelEntry || unitNoGet(u) < 0) return 1;
  unitAttachChild(u, ov01ModelEntry, 0);
  // A pair's partner takes entry 1, matching the second motion load in actionResourcesLoad; the
  // user has entry 0.
  if (pair_action({u, CALC_KIND_ACTION, e->word[1], e->word[2]}))
    if (BattleUnit *partner = unitPairPartnerFind(u, e->word[2])) unitAttachChild(partner, ov01ModelEntry, 1);
  return 1;
}
}
