// The battle's random draw.
#include "game1/battle/calc.h"

#include "game1/engine/scalar.h"

extern "C" s32 rnd(s32 n) {
  const u32 v = zglSRand();
  // A range below 0 draws all the same (the draw advances the generator)
  // but has only 0 to give: no division by zero.
  return n < 0 ? 0 : (s32)(v % ((u32)n + 1));
}
