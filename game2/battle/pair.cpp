// Pair scenes, the transformation and the part actors' controls. Units
// that were already hidden before a scene (fallen enemies faded out) stay
// hidden when the scene gives the arena back; every other unit is shown.
#include "game2/battle/pair.h"

#include <cstring>
#include <initializer_list>

#include "game2/battle/batdat.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/event_queue.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/load.h"
#include "game2/battle/scene.h"
#include "game2/battle/script_events.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/battle/unit_cmd.h"
#include "game2/effect/load_queue.h"
#include "game2/effect/sef_group.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// Where the scene's units stood, indexed by PLACE_USER, PLACE_PARTNER and PLACE_TARGET.
// eventPairBegin fills it and eventPairEnd puts it back, so there is room for one scene at a time.
PC_OVL_BSS(01) f32 pairSavedPos[PAIR_PLACES][4];
PC_OVL_BSS(01) f32 pairSavedAngle[PAIR_PLACES];
// The places in the scene, all at the origin. The target's z is replaced in a copy by
// eventPairBegin.
const f32 pairEventPos[PAIR_PLACES][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
// Part names set by pair_battle_reset. Either can be null when its name row is empty, and the part
// functions below then leave the actor's parts alone.
PC_OVL_BSS(01) const char *ov01Slot1Part;
PC_OVL_BSS(01) const char *ov01UnitSlotPart;
}

