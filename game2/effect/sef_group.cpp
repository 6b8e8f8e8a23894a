/*
 * Keeps three kinds of shared effect state in fixed tables: timed group centres, the open or
 * closed gate, and the lists of handles. A group centre is averaged from the scheduler's records
 * when registered, then looked up by key and group while a tick counts its timer down. A gate
 * change sets the owner flag first, then passes through sefUpdateGroupGate, which relights the
 * units' actors and shows or hides the gate's records. Effect keys are held with their file data
 * so that a dispatch can start them again.
 */
#include "game2/effect/sef_group.h"

#include <cstring>

#include "game2/battle/unit.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/effect_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_light.h"
#include "game2/effect/sef_start.h"
#include "game2/motion/zorv_actor.h"

namespace {

constexpr s32 GROUP_OBJECTS = 24;  // distinct attachments summed at most
constexpr s32 GATE_LIGHT_VECTORS = 15;

// While this is null, a gate change leaves the actors' lights alone but still switches the
// records.
ZorvActor *(*unit_actor)(BattleUnit *) = nullptr;

bool is_gate_record(const EffectScheduler &r) {
  return r.table && effect_key_fields(r.key).prefix == 0 && (r.key >> 12) == SEF_GATE_FILE;
}

}  // namespace

void sef_gate_unit_actor_bind(ZorvActor *(*actor_of)(BattleUnit *unit)) { unit_actor = actor_of; }

