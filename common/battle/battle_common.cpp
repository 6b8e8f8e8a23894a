// The battle rules both programs share over records they pass in.
#include "common/battle/battle_common.h"

#include <cmath>
#include <cstdio>

#include "common/engine/pad_core.h"
#include "common/math/scalar.h"

namespace {

// Most functions here work only on what the caller passes in: ring indexes, position and velocity
// triples, values being edited. What lasts between calls sits in the single static bc: the mash
// countdown, the virtual pad's mode and word, and the edges battlePadHide keeps for
// battlePadRestore. The countdown is measured in calls of battleExtraSteps, so that function is
// meant to run once per frame.
constexpr s32 MASH_FRAMES = 12;
constexpr s32 MASH_STEPS = 3;
constexpr u16 MASH_BUTTONS = ZGL_PAD_CIRCLE | ZGL_PAD_CROSS;
constexpr int PAD_EDGES = 3;

constexpr s32 VPAD_BITS = 14;
// The index is the script's bit number: bits 0x21 give up and cross.
const u16 kVPadBits[VPAD_BITS] = {ZGL_PAD_UP, ZGL_PAD_DOWN, ZGL_PAD_LEFT,     ZGL_PAD_RIGHT, ZGL_PAD_TRIANGLE,
                                  ZGL_PAD_CROSS, ZGL_PAD_SQUARE, ZGL_PAD_CIRCLE, ZGL_PAD_L1, ZGL_PAD_L2,
                                  ZGL_PAD_R1, ZGL_PAD_R2, ZGL_PAD_START, ZGL_PAD_SELECT};

struct BattleCommonState {
  s32 mashTimer;
  s32 vpadMode;
  u16 vpad;
  u16 savedPad[2 * PAD_EDGES];
};
BattleCommonState bc;

// value + delta, wrapped to the other end past either one.
s32 wrap(s32 value, s32 delta, s32 min, s32 max) {
  // An overshoot lands on the opposite end itself, without carrying the remainder: 9 + 3 in 0..10
  // gives 0, not 1.
  const s32 v = value + delta;
  return v > max ? min : v < min ? max : v;
}

s32 fifo_next(const sFifo *fifo, s32 index) { return index >= fifo->hi ? fifo->lo : index + 1; }

}  // namespace

extern "C" {

void fifoInit(sFifo *fifo, s32 capacity) {
  fifo->lo = 0;
  fifo->hi = capacity - 1;
  fifo->rd = fifo->wr = 0;
  fifo->num = 0;
}

// The index moves before it is returned, so a ring of 4 hands out 1, 2, 3, 0 after fifoInit, and
// fifoPop follows the same order. rd equals wr both when full and when empty; num tells the two
// apart.
s32 fifoPush(sFifo *fifo) {
  if (fifo->num >= fifo->hi - fifo->lo + 1) {
    printf("** fifoPush error\n");
    return -1;
  }
  ++fifo->num;
  fifo->wr = fifo_next(fifo, fifo->wr);
  return fifo->wr;
}

s32 fifoPop(sFifo *fifo) {
  if (fifo->num <= 0) {
    printf("** fifoPop error\n");
    return -1;
  }
  --fifo->num;
  fifo->rd = fifo_next(fifo, fifo->rd);
  return fifo->rd;
}

s32 fifoEdGet(const sFifo *fifo) { return fifo->wr; }
s32 fifoStGet(const sFifo *fifo) { return fifo->rd; }
s32 fifoNumGet(const sFifo *fifo) { return fifo->num; }

s32 rnd(s32 n) {
  const u32 v = zglSRand();
  // A range below 0 draws all the same (the draw advances the generator)
  // but has only 0 to give: no division by zero.
  return n < 0 ? 0 : (s32)(v % ((u32)n + 1));
}

// The cap is tested before the product, so no product passes 32 bits.
s32 scale(s32 value, s32 multiplier, s32 cap) {
  // The cap is not applied on this path: a value already above it passes through.
  if (multiplier < 2 || value <= 0) return value;
  // With a cap of 9999 and a multiplier of 40 the quotient is 249, so 300 gives 9999 and 200 gives
  // 8000.
  return cap / multiplier < value ? cap : value * multiplier;
}

}  // extern "C"

