/*
 * Keeps the fixed table of particle resource slots, from creation through the per-frame run to
 * release. A slot owns one small-heap block, split into a ring of pool handles for each emitter;
 * the particles themselves live in the shared pool. sefRunEmitters drives the kinds' spawners and
 * updaters and releases a slot once it is empty, unless its flags keep it. Release must return the
 * handles to the pool before the block is freed and the slot zeroed. Calls that take an untyped
 * pointer check that it is a slot in the table and ignore anything else.
 */
#include "game2/effect/resource_slot.h"

#include <cstddef>
#include <cstring>

#include "common/math/mmath.h"
#include "game2/effect/cell_memory.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/scheduler.h"
#include "game2/engine/math.h"
#include "game2/field/uwamono.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

extern "C" {
ParticleResourceSlot sefResourceTable[SEF_RESOURCE_SLOTS];
s32 sefActiveCount = 0;
// Set for each slot just before its emitters run and read by the falling motion in the updaters,
// so it holds only for the slot being run.
f32 sefFloorHeight = 0;
}

// The header the effect records' door reads in either.
#define SAME_FIELD(f) offsetof(ParticleResourceSlot, f) == offsetof(EffectScheduler, f)
// Both structs must keep these offsets equal, so a field in this shared part can only be moved in
// both at once.
static_assert(SAME_FIELD(position) && SAME_FIELD(rotation) && SAME_FIELD(scale) && SAME_FIELD(tint) &&
              offsetof(ParticleResourceSlot, kindWord) == offsetof(EffectScheduler, kind) && SAME_FIELD(flags) &&
              offsetof(ParticleResourceSlot, inUse) == offsetof(EffectScheduler, table) && SAME_FIELD(owner) &&
              SAME_FIELD(attachment) && SAME_FIELD(mapperIndex) && SAME_FIELD(visible) && SAME_FIELD(key));
#undef SAME_FIELD

namespace {

constexpr s32 KEY_RESIDENT_PACK = 0x100C8384;  // ce200_900
constexpr s32 KEY_GLOW = 0x100C83A7, KEY_GLOW_MADE = 0x100C8399;  // ce200_935 made as ce200_921
constexpr s32 KEY_RINGS = 0x100C83A8, KEY_RINGS_MADE = 0x100C839A;  // ce200_936 made as ce200_922
constexpr f32 SPECIAL_SCALE = 5.0f;
constexpr s32 KIND_GLOW = 20, KIND_RINGS = 21;
constexpr u32 TEX0_FORMAT_8BIT = 0x13, TEX0_FORMAT_4BIT = 0x14, TEX0_HIGH_BITS = 0x20000004;
constexpr s32 kDebugLines = 400;

// The particle image record's entries of each kind's emitters.
struct ImageEntries {
  // Kinds first to last share one row; entries[i] is the record entry that supplies emitter i's
  // texture and palette.
  s32 first, last;
  s8 entries[SEF_SLOT_EMITTERS];
};
const ImageEntries kImageEntries[] = {
    {0, 2, {0}},         {3, 4, {1, 2}},         {5, 7, {3, 0}},         {8, 10, {0, 5, 4, 0}},
    {11, 13, {3, 0, 7}}, {14, 16, {8, 9, 10, 11, 12}}, {17, 19, {0, 0, 13, 14, 15}}, {20, 20, {18, 17, 19}},
    {21, 21, {20, 21}},  {22, 24, {0, 7, 7, 0}},
};

struct SlotState {
  s32 debug = -1;  // ZORV_PC_LOG_EFFECT, read once
  s32 debugLines = 0;
};
SlotState s;

// The limit is tested before a batch, not per line: at 399 lines, a creation with 3 emitters still
// logs its 4 lines and leaves the count at 403.
bool debug_on() {
  if (s.debug < 0) s.debug = pc_env_flag("ZORV_PC_LOG_EFFECT") ? 1 : 0;
  return s.debug && s.debugLines < kDebugLines;
}

ParticleResourceSlot *slot_of(void *p) {
  return sef_is_resource_slot(p) ? static_cast<ParticleResourceSlot *>(p) : nullptr;
}

// Both are needed: the handle loops and the flag setters work on slots that have a cell block.
bool in_use(const ParticleResourceSlot &r) { return r.inUse && r.cells; }

s32 index_of(const ParticleResourceSlot &r) { return s32(&r - sefResourceTable); }

// The emitter's TEX0 from its texture and palette, both present, or 0.
void texture_word(ParticleEmitter &m, s32 mapper, const SefImagePair &pair) {
  sef_image_texture_word(mapper, pair, m.texture);
}

void copy4(f32 *to, const f32 *from) { std::memcpy(to, from, 4 * sizeof(f32)); }

// Logs first, because the release zeroes the key and the stem could no longer be looked up.
void release(ParticleResourceSlot &r) {
  if (debug_on()) {
    ++s.debugLines;
    pc_log("effect: slot %d of %s released", (int)index_of(r), srsGetEffectStem(r.key));
  }
  sefReleaseCellSlot(&r);
}

}  // namespace

