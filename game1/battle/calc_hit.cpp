// The battle's random draw; the hit calculation in its least form until
// the calculations land: every hit misses.
#include "game1/battle/calc.h"

#include "game1/engine/scalar.h"
#include "platform/console/services.h"

extern "C" s32 rnd(s32 n) {
  const u32 v = zglSRand();
  // A range below 0 draws all the same (the draw advances the generator)
  // but has only 0 to give: no division by zero.
  return n < 0 ? 0 : (s32)(v % ((u32)n + 1));
}

extern "C" s32 calcHitDmg(sObjWork *, const sBattleAction *, sBattleHit *hit) {
  PC_STUB("battle", "calcHitDmg");
  if (hit) *hit = {0, 0, 0, 8, 0, 8, 0};
  return 1;
}
