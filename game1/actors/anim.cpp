#include "game1/actors/anim.h"

#include "game1/actors/actors_internal.h"
#include "game1/actors/fcurve.h"
#include "platform/console/log.h"

namespace {

enum class Kind { none, pack, set };

constexpr u32 MARK_SHIFT = 24;
constexpr u32 MARK_RELOCATED = 0x01u << MARK_SHIFT;

Kind kind_of(const void *p) {
  if (!p || !act_in_ram(p, 16)) return Kind::none;
  u32 magic = *(const u32 *)p & 0xFFFFFFu;
  if (magic == FPK_MAGIC) return Kind::pack;
  if (magic == FCV_MAGIC) return Kind::set;
  return Kind::none;
}

// Entries, when the head and both tables lie in main memory.
u32 entry_count(const FpkPack *pack) {
  if (pack->count <= 0) return 0;
  if (!act_in_ram_u64((uintptr_t)pack, 16 + 8ull * (u32)pack->count)) {
    pc_log("anim: pack at 0x%08x: %d entries run past main memory", (u32)(uintptr_t)pack, pack->count);
    return 0;
  }
  return (u32)pack->count;
}

// Once per pack: offsets become addresses (32-bit sums, as the console
// forms them). An entry that would lie outside main memory becomes an empty
// slot. `base_above_1` is the rule of the size query, which counts from the
// data base for every version above 1. Returns the entry count.
u32 relocate(FpkPack *pack, bool base_above_1) {
  u32 n = entry_count(pack);
  if (pack->magic & 0xFF000000u) return n;
  bool from_base = base_above_1 ? pack->version > 1 : pack->version == 2;
  u32 base = (u32)(uintptr_t)pack + (from_base ? pack->data_base : 0u);
  for (u32 i = 0; i < n; ++i) {
    if (!pack->slots[i]) continue;
    u32 addr = base + pack->slots[i];
    if (!act_in_ram((const void *)(uintptr_t)addr, sizeof(FcvSet))) {
      pc_log("anim: pack at 0x%08x: entry %u lies outside main memory; left empty", (u32)(uintptr_t)pack, i);
      pack->slots[i] = 0;
      continue;
    }
    pack->slots[i] = addr;
  }
  pack->magic = (pack->magic & 0xFFFFFFu) | MARK_RELOCATED;
  return n;
}

const void *slot_entry(const FpkPack *pack, u32 index) {
  const void *e = (const void *)(uintptr_t)pack->slots[index];
  // A pack stored with its mark already set holds unchecked addresses.
  return e && act_in_ram(e, sizeof(FcvSet)) ? e : nullptr;
}

// Start, end, step, loop range and user data from entry e; then the time
// and, when asked, the blend window.
void set_range(sAnim *a, const void *e, bool blend) {
  const FcvSet *set = (const FcvSet *)e;
  a->start = (f32)set->start * ACT_FRAME;
  a->end = (f32)set->end * ACT_FRAME;
  if (set->version > 1) {
    sCurveReader r = {};
    r.anim_id = (u16)a->anim_id;
    FCV2_readAttribute(&r, (const u8 *)e + sizeof(FcvSet));
    if (r.play_range) {
      const u8 *d = (const u8 *)r.play_range + 4;
      a->start = (f32)act_load<u16>(d + 2) * ACT_FRAME;
      a->end = (f32)act_load<u16>(d + 4) * ACT_FRAME;
      a->step = (f32)(s8)d[1] / 32.0f * ACT_FRAME;
    }
    if (r.loop_range) {
      const u8 *d = (const u8 *)r.loop_range + 4;
      a->loop_start = (f32)act_load<u16>(d + 2) * ACT_FRAME;
      a->loop_end = (f32)act_load<u16>(d + 4) * ACT_FRAME;
    } else {
      a->loop_start = a->start;
      a->loop_end = a->end;
    }
    a->user = r.user;
  }
  if (a->step == 0.0f) a->step = ACT_FRAME;
  blend = blend && (a->flags & ANM_BLEND_IN);
  if (a->step >= 0.0f) {
    a->time = a->start;
    if (blend) a->blend_end = a->start + a->blend_time;
  } else {
    // Backwards the window closes blend time before the end, mirroring the
    // forward case.
    a->time = a->end;
    if (blend) a->blend_end = a->end - a->blend_time;
  }
  if (blend) a->flags |= ANM_BLENDING;
}

// The end and wrap handling of one tick; `advance` lets a pack run move on.
u32 end_tick(sAnim *a, bool advance) {
  const bool forward = a->step >= 0.0f;
  if (a->flags & ANM_BLENDING) {
    if (forward ? a->time > a->blend_end : a->time < a->blend_end) a->flags &= ~ANM_BLENDING;
    return a->flags;
  }
  if (forward ? !(a->time > a->end) : !(a->time < a->start)) return a->flags;
  if (a->flags & ANM_LOOP) {
    a->flags |= ANM_WRAPPED | ANM_END;
    a->time = forward ? a->start : a->end;
    if (a->flags & ANM_LOOP_RANGE) {
      a->start = a->loop_start;
      a->end = a->loop_end;
      a->time = forward ? a->loop_start : a->loop_end;
    }
  } else {
    a->time = forward ? a->end : a->start;
    a->flags |= ANM_END;
  }
  if (advance && (a->flags & ANM_RUN_PACK)) {
    u32 next = (a->motion & 0xFFu) + 1;
    if ((int)next >= PACK_getSize(a->pack)) next = 0;
    a->motion = (u16)((a->motion & 0x700u) | next);
    ANM_reset(a, a->pack);
  }
  return a->flags;
}

}  // namespace

