/*
 * Keeps the table of 64 effect records from allocation through stepping to release. A caller takes
 * a record by ring search, fills it in and has its lines loaded; sefExecScheduler then advances
 * its time, runs its lines and schedules for the whole frame reached, and restarts or frees it
 * once no line is active. A non-null table pointer marks a record as used, and the queries and
 * setters by key or owner scan for it. Several calls also reach the particle resource slots, which
 * share the record's header layout.
 */
#include "game2/effect/scheduler.h"

#include <cstdint>
#include <cstring>

#include "game2/effect/effect_file.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/sdv_alter.h"
#include "game2/effect/sdv_seq.h"
#include "game2/effect/sef_schedules.h"
#include "game2/effect/sef_data.h"
#include "game2/effect/sef_entry.h"
#include "game2/effect/sef_group.h"
#include "game2/effect/sef_start.h"
#include "game2/engine/studio.h"
#include "platform/console/log.h"

extern "C" {
EffectScheduler pcSefScheduler[SEF_RECORD_COUNT];
// Where the next ring search begins: one past the record taken last, or 0 after every effect was
// killed.
s32 sefEffectRecordHead = 0;
EffectScheduler *sefCameraOwnerRecord = nullptr;
EffectScheduler *sefCurrentRecord = nullptr;
void *sefCurrentOwner = nullptr;
f32 sefTimeScale = 1.0f;
f32 sefStepScale = 1.0f;
f32 sefPointTimeScale = 1.0f;
u16 sefGroupKey = 0;
}

namespace {

constexpr s32 kUnitKeptKey = 0x140008;  // pe320_008

bool namedByNone(const EffectScheduler *) { return false; }
// Studio camera 2 carries the effects' slow motion.
f32 studioScale(void) {
  const sCamera *c = zglStudioGetCamera2(2);
  return c ? c->timeScale : 1.0f;
}

const SefSchedulerCalls kLeast = {sef_data_run_lines, sef_data_load_lines, namedByNone, studioScale};
SefSchedulerCalls calls = kLeast;

inline bool used(const EffectScheduler &r) { return r.table != nullptr; }

// The record `p` names, or null when it is none of the table's.
EffectScheduler *inTable(const void *p) {
  const auto *b = reinterpret_cast<const u8 *>(pcSefScheduler);
  const auto *q = static_cast<const u8 *>(p);
  if (q < b || q >= b + sizeof(pcSefScheduler)) return nullptr;
  // An address in the middle of a record is refused, so a pointer to one of its later fields does
  // not pass for a record.
  if ((q - b) % sizeof(EffectScheduler) != 0) return nullptr;
  return const_cast<EffectScheduler *>(reinterpret_cast<const EffectScheduler *>(q));
}

// Takes the first free record from the head on, wrapping at the end, and returns its index or -1.
// The record just behind the head is not tried: with the head at 5 the walk covers 5 to 63, then 0
// to 3. Only the restart frame, table, time and own index are set, so the caller fills in the
// rest.
s32 ringSearch(const void *table, bool unowned) {
  const s32 last = (sefEffectRecordHead + SEF_RECORD_COUNT - 1) % SEF_RECORD_COUNT;
  for (s32 i = sefEffectRecordHead; i != last; i = (i + 1) % SEF_RECORD_COUNT) {
    EffectScheduler &r = pcSefScheduler[i];
    if (used(r) || (unowned && calls.namedByMapObject(&r))) continue;
    r.restartFrame = -1;
    r.table = table;
    r.time = 0.0f;
    r.ownIndex = u16(i);
    sefEffectRecordHead = (i + 1) % SEF_RECORD_COUNT;
    return i;
  }
  return -1;
}

// Special slots, lines and alters of the record go with the code that runs
// them; here
// the record's own words.
void release(EffectScheduler &r, bool keepFlags) {
  sdvFreeSpecialSlots(&sef_record_schedules(&r)->special);
  sef_data_release_lines(&r);
  sdvDestroyOwnerAlters(s32(&r - pcSefScheduler));
  r.table = nullptr;
  r.time = 0.0f;
  r.key = 0;
  if (!keepFlags) r.flags = 0;
  if (sefCameraOwnerRecord == &r) sefCameraOwnerRecord = nullptr;
}

template <typename Match>
void freeWhere(Match match) {
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i)
    if (used(pcSefScheduler[i]) && match(pcSefScheduler[i])) sefFreeScheduler(i);
}