s32 battleStdMove(f32 *pos, f32 *vel, const f32 *acc, const f32 *goal) {
  int arrived = 0;
  for (int i = 0; i < 3; ++i) {
    vel[i] += acc[i];
    pos[i] += vel[i];
    const bool there = pos[i] == goal[i] || (vel[i] > 0 && pos[i] > goal[i]) || (vel[i] < 0 && pos[i] < goal[i]) ||
                       std::fabs(pos[i] - goal[i]) <= 1e-6f;
    if (there) {
      // The velocity is kept, so an axis that arrives early overshoots on the next step and is put
      // back, which holds it there while the others finish.
      pos[i] = goal[i];
      ++arrived;
    }
  }
  return arrived == 3;
}

void battleHatoVec(f32 *pos, f32 *vel, const f32 *goal, s32 frames) {
  for (int i = 0; i < 3; ++i) {
    const f32 distance = goal[i] - pos[i];
    // frames must not be 0; a distance of 10 over 4 frames gives 2.5.
    vel[i] = distance / (f32)frames;
    if (std::fabs(distance) < 0.5f) pos[i] = goal[i];
  }
}

BattleUnitSide battleUnitSide(s32 side) {
  if (side == 0) return {0, 3};
  if (side == 1) return {3, 5};
  return {0, BATTLE_UNIT_PLACES};
}

void battlePadHide(u16 *edges1, u16 *edges2) {
  for (int i = 0; i < 2 * PAD_EDGES; ++i) {
    u16 &w = i < PAD_EDGES ? edges1[i] : edges2[i - PAD_EDGES];
    // A second hide before the restore would save zeros over the real words.
    bc.savedPad[i] = w;
    w = 0;
  }
}

void battlePadRestore(u16 *edges1, u16 *edges2) {
  for (int i = 0; i < 2 * PAD_EDGES; ++i) (i < PAD_EDGES ? edges1[i] : edges2[i - PAD_EDGES]) = bc.savedPad[i];
}

s32 battleExtraSteps(bool battleSpeed, bool fastForward, bool executing, u16 pressed, u16 held) {
  const s32 base = battleSpeed ? 1 : 0;
  if (!fastForward || !executing) {
    bc.mashTimer = 0;
    return base;
  }
  if (pressed & MASH_BUTTONS) {
    // This call and the 11 after it make up the 12-frame window. The 3 steps replace the
    // battle-speed step rather than add to it.
    bc.mashTimer = MASH_FRAMES - 1;
    return MASH_STEPS;
  }
  if (bc.mashTimer > 0) {
    --bc.mashTimer;
    return MASH_STEPS;
  }
  return (held & MASH_BUTTONS) ? MASH_STEPS : base;
}

extern "C" {

void dataVPadModeSet(s32 mode) {
  bc.vpadMode = mode;
  bc.vpad = 0;
}

s32 dataVPadModeGet(void) { return bc.vpadMode; }

void dataVPadSet(u32 bits) {
  u16 v = 0;
  for (s32 i = 0; i < VPAD_BITS; ++i)
    if (bits & (1u << i)) v |= kVPadBits[i];
  bc.vpad = v;
}

}  // extern "C"

u16 battlePadWord(s32 kind, u16 held, u16 pressed, u16 repeat) {
  // One word answers held, pressed and repeat alike, so a set button reads as newly pressed until
  // the word changes.
  if (bc.vpadMode) return bc.vpad;
  switch (kind) {
    case 0: return held;
    case 1: return pressed;
    case 2: return repeat;
    default: return 0;
  }
}

s32 battleValUD(s32 *value, s32 min, s32 max, s32 step, u16 repeat) {
  const s32 was = *value;
  if (repeat & ZGL_PAD_DOWN) *value = wrap(*value, step, min, max);
  if (repeat & ZGL_PAD_UP) *value = wrap(*value, -step, min, max);
  return *value != was;
}

s32 battleValLR(s32 *value, s32 min, s32 max, s32 step, u16 repeat) {
  const s32 was = *value;
  // Shoulder and direction buttons add up: R1 with right moves 11 steps. Right wins over left.
  if (repeat & ZGL_PAD_R1) *value = wrap(*value, 10 * step, min, max);
  if (repeat & ZGL_PAD_L1) *value = wrap(*value, -10 * step, min, max);
  if (repeat & ZGL_PAD_RIGHT)
    *value = wrap(*value, step, min, max);
  else if (repeat & ZGL_PAD_LEFT)
    *value = wrap(*value, -step, min, max);
  return *value != was;
}