extern "C" {

const void *PACK_getEntry(void *p, int index) {
  switch (kind_of(p)) {
    case Kind::set:
      return p;
    case Kind::pack: {
      FpkPack *pack = (FpkPack *)p;
      u32 n = relocate(pack, false);
      if (index < 0 || (u32)index >= n) return nullptr;
      return slot_entry(pack, (u32)index);
    }
    default:
      return nullptr;
  }
}

u32 PACK_getAttr(void *p, int index) {
  if (kind_of(p) != Kind::pack) return 0;
  FpkPack *pack = (FpkPack *)p;
  u32 n = relocate(pack, false);
  if (index < 0 || (u32)index >= n) return 0;
  return pack->slots[n + (u32)index];
}

int PACK_getSize(void *p) {
  switch (kind_of(p)) {
    case Kind::set:
      return 1;
    case Kind::pack: {
      return (int)relocate((FpkPack *)p, true);
    }
    default:
      return 0;
  }
}

void *PACK_unlink(void *p, u32 base) {
  Kind k = kind_of(p);
  if (k == Kind::set) return p;
  if (k != Kind::pack) return nullptr;
  FpkPack *pack = (FpkPack *)p;
  if (!(pack->magic & 0xFF000000u)) return nullptr;
  // Version 2 counted from the data base; undo exactly what relocation added.
  u32 sub = pack->version == 2 ? (u32)(uintptr_t)pack + pack->data_base : base;
  u32 n = entry_count(pack);
  for (u32 i = 0; i < n; ++i)
    if (pack->slots[i]) pack->slots[i] -= sub;
  pack->magic &= 0xFFFFFFu;
  return nullptr;
}

const void *ANM_getEntry(sAnim *anim, void *p) {
  Kind k = kind_of(p);
  if (k == Kind::set) {
    anim->anim_id = 0;
    return p;
  }
  if (k != Kind::pack) return nullptr;
  int index = anim->motion & 0xFF;
  if (index >= PACK_getSize(p)) return nullptr;
  anim->anim_id = (s16)(PACK_getAttr(p, index) & 0xFFFFu);
  return PACK_getEntry(p, index);
}

const void *ANM_reset(sAnim *anim, void *pack) {
  anim->pack = pack;
  anim->flags &= ~ANM_END;
  anim->entry = ANM_getEntry(anim, pack);
  if (anim->entry) set_range(anim, anim->entry, true);
  return anim->entry;
}

const void *ANM_resetPack(sAnim *anim) { return ANM_reset(anim, anim->pack); }

const void *ANM_resetTimeInterp(sAnim *anim) {
  anim->flags &= ~(ANM_WRAPPED | ANM_END);
  if (anim->entry) set_range(anim, anim->entry, true);
  return anim->entry;
}

const void *ANM_resetTime(sAnim *anim) {
  anim->flags &= ~(ANM_WRAPPED | ANM_END);
  if (anim->entry) set_range(anim, anim->entry, false);
  return anim->entry;
}

const void *ANM_resetDefault(sAnim *anim, void *pack) {
  const void *e = PACK_getEntry(pack, anim->motion);
  anim->flags &= ~ANM_END;
  if (e) {
    const FcvSet *set = (const FcvSet *)e;
    anim->step = ACT_FRAME;
    anim->start = (f32)set->start * ACT_FRAME;
    anim->end = (f32)set->end * ACT_FRAME;
    anim->time = anim->start;
  }
  return e;
}

u32 ANM_update(sAnim *anim) {
  if (!(anim->flags & ANM_PAUSED)) anim->time += anim->step;
  return end_tick(anim, true);
}

u32 ANM_updateTime(sAnim *anim, f32 dt) {
  anim->time += dt;
  return end_tick(anim, false);
}

}  // extern "C"
