/*
 * Turns effect keys into running effects. Battle starts work from a request and handle group
 * effects; field starts canonicalise the key first and may end in a resource slot; the rest of
 * both paths fills a scheduler record in sefCreateScheduler2. Area spawns only claim a slot, and
 * sefUpdateEffectSlots starts their copies through the field path on later calls. Script lookups
 * leave the mode and entry in globals, which are read right after the lookup.
 */
#include "game2/effect/sef_start.h"

#include <cmath>
#include <cstring>

#include "common/effect/effect_common.h"
#include "game2/effect/draw_scene.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/effect_slot.h"
#include "game2/effect/key_record.h"
#include "game2/effect/load_queue.h"
#include "game2/effect/resource_slot.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sdv_seq.h"
#include "game2/effect/sef_schedules.h"
#include "game2/effect/sef_group.h"
#include "game2/effect/sef_random.h"
#include "platform/console/log.h"

namespace {

constexpr f32 ORIGIN[4] = {0.0f, 0.0f, 0.0f, 1.0f}, ONES[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// A camera list offered sets but none was chosen.
constexpr u32 FLAG_NO_CAMERA = 0x10000000;
constexpr u32 FLAG_MARKED_MODE = 0x800000, FLAG_PREFIX2 = 0x10;
constexpr u32 LINE_MARK = 0x8000;
constexpr u32 TABLE_ENTRY_BYTES = 10;
constexpr s32 HEAD_WORDS = 5;  // the schedules' offsets before the effect table
constexpr f32 CULL_RADIUS = 8.0f;

struct Alias {
  s32 from, to;
};
constexpr Alias ALIASES[] = {
    {0x100C8023, 0x100C83A7},  // ce200_035 -> ce200_935
    {0x100C8024, 0x100C83A8},  // ce200_036 -> ce200_936
    {0x100C801D, 0x100C8399},  // ce200_029 -> ce200_921
    {0x100C801E, 0x100C839A},  // ce200_030 -> ce200_922
};
// The low 12 bits are the number and the bits above them the group: 0x12C is 300, 0x154 is 340 and
// 0x3E7 is 999.
constexpr s32 PE300_001 = 0x12C001, PE340_999 = 0x1543E7;
constexpr s32 PARTICLE_BASE_SUB = 901;
constexpr s32 PARTICLE_REMAP = 6;  // ce200_906-908 are made as ce200_912-914

void copy4(f32 *out, const f32 *in) { memcpy(out, in, 4 * sizeof(f32)); }

// The lines of an effect table: entries up to the first negative start
// frame, at most the record's 32, never past the script.
struct TableLines {
  s32 count = 0, marked = 0;
};
TableLines table_lines(const void *table, const void *loadTag) {
  TableLines t;
  const u8 *p = static_cast<const u8 *>(table);
  const u8 *base = static_cast<const u8 *>(loadTag);
  const u32 bytes = sc_key_record_script_bytes();
  for (s32 i = 0; i < SEF_RECORD_LINES; ++i, p += TABLE_ENTRY_BYTES) {
    // An entry must fit whole: in 25 bytes, entries at 0 and 10 pass and the one at 20 ends the
    // table. With no base or a size of 0, only the negative start and the record's limit end it.
    if (base && bytes && (p < base || (u32)(p - base) + TABLE_ENTRY_BYTES > bytes)) break;
    s16 start;
    u32 flags;
    memcpy(&start, p, sizeof start);
    if (start < 0) break;
    // Copied rather than read in place, since entries are 10 bytes long: the second entry's flags
    // start at byte 14, which is not a multiple of four.
    memcpy(&flags, p + 4, sizeof flags);
    ++t.count;
    if (flags & LINE_MARK) ++t.marked;
  }
  return t;
}

// Offsets count 16-bit words, so offset 10 is 20 bytes into the script.
const void *entry_at(const void *base, s32 offset) { return static_cast<const u16 *>(base) + offset; }

// Cells along one side of a spawn box; sizes come from map and script data,
// so a NaN or huge side is held where the product still fits.
s32 cells(f32 side) {
  // 1024 cubed is 2^30, so the product of three sides fits an s32. Below the limit a side is
  // rounded up unless it barely passes a whole number: 2.2 gives 3, 2.0 gives 2 and 0.05 gives 0.
  constexpr f32 MOST = 1024.0f;
  const f32 c = 0.9f + side;
  if (!(c > -MOST)) return c != c ? 0 : -(s32)MOST;
  return c < MOST ? (s32)c : (s32)MOST;
}

}  // namespace

extern "C" {

EffectRequest sefRequestBuffer;
const void *sefCurrentLoadTag;
EffectSlot sefEffectSlots[SEF_SPAWN_SLOTS];

s32 sefCreateEffect(const EffectRequest *request) { return sefStartEffect(request, nullptr); }

s32 sefStartEffectAtPosition(const EffectRequest *request, const f32 *position) {
  return sefStartEffect(request, position);
}

s32 sefStartEffect(const EffectRequest *request, const f32 *position) {
  if (!request || request->key <= 0) return -1;
  sefRequestBuffer = *request;
  const s32 key = sefRequestBuffer.key;
  s32 offset = 0;
  const void *base = scGetKeyRecord(key, &offset, 1);
  // A particle key has no table a battle record could run.
  if (!base || offset == 0) return 0;
  // Mode and group count are saved here because the leader's lookup below goes through the same
  // globals.
  const s32 mode = scKeyRecordMode;
  if (mode == KEY_RECORD_GROUP) {
    const s32 delay = scKeyRecordGroupCount;
    const s32 g = (s16)sefGroupKey;
    // c scales the new member's delay: with a group count of 5 and two records present, it starts
    // with a delay of 10. With none present, a leader record is made first.
    const s32 c = sefCountOwnerGroupRecords(key, g);
    if (c > 0) {
      // The record made below is counted, so the earlier ones of this key and group give up the
      // flag to it.
      sefClearOwnerGroupFlags(key, g, SEF_FLAG_COUNTED);
    } else {
      s32 lead = 0;
      if (const void *b = scGetKeyRecord(key, &lead, 0)) {
        const s32 i = sefCreateScheduler(entry_at(b, lead), &sefRequestBuffer, position, b, -1);
        if (i >= 0) {
          EffectScheduler &r = pcSefScheduler[i];
          r.flags |= SEF_FLAG_LEADER;
          // sefCreateScheduler made the leader counted; it stays so only if its table has a marked
          // line.
          if (table_lines(static_cast<const u16 *>(r.table), b).marked > 0)
            r.flags |= SEF_FLAG_COUNTED;
          else
            r.flags &= ~SEF_FLAG_COUNTED;
        }
      }
    }
    sefCreateScheduler2(entry_at(base, offset), &sefRequestBuffer, position, base, c * delay, -1, 1);
    return sefRegisterGroupCenter(key, g);
  }
  const s32 i = sefCreateScheduler(entry_at(base, offset), &sefRequestBuffer, position, base, -1);
  if (i >= 0 && mode == KEY_RECORD_MARKED) pcSefScheduler[i].flags |= FLAG_MARKED_MODE;
  return i;
}

s32 sefCreateScheduler(const void *entry, const EffectRequest *request, const f32 *position, const void *loadTag,
                       s32 index) {
  return sefCreateScheduler2(entry, request, position, loadTag, 0, index, 1);
}

// Fills one record from a request and a script entry. A negative index allocates a record, from
// the unowned allocator for prefix 1 keys; any other index refills that record in place, whatever
// it held.
s32 sefCreateScheduler2(const void *entry, const EffectRequest *request, const f32 *position, const void *loadTag,
                        s32 delay, s32 index, s32 counted) {
  if (!entry || !request || index >= SEF_RECORD_COUNT) return -1;
  const u16 *head = static_cast<const u16 *>(entry);
  // The table follows the five offset words, 10 bytes into the entry.
  const void *table = head + HEAD_WORDS;
  s32 i = index;
  if (i < 0) {
    i = effect_key_fields(request->key).prefix == 1 ? sefAllocUnownedScheduler(table) : sefAllocScheduler(table);
    if (i < 0) return -1;
  } else {
    EffectScheduler &r = pcSefScheduler[i];
    // These fields are not written by the common fill below, so a reused record would otherwise
    // keep its old time and table.
    r.restartFrame = -1;
    r.table = table;
    r.time = 0.0f;
  }
  const void *saved_tag = sefCurrentLoadTag;
  // The current script is this one while the record is filled. The caller's tag is put back before
  // the return, so an exit added in between must restore it too.
  sefCurrentLoadTag = loadTag;
  EffectScheduler &r = pcSefScheduler[i];
  r.key = request->key;
  // A zeroed request therefore runs at normal speed.
  r.speed = request->speed == 0.0f ? 1.0f : request->speed;
  r.childSwitch = request->childSwitch;
  r.childMask = request->childMask;
  r.kept1 = request->kept1;
  r.kept2 = request->kept2;
  r.unitMode = request->unitMode;
  r.owner = request->firstActor;
  r.secondActor = request->secondActor;
  r.attachment = request->attachment;
  r.model = request->model;
  r.vector = request->vector;
  r.callback = request->callback;
  r.word6 = request->word6;
  copy4(r.position, position ? position : ORIGIN);
  memset(r.rotation, 0, sizeof r.rotation);
  copy4(r.scale, ONES);
  copy4(r.tint, ONES);
  r.delay = (u16)delay;
  r.flags = counted ? SEF_FLAG_COUNTED : 0;
  r.heightOverride = 0.0f;
  r.groupKey = sefGroupKey;
  r.loadTag = loadTag;
  r.kind = 0;
  r.ownIndex = (u16)i;
  // The schedules start empty; the effect and shadow sequences are read
  // from the head now, the others by their runners later.
  memset(r.linesAndSchedules, 0, sizeof r.linesAndSchedules);
  // Order matters from here: the lines go into the area just cleared, the schedule start clears
  // its own part again, and the sequences are loaded after it or they would be wiped.
  sef_scheduler_load_lines(&r);
  if (!sef_record_schedules_start(&r, loadTag, head)) r.flags |= FLAG_NO_CAMERA;
  sdv_record_seqs_load(&r, head);
  r.visible = 1;
  r.cullRadius = CULL_RADIUS;
  // A table without lines has nothing to run, so its record is not counted.
  if (table_lines(table, loadTag).count == 0) r.flags &= ~SEF_FLAG_COUNTED;
  s32 load_class = 0;
  srsAnalyzeEftNo(r.key, nullptr, &load_class);
  r.fileClass = (u8)load_class;
  r.mapperIndex = (s16)sefSearchMapperIndex(r.key);
  sefCurrentLoadTag = saved_tag;
  pc_log("effect: record %d takes %s", i, srsGetEffectStem(r.key));
  return i;
}

// Field start. The canonical key finds the script, while a particle effect's image is chosen by
// the key asked for. An index of -1 takes a free record.
void *sefCreateEffectCf2(s32 key, const f32 *position, const f32 *rotation, const f32 *scale, s32 index) {
  if (key <= 0) return nullptr;
  const s32 canonical = sefCanonicalEffectId(key);
  s32 offset = 0;
  const void *base = scGetKeyRecordFirst(canonical, &offset);
  if (!base) return nullptr;
  const s32 mode = scKeyRecordMode;
  if (mode == KEY_RECORD_PARTICLE) {
    // Word offset of the image record; 0xFFFF means there is none.
    const u16 at = scKeyRecordEntry[1];
    if (at == 0xFFFF) return nullptr;
    // The offset is doubled to bytes before it is held against the script's size.
    if (2u * at + SEF_PARTICLE_IMAGE_RECORD_BYTES > sc_key_record_script_bytes()) {
      pc_log("effect: the particle image record of %s reaches past its script", srsGetEffectStem(key));
      return nullptr;
    }
    s32 k = sefResolveEffectAlias(key);
    // For ce200_906, k becomes ce200_912 and the kind passed on is 912 - 901 = 11.
    if (k >= SEF_KEY_CE200_906 && k <= SEF_KEY_CE200_908) k += PARTICLE_REMAP;
    return sefCreateKindResourceSlot(k, entry_at(base, at), effect_key_fields(k).sub - PARTICLE_BASE_SUB, position,
                                     rotation, scale, index);
  }
  EffectRequest request = {};
  request.key = canonical;
  request.speed = 1.0f;
  const s32 i = sefCreateScheduler(entry_at(base, offset), &request, position, base, index);
  if (i < 0) return nullptr;
  EffectScheduler &r = pcSefScheduler[i];
  // Rotation and scale are set after creation, which resets them to zeros and ones.
  if (rotation) copy4(r.rotation, rotation);
  if (scale) copy4(r.scale, scale);
  if (mode == KEY_RECORD_MARKED) r.flags |= FLAG_MARKED_MODE;
  if (effect_key_fields(canonical).prefix == 2) r.flags |= FLAG_PREFIX2;
  r.flags |= SEF_FLAG_FIELD;
  return &r;
}

void *sefCreateEffectCf(s32 key, const f32 *position, const f32 *rotation) {
  return sefCreateEffectCf2(key, position, rotation, nullptr, -1);
}

void *sefSpawnEffectRecordByCode(const char *name, const f32 *position, const f32 *rotation, const f32 *scale) {
  // A null name gives key 0, which starts nothing.
  return sefCreateEffectCf2(name ? srsEffectNameToID(name) : 0, position, rotation, scale, -1);
}

void *sefSpawnOwnedEffect(const EffectRequest *source, const f32 *position, const f32 *rotation, const f32 *scale) {
  if (!source) return nullptr;
  void *r = sefCreateEffectCf2(source->key, position, rotation, scale, -1);
  // The start by key has no actor, so the owner is set once the effect exists.
  if (r) sefSetRecordOwner(r, source->firstActor);
  return r;
}

void sefDeleteEffectCf(void *effect) { sefFreeSchedulerCf(effect); }

// One lookup is enough: no alias leads to another alias.
s32 sefResolveEffectAlias(s32 key) {
  for (const Alias &a : ALIASES)
    if (a.from == key) return a.to;
  return key;
}

s32 sefCanonicalEffectId(s32 key) {
  // Aliases are resolved first, so ce200_035 becomes ce200_935, falls in the range below and ends
  // as ce200_900.
  const s32 k = sefResolveEffectAlias(key);
  if (k >= SEF_KEY_CE200_901 && k <= SEF_KEY_CE200_939) return SEF_KEY_CE200_900;
  // Each run of 16 numbers shares one key: 0x12C017 (pe300_023) becomes 0x12C011 (pe300_017).
  if (k >= PE300_001 && k <= PE340_999) return (k & ~0xF) | 1;
  return k;
}

s32 sefStartEffectKey(void *fileData, s32 key, s32 mode) {
  svSceneFlagsSet(SV_SCENE_DEPTH_ORDER);
  if (key <= 0) return 0;
  if (srsIsEffectImageKey(key)) {
    // An image key loads its whole block of 1024 keys, and the handle is registered for the block,
    // not the key.
    const s32 block = key & ~0x3FF;
    const s32 r = srsLoadEffectBlock(block);
    sefPruneHandleSlots();
    // A queued load (-2) is registered like a finished one; other results up to 0 leave no handle.
    if (r <= 0 && r != -2) return r;
    sefRegisterHandle(block, nullptr);
    zglCdWaitUntilIdle();
    return r;
  }
  // A caller's buffer comes without its size: the load holds it against the file.
  const s32 r = srsLoadEffectSlot(fileData, 0, key, mode);
  if (r <= 0 && r != -2) return r;
  sefRegisterHandle(key, fileData);
  // Only a read from the disc is waited for.
  if (!fileData) zglCdWaitUntilIdle();
  return r;
}

s32 sefStartEffectKeyDefault(void *fileData, s32 key) { return sefStartEffectKey(fileData, key, 0); }

void sefLoadEffectCfName(void *fileData, const char *name) {
  const s32 key = name ? srsEffectNameToID(name) : 0;
  if (fileData && name && key && name[0] == 'e') srsLoadEspFile(0, 1);
  sefStartEffectKey(fileData, key, 1);
}

// Unlike sefStartEffectKey, this registers no handle and does not wait.
void sefLoadEffect(s32 key) {
  if (key > 0) srsLoadEffectSlot(nullptr, 0, key, 0);
}

// Claims a free slot and works out p, the copies per update, and d, the number of updates, from
// the box's cells and count. For ce200_901, a 4 x 4 x 4 box has 64 cells; with count 16, p is 64 /
// 16 = 4, then 4 >> 4 = 0, raised to 1, and d is halved to 8. So one copy at four times the scale
// starts in each of 8 updates.
void sefSpawnEffect(s32 key, const f32 *position, const f32 *extent, const f32 *size, f32 angle, s32 count) {
  if (key <= 0) return;
  if (key == SEF_KEY_CE000_053) {
    // This key takes no slot: one record starts at once, with the extent as its scale, after a
    // load if its script is not found.
    s32 offset;
    if (!scGetKeyRecordFirst(key, &offset)) sefStartEffectKeyDefault(nullptr, key);
    sefCreateEffectCf2(key, position, nullptr, extent, -1);
    return;
  }
  if (key >= SEF_KEY_CE200_906 && key <= SEF_KEY_CE200_908 && count > 16) count /= 2;
  EffectSlot *s = nullptr;
  for (EffectSlot &e : sefEffectSlots)
    if (e.key == 0) {
      s = &e;
      break;
    }
  // With all slots taken the spawn is dropped.
  if (!s) return;
  copy4(s->centre, position ? position : ORIGIN);
  copy4(s->extent, extent ? extent : ONES);
  s->extent[3] = 1.0f;
  s->coarse = 0;
  s32 p = 3, d = count;
  bool coarse = false;
  if (!size) {
    copy4(s->size, ONES);
  } else {
    copy4(s->size, size);
    const s32 h = cells(size[0]) * cells(size[1]) * cells(size[2]);
    // Without a count, all cells are filled in one update.
    if (count <= 0) {
      p = h <= 0 ? 3 : h;
    } else if (count < h) {
      if (h > 8) {
        p = h / count;
        if (p == 0) p = 3;
      } else {
        // Small boxes get two extra copies: 4 cells with count 2 give 4 / 2 + 2 = 4 per update.
        p = h / count + 2;
      }
    } else {
      p = h > 8 ? h : h + 2;
      if (p <= 0) p = 3;
      // The count covers every cell, so all copies start in a single update.
      d = 0;
    }
    // Large boxes use fewer, bigger copies: a quarter as many at double scale below 64 cells, a
    // sixteenth at four times the scale from 64 on.
    if (h > 8) {
      const f32 f = h < 64 ? 2.0f : 4.0f;
      const s32 shift = h < 64 ? 2 : 4;
      for (s32 k = 0; k < 3; ++k) s->extent[k] *= f;
      s->coarse = 1;
      p >>= shift;
      if (p == 0) p = 1;
      if (d > 9) d >>= 1;
      coarse = true;
    }
  }
  if (!coarse)
    for (s32 k = 0; k < 3; ++k) s->extent[k] *= 1.2f;
  s->framesDone = 0;
  s->angle = angle;
  s->key = key;
  s->size[3] = 1.0f;
  // Keys that do not canonicalise to ce200_900, such as ce200_940, get half the copies, but at
  // least one.
  if (sefCanonicalEffectId(key) != SEF_KEY_CE200_900) {
    p /= 2;
    if (p == 0) p = 1;
  }
  // Keys outside ce200_900-999 are not spread: one copy at the centre.
  if ((u32)(key - SEF_KEY_CE200_900) > 99u) {
    p = 1;
    copy4(s->extent, extent ? extent : ONES);
    d = 1;
    s->coarse = 0;
    // A zero box cancels the noise offsets, which puts the copy on the centre.
    copy4(s->size, ORIGIN);
  }
  // No more copies a frame than records: the rest could not start.
  s->perFrame = (u16)(p < SEF_RECORD_COUNT ? p : SEF_RECORD_COUNT);
  // A negative count spawns one frame, not 65,000.
  s->duration = (u16)(d < 0 ? 0 : d > 0xFFFF ? 0xFFFF : d);
}

void sefSpawnEffectById(s32 key, const f32 *position, const f32 *extent, const f32 *size, f32 angle, s32 count) {
  sefSpawnEffect(key, position, extent, size, angle, count);
}

void sefSpawnEffectByName(const char *name, const f32 *position, const f32 *extent, const f32 *size, f32 angle,
                          s32 count) {
  sefSpawnEffect(name ? srsEffectNameToID(name) : 0, position, extent, size, angle, count);
}

// Runs one step of each claimed slot. Noise in [-0.5, 0.5) times the size scatters copies about
// the centre, and the offset is then turned about Y: at a quarter turn, an x offset of 1 becomes a
// z offset of -1.
void sefUpdateEffectSlots(void) {
  for (EffectSlot &s : sefEffectSlots) {
    if (s.key == 0) continue;
    const f32 c = std::cos(s.angle), sn = std::sin(s.angle);
    for (s32 n = 0; n < s.perFrame; ++n) {
      f32 v[4];
      sefNoiseNextVector(v);
      const f32 x = v[0] * s.size[0], y = v[1] * s.size[1], z = v[2] * s.size[2];
      const f32 at[4] = {s.centre[0] + c * x + sn * z, s.centre[1] + y, s.centre[2] - sn * x + c * z, 1.0f};
      sefCreateEffectCf2(s.key, at, nullptr, s.extent, -1);
    }
    // Tested after spawning, so a duration of 0 still gives one update; the zero key frees the
    // slot.
    if (++s.framesDone >= s.duration) s.key = 0;
  }
}

// Zeroed keys free all slots; records already started are not touched.
void sefResetEffectSlots(void) { memset(sefEffectSlots, 0, sizeof sefEffectSlots); }
}