namespace {

constexpr s32 PLACE_USER = 0, PLACE_PARTNER = 1, PLACE_TARGET = 2;
constexpr u8 TARGET_ALL = 0x08;
// The unit with key 3 has its part 0 shown in pairs 10 and 16 alone; eventPairBegin resumes it and
// eventPairEnd pauses it.
constexpr s32 KEY_WITH_PART = 3, PAIR_PART_A = 10, PAIR_PART_B = 16;
constexpr s32 TRANSFORM_FIRST = 725, TRANSFORM_LAST = 727, TRANSFORM_KEY_FIRST = 141;
constexpr s32 TRANSFORM_GATE = 55;
constexpr s32 SCRIPT_EVENT_PAIR_DONE = 12;
// The counter is raised before the test, so two steps wait and the third goes on.
constexpr s32 FILL_STEPS = 3;
constexpr f32 PI = 3.14159265358979f;

// Units hidden before the scene took the arena.
BattleUnit *hiddenBefore[UNIT_PLACES];
// How many entries of hiddenBefore count. It is 0 outside the span from bind_all to unbind_all.
s32 hiddenCount;

// 0 stands for no unit or no entry, so callers can compare keys without a null check.
s32 key_of(const BattleUnit *u) { return u && u->entry ? u->entry->key : 0; }
// The first active map, or null when that is the scene's own stream map, so hiding the arena
// cannot hide the scene.
MonsSlot *arena() { return monsActiveSlots[0] != ov01StreamSlot ? monsActiveSlots[0] : nullptr; }

// Alpha counts only while the ALPHA flag is set: an actor at alpha 0 without the flag is not taken
// as hidden.
bool hidden_now(const BattleUnit *u) {
  return (u->flags & UNIT_BOUND) || !u->actor || (u->actor->drawFlags & ZORV_DRAW_HIDDEN) ||
         ((u->actor->drawFlags & ZORV_DRAW_ALPHA) && u->actor->alpha <= 0.0f);
}
bool was_hidden(const BattleUnit *u) {
  for (s32 i = 0; i < hiddenCount; ++i)
    if (hiddenBefore[i] == u) return true;
  return false;
}

// Every unit off the arena: out of the fog, hidden, auras off.
void bind_all() {
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(-1, &t);
  hiddenCount = 0;
  for (s32 i = 0; i < n; ++i) {
    if (!t[i]) continue;
    // Asked before unitBindSetup, because a unit that is already bound counts as hidden and would
    // then never be shown again.
    if (hidden_now(t[i]) && hiddenCount < UNIT_PLACES) hiddenBefore[hiddenCount++] = t[i];
    if (t[i]->actor) t[i]->actor->drawFlags &= ~ZORV_DRAW_FOG;
    unitBindSetup(t[i]);
  }
}
// Fog comes back for the units that stay hidden too. The list is emptied at the end, so a second
// call without a new bind_all would show every unit.
void unbind_all() {
  BattleUnit **t = nullptr;
  const s32 n = unitTblGet(-1, &t);
  for (s32 i = 0; i < n; ++i) {
    if (!t[i]) continue;
    if (t[i]->actor) t[i]->actor->drawFlags |= ZORV_DRAW_FOG;
    if (!was_hidden(t[i])) unitUnbind(t[i]);
  }
  hiddenCount = 0;
}

void save_place(BattleUnit *u, s32 place) {
  memcpy(pairSavedPos[place], u->motion.pos, sizeof pairSavedPos[place]);
  pairSavedAngle[place] = u->motion.heading;
}
void put(BattleUnit *u, const f32 pos[4], f32 heading) {
  memcpy(u->motion.pos, pos, sizeof u->motion.pos);
  u->motion.heading = heading;
  // The pose is published after position and heading are both set, so the two go out together.
  objPosePublish(u);
}
void restore_place(BattleUnit *u, s32 place) { put(u, pairSavedPos[place], pairSavedAngle[place]); }

bool part_pair(const BattleEvent *e) { return e->word[2] == PAIR_PART_A || e->word[2] == PAIR_PART_B; }

struct PairScene {
  BattleUnit *user, *partner, *target;  // target: a single-target technique's
  const PairLinkRecord *link;
  const TecRecord *technique;
};
// The words are those cmdPairRun queued: user, technique, pair, partner. event_unit counts from 1,
// so its 1 and 4 are word[0] and word[3], while technique and pair are read directly as word[1]
// and word[2]. On false the begin and end events return 1 and do nothing more.
bool scene_of(const BattleEvent *e, PairScene *s) {
  s->user = event_unit(e, 1);
  s->partner = event_unit(e, 4);
  s->link = pairLinkGet(e->word[2]);
  s->technique = tecRecordGet(e->word[1]);
  if (unitNoGet(s->user) < 0 || unitNoGet(s->partner) < 0 || !s->link || !s->technique) {
    PC_LOG_ONCE("battle: pair scene of technique %d and pair %d lacks its user, partner or records: skipped",
                (int)e->word[1], (int)e->word[2]);
    return false;
  }
  // Read afresh from the user at each call, so cmdTarget has to stay the same from begin to end
  // for the saved place to go back to the right unit. A technique on all targets moves none.
  s->target = !(s->technique->targetFlags & TARGET_ALL) && unitNoGet(s->user->cmdTarget) >= 0 ? s->user->cmdTarget
                                                                                                  : nullptr;
  return true;
}

// The kept facing travels in the manual work's 32-bit field bit for bit.
void keep_facing(f32 f) { memcpy(&tgtSelectState.transformFacing, &f, sizeof f); }
f32 kept_facing() {
  f32 f;
  memcpy(&f, &tgtSelectState.transformFacing, sizeof f);
  return f;
}

// The action's words hold a BattleCalc byte for byte. It is copied out, and action_user_set copies
// it back with the user changed and every other field as it was.
BattleCalc action_calc(const BattleEvent *action) {
  BattleCalc c;
  memcpy(&c, action->word, sizeof c);
  return c;
}
void action_user_set(BattleEvent *action, BattleUnit *u) {
  BattleCalc c = action_calc(action);
  c.user = u;
  memcpy(action->word, &c, sizeof c);
}

bool loads_pending() { return dataCdSync() || sefCheckLoad(); }

// The kept key's unit made again on `slot` with the kept facing; none when
// it cannot be made.
BattleUnit *create_kept(s32 slot) {
  // Relies on transformKey still being set; with 0 no unit is asked for.
  const s32 key = tgtSelectState.transformKey;
  BattleUnit *r = key ? unitPlCreate(key) : nullptr;
  if (!r) {
    pc_log("battle: unit %d cannot be made again after its transformation", (int)key);
    return nullptr;
  }
  ov01LastUnit = r;
  unitLoadSnapshot(r, slot);
  if (r->entry) r->entry->positionSlot = (s16)slot;
  // Set after the snapshot is loaded, so the kept facing is the one that stands.
  r->motion.heading = kept_facing();
  objPosePublish(r);
  // The files are only asked for here. unitTransformStep binds the actors once loads_pending is
  // over.
  dataUnitFileLoad(key);
  unitEffectFilesSetup(key);
  return r;
}

// A transformation that cannot go on: the untransformed unit back on its
// slot and the arena given back.
void transform_abandon(BattleEvent *action, BattleUnit *now) {
  // A unit that is still transformed is replaced, while one that already has the kept key is used
  // as it is. With null there is nothing to make, and the action keeps its user.
  BattleUnit *r = unitNoGet(now) >= 0 && key_of(now) != tgtSelectState.transformKey ? unitRecreate(now) : now;
  if (r) action_user_set(action, r);
  monsSlotShow(arena());
  // Has to follow unitRecreate, since it clears the transformKey that create_kept reads.
  battleUnitsReset();
  screenFillEnd();
}

}  // namespace