template <typename Match>
s32 countWhere(Match match) {
  s32 n = 0;
  for (const EffectScheduler &r : pcSefScheduler)
    if (used(r) && match(r)) ++n;
  return n;
}

// Time after one step: ticks of a thousandth, a count ending in 9 rounded
// up, held below frame 1,023.
s32 stepTicks(f32 time, f32 advance) {
  const f32 f = advance + time;
  // The negated test also catches NaN. From frame 1,023 on, the time drops back to frame 1,020, so
  // a long-running record cycles over its last few frames.
  if (!(f < f32(SEF_TIME_CAP_FRAME + 1))) return SEF_TIME_CAP_TICKS;
  if (!(f > 0.0f)) return 0;
  s32 ticks = s32(f * 1000.0f);
  // Keeps fractional steps from falling a tick short: 2,999 ticks become 3,000, which counts as
  // frame 3 and not frame 2.
  if (ticks % 10 == 9) ++ticks;
  return ticks;
}

void restart(EffectScheduler &r) {
  r.time = f32(r.restartFrame < 0 ? 0 : r.restartFrame);
  calls.reloadLines(&r);
}

// One record's step; `again` is false once it restarted in this pass.
bool stepRecord(EffectScheduler &r, s32 index, bool again) {
  sefCurrentRecord = &r;
  // Frames to advance in this pass: a record speed of 0.5 under a time scale of 0.5 moves 250
  // ticks, so frame 1 is reached on the fourth pass.
  sefPointTimeScale = r.speed * sefTimeScale;
  const s32 ticks = stepTicks(r.time, sefPointTimeScale);
  r.time = f32(ticks) * 0.001f;
  sef_entry_load_record(&r);
  r.position[3] = 1.0f;
  const s32 active = calls.runLines(&r, ticks / 1000);
  sef_run_record_schedules(&r, index, ticks / 1000);
  if (!(r.flags & SEF_FLAG_FIELD)) sdv_record_seqs_step(&r);
  if (active > 0) {
    r.flags &= ~SEF_FLAG_STEP_BITS;
    return (r.flags & SEF_FLAG_UNCOUNTED) == 0;
  }
  if (r.restartFrame >= 0 || (r.flags & SEF_FLAG_LOOP)) {
    restart(r);
    // Stepped again at once; a restart whose lines end at once waits for
    // the next pass instead of looping here.
    if (again) return stepRecord(r, index, false);
    // The record stays in use at its restart point but does not count as running for this pass.
    return false;
  }
  sefFreeScheduler(index);
  return false;
}

}  // namespace

void sef_scheduler_load_lines(EffectScheduler *record) {
  if (record) calls.reloadLines(record);
}

void sef_scheduler_calls_bind(const SefSchedulerCalls &c) {
  // Starting from the fallback set means a null member restores the default, not the function
  // bound before.
  calls = kLeast;
  if (c.runLines) calls.runLines = c.runLines;
  if (c.reloadLines) calls.reloadLines = c.reloadLines;
  if (c.namedByMapObject) calls.namedByMapObject = c.namedByMapObject;
  if (c.cameraTimeScale) calls.cameraTimeScale = c.cameraTimeScale;
}

void sef_release_mapper_records(s32 mapper) {
  freeWhere([mapper](const EffectScheduler &r) { return r.mapperIndex == mapper; });
}

