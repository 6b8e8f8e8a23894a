// The battle rules both games' battles share: the ring index of the command
// queues, the standard mover's per-axis rule, the battle's random draw and
// capped scaling, the unit table's bodies, the pad's edges hidden from extra
// steps, the count of extra steps the mod options ask, the virtual pad and
// the debug screens' value editing. Each program keeps
// its own records and thin entries and passes them in.
#pragma once
#include "platform/console/types.h"

// Indexes into a caller's array of capacity hi - lo + 1; holds no data.
struct sFifo {
  s32 lo, hi;
  s32 rd, wr;
  s32 num;
};
static_assert(sizeof(sFifo) == 20);

extern "C" {
void fifoInit(sFifo *fifo, s32 capacity);
// The new write (read) index, or -1 when full (empty).
s32 fifoPush(sFifo *fifo);
s32 fifoPop(sFifo *fifo);
s32 fifoEdGet(const sFifo *fifo);
s32 fifoStGet(const sFifo *fifo);
s32 fifoNumGet(const sFifo *fifo);

// 0 .. n from the engine's generator; 0 for n below 0.
s32 rnd(s32 n);
// value x multiplier, or the cap when cap / multiplier is below the value;
// the value itself for a multiplier below 2 or a value of 0 or less.
s32 scale(s32 value, s32 multiplier, s32 cap);
}

// One step of x, y and z (three floats each) towards the goal: velocity +=
// acceleration, position += velocity; an axis at, past (in the direction of
// its velocity) or within 1e-6 of its goal is set to it. 1 when all three are.
s32 battleStdMove(f32 *pos, f32 *vel, const f32 *acc, const f32 *goal);
// Velocities that reach the goal in `frames` steps; an axis closer than 0.5
// is put on its goal at once.
void battleHatoVec(f32 *pos, f32 *vel, const f32 *goal, s32 frames);

// Applies a hit by its type through the program's HP and EP changers: 1 the
// target's HP - amount, 2 + amount, 3 its EP - amount, 4 + amount; 7 and 8
// drain HP, 9 and 10 drain EP (the user gains what the target loses). The
// target's change answers; other types change nothing and answer 1.
template <class U>
s32 battleHpDmg(U *user, U *target, s32 type, s32 amount, s32 (*hp)(U *, s32), s32 (*ep)(U *, s32)) {
  switch (type) {
    case 1: return hp(target, -amount);
    case 2: return hp(target, amount);
    case 3: return ep(target, -amount);
    case 4: return ep(target, amount);
    case 7:
    case 8: {
      const s32 r = hp(target, -amount);
      hp(user, amount);
      return r;
    }
    case 9:
    case 10: {
      const s32 r = ep(target, -amount);
      ep(user, amount);
      return r;
    }
    default: return 1;
  }
}

constexpr s32 BATTLE_UNIT_PLACES = 8;

// A program's unit table: eight places (0-2 the party, 3-7 the enemies) and
// the two counts.
template <class U>
struct BattleUnitTable {
  U **unit;
  s32 *plNum;
  s32 *enNum;
};

struct BattleUnitSide {
  s32 first, count;
};
// Side 0 the party, 1 the enemies, any other all eight places.
BattleUnitSide battleUnitSide(s32 side);

template <class U>
void battleUnitInit(const BattleUnitTable<U> &t) {
  for (s32 i = 0; i < BATTLE_UNIT_PLACES; ++i) t.unit[i] = nullptr;
  *t.plNum = *t.enNum = 0;
}

// *out = the side's first place; the side's place count.
template <class U>
s32 battleUnitTblGet(const BattleUnitTable<U> &t, s32 side, U ***out) {
  const BattleUnitSide s = battleUnitSide(side);
  *out = &t.unit[s.first];
  return s.count;
}

// 1, or 0 when the unit is not in the table.
template <class U>
s32 battleUnitTblRemove(const BattleUnitTable<U> &t, U *unit) {
  for (s32 i = 0; i < BATTLE_UNIT_PLACES; ++i) {
    if (!unit || t.unit[i] != unit) continue;
    t.unit[i] = nullptr;
    --*(i > 2 ? t.enNum : t.plNum);
    return 1;
  }
  return 0;
}

template <class U>
s32 battleUnitNumGet(const BattleUnitTable<U> &t, s32 side) {
  if (side == 0) return *t.plNum;
  if (side == 1) return *t.enNum;
  return *t.plNum + *t.enNum;
}

// The three edge words (pressed, repeat, released) of each of port 0's two
// button sets saved and cleared, and put back.
void battlePadHide(u16 *edges1, u16 *edges2);
void battlePadRestore(u16 *edges1, u16 *edges2);

// Logic-only steps to run before a frame: 1 with battle speed on (else 0);
// with fast-forward on while a command executes, 3 while circle or cross is
// held, and in the frame one of them is pressed and the 11 after it.
s32 battleExtraSteps(bool battleSpeed, bool fastForward, bool executing, u16 pressed, u16 held);

extern "C" {
// The virtual pad scripts drive in place of the real one: on (1) or off,
// either clearing its word; its word from the 14 script bits in the order
// up, down, left, right, triangle, cross, square, circle, L1, L2, R1, R2,
// start, select (higher bits are not pad bits and are dropped).
void dataVPadModeSet(s32 mode);
s32 dataVPadModeGet(void);
void dataVPadSet(u32 bits);
}
// The battle's pad word of `kind` (0 held, 1 newly pressed, 2 repeat) from
// the program's pad words: the virtual word for every kind while it is on;
// other kinds 0.
u16 battlePadWord(s32 kind, u16 held, u16 pressed, u16 repeat);

// Debug screens' value editing on the program's auto-repeat word, wrapping
// past either end to the other: valUD down adds `step`, up subtracts it;
// valLR R1 (L1) adds (subtracts) ten steps, right (left) one. 1 when the
// value changed.
s32 battleValUD(s32 *value, s32 min, s32 max, s32 step, u16 repeat);
s32 battleValLR(s32 *value, s32 min, s32 max, s32 step, u16 repeat);