// Packs the two halves of the GS TEX0 register. The height exponent straddles them: an exponent of
// 8 puts its low two bits, 0, at the top of out[0] and 8 >> 2 = 2 at the bottom of out[1]. A row
// size of 256 gives a buffer width of 4. When either image is absent, out is left untouched and
// the result is false.
bool sef_image_texture_word(s32 mapper, const SefImagePair &pair, u32 out[2]) {
  const EffectImageItem *t = svGetImageListItem(mapper, pair.texture);
  const EffectImageItem *c = svGetImageListItem(mapper, pair.palette);
  if (!t || !c) return false;
  const u32 format = t->depth == 8 ? TEX0_FORMAT_8BIT : TEX0_FORMAT_4BIT;
  out[0] = (u32(t->block) & 0x3FFF) | u32(t->rowSize / 64) << 14 | format << 20 | u32(t->widthExp) << 26 |
           u32(t->heightExp) << 30;
  out[1] = u32(t->heightExp) >> 2 | u32(c->block) << 5 | TEX0_HIGH_BITS;
  return true;
}

// Accepts only the exact start of a table element; a pointer into the middle of a slot is refused.
bool sef_is_resource_slot(const void *p) {
  const auto *b = reinterpret_cast<const u8 *>(sefResourceTable);
  const auto *q = static_cast<const u8 *>(p);
  return q >= b && q < b + sizeof sefResourceTable && (q - b) % sizeof(ParticleResourceSlot) == 0;
}