extern "C" {

s32 sefAllocScheduler(const void *table) { return ringSearch(table, false); }
s32 sefAllocUnownedScheduler(const void *table) { return ringSearch(table, true); }

// A bad index or a record already free is ignored. Field and child records go through
// sefFreeSchedulerCf, which leaves their flags standing after the release; other records have them
// cleared.
void sefFreeScheduler(s32 index) {
  if (index < 0 || index >= SEF_RECORD_COUNT) return;
  EffectScheduler &r = pcSefScheduler[index];
  if (!used(r)) return;
  if (r.flags & (SEF_FLAG_FIELD | SEF_FLAG_CHILD)) {
    sefFreeSchedulerCf(&r);
    return;
  }
  release(r, false);
}

void sefFreeSchedulerCf(void *object) {
  if (!object) return;
  EffectScheduler *r = inTable(object);
  // Resource slots (a free one has no cells and is left alone).
  if (!r || r->kind != 0) return sefReleaseCellSlot(object);
  if (used(*r)) release(*r, true);
}

// Resets restart frames and the line and schedule memory. Table pointers are left alone, so this
// does not free records in use.
void sefInitScheduler(void) {
  sefCameraOwnerRecord = nullptr;
  for (EffectScheduler &r : pcSefScheduler) {
    r.restartFrame = -1;
    std::memset(r.linesAndSchedules, 0, sizeof(r.linesAndSchedules));
  }
}

// Rewinds an effect without freeing it: time returns to 0 and the lines load again. With
// keepDisabled nonzero, sefExecScheduler then skips the record until the flag is cleared.
void sefDestroyRecordEffects(void *record, s32 keepDisabled) {
  if (sef_is_resource_slot(record)) return sefResetSlotRecords(record, keepDisabled);
  EffectScheduler *r = inTable(record);
  if (!r || !used(*r)) return;
  r->time = 0.0f;
  calls.reloadLines(r);
  if (keepDisabled) r->flags |= SEF_FLAG_DISABLED;
  else r->flags &= ~SEF_FLAG_DISABLED;
}

void sefDestroyRecordEffectsClearFlag(void *record) { sefDestroyRecordEffects(record, 0); }

void sefKillEffect(s32 key) {
  freeWhere([key](const EffectScheduler &r) { return key < 0 || r.key == key; });
  if (key < 0) sefEffectRecordHead = 0;
  sefReleaseByKey(key);
}

void sefSetCurrentOwner(s32 owner) {
  sefKillEffect(-1);
  sefCurrentOwner = reinterpret_cast<void *>(intptr_t(owner));
}

void *sefGetCurrentOwner(void) { return sefCurrentOwner; }

// With all set, frees everything the owner has except the kept key. Otherwise only keys with
// prefix 0 and a file number from 300 to 399 go.
void sefReleaseUnitRecords(void *owner, s32 all) {
  freeWhere([owner, all](const EffectScheduler &r) {
    if (r.owner != owner || r.key == kUnitKeptKey) return false;
    const EffectKey k = effect_key_fields(r.key);
    if (k.prefix != 0) return all != 0;
    return all != 0 || (k.file >= 300 && k.file <= 399);
  });
}

void sefReleaseRecordsOfOwner(void *owner) {
  // Null would otherwise match each record that has no owner.
  if (!owner) return;
  for (EffectScheduler &r : pcSefScheduler)
    if (used(r) && r.owner == owner) sefFreeSchedulerCf(&r);
}

s32 sefIsDeadSchduler(s32 index) {
  return index < 0 || index >= SEF_RECORD_COUNT || !used(pcSefScheduler[index]);
}

// Only counted records without the uncounted flag hold the answer at 0, so other records of the
// key may still run; sefIsFinishEffect2 waits for those too.
s32 sefIsFinishEffect(s32 key) {
  if (key == 0) return 1;
  return countWhere([key](const EffectScheduler &r) {
           return r.key == key && (r.flags & SEF_FLAG_COUNTED) && !(r.flags & SEF_FLAG_UNCOUNTED);
         }) == 0;
}

s32 sefIsFinishEffect2(s32 key) {
  return key <= 0 || countWhere([key](const EffectScheduler &r) { return r.key == key; }) == 0;
}

s32 sefOwnerInUse(s32 key) {
  return countWhere([key](const EffectScheduler &r) { return r.key == key; }) > 0;
}

s32 sefOwnerPairInUse(void *owner, s32 key) {
  return countWhere([=](const EffectScheduler &r) { return r.key == key && r.owner == owner; }) > 0;
}

s32 sefOwnerGroupInUse(s32 key, s32 group) {
  return countWhere([=](const EffectScheduler &r) { return r.key == key && r.groupKey == u16(group); }) > 0;
}

s32 sefCountOwnerGroupRecords(s32 key, s32 group) {
  return countWhere([=](const EffectScheduler &r) {
    return r.key == key && r.groupKey == u16(group) && !(r.flags & SEF_FLAG_LEADER);
  });
}

void sefClearOwnerGroupFlags(s32 key, s32 group, u32 bits) {
  for (EffectScheduler &r : pcSefScheduler)
    if (used(r) && r.key == key && r.groupKey == u16(group) && !(r.flags & SEF_FLAG_LEADER)) r.flags &= ~bits;
}

// Modes 2 and 3 set and clear the hidden flag, 4 and 5 the separate visible word. Mode 6 adds the
// idle flag, which mode 3 does not take back.
void sefApplyRecordMode(void *owner, s32 key, s32 mode) {
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) {
    EffectScheduler &r = pcSefScheduler[i];
    if (!used(r) || r.key != key || r.owner != owner) continue;
    switch (mode) {
      case 1: sefFreeScheduler(i); break;
      case 2: r.flags |= SEF_FLAG_HIDDEN; break;
      case 3: r.flags &= ~SEF_FLAG_HIDDEN; break;
      case 4: r.visible = 1; break;
      case 5: r.visible = 0; break;
      case 6: r.flags |= SEF_FLAG_HIDDEN | SEF_FLAG_IDLE; break;
      default: break;
    }
  }
}

