// Animation packs ("FPK": one curve set per motion of a character) and the
// playback clock of one motion, sAnim.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 FPK_MAGIC = 0x4B5046u;  // "FPK" in the low 24 bits; the high byte is the relocation mark

// Pack head; n entry slots and then n attribute words follow.
struct FpkPack {
  u32 magic;  // high byte 0x01 once the slots hold addresses
  u16 version;
  u16 unused0;
  s32 count;
  u16 unused1;
  u16 data_base;  // version 2: slot offsets count from here
  u32 slots[];
};
static_assert(sizeof(FpkPack) == 16);
static_assert(offsetof(FpkPack, version) == 4);
static_assert(offsetof(FpkPack, count) == 8);
static_assert(offsetof(FpkPack, data_base) == 14);

// Clock flags.
constexpr u32 ANM_BLEND_IN = 0x1;
constexpr u32 ANM_BLENDING = 0x2;
constexpr u32 ANM_LOOP = 0x8;
constexpr u32 ANM_WRAPPED = 0x10;
constexpr u32 ANM_END = 0x1000;
constexpr u32 ANM_RUN_PACK = 0x20000;
constexpr u32 ANM_LOOP_RANGE = 0x40000;
constexpr u32 ANM_PAUSED = 0x80000;

struct sAnim {
  u32 flags;
  f32 time;
  f32 step;  // seconds per update; negative plays backwards
  f32 start;
  f32 end;
  u16 motion;  // bits 0-7 entry, 8-10 the owner's pack slot
  u16 queued;  // owner's words from here to the animation id
  s16 curve_mask;
  u16 toggle;
  s16 anim_id;
  u16 queued_flags;
  f32 blend_time;
  f32 blend_end;
  const void *entry;
  const void *user;
  void *pack;
  f32 loop_start;
  f32 loop_end;
};
static_assert(sizeof(sAnim) == 60);
static_assert(offsetof(sAnim, motion) == 20);
static_assert(offsetof(sAnim, anim_id) == 28);
static_assert(offsetof(sAnim, blend_time) == 32);
static_assert(offsetof(sAnim, entry) == 40);
static_assert(offsetof(sAnim, loop_start) == 52);

extern "C" {
const void *PACK_getEntry(void *pack, int index);
u32 PACK_getAttr(void *pack, int index);
int PACK_getSize(void *pack);
void *PACK_unlink(void *pack, u32 base);

const void *ANM_getEntry(sAnim *anim, void *pack);
const void *ANM_reset(sAnim *anim, void *pack);
const void *ANM_resetPack(sAnim *anim);
const void *ANM_resetTimeInterp(sAnim *anim);
const void *ANM_resetTime(sAnim *anim);
const void *ANM_resetDefault(sAnim *anim, void *pack);
u32 ANM_update(sAnim *anim);
u32 ANM_updateTime(sAnim *anim, f32 dt);
}
