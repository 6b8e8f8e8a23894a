// The effects' screen specials: full-screen filters an effect switches on
// from its special table, keyed over frames and handed each frame to the
// screen filter slots of the field's defocus system.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "platform/console/types.h"

struct sSdvSeq;

constexpr int SDV_SPECIAL_SLOTS = 7, SDV_FILTER_SLOTS = 8;
constexpr u16 SDV_SPECIAL_HOLD = 1024;  // a key frame that holds the special

// One key of a special table, and a slot's current values.
struct SdvSpecialKey {
  u16 frame;
  u16 value;
  u8 r, g, b, a;  // a = 0: off this frame
  s16 x, y;
  u16 f, g2, h;
  s16 j;  // -1 read as 0
};
static_assert(sizeof(SdvSpecialKey) == 20);
static_assert(offsetof(SdvSpecialKey, x) == 8);
static_assert(offsetof(SdvSpecialKey, j) == 18);

struct alignas(16) sSdvSpecial {
  ZglMatrix matrix;  // the scheduler's matrix when the slot started
  SdvSpecialKey now;
  const u16 *keys;  // the special table; null: the slot is free
  s32 frameCount;
  s32 key;
};

extern "C" {
// One flag per screen filter slot 0-7: taken by an effect this frame.
extern s16 _sdvSpecialBuf[SDV_FILTER_SLOTS];

void sdvInitSpecialWork(void);
// Kind 0 takes filter slot 0, kind 1 the first free of 1-7; the slot or -1.
s32 sdvAllocSpecialWork(s32 kind);
// Clears and frees every taken filter slot.
void sdvClearSpecialWork(void);
// Starts the specials of fired rows and steps their keys.
void sdvExecSpecial(sSdvSeq *special);
// Hands the current values to the screen filter slots.
void sdvDrawSpecial(sSdvSeq *special);
}

// The special slots of scheduler `index` (7), cleared when it is created.
sSdvSpecial *sdv_special_slots(s32 index);
void sdv_special_reset(s32 index);