extern "C" {

void *sefCreateKindResourceSlot(s32 key, const void *record, s32 kind, const f32 *position, const f32 *rotation,
                                const f32 *scale, s32 index) {
  // These two keys override the caller's kind, and must do so before the layout is looked up,
  // since emitter count and delay step come from it.
  if (key == KEY_GLOW) kind = KIND_GLOW;
  else if (key == KEY_RINGS) kind = KIND_RINGS;
  SefKindLayout layout;
  if (!sef_kind_layout(kind, &layout)) {
    pc_log("effect: %s names particle kind %d, none made", srsGetEffectStem(key), (int)kind);
    return nullptr;
  }
  if (!record) {
    pc_log("effect: %s has no particle image record, none made", srsGetEffectStem(key));
    return nullptr;
  }
  const ImageEntries *e = nullptr;
  // The rows cover kinds 0-24 without a gap, so e is set for every kind that passed the layout
  // check.
  for (const ImageEntries &row : kImageEntries)
    if (kind >= row.first && kind <= row.last) e = &row;
  SefImagePair pairs[SEF_SLOT_EMITTERS] = {};
  const u8 *b = static_cast<const u8 *>(record);
  for (s32 i = 0; i < layout.emitters; ++i) {
    // Entries are 12 bytes long after a 4-byte head: entry 3 starts at byte 40, with its texture
    // index there and its palette index at byte 42.
    const u8 *at = b + 4 + 12 * e->entries[i];
    std::memcpy(&pairs[i].texture, at, 2);
    std::memcpy(&pairs[i].palette, at + 2, 2);
  }
  return sefCreateResourceSlot(key, pairs, kind, position, rotation, scale, layout.emitters, index, layout.delayStep);
}

// A negative index takes the first free slot; any other index demands exactly that slot and fails
// if it is taken or out of range. The rotation argument is not used: the slot starts unrotated.
// Returns null on failure, with nothing left allocated.
void *sefCreateResourceSlot(s32 key, const SefImagePair *pairs, s32 kind, const f32 *position, const f32 *,
                            const f32 *scale, s32 count, s32 index, f32 delayStep) {
  const char *stem = srsGetEffectStem(key);
  // Must precede the ring size lookup, which indexes a table by kind.
  if (kind < 0 || kind >= SEF_PARTICLE_KINDS || count < 1 || count > SEF_SLOT_EMITTERS || !pairs) {
    pc_log("effect: %s asks kind %d with %d emitters, none made", stem, (int)kind, (int)count);
    return nullptr;
  }
  const s32 ring = sefRingSizes[kind];
  // One block of 16-bit handles serves all emitters: 3 emitters with rings of 10 take 60 bytes,
  // and emitter 2 starts at cell 20.
  auto *cells = static_cast<u16 *>(smAllocSmall(count * ring * 2));
  if (!cells) {
    pc_log("effect: no small-heap room for the rings of %s", stem);
    return nullptr;
  }
  // Noted before the key is replaced, because the larger scale below depends on the key that was
  // asked for.
  const bool special = key == KEY_GLOW || key == KEY_RINGS;
  if (key == KEY_GLOW) key = KEY_GLOW_MADE;
  else if (key == KEY_RINGS) key = KEY_RINGS_MADE;
  ParticleResourceSlot *r = nullptr;
  if (index < 0) {
    for (ParticleResourceSlot &t : sefResourceTable)
      if (!t.inUse) {
        r = &t;
        break;
      }
  } else if (index < SEF_RESOURCE_SLOTS && !sefResourceTable[index].inUse) {
    r = &sefResourceTable[index];
  }
  if (!r) {
    smFree(cells);
    pc_log("effect: no free resource slot for %s (asked %d)", stem, (int)index);
    return nullptr;
  }
  // A zero cell means no particle, so the rings must be cleared before the first update reads them
  // as handles.
  std::memset(cells, 0, count * ring * 2);
  std::memset(r, 0, sizeof *r);
  r->inUse = r;  // nonzero while used; never read through
  r->key = key;
  r->ringSize = ring;
  r->cells = cells;
  r->kind = s16(kind);
  r->mapperIndex = s16(sefSearchMapperIndex(KEY_RESIDENT_PACK));
  r->kindWord = 1;
  r->emitterCount = count;
  r->visible = 1;
  r->liveTotal = 0;
  static const f32 kOnes[4] = {1, 1, 1, 1}, kPoint[4] = {0, 0, 0, 1};
  copy4(r->tint, kOnes);
  copy4(r->rotation, kPoint);
  copy4(r->position, position ? position : kPoint);
  copy4(r->scale, scale ? scale : kOnes);
  if (special)
    for (s32 i = 0; i < 3; ++i) r->scale[i] *= SPECIAL_SCALE;
  for (s32 i = 0; i < count; ++i) {
    ParticleEmitter &m = r->emitters[i];
    m.lastSpawnFrame = -1;
    // Staggers the emitters: a step of 5 gives delays 0, 5 and 10. A delay of 5 skips five runs,
    // and the emitter first acts in the sixth.
    m.delay = f32(i) * delayStep;
    m.ring = cells + i * ring;
    texture_word(m, r->mapperIndex, pairs[i]);
  }
  // The position and scale copied above do not enter the matrix here; sefSetSlotTransform composes
  // them.
  r->matrix = zglIdentityMatrix;
  if (kind <= 4 || kind == KIND_GLOW || kind == KIND_RINGS) r->flags |= SEF_SLOT_FLAG_PERSISTENT;
  r->flags |= SEF_SLOT_FLAG_CREATED;
  if (debug_on()) {
    s.debugLines += 1 + count;
    pc_log("effect: slot %d takes %s, particle kind %d, %d emitters", (int)index_of(*r), srsGetEffectStem(key),
           (int)kind, (int)count);
    for (s32 i = 0; i < count; ++i) {
      const ParticleEmitter &m = r->emitters[i];
      pc_log("effect: slot %d emitter %d: ring of %d, delay %d, texture %08x%08x", (int)index_of(*r), (int)i,
             (int)ring, (int)m.delay, (unsigned)m.texture[1], (unsigned)m.texture[0]);
    }
  }
  return r;
}

// Runs all slots, or just one when only is given, in which case sefActiveCount covers that slot
// alone. Clearing sefPoolFull lets the pool be searched again in each run. Battle mode leaves the
// count at 0 and touches no slot.
void sefRunEmitters(void *only) {
  sefActiveCount = 0;
  sefPoolFull = 0;
  if (_sefBattleMode) return;
  for (ParticleResourceSlot &r : sefResourceTable) {
    if (!in_use(r) || (only && only != &r) || (r.flags & SEF_SLOT_FLAG_DISABLED)) continue;
    // A slot at height 2 gets a floor of -2; at height 0 or below the floor is 0.
    sefFloorHeight = r.position[1] > 0 ? -r.position[1] : 0;
    const SefParticleHandler spawn = sef_spawn_handler(r.kind), update = sef_update_handler(r.kind);
    const s32 count = r.emitterCount >= 0 && r.emitterCount <= SEF_SLOT_EMITTERS ? r.emitterCount : 0;
    s32 live = 0;
    for (s32 e = 0; e < count && spawn && update; ++e) {
      ParticleEmitter &m = r.emitters[e];
      // A waiting emitter adds nothing to live. Emitter 0 is created with delay 0, so it can spawn
      // in the first run and keep the slot from being released as empty.
      if (m.delay > 0) {
        m.delay -= 1;
        continue;
      }
      // Stopping only ends spawning; particles already in the rings are still updated until they
      // expire. Spawning comes first, so new particles are updated in the same run.
      if (!(r.flags & SEF_SLOT_FLAG_STOPPED)) spawn(&r, e);
      update(&r, e);
      live += m.activeCount;
    }
    if (live != r.liveTotal && debug_on()) {
      ++s.debugLines;
      pc_log("effect: slot %d: %d live", (int)index_of(r), (int)live);
    }
    r.liveTotal = u16(live);
    sefActiveCount += live;
    // An empty slot survives if it is persistent or stopped, so a stopped one can spawn again once
    // its flag is cleared.
    if (live != 0 || (r.flags & (SEF_SLOT_FLAG_STOPPED | SEF_SLOT_FLAG_PERSISTENT))) continue;
    // Must come before the release, which wipes the key read here.
    if (effect_key_fields(r.key).prefix == 1) uwamonoReleaseOwnedRecords(&r);
    release(r);
  }
}

// The order matters: the handles are read from the cells, so they go back to the pool before the
// block is freed, and the block's address is lost once the slot is zeroed. A second call finds no
// cells and does nothing.
void sefReleaseCellSlot(void *p) {
  ParticleResourceSlot *r = slot_of(p);
  if (!r || !r->cells) return;
  sefFreeSlotCells(r);
  smFree(r->cells);
  std::memset(r, 0, sizeof *r);
  r->kindWord = 1;
}

// Frees the particles but keeps the block, so the slot can go on being used. The range check keeps
// a stray value from indexing outside the pool records.
void sefFreeSlotCells(ParticleResourceSlot *r) {
  if (!r || !r->cells) return;
  const s32 n = r->emitterCount * r->ringSize;
  for (s32 i = 0; i < n; ++i) {
    u16 &cell = r->cells[i];
    if (cell > 0 && cell <= SEF_POOL_PARTICLES) sef_particle(cell).life = 0;
    cell = 0;
  }
}

// A negative key releases every slot in use. The active count is zeroed whatever the key, and the
// next sefRunEmitters counts again.
void sefReleaseByKey(s32 key) {
  for (ParticleResourceSlot &r : sefResourceTable)
    if (in_use(r) && (key < 0 || r.key == key)) sefReleaseCellSlot(&r);
  sefActiveCount = 0;
}

// Slots are released first, while they still hold their block addresses; clearing the table before
// that would leak the blocks.
void sefResetAll(void) {
  sefReleaseByKey(-1);
  sefResetBuffers();
  sefResetResourceTable();
}

void sefResetResourceTable(void) {
  sefActiveCount = 0;
  std::memset(sefResourceTable, 0, sizeof sefResourceTable);
}

// Empties the slot without releasing it. All delays become 0, so the emitters then start together
// rather than in the stagger given at creation.
void sefResetSlotRecords(void *p, s32 disable) {
  ParticleResourceSlot *r = slot_of(p);
  if (!r || !r->cells) return;
  sefFreeSlotCells(r);
  for (ParticleEmitter &m : r->emitters) {
    m.lastSpawnFrame = -1;
    m.time = 0;
    m.delay = 0;
  }
  if (disable) r->flags |= SEF_SLOT_FLAG_DISABLED;
  else r->flags &= ~SEF_SLOT_FLAG_DISABLED;
}

// A negative key addresses every slot in use, here and in sefClearSlotFlags.
void sefSetSlotFlags(s32 key, u32 bits) {
  for (ParticleResourceSlot &r : sefResourceTable)
    if (in_use(r) && (key < 0 || r.key == key)) r.flags |= bits;
}

void sefClearSlotFlags(s32 key, u32 bits) {
  for (ParticleResourceSlot &r : sefResourceTable)
    if (in_use(r) && (key < 0 || r.key == key)) r.flags &= ~bits;
}

void sefObjectSetFlags(void *p, u32 bits) {
  if (ParticleResourceSlot *r = slot_of(p); r && r->cells) r->flags |= bits;
}

void sefObjectClearFlags(void *p, u32 bits) {
  if (ParticleResourceSlot *r = slot_of(p); r && r->cells) r->flags &= ~bits;
}

// A null argument keeps the stored field, but the matrix is rebuilt from this call's arguments
// alone: passing only a position gives a pure translation.
void sefSetSlotTransform(void *p, const f32 *position, const f32 *rotation, const f32 *scale) {
  ParticleResourceSlot *r = slot_of(p);
  if (!r) return;
  if (position) copy4(r->position, position);
  if (rotation) copy4(r->rotation, rotation);
  if (scale) copy4(r->scale, scale);
  ZglMatrix m = zglIdentityMatrix;
  if (rotation) {
    const ZglVector a = {rotation[0], rotation[1], rotation[2], rotation[3]};
    MMathRotateMatrixXYZ(&m, &m, &a);
  }
  if (scale) {
    const ZglVector v = {scale[0], scale[1], scale[2], scale[3]};
    MMathScaleMatrix(&m, &m, &v);
  }
  if (position) {
    // Written straight into the last row after rotation and scale, so neither of them affects the
    // translation.
    m.m[3][0] = position[0];
    m.m[3][1] = position[1];
    m.m[3][2] = position[2];
  }
  m.m[3][3] = 1;
  r->matrix = m;
}

// The index is not checked; it must lie within 0 to SEF_RESOURCE_SLOTS - 1.
ParticleResourceSlot *sefGetResourceSlot(s32 index) { return &sefResourceTable[index]; }

s32 sefGetActiveCount(void) { return sefActiveCount; }

// Appends to a list that already holds n rows and returns the new count. The list needs room for
// 64 rows: starting at 62 with three persistent slots, two are stored and 64 is returned.
s32 sefCollectPersistentSlots(SefSavedEffect *list, s32 n) {
  constexpr s32 kRows = 64;
  for (ParticleResourceSlot &r : sefResourceTable) {
    if (n < 0 || n >= kRows) break;
    if (!in_use(r) || !(r.flags & SEF_SLOT_FLAG_PERSISTENT)) continue;
    sef_saved_row(list[n++], r, u16(r.kindWord), u16(index_of(r)));
  }
  return n;
}

void sefNoOp(void) {}

}  // extern "C"
