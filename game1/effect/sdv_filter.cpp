// The screen specials. A scheduler's special cursor fires rows that start
// slots on special tables; every frame each slot's keys are interpolated
// and, after the filter slots were all freed, handed to the slots again, so
// a special lasts exactly as long as its effect draws it. Keys are read only
// inside the effect's file: a key past it ends its special.
#include "game1/effect/sdv_filter.h"

#include <cstring>

#include "game1/engine/mmath.h"
#include "game1/effect/effect_internal.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sdv.h"
#include "game1/effect/sef_point.h"
#include "game1/effect/sef_script.h"
#include "game1/engine/camera.h"
#include "game1/engine/studio.h"
#include "game1/effect/defocus.h"

extern "C" {
// Turns fired table rows into screen filter settings. sdvExecSpecial moves the cursor, starts a
// fired row's key table in a free slot of the owning scheduler, then steps the slots, where
// step_slot leaves the blended key in `now`. sdvDrawSpecial reads `now` and hands its words to
// GameDefocusSet. The slots in ss are held per scheduler, but the flags in _sdvSpecialBuf are
// shared by all of them, so sdvClearSpecialWork has to run before each new round of drawing or the
// filter slots run out.
s16 _sdvSpecialBuf[SDV_FILTER_SLOTS];
}

