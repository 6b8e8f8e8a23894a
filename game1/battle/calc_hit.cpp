// The battle's random draw, the weapons' attack and the equipment's armour;
// the hit calculation in its least form until the calculations land: every
// hit misses.
#include <cstdio>

#include "game1/battle/calc_internal.h"
#include "game1/engine/scalar.h"
#include "platform/console/services.h"

using namespace calc;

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

extern "C" s32 calcWpnAtkGet(const sObjWork *unit, s32 slot) {
  const UnitPara *p = para(unit);
  if (!p || slot < 0 || slot > 2 || p->weapon[slot] <= 0) return 0;
  const s32 weapon = p->weapon[slot];
  const u8 *w = dataWpnGet(weapon);
  if (!w) return 0;
  s32 v;
  if (calcAttWpnChk(weapon)) {
    const u8 *a = p->attachment[slot] > 0 ? dataAttGet(p->attachment[slot]) : nullptr;
    if (!a) {
      printf("** calcWpnAtkGet: Att equip err! %d\n", weapon);
      return 0;
    }
    v = rd16(a, 0);
  } else {
    v = rd16(w, 0);
  }
  if (p->WPNATKADJ != 0) {
    if (character(unit, p)) v = p->STR;
    v += p->WPNATKADJ * v / 100;
    printf("** calcWpnAtkGet: wpnAtkAdj=%d\n", p->WPNATKADJ);
  }
  return v;
}

extern "C" s32 calcPhyDefGet(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  s32 d = 0;
  for (s32 i = 0; i < 3; ++i) {
    if (const u8 *a = p->accessory[i] > 0 ? dataAccGet(p->accessory[i]) : nullptr) d += a[12];
    if (const u8 *w = p->weapon[i] > 0 ? dataWpnGet(p->weapon[i]) : nullptr) d += rd16(w, 28);
  }
  return d;
}

extern "C" s32 calcMagDefGet(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  s32 d = 0;
  for (s16 acc : p->accessory)
    if (const u8 *a = acc > 0 ? dataAccGet(acc) : nullptr) d += a[13];
  return d;
}