void pair_battle_reset(void) {
  memset(pairSavedPos, 0, sizeof pairSavedPos);
  memset(pairSavedAngle, 0, sizeof pairSavedAngle);
  hiddenCount = 0;
  ov01Slot1Part = data_name_row(NAMES_PART, 0);
  ov01UnitSlotPart = data_name_row(NAMES_PART, 1);
}

extern "C" {

// Queues the whole scene and runs none of it: the map is opened, loaded and bound first, then the
// attack goes between the begin and end events. Returns 0 with nothing queued when an argument is
// null or the partner is not in the fight. command->level carries the pair number here.
s32 cmdPairRun(BattleUnit *unit, const BattleCommand *command, const TecRecord *technique) {
  if (!unit || !command || !technique) return 0;
  BattleUnit *partner = unitPairPartnerFind(unit, command->level);
  if (!partner) {
    PC_LOG_ONCE("battle: pair %d has no partner in the fight for unit %d: the technique runs alone",
                (int)command->level, (int)unitNoGet(unit));
    return 0;
  }
  eventQueueAdd(EVENT_STREAM_OPEN, nullptr);
  eventQueueAdd(EVENT_LOADS_IDLE, nullptr);
  eventQueueAdd(EVENT_STREAM_BIND, nullptr);
  // Both the begin and the end event get these words, so scene_of finds the same user, partner and
  // records twice.
  const s32 w[4] = {event_word_of(unit), unit->cmdTechnique, command->level, event_word_of(partner)};
  eventQueueAdd(EVENT_PAIR_BEGIN, w);
  const ObjCmd own = unit_cmd(command->type, unit->cmdTechnique);
  eventQueueAddUnitCommand(unit, &own);
  eventQueueAddUnitCommand(partner, &own);
  const ObjCmd end = unit_cmd(UNIT_CMD_UNBIND);
  eventQueueAddUnitCommand(partner, &end);
  cmdAttackQueueAndSpend(unit, command, technique);
  eventQueueAdd(EVENT_PAIR_END, w);
  return 1;
}

// Takes two calls. The first clears the arena and starts the flash, the second sets the units in
// their scene places and shows the stream map. It returns 1 when the event is over, at once if the
// scene lacks a unit or record.
s32 eventPairBegin(BattleEvent *e) {
  PairScene s;
  if (!e || !scene_of(e, &s)) return 1;
  if (!eventStepStarted) {
    // Both units pay the link's level, and only once because eventStepStarted guards this step: an
    // actionLevel of 2 takes 2 from each.
    if (s.user->entry) unitLevelAdd(s.user->entry, -s.link->actionLevel);
    if (s.partner->entry) unitLevelAdd(s.partner->entry, -s.link->actionLevel);
    bind_all();
    monsSlotHide(arena());
    sefSetGateDefault(0, (u16)s.technique->variant);
    decoFlagsSetAll();
    screenFlashStart();
    eventStepStarted = 1;
    return 0;
  }
  const struct {
    BattleUnit *u;
    s32 place;
  } members[] = {{s.partner, PLACE_PARTNER}, {s.user, PLACE_USER}};
  // Each place is saved before put overwrites it. bind_all bound every unit, so the members have
  // to be unbound one by one to be seen.
  for (const auto &m : members) {
    save_place(m.u, m.place);
    put(m.u, pairEventPos[m.place], PI);
    unitUnbind(m.u);
    if (key_of(m.u) == KEY_WITH_PART && part_pair(e)) unitSlotResume(m.u, 0);
  }
  if (s.target) {
    save_place(s.target, PLACE_TARGET);
    f32 at[4];
    memcpy(at, pairEventPos[PLACE_TARGET], sizeof at);
    // Only z differs from the table: one key stands at a fixed distance, and any other target is
    // set back by its own area, so an area of 3 gives z -3. Its heading of 0 is half a turn from
    // the pair's.
    at[2] = key_of(s.target) == PAIR_TARGET_KEY_NEAR ? PAIR_TARGET_NEAR_Z : -unitDefArea(s.target);
    put(s.target, at, 0.0f);
    unitUnbind(s.target);
  }
  monsSlotHide(arena());
  monsSlotShow(ov01StreamSlot);
  pc_log("battle: pair scene %d of units %d and %d begins", (int)e->word[2], (int)unitNoGet(s.user),
         (int)unitNoGet(s.partner));
  return 1;
}

// Undoes eventPairBegin in two calls: first the scene's units and map go out of sight under a new
// flash, then the places and the arena come back.
s32 eventPairEnd(BattleEvent *e) {
  PairScene s;
  if (!e || !scene_of(e, &s)) return 1;
  if (!eventStepStarted) {
    for (BattleUnit *m : {s.partner, s.user}) {
      unitBindSetup(m);
      if (key_of(m) == KEY_WITH_PART && part_pair(e)) unitSlotPause(m, 0);
    }
    if (s.target) unitBindSetup(s.target);
    monsSlotHide(ov01StreamSlot);
    screenFlashStart();
    eventStepStarted = 1;
    return 0;
  }
  // Places are restored before unbind_all, so no unit is shown at its scene position. A scene unit
  // that was hidden beforehand stays hidden, because the first call bound it again and unbind_all
  // passes it over.
  restore_place(s.partner, PLACE_PARTNER);
  restore_place(s.user, PLACE_USER);
  if (s.target) restore_place(s.target, PLACE_TARGET);
  unbind_all();
  monsSlotRelease(ov01StreamSlot);
  // Cleared before arena() compares against it, so the first active slot is not judged by a slot
  // already released.
  ov01StreamSlot = nullptr;
  monsSlotShow(arena());
  calcTurnEnd(s.partner);
  actStockClearBoost1();
  sefSetGateDefault(1, (u16)s.technique->variant);
  decoFlagsClearAll();
  unitScriptEventSend(s.user, SCRIPT_EVENT_PAIR_DONE, 0, 0);
  pc_log("battle: pair scene %d ends", (int)e->word[2]);
  return 1;
}

// Gives the key of the transformed unit: 725 gives 141, 726 gives 142 and 727 gives 143. Any other
// technique gives 0, which callers take as no transformation.
s32 actionTransformSlotGet(s32 technique) {
  return technique >= TRANSFORM_FIRST && technique <= TRANSFORM_LAST ? TRANSFORM_KEY_FIRST + technique - TRANSFORM_FIRST
                                                                      : 0;
}

// Swaps the unit for its transformed form on the same slot and asks for that form's files;
// unitTransformStep carries on from there. Returns 0 without touching anything when the technique
// is no transformation or the unit is not in the fight.
s32 unitTransformBegin(BattleUnit *unit, s32 technique) {
  const s32 key = actionTransformSlotGet(technique);
  if (!key || unitNoGet(unit) < 0 || !unit->entry) return 0;
  // Slot, key, facing and effect set are all read before unitRemove, as the entry belongs to the
  // unit being taken away.
  const s32 slot = unit->entry->positionSlot, own = unit->entry->key;
  tgtSelectState.transformKey = own;
  keep_facing(unit->motion.heading);
  bind_all();
  sefReleaseID(unit->entry->record.effectSet);
  unitRemove(unit);
  BattleUnit *t = unitPlCreate(key);
  if (!t) {
    pc_log("battle: transformed unit %d of technique %d cannot be made: unit %d stays", (int)key, (int)technique,
           (int)own);
    // The arena is not hidden yet, so only the unit and the bindings have to be put back. The old
    // pointer is of no more use on this return either; a unit made again is found in ov01LastUnit.
    create_kept(slot);
    battleUnitsReset();
    return 0;
  }
  ov01LastUnit = t;
  const f32 origin[4] = {0, 0, 0, 1};
  put(t, origin, PI);
  if (t->entry) t->entry->positionSlot = (s16)slot;
  // Keeps the new unit out of sight until unitTransformStep has its files and binds its actors.
  unitBindSetup(t);
  dataUnitFileLoad(key);
  dataSlotFlagClear(own);
  monsSlotHide(arena());
  sefSetGateForId(0, TRANSFORM_GATE);
  decoFlagsSetAll();
  screenFillStart();
  pc_log("battle: unit %d transforms into unit %d", (int)own, (int)key);
  return 1;
}

// Takes away the transformed unit and its data, then makes the one named by transformKey, not
// another of the same key. Without a kept key the old unit is still removed and the result is
// null.
BattleUnit *unitRecreate(BattleUnit *unit) {
  if (!unit || !unit->entry) return nullptr;
  const s32 slot = unit->entry->positionSlot, key = unit->entry->key;
  dataSlotFlagClear(key);
  dataSlotRelease(key);
  unitRemove(unit);
  return create_kept(slot);
}

// Closes a transformation: the units are shown, the gate opened by value 1 again and the kept key
// cleared. Whatever needs that key has to run before this.
void battleUnitsReset(void) {
  unbind_all();
  tgtSelectState.transformKey = 0;
  sefSetGateForId(1, TRANSFORM_GATE);
  decoFlagsClearAll();
}

// Runs the transformed action one step per call on attackStep and returns 1 when it is over. Steps
// 0 to 2 bind the new form, lift the fill and wait for the effect; 3 to 6 fill the screen, bring
// back the old unit and the arena, then lift the fill.
s32 unitTransformStep(BattleEvent *action, s32 effectEnded) {
  if (!action) return 1;
  BattleUnit *now = action_calc(action).user;
  const s32 technique = action_calc(action).technique;
  switch (attackStep) {
    case 0: {
      // Binding needs the files in place, so the step repeats until both the file reads and the
      // effect loads are done.
      if (loads_pending()) return 0;
      BattleDataSlot *slot = dataSlotFind(actionTransformSlotGet(technique));
      if (!slot || unitNoGet(ov01LastUnit) < 0) {
        pc_log("battle: transformed unit %d has no data slot: the action ends", (int)actionTransformSlotGet(technique));
        transform_abandon(action, ov01LastUnit);
        return 1;
      }
      BattleUnit *t = ov01LastUnit;
      unitBindActors(t, slot);
      unitUnbind(t);
      attackStartedState = 0;
      // The action now names the transformed unit, which is how step 3 finds the one to remove.
      action_user_set(action, t);
      unitAttachChild(t, ov01ModelEntry, 0);
      unitSetTimedPhase(t, 1);
      attackFillWait = 0;
      attackStep = 1;
      return 0;
    }
    case 1:
      if (++attackFillWait < FILL_STEPS) return 0;
      screenFillEnd();
      attackStep = 2;
      return 0;
    case 2:
      if (!effectEnded) return 0;
      screenFillStart();
      attackStep = 3;
      return 0;
    case 3: {
      BattleUnit *r = unitRecreate(now);
      // When no unit could be made the user is left unchanged, and step 4 checks it before
      // binding.
      if (r) action_user_set(action, r);
      attackStep = 4;
      return 0;
    }
    case 4: {
      if (loads_pending()) return 0;
      BattleUnit *r = action_calc(action).user;
      // The kept key is still valid here, since step 5 is what clears it.
      BattleDataSlot *slot = dataSlotFind(tgtSelectState.transformKey);
      if (!slot || unitNoGet(r) < 0) {
        pc_log("battle: unit %d has no data slot after its transformation", (int)tgtSelectState.transformKey);
        transform_abandon(action, nullptr);
        return 1;
      }
      unitBindActors(r, slot);
      statEffOn(r);
      monsSlotShow(arena());
      attackStep = 5;
      return 0;
    }
    case 5:
      battleUnitsReset();
      // The second wait starts from 0 again, as the first one left the counter at FILL_STEPS.
      attackFillWait = 0;
      attackStep = 6;
      return 0;
    default:
      if (++attackFillWait < FILL_STEPS) return 0;
      screenFillEnd();
      return 1;
  }
}

// Binds ov01LastUnit to the data slot of the key in word[0], asks for the slot's load and then
// returns 0 until it is done. While no slot has the key it keeps waiting, but without a unit it
// ends at once.
s32 unitBindRequest(BattleEvent *e) {
  if (!e) return 1;
  if (!eventStepStarted) {
    BattleUnit *u = ov01LastUnit;
    if (unitNoGet(u) < 0) {
      PC_LOG_ONCE("battle: a bind request for key %d without its unit: skipped", (int)e->word[0]);
      return 1;
    }
    BattleDataSlot *slot = dataSlotFind(e->word[0]);
    if (!slot) return 0;
    unitBindActors(u, slot);
    unitFadeIn(u);
    statEffOn(u);
    ov01LoadRequest(slot);
    eventStepStarted = 1;
    return 0;
  }
  return ov01LoadIsDone();
}

// Bind flags and status effects change together here and in unitUnbind, so a unit out of sight
// shows no effects.
void unitBindSetup(BattleUnit *unit) {
  unitSetBindFlags(unit);
  statEffOff(unit);
}
void unitUnbind(BattleUnit *unit) {
  unitClearBindFlags(unit);
  statEffOn(unit);
}

// Pause and resume set alpha and the HIDDEN flag as a pair. A place outside 0 to UNIT_PARTS - 1 or
// without an actor is ignored.
void unitSlotPause(BattleUnit *unit, s32 place) {
  ZorvActor *a = unit && place >= 0 && place < UNIT_PARTS ? unit->part[place] : nullptr;
  if (!a) return;
  a->alpha = 0.0f;
  a->drawFlags |= ZORV_DRAW_HIDDEN;
}
void unitSlotResume(BattleUnit *unit, s32 place) {
  ZorvActor *a = unit && place >= 0 && place < UNIT_PARTS ? unit->part[place] : nullptr;
  if (!a) return;
  a->drawFlags &= ~ZORV_DRAW_HIDDEN;
  a->alpha = 1.0f;
}
// Shows the separate part actor and hides the named part on the body, so the piece is not drawn
// twice. unitSlotHideShowPart does the reverse.
void unitSlotShowHidePart(BattleUnit *unit, s32 place) {
  ZorvActor *a = unit && place >= 0 && place < UNIT_PARTS ? unit->part[place] : nullptr;
  if (!a) return;
  a->alpha = 1.0f;
  a->drawFlags &= ~ZORV_DRAW_HIDDEN;
  if (unit->actor && ov01UnitSlotPart) ZorvActorHidePart(unit->actor, ov01UnitSlotPart);
}
void unitSlotHideShowPart(BattleUnit *unit, s32 place) {
  ZorvActor *a = unit && place >= 0 && place < UNIT_PARTS ? unit->part[place] : nullptr;
  if (!a) return;
  a->alpha = 0.0f;
  // Hidden here by alpha 0 with the ALPHA flag, where unitSlotPause uses the HIDDEN flag.
  a->drawFlags |= ZORV_DRAW_ALPHA;
  if (unit->actor && ov01UnitSlotPart) ZorvActorShowPart(unit->actor, ov01UnitSlotPart);
}
void unitSlotShowPart(BattleUnit *unit) {
  // Works on a named part inside part actor 1, not on the body as the two functions above do.
  if (unit && unit->part[1] && ov01Slot1Part) ZorvActorShowPart(unit->part[1], ov01Slot1Part);
}
void unitSlotHidePart(BattleUnit *unit) {
  if (unit && unit->part[1] && ov01Slot1Part) ZorvActorHidePart(unit->part[1], ov01Slot1Part);
}
void unitSlotFadeInStart(BattleUnit *unit, s32 place) { unitSlotFadeIn(unit, place); }
void unitSlotFadeOutStart(BattleUnit *unit, s32 place) { unitSlotFadeOut(unit, place); }
}