namespace {

// Ten words are the 20 bytes of SdvSpecialKey, so the two sizes must change together. Key 3 starts
// at word 2 + 30 = 32, byte 64 of the table.
constexpr u32 HEAD_WORDS = 2, KEY_WORDS = 10;  // type and position code; a key
constexpr u16 LAST_FRAME = 1023;
// The centre and the origin agree: 1792 + 256 and 1824 + 224 are both 2048, so a projected point
// at 2048, 2048 lands on the same pixel as a fixed point with x = y = 0.
constexpr s32 SCREEN_POINT = 3, SCREEN_CX = 256, SCREEN_CY = 224, GS_X0 = 1792, GS_Y0 = 1824;
constexpr s32 DEPTH_MOST = 0xF000, NO_VALUE = 0xFFFFF8;
constexpr f32 J_SCALE = 0.01f;
constexpr u32 CLIPPED = 0x8000;

struct SpecialState {
  sSdvSpecial slot[SEF_SCHEDULERS][SDV_SPECIAL_SLOTS];
};
SpecialState ss;

// The cursor is a member of its scheduler, so its address less the member's offset is the
// scheduler. Passing a cursor that is not some scheduler's `special` member gives a wrong address.
EffectScheduler *owner_of(sSdvSeq *special) {
  if (!special) return nullptr;
  return sef_scheduler_at((uintptr_t)special - offsetof(EffectScheduler, special));
}

// Key k of a special table, when it lies whole in the effect's file.
bool key_at(const u16 *table, s32 k, SdvSpecialKey *out) {
  // A negative k would turn into a huge offset in the unsigned product below.
  if (k < 0) return false;
  const u8 *p = (const u8 *)(table + HEAD_WORDS + KEY_WORDS * (u32)k);
  if (sef_file_room(table, p) < sizeof *out) return false;
  memcpy(out, p, sizeof *out);
  return true;
}

// c + ((n - c) x h + 128) >> 8, unchanged when the two are equal.
s32 towards(s32 c, s32 n, s32 h) { return c == n ? c : c + (((n - c) * h + 128) >> 8); }

// h is the way from c to n in 256ths: value 100 towards 200 at h = 64 gives 100 + ((6400 + 128) >>
// 8) = 125.
SdvSpecialKey interpolated(const SdvSpecialKey &c, const SdvSpecialKey &n, s32 h) {
  SdvSpecialKey o;
  o.frame = (u16)towards(c.frame, n.frame, h);
  o.value = (u16)towards(c.value, n.value, h);
  o.r = (u8)towards(c.r, n.r, h);
  o.g = (u8)towards(c.g, n.g, h);
  o.b = (u8)towards(c.b, n.b, h);
  o.a = (u8)towards(c.a, n.a, h);
  o.x = (s16)towards(c.x, n.x, h);
  o.y = (s16)towards(c.y, n.y, h);
  o.f = (u16)towards(c.f, n.f, h);
  o.g2 = (u16)towards(c.g2, n.g2, h);
  o.h = (u16)towards(c.h, n.h, h);
  o.j = (s16)towards(c.j, n.j, h);
  return o;
}

// s.key is the key being left and s.key + 1 the one ahead. With keys at frames 0 and 10 and then
// an end, ten steps blend, the eleventh shows the second key as it is, and the twelfth frees the
// slot.
void step_slot(sSdvSpecial &s) {
  SdvSpecialKey c, n;
  if (!key_at(s.keys, s.key, &c)) {
    s.keys = nullptr;
    return;
  }
  const bool next = key_at(s.keys, s.key + 1, &n);
  // Frame 1025 lies above the hold frame, so the last key of the file is still shown until its own
  // frame has passed.
  if (!next) n = {(u16)(SDV_SPECIAL_HOLD + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // past the file: an end
  if (c.frame != SDV_SPECIAL_HOLD) {
    // The strict comparison lets the last key be shown on its own frame before the slot is freed.
    if (c.frame < s.frameCount && n.frame > SDV_SPECIAL_HOLD) {
      s.keys = nullptr;
      return;
    }
    if (n.frame > LAST_FRAME) {
      s.now = c;
    } else if (n.frame != c.frame) {
      // The frames differ here, so the division is sound; equal frames leave `now` as it was.
      // Between keys 10 and 20 at frame 13, h is 3 * 256 / 10 = 76.
      const s32 h = (s.frameCount - (s32)c.frame) * 256 / ((s32)n.frame - (s32)c.frame);
      s.now = interpolated(c, n, h);
    }
  }
  // The count stops at 1024, the hold frame. A hold key is therefore reached at the last
  // increment, and from then on neither `now` nor the key changes.
  if (s.frameCount <= LAST_FRAME) {
    ++s.frameCount;
    if (s.frameCount == n.frame) ++s.key;
  }
}

// A fired row starts at most one slot, in the first free place, so no slot at or past the cursor's
// row can be taken. This holds only while the slots are reset whenever the cursor goes back to row
// 0.
s32 slots_in_use(const sSdvSeq *special) { return special->row < SDV_SPECIAL_SLOTS ? special->row : SDV_SPECIAL_SLOTS; }

// Red is the lowest byte: r 0x10, g 0x20, b 0x30, a 0x80 pack to 0x80302010.
u32 packed(const SdvSpecialKey &k) { return (u32)k.r | (u32)k.g << 8 | (u32)k.b << 16 | (u32)k.a << 24; }

// A slot of -1 means all filter slots are taken, and the special is left out for this frame. Words
// a caller does not list are zero.
void set(s32 slot, s32 type, const s32 (&p)[DEFOCUS_WORDS]) {
  if (slot >= 0) GameDefocusSet(slot, type, p);
}

// Slot 0 under the specials that need the frame copied first.
void under(void) {
  // The first caller since the last clear takes slot 0; later ones get -1 and share the setting
  // already made.
  if (sdvAllocSpecialWork(0) != 0) return;
  const s32 p[DEFOCUS_WORDS] = {0, 1};
  GameDefocusSet(0, 2, p);
}

// The screen point of a type-7 special; false when it is clipped.
bool screen_point(const EffectScheduler &s, const sSdvSpecial &slot, s32 code, s32 *sx, s32 *sy, s32 *depth) {
  const SdvSpecialKey &k = slot.now;
  // With this code x and y count from the screen centre: x = -56, y = 24 is the point 200, 248. No
  // camera is needed and the depth is not capped.
  if (code == SCREEN_POINT) {
    *sx = k.x + SCREEN_CX;
    *sy = k.y + SCREEN_CY;
    *depth = (s32)k.value << 16;
    return true;
  }
  const sCamera *camera = zglStudioGetActiveCamera();
  if (!camera) return false;
  // x and y are whole units but j is in hundredths, so j = 250 is 2.5.
  const ZglVector offset = {(f32)k.x, (f32)k.y, (f32)(k.j == -1 ? 0 : k.j) * J_SCALE, 1.0f};
  ZglVector p;
  sefGetPosition(&p, &offset, (s16)code);
  // The point goes through the product of the scheduler's present matrix and the one saved when
  // the slot started, so it moves on with the scheduler.
  if (s.flags & SEF_F_FOLLOW) {
    ZglMatrix m;
    MMathMulMatrix(&m, &s.world, &slot.matrix);
    MMathApplyMatrix(&p, &m, &p);
  }
  MIVector out;
  if (MMathRotTransPersClip(&out, camera, &camera->world_to_clip, &p) & CLIPPED) return false;
  *sx = (out.x >> 4) - GS_X0;
  *sy = (out.y >> 4) - GS_Y0;
  // The sum is made in 64 bits so that it cannot overflow before the cap: 60000 + 5000 becomes
  // 61440.
  const s64 d = (s64)out.z + k.value;
  *depth = d > DEPTH_MOST ? DEPTH_MOST : (s32)d;
  return true;
}

void draw_slot(const EffectScheduler &s, const sSdvSpecial &slot) {
  const u16 type = sef_word(slot.keys, 0), code = sef_word(slot.keys, 1);
  const SdvSpecialKey &k = slot.now;
  const s32 C = (s32)packed(k);
  // Type 9 passes no key values, so its alpha does not switch it off.
  if (type != 9 && k.a == 0) return;
  switch (type) {
    case 1: {
      const s32 p[DEFOCUS_WORDS] = {0, k.h, k.value, C, k.x, k.y, k.f, k.g2};
      return set(sdvAllocSpecialWork(1), 1, p);
    }
    case 3: {
      const s32 none[DEFOCUS_WORDS] = {};
      GameDefocusSet(0, 2, none);
      const s32 p[DEFOCUS_WORDS] = {k.h, C, k.x, k.y, k.f, k.g2};
      return set(sdvAllocSpecialWork(1), 3, p);
    }
    case 4: {
      const s32 p[DEFOCUS_WORDS] = {1, 1, k.value, C};
      return set(sdvAllocSpecialWork(1), 1, p);
    }
    case 5: {
      // The result is the smallest number of the form 2^n - 1 that is not below h: 20 gives 31 and
      // 511 stays 511. An h above 511 leaves 1.
      s32 steps = 1;
      if (k.h <= 511)
        while (steps < k.h) steps = steps * 2 + 1;
      const s32 p[DEFOCUS_WORDS] = {k.value, C, k.x, k.y, k.f, k.g2, steps, steps};
      return set(sdvAllocSpecialWork(1), 5, p);
    }
    case 6: {
      under();
      const s32 p[DEFOCUS_WORDS] = {k.value ? k.value : NO_VALUE, C, k.x, k.y, k.f, k.g2};
      return set(sdvAllocSpecialWork(1), 6, p);
    }
    case 7: {
      s32 sx = 0, sy = 0, depth = 0;
      // This comes before any filter slot is taken, so a clipped point uses up none.
      if (!screen_point(s, slot, code, &sx, &sy, &depth)) return;
      under();
      const s32 p[DEFOCUS_WORDS] = {depth, C, sx, sy, k.f, k.g2, k.h};
      return set(sdvAllocSpecialWork(1), 7, p);
    }
    case 9: {
      const s32 p[DEFOCUS_WORDS] = {};
      return set(sdvAllocSpecialWork(1), 9, p);
    }
    // Other types draw nothing, though their slots are stepped and end as usual.
    default:
      return;
  }
}

}  // namespace

extern "C" {

void sdvInitSpecialWork(void) { memset(_sdvSpecialBuf, 0, sizeof _sdvSpecialBuf); }

s32 sdvAllocSpecialWork(s32 kind) {
  if (kind == 0) {
    if (_sdvSpecialBuf[0]) return -1;
    _sdvSpecialBuf[0] = 1;
    return 0;
  }
  for (s32 i = 1; i < SDV_FILTER_SLOTS; ++i)
    if (!_sdvSpecialBuf[i]) {
      _sdvSpecialBuf[i] = 1;
      return i;
    }
  return -1;
}

// Slots whose flag is not set are passed over, so settings made there by other code stay.
void sdvClearSpecialWork(void) {
  for (s32 i = 0; i < SDV_FILTER_SLOTS; ++i) {
    if (!_sdvSpecialBuf[i]) continue;
    GameDefocusSet(i, 0, nullptr);
    _sdvSpecialBuf[i] = 0;
  }
}

// Starting comes before stepping, so a new slot has its first key in `now` by the time it is
// drawn; its zeroed alpha would otherwise hide it for a frame.
void sdvExecSpecial(sSdvSeq *special) {
  EffectScheduler *s = owner_of(special);
  if (!s || !special->table) return;
  sSdvSpecial *slots = ss.slot[s->index];
  const s32 k = sdvExecSeqTbl(special);
  if (k >= 0 && k != SDV_TIME_END && special->table) {
    const void *row = (const s16 *)special->table + (u32)k * (u32)special->stride;
    const u16 *table = (const u16 *)scGetImmAdrImmIdx2(special->script, row, 1);
    // The four bytes of the type and position words must be there, since draw_slot reads them
    // unchecked.
    if (table && sef_file_room(table, table) >= 2 * HEAD_WORDS)
      for (sSdvSpecial &slot : ss.slot[s->index])
        if (!slot.keys) {
          // Zeroing puts the frame count and key back to 0. If all seven slots are busy, the loop
          // ends without a start and the row is lost.
          memset(&slot, 0, sizeof slot);
          slot.keys = table;
          slot.matrix = s->world;
          break;
        }
  }
  for (s32 i = 0; i < slots_in_use(special); ++i)
    if (slots[i].keys) step_slot(slots[i]);
}

// Drawing takes filter slots but does not move the keys, so the timing depends on sdvExecSpecial
// alone.
void sdvDrawSpecial(sSdvSeq *special) {
  const EffectScheduler *s = owner_of(special);
  if (!s) return;
  const sSdvSpecial *slots = ss.slot[s->index];
  for (s32 i = 0; i < slots_in_use(special); ++i)
    if (slots[i].keys) draw_slot(*s, slots[i]);
}

}  // extern "C"

sSdvSpecial *sdv_special_slots(s32 index) { return index >= 0 && index < SEF_SCHEDULERS ? ss.slot[index] : nullptr; }

void sdv_special_reset(s32 index) {
  if (sSdvSpecial *s = sdv_special_slots(index)) memset(s, 0, sizeof(sSdvSpecial) * SDV_SPECIAL_SLOTS);
}