extern "C" {

SefGroup sefGroupTable[SEF_GROUPS];
const s16 sefGateIdList[4] = {55, 56, 57, 0};
const s16 sefDefaultGateIdList[4] = {2, 12, 13, 0};
// 0 while open. Closing through the setters with a positive id writes 1, which sefUpdateGroupGate
// then raises to 2.
s32 sefGateOwnerZeroFlag;
SefHandleSlot sefHandleSlots[SEF_HANDLE_SLOTS];
void *sefHandleTable[SEF_HANDLE_TABLE];

// Returns the table index, or SEF_GROUPS when no slot is free. Groups compare as 16 bits, so
// 0x10003 and 3 are the same group. With no matching attachment the centre is the origin.
s32 sefRegisterGroupCenter(s32 key, s32 group) {
  f32 c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const void *seen[GROUP_OBJECTS];
  s32 n = 0;
  for (const EffectScheduler &r : pcSefScheduler) {
    if (n == GROUP_OBJECTS) break;
    if (!r.table || r.key != key || (s16)r.groupKey != (s16)group || (r.flags & SEF_FLAG_LEADER) || !r.attachment)
      continue;
    // An actor counts once however many records hold it: with one record on an actor at x = 0 and
    // two on another at x = 6, the centre is 3, not 4.
    bool again = false;
    for (s32 i = 0; i < n; ++i) again |= seen[i] == r.attachment;
    if (again) continue;
    seen[n++] = r.attachment;
    const f32 *p = static_cast<const ZorvActor *>(r.attachment)->position;
    for (s32 k = 0; k < 3; ++k) c[k] += p[k];
  }
  if (n > 1)
    for (s32 k = 0; k < 3; ++k) c[k] /= (f32)n;
  // The pair's own slot is taken first, even at timer 0, so a pair doesn't get a second entry.
  SefGroup *at = nullptr;
  for (SefGroup &g : sefGroupTable)
    if (g.key == key && g.groupKey == (s16)group) {
      at = &g;
      break;
    }
  if (!at)
    for (SefGroup &g : sefGroupTable)
      if (g.timer == 0) {
        at = &g;
        break;
      }
  if (!at) return SEF_GROUPS;
  at->timer = SEF_GROUP_FRAMES;
  at->key = key;
  at->groupKey = (s16)group;
  memcpy(at->centre, c, sizeof c);
  return (s32)(at - sefGroupTable);
}

// The timer isn't tested, so an expired centre is still returned until another pair takes its
// slot.
void sefGetGroupCenter(f32 *out, s32 key, s32 group) {
  static const f32 none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const f32 *c = none;
  for (const SefGroup &g : sefGroupTable)
    if (g.key == key && g.groupKey == (s16)group) {
      c = g.centre;
      break;
    }
  memcpy(out, c, 4 * sizeof(f32));
}

void sefTickGroupTimers(void) {
  for (SefGroup &g : sefGroupTable)
    if (g.timer > 0) --g.timer;
}

void sefSetGateForId(s32 open, s32 id) {
  for (const s16 *g = sefGateIdList; *g; ++g)
    if (*g == id) {
      sefGateOwnerZeroFlag = open ? 0 : 1;
      sefUpdateGroupGate(open, id, 1);
      return;
    }
}

// Any id acts here, as the default list is walked without a test of the id.
void sefSetGateDefault(s32 open, s32 id) {
  sefGateOwnerZeroFlag = open ? 0 : 1;
  sefUpdateGroupGate(open, id, 1);
}

// An id of zero or below skips the lights and the flag, but the gate's records still change.
void sefUpdateGroupGate(s32 open, s32 id, s32 clear) {
  if (id > 0) {
    sefSetGateBlocks(open, clear);
    if (sefGateOwnerZeroFlag && clear) ++sefGateOwnerZeroFlag;
  }
  for (EffectScheduler &r : pcSefScheduler) {
    if (!is_gate_record(r)) continue;
    if (open) {
      r.visible = 1;
      r.flags &= ~SEF_FLAG_DISABLED;
    } else {
      r.visible = 0;
      r.flags |= SEF_FLAG_DISABLED;
    }
  }
}

void sefSetGateBlocks(s32 open, s32 clear) {
  if (!unit_actor) return;
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(2, &units);
  for (s32 i = 0; i < n && units; ++i) {
    ZorvActor *a = units[i] ? unit_actor(units[i]) : nullptr;
    if (!a) continue;
    const sLightSet &from = open ? sefActiveLightSet : sefDefaultLightSet;
    memcpy(a->lightSet.v, from.v, GATE_LIGHT_VECTORS * sizeof(ZglVector));
    if (open) {
      a->drawFlags &= ~ZORV_DRAW_LIGHT_SET;
      continue;
    }
    if (clear)
      for (s32 k = 0; k < 3; ++k) {
        a->lightSet.v[LIGHT_SET_DIRECTION + k] = {};
        a->lightSet.v[LIGHT_SET_COLOUR + k] = {};
      }
    a->drawFlags |= ZORV_DRAW_LIGHT_SET;
  }
}

// The first file data given for a key stays; later calls with that key change nothing. Key 0 marks
// a free slot, and a full table ignores new keys.
void sefRegisterHandle(s32 key, void *fileData) {
  for (const SefHandleSlot &s : sefHandleSlots)
    if (s.key == key) return;
  for (SefHandleSlot &s : sefHandleSlots)
    if (s.key == 0) {
      s = {fileData, key};
      return;
    }
}

void sefPruneHandleSlots(void) {
  for (SefHandleSlot &s : sefHandleSlots)
    if (s.key && srsIsEffectImageKey(s.key)) s = {};
}

void sefResetHandleSlots(void) {
  memset(sefHandleSlots, 0, sizeof sefHandleSlots);
  srsReleaseOtherOwnerEffectSlots();
  // Runs after the release, so the keys come from the records as it leaves them. They are
  // registered without file data.
  for (s32 r = SRS_RECORD_PACK1; r < SRS_RECORD_SLOT0 + SRS_SLOTS; ++r)
    if (srsRecordTable[r].data && srsRecordTable[r].key) sefRegisterHandle(srsRecordTable[r].key, nullptr);
}

void sefDispatchHandleSlots(void) {
  // A load registers and prunes handles itself: walk the table as it was.
  SefHandleSlot kept[SEF_HANDLE_SLOTS];
  memcpy(kept, sefHandleSlots, sizeof kept);
  for (const SefHandleSlot &s : kept)
    if (s.key) sefStartEffectKeyDefault(s.fileData, s.key);
}

void sefClearHandleTable(void) { memset(sefHandleTable, 0, sizeof sefHandleTable); }

// Adding a pointer again returns its existing index; SEF_HANDLE_TABLE means the table is full.
s32 sefAddHandle(void *p) {
  for (s32 i = 0; i < SEF_HANDLE_TABLE; ++i)
    if (sefHandleTable[i] == p) return i;
  for (s32 i = 0; i < SEF_HANDLE_TABLE; ++i)
    if (!sefHandleTable[i]) {
      sefHandleTable[i] = p;
      return i;
    }
  return SEF_HANDLE_TABLE;
}

// Leaves a hole instead of closing up, so the other handles keep their indices.
void sefRemoveHandle(void *p) {
  for (void *&h : sefHandleTable)
    if (h == p) h = nullptr;
}
}