void sefSetOwnerFlags(s32 key, u32 flags) {
  for (EffectScheduler &r : pcSefScheduler)
    if (used(r) && (key < 0 || r.key == key)) r.flags |= flags;
  // The same bits go to the resource slots, so a value must suit both flag sets: 0x80 is hidden
  // for a record and stopped for a slot.
  sefSetSlotFlags(key, flags);
}

void sefClearOwnerFlags(s32 key, u32 flags) {
  for (EffectScheduler &r : pcSefScheduler)
    if (used(r) && (key < 0 || r.key == key)) r.flags &= ~flags;
  sefClearSlotFlags(key, flags);
}

// This setter and the three after it write only header fields, which a resource slot has at the
// same offsets.
void sefSetRecordOwner(void *record, void *actor) {
  if (auto *r = static_cast<EffectScheduler *>(record)) r->owner = actor;
}

void sefSetRecordOwnerMarked(void *record, void *owner) {
  if (auto *r = static_cast<EffectScheduler *>(record)) {
    r->owner = owner;
    r->flags |= SEF_FLAG_MARKED_OWNER;
  }
}

void sefSetRecordValues(void *record, void *model, void *vector, void *callback) {
  if (auto *r = static_cast<EffectScheduler *>(record)) {
    r->model = model;
    r->vector = vector;
    r->callback = callback;
  }
}

void sefSetRecordBlock(void *record, const f32 *vector) {
  auto *r = static_cast<EffectScheduler *>(record);
  if (r && vector) std::memcpy(r->tint, vector, sizeof(r->tint));
}

// A row counts as loaded only when it has data. For a pack, any key of the same file finds the
// row.
s32 sefSearchMapperIndex(s32 key) {
  if (key == 0) return -1;
  s32 load_class = -1;
  srsAnalyzeEftNo(key, nullptr, &load_class);
  if (load_class == SRS_LOAD_SINGLE) {
    for (s32 r = SRS_RECORD_SLOT0; r < SRS_RECORD_SLOT0 + SRS_SLOTS; ++r)
      if (srsRecordTable[r].data && srsRecordTable[r].key == key) return r;
    return -1;
  }
  if (load_class == SRS_LOAD_PACK) {
    const s32 file = effect_key_fields(key).file;
    for (s32 r = SRS_RECORD_PACK1; r < SRS_RECORD_PACK1 + SRS_PACKS; ++r)
      if (srsRecordTable[r].data && effect_key_fields(srsRecordTable[r].key).file == file) return r;
    return -1;
  }
  return 0;
}

// Shared entry and special-work state is prepared before any record steps, and the time scale is
// fixed once for the pass. A record allocated during a full pass can be stepped in it too when its
// index lies ahead.
s32 sefExecScheduler(EffectScheduler *only) {
  sefVectorMode = 0;
  sefRebuildEntryTable();
  sefUpdateEntryTransforms();
  sefResetEntryFlags();
  sdvClearSpecialWork();
  sefTimeScale = calls.cameraTimeScale() * sefStepScale;
  // Group timers and effect slots move only in a full pass, so stepping one record does not
  // advance them again.
  if (!only) {
    sefTickGroupTimers();
    sefUpdateEffectSlots();
  }
  bool running = false;
  for (s32 i = 0; i < SEF_RECORD_COUNT; ++i) {
    EffectScheduler &r = pcSefScheduler[i];
    if (only && &r != only) continue;
    if (!used(r) || (r.flags & SEF_FLAG_DISABLED)) {
      r.flags &= ~SEF_FLAG_STEP_BITS;
      continue;
    }
    // The delay counts whole passes, not scaled time: 3 means three passes waited and the first
    // step on the fourth. A disabled record does not count down.
    if (r.delay > 0) {
      --r.delay;
      running = true;
      continue;
    }
    if (stepRecord(r, i, true)) running = true;
  }
  sefCurrentRecord = nullptr;
  sefRefreshEntryRows();
  sefVectorMode = 0;
  return running ? 1 : 0;
}

}  // extern "C"
