// Statuses: which a unit may receive, their durations and opposites, the
// turn-end countdown; how they change a unit's turn (action points at its
// start, the wait count until the next); the encounter's advantages.
#include <cstdio>
#include <initializer_list>

#include "game1/battle/calc_internal.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/unit_cmd.h"

using namespace calc;

namespace {

// Each unit's statuses sit in sixteen-bit words by group: ST for timed ones, STA for permanent
// ones, STP for refused ones, with a count per bit in STT. calcStatSet asks calcStatSetChk, writes
// the word, stores the count and clears the opposites through calcStatReset. calcTurnEnd works out
// the next wait and then runs calcStatTurn, which lowers the counts. The turn, wait and encounter
// code reads these words to scale action points and waits.
constexpr u16 INFO_KIND_C = 0x1000, INFO_GROUP5 = 0x8;
constexpr s32 GUARD_END_MOTION = 28;

// Default durations by group and bit (255 unlimited; 0 never runs out once
// counted down).
const u8 turn_1[CALC_STAT_GROUPS][16] = {
    {5, 5, 5, 255, 5, 255, 5, 255, 255, 255, 255, 255, 5, 5, 0, 0},
    {0, 1, 255, 255, 255, 255, 255, 5, 1, 3, 255, 255, 255, 255, 5, 0},
    {255, 0, 0, 255, 2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 0},
    {0, 255, 5, 5, 5, 5, 3, 255, 255, 5, 5, 255, 5, 5, 5, 0},
    {5, 5, 5, 0, 255, 5, 5, 255, 5, 5, 255, 5, 255, 5, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0},
    {255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 3, 2, 3, 3, 0},
    {3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// A status set clears its opposites.
struct Opposite {
  s32 group;
  u16 bit;
  s32 clearGroup;
  u16 clearBits;
};
// Opposites run both ways, so a new pair needs a row for each direction. A status with several
// opposites either lists them in one mask or takes several rows: 2/0x100 clears 0/0x1000 by one
// row and 2/0x80 by the next.
const Opposite kOpposites[] = {
    {0, 0x1000, 2, 0x180}, {0, 0x400, 2, 0x40},   {0, 0x200, 2, 0x20},   {0, 0x40, 2, 0x10},
    {1, 0x10, 3, 0x200},   {2, 0x100, 0, 0x1000}, {2, 0x100, 2, 0x80},   {2, 0x80, 0, 0x1000},
    {2, 0x80, 2, 0x100},   {2, 0x40, 0, 0x400},   {2, 0x20, 0, 0x200},   {2, 0x1000, 2, 0x400},
    {2, 0x800, 2, 0x200},  {2, 0x400, 2, 0x1200}, {2, 0x200, 2, 0xC00},  {2, 0x10, 0, 0x40},
    {3, 0x4000, 3, 0x3000}, {3, 0x2000, 3, 0x5000}, {3, 0x1000, 3, 0x6000}, {3, 0x200, 1, 0x10},
    {3, 0x20, 3, 0x10},    {3, 0x10, 3, 0x20},    {3, 0x8, 3, 0x4},      {3, 0x4, 3, 0x8},
    {7, 0x2, 7, 0x1},      {7, 0x1, 7, 0x2},
};

// The statuses shared by the whole party: whichever unit asks, the first
// party unit that has them answers.
bool party_wide(s32 group, s32 bits) {
  return (group == calc_st::PARTY_WIDE.group && (bits & calc_st::PARTY_WIDE.bits)) ||
         (group == calc_st::PARTY_DAMPEN.group && (bits & calc_st::PARTY_DAMPEN.bits));
}

// A mask with even one party-wide bit is answered whole from side 0's ST words: neither the asking
// unit's own words nor STA count then, though the unit must still have its parameters.
s32 stat_get(const sObjWork *unit, s32 group, s32 bits, bool with_permanent) {
  const UnitPara *p = para(unit);
  if (!p || !group_ok(group)) return 0;
  if (party_wide(group, bits)) {
    for (sObjWork *u : side(0))
      if (const UnitPara *q = para(u))
        if (q->ST[group] & bits) return q->ST[group] & bits;
    return 0;
  }
  return ((with_permanent ? p->ST[group] | p->STA[group] : p->ST[group]) & bits);
}

bool either(const sObjWork *u, CalcStat a, CalcStat b) { return has(u, a) || has(u, b); }

}  // namespace

extern "C" {

s32 calcStatGet(const sObjWork *unit, s32 group, s32 bits) { return stat_get(unit, group, bits, true); }
s32 calcStatGetNorm(const sObjWork *unit, s32 group, s32 bits) { return stat_get(unit, group, bits, false); }

s32 calcStatSetChk(const sObjWork *unit, s32 group, s32 bits, s32 permanent) {
  const UnitPara *p = para(unit);
  if (!p || !group_ok(group)) return 0;
  if (group != 7) {
    // Without INFO_KIND_C a unit takes groups 0 to 3; with it, groups 4 to 6, and 5 only if
    // INFO_GROUP5 is set too. Group 7 is open to both.
    if (!(p->INFO & INFO_KIND_C)) {
      if (group >= 4) return 0;
    } else if (group <= 3 || (group == 5 && !(p->INFO & INFO_GROUP5))) {
      return 0;
    }
  }
  // A permanent status has to fit the unit's group but passes over its protection and ONLY_GROUP7.
  if (permanent) return 1;
  // One protected bit refuses the whole mask, not just that bit.
  if (bits & p->STP[group]) return 0;
  if (group != 7 && has(unit, calc_st::ONLY_GROUP7)) return 0;
  return 1;
}

s32 calcStatSet(sObjWork *unit, s32 group, s32 bits, s32 permanent) {
  UnitPara *p = para(unit);
  bits &= 0xFFFF;
  if (!bits || !calcStatSetChk(unit, group, bits, permanent)) return 0;
  if (permanent) {
    // Setting the quarter bit again would change nothing, so a second permanent quarter is turned
    // into the half.
    if (group == calc_st::QUICK_QUARTER.group && (bits & calc_st::QUICK_QUARTER.bits) &&
        has(unit, calc_st::QUICK_QUARTER))
      bits = (bits & ~calc_st::QUICK_QUARTER.bits) | calc_st::QUICK_HALF.bits;
    p->STA[group] |= (u16)bits;
  } else {
    p->ST[group] |= (u16)bits;
    s32 d = calcStatDefTurnGet(unit, group, bits);
    // DURATION_NEXT is spent on the first limited status and doubles it, 5 turns becoming 10. An
    // unlimited one leaves it unspent, since 255 is a marker and not a number of turns.
    if (d != CALC_TURN_UNLIMITED && has(unit, calc_st::DURATION_NEXT)) {
      calcStatReset(unit, calc_st::DURATION_NEXT.group, calc_st::DURATION_NEXT.bits, 0);
      d *= 2;
    }
    // The new count replaces what was left of the old one. It goes to the lowest bit of the mask,
    // so statuses that each need a count take a call each.
    p->STT[group][calcStatBit2Idx(bits)] = (u8)d;
  }
  // Opposites are cleared in the same layer: a timed status leaves a permanent opposite standing,
  // and the reverse. The clearing goes through calcStatReset, so it sets off no further rows.
  for (const Opposite &o : kOpposites)
    if (o.group == group && (bits & o.bit)) calcStatReset(unit, o.clearGroup, o.clearBits, permanent);
  return 1;
}

void calcStatReset(sObjWork *unit, s32 group, s32 bits, s32 permanent) {
  UnitPara *p = para(unit);
  bits &= 0xFFFF;
  if (!p || !group_ok(group) || !bits) return;
  if (permanent) {
    p->STA[group] &= (u16)~bits;
  } else {
    p->ST[group] &= (u16)~bits;
    p->STT[group][calcStatBit2Idx(bits)] = 0;
  }
}

// Group 4 and up are kept. The counts in STT stay behind, which does no harm because calcStatTurn
// skips a count whose ST bit is clear.
void calcStatResetCha(sObjWork *unit) {
  if (UnitPara *p = para(unit))
    for (s32 g = 0; g < 4; ++g) p->ST[g] = 0;
}

// Group 7 survives this, as do the permanent words in STA.
void calcStatResetAll(sObjWork *unit) {
  if (UnitPara *p = para(unit))
    for (s32 g = 0; g < 7; ++g) p->ST[g] = 0;
}

void calcStatProtectSet(sObjWork *unit, s32 group, s32 bits) {
  UnitPara *p = para(unit);
  if (p && group_ok(group)) p->STP[group] |= (u16)bits;
}

s32 calcStatProtectGet(const sObjWork *unit, s32 group, s32 bits) {
  const UnitPara *p = para(unit);
  return p && group_ok(group) ? p->STP[group] & bits : 0;
}

// Gives the lowest set bit, so 0x180 gives 7. With no bit set the result is 16, one past a row of
// STT, so callers must rule that out before indexing.
s32 calcStatBit2Idx(s32 bits) {
  for (s32 i = 0; i < 16; ++i)
    if (bits & (1 << i)) return i;
  return 16;
}

s32 calcStatIdx2Bit(s32 index) { return index >= 0 && index < 16 ? 1 << index : 0; }

s32 calcStatDefTurnGet(const sObjWork *unit, s32 group, s32 bits) {
  const UnitPara *p = para(unit);
  const s32 i = calcStatBit2Idx(bits);
  if (!p || !group_ok(group) || i == 16) return 0;
  s32 d = turn_1[group][i];
  // The first two statuses of group 7 last longer on a weakened unit. With HPMAX 100 and a base of
  // 3: HP 50 gives 3, HP 49 gives 4, HP 24 gives 5.
  if (group == 7 && i <= 1) {
    if (p->HP < p->HPMAX / 2) ++d;
    if (p->HP < p->HPMAX / 4) ++d;
  }
  return d;
}

void calcStatTurn(sObjWork *unit) {
  UnitPara *p = para(unit);
  if (!p) return;
  for (s32 g = 0; g < CALC_STAT_GROUPS; ++g)
    for (s32 i = 0; i < 16; ++i) {
      if (!(p->ST[g] & (1 << i))) continue;
      u8 &c = p->STT[g][i];
      if (c == CALC_TURN_UNLIMITED) continue;
      // A count of 1 ends here, so a status set for 5 is cleared by the fifth call.
      if (c == 1)
        calcStatReset(unit, g, 1 << i, 0);
      else
        --c;  // 0 wraps to unlimited
    }
}

s32 calcBattleChk(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p || dead(unit)) return 0;
  using namespace calc_st;
  // Reads ST directly, so a stop held only in STA does not keep the unit from acting.
  for (CalcStat s : {STOP, STOP_UNTIL_HIT, STOP_4, STOP_MAYBE_HIT_5, STOP_UNTIL_HIT_5})
    if (p->ST[s.group] & s.bits) return 0;
  return 1;
}

void calcTurnStart(sObjWork *unit) {
  if (!para(unit)) return;
  using namespace calc_st;
  s32 a = either(unit, AP_FULL, AP_FULL_6) ? 6 : 4;
  // Halving comes before the extra point: 6 with both gives 3 + 1 = 4.
  if (either(unit, AP_HALF, AP_HALF_4)) a /= 2;
  if (has(unit, AP_PLUS)) a += 1;
  calcAp(unit, a);
  if (unit->flags & UNIT_F_GUARD) {
    const s32 *cmd = unitCmdPtrGet(unit);
    // The closing motion is set only when no other command is under way, so a running one is not
    // overwritten. The guard flag drops either way.
    if (!cmd || cmd[0] == UNIT_CMD_FREE) {
      const s32 mot[OBJ_CMD_WORDS] = {UNIT_CMD_MOT, GUARD_END_MOTION, 0, 0, 0};
      unitCmdSet(unit, mot);
    }
    unit->flags &= ~(u32)UNIT_F_GUARD;
  }
}

void calcTurnEnd(sObjWork *unit) {
  UnitPara *p = para(unit);
  if (!p) return;
  unit->flags &= ~(u32)(UNIT_F_HIT | UNIT_F_CRIT | UNIT_F_BOOSTED | UNIT_F_STOCKED | UNIT_F_TURN);
  // The wait is taken before AGLPLUS is cleared and the statuses count down, so a slow or quick
  // status on its last turn still shapes this wait.
  p->WCT = p->WCT0 = (s16)calcWct(unit);
  p->AGLPLUS = 0;
  calcStatTurn(unit);
}

s32 calcWct(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  using namespace calc_st;
  // Each status adds or takes a share of the base e, not of the running result, so their order
  // does not matter. AGL 10 and AGLPLUS 0 give 90; slow makes it 135, a quarter quick 68, and slow
  // with half quick 90 again.
  const s32 e = 180 + 9 * (p->AGLPLUS - p->AGL);
  s32 w = e;
  if (either(unit, SLOW, SLOW_4)) w += e / 2;
  if (either(unit, QUICK_QUARTER, QUICK_QUARTER_6)) w -= e / 4;
  if (either(unit, QUICK_HALF, QUICK_HALF_6)) w -= e / 2;
  return w;
}

s32 calcWctDec(sObjWork *unit) {
  UnitPara *p = para(unit);
  if (!p) return 0;
  if (calcBattleChk(unit)) {
    // Some calls take 2 off instead of 1, so equal waits can drift apart. The floor at 0 catches a
    // wait of 1 that loses 2. A unit that cannot act keeps its wait.
    const s32 w = p->WCT - (rnd(100) < 30 ? 2 : 1);
    p->WCT = (s16)(w < 0 ? 0 : w);
  }
  return p->WCT;
}

s32 calcTuigekiChk(const sObjWork *unit) { return has(unit, calc_st::FOLLOW_UP) ? 1 : 0; }

s32 calcSpecChk(const sObjWork *unit, s32 condition) {
  switch (condition) {
    case 52:
      if (!unit) return 0;
      for (sObjWork *u : side(side_of(unit)))
        if (u && dead(u)) return 1;
      return 0;
    case 89: return has(unit, calc_st::DAMAGE_UP) ? 1 : 0;
    case 90: return has(unit, calc_st::DAMAGE_TAKEN_HALF) ? 1 : 0;
    // A condition not listed here counts as met.
    default: return 1;
  }
}

void calcCfEncount(s32 word) {
  if (word & 0x1) {
    calcPartyStat(0, 0);
    menuTimeSet(1);
  }
  if (word & 0x2) {
    calcPartyStat(0, 0);
    calcPartyStat(0, 1);
  }
}

void calcPartyStat(s32 side_no, s32 operation) {
  for (sObjWork *u : side(side_no)) {
    UnitPara *p = para(u);
    if (!p) continue;
    // The boost count stays within its maximum, as every other gain.
    if (operation == 0) p->WCT = 0;
    if (operation == 1) calcBc(u, 1);
  }
}

}  // extern "C"
