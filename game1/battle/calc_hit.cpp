// The battle's random draw and one hit's outcome: whether it lands, its
// kind, amount, critical, status and knock-back; the weapons' attack and the
// equipment's armour it uses.
#include <cstdio>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_debug.h"
#include "game1/battle/calc_internal.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/zmod_battle.h"
#include "game1/engine/scalar.h"
#include "platform/console/types.h"

using namespace calc;

namespace {

// A technique record's fields.
struct Tec {
  // Never null when built by tec_of, so the readers below test nothing. They reach up to byte 19
  // of the record.
  const u8 *r;
  u8 tgtinfo() const { return r[0]; }
  u16 fc() const { return rdu16(r, 2); }
  s32 jtype() const { return r[4]; }
  s32 ctype() const { return r[5]; }
  s32 power() const { return r[6]; }
  // The effect byte against the monster kind of INFO bits 0x4000, 0x2000, 0x1000.
  bool kind(u16 info, u8 effect) const {
    // Each of the three kind bits has its own record byte (8, 9, 10), and one match is enough. The
    // effect masks used here are 1 for no status, 2 for half damage and 4 for a critical bonus.
    return ((info & 0x4000) && (r[8] & effect)) || ((info & 0x2000) && (r[9] & effect)) ||
           ((info & 0x1000) && (r[10] & effect));
  }
  s32 statGroup() const { return r[12]; }
  s32 statChance() const { return r[13]; }
  s32 statBits() const { return rdu16(r, 14); }
  s32 tecClass() const { return r[17]; }
  s32 attribute() const { return rdu16(r, 18); }
};
// Stands in for a technique without a record: it reads as hit class 0, power 0 and no flags, so
// callers need no null check. It must stay longer than the highest offset Tec reads.
constexpr u8 TEC_ZERO[24] = {};
Tec tec_of(s32 tech) {
  const u8 *r = tec(tech);
  return {r ? r : TEC_ZERO};
}

// Bits of the technique's word at offset 2.
enum : u16 {
  FC_9999 = 0x08,
  FC_KIND_C_NO_HEAL = 0x10,
  FC_EP = 0x40,
  FC_HIT_ATTACK = 0x80,
  FC_SURE = 0x200,
  FC_NO_EVADE = 0x400,
  FC_NO_COUNTER = 0x800,
  FC_IGNORE_DAMPEN = 0x1000,
  FC_WPN_TECH_STAT = 0x2000,
  FC_EQUIP_STAT = 0x4000,
};
// Flags kept in the second byte of sBattleHit::atr, above the hit type. Values are written
// unshifted here and moved up by 8 when stored.
enum : u8 {
  HIT_CRIT = 0x01,
  HIT_GUARD = 0x02,
  HIT_PERCENT = 0x08,
  HIT_ABSORB = 0x10,
  HIT_DEFEND = 0x20,
};
enum : u16 {
  INFO_NO_EVADE = 0x01,
  INFO_NO_GUARD = 0x02,
  INFO_NO_TYPE0 = 0x80,
  INFO_REVERSED = 0x200,
  // A two-bit field, so it is compared as a whole: the body test in calcCrit wants exactly 0x400,
  // not 0x800 or 0xC00.
  INFO_BODY = 0x0C00,
  INFO_KIND_C = 0x1000,
};
constexpr s32 DMG_MAX = 9999;
constexpr s32 TECH_DEATH_OR_GRAVITY = 574;
constexpr s32 TECH_BODY_CRIT = 15;

s32 atr_of(const sBattleHit *h) { return h->atr & 0xFF; }
s32 flag_of(const sBattleHit *h) { return (h->atr >> 8) & 0xFF; }
// Replaces only the type, so flags gathered earlier in the chain survive a change from damage to
// recovery.
void atr_set(sBattleHit *h, s32 atr) { h->atr = (h->atr & ~0xFF) | (atr & 0xFF); }
void flag_add(sBattleHit *h, s32 f) { h->atr |= (f & 0xFF) << 8; }

void clr(sObjWork *u, CalcStat s) { calcStatReset(u, s.group, s.bits, 0); }

// The damage-reducing statuses of the target on an ether amount; the
// increase of 3:0x4 is half the amount for damage, a quarter for recovery.
s32 dampen(const sObjWork *target, s32 amount, s32 up_div) {
  // Both changes are taken from the incoming amount and summed, then the party status cuts the
  // result. With all three on 100 and up_div 2: -25 and +50 give 125, then 125 / 4 = 31 comes off,
  // leaving 94.
  s32 k = has(target, calc_st::ETHER_DOWN) ? -amount / 4 : 0;
  if (has(target, calc_st::ETHER_UP)) k += amount / up_div;
  amount += k;
  if (has(target, calc_st::PARTY_DAMPEN)) amount -= amount / 4;
  return amount;
}

// N plus its spread, 0 below zero.
s32 spread(s32 n) { return n < 0 ? 0 : n + rnd(n / 10 + 2); }

}  // namespace

extern "C" {

// Works on the low byte and keeps the flags. The swap undoes itself, so a target reversed both by
// status in calcStat and by its INFO bit in calcSpec takes plain damage again. Types outside 1-4,
// such as drains and status hits, pass unchanged.
s32 calcRevHit(s32 atr) {
  switch (atr & 0xFF) {
    case 1: return (atr & ~0xFF) | 2;
    case 2: return (atr & ~0xFF) | 1;
    case 3: return (atr & ~0xFF) | 4;
    case 4: return (atr & ~0xFF) | 3;
    default: return atr;
  }
}

s32 calcAtrChg(const sObjWork *unit, s32 attribute) {
  // -1 marks no status. The first match wins and replaces all five low bits while the higher ones
  // stay: 0x0102 under ATR_08 becomes 0x0108.
  s32 base = -1;
  if (has(unit, calc_st::ATR_10)) base = 0x10;
  else if (has(unit, calc_st::ATR_08)) base = 0x08;
  else if (has(unit, calc_st::ATR_04)) base = 0x04;
  return base < 0 ? attribute : (attribute & ~0x1F) | base;
}

s32 calcHitParaGet(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  s32 h = p->HIT;
  // The two halving statuses do not stack, and either one hides HIT_UP.
  if (has(unit, calc_st::HIT_HALF) || has(unit, calc_st::HIT_HALF_4)) h /= 2;
  else if (has(unit, calc_st::HIT_UP)) h += h / 4;
  return h;
}

// The order of tests matters: a guarding target guards even a sure hit, because its flag is read
// before FC_SURE. The early returns take no random draw, so moving them would shift the shared
// draw sequence.
s32 calcHitRate(sObjWork *attacker, const sBattleAction *action) {
  sObjWork *target = action->target;
  const UnitPara *tp = para(target);
  if (!tp) return 0;
  const Tec t = tec_of(action->tech);
  const s32 h = calcHitParaGet(attacker);
  s32 e = tp->EVA;
  if (has(target, calc_st::EVA_HALF) || has(target, calc_st::EVA_HALF_4)) e /= 2;
  else if (has(target, calc_st::EVA_UP)) e += e / 4;
  if (tp->HP == 0) return 0;
  if (target->flags & UNIT_F_GUARD) return 1;
  if (t.fc() & FC_SURE) return 0;
  // Evasion has its own draw of 0 to 100. With EVA equal to HIT, results 90 to 100 evade; each
  // point of EVA over HIT adds one more. The draw comes first in the condition, so it is used up
  // even when a flag rules evasion out. A unit that cannot act does not evade.
  if (rnd(100) + e - h >= 90 && !(tp->INFO & INFO_NO_EVADE) && !(t.fc() & FC_NO_EVADE) && calcBattleChk(target))
    return 2;
  // A second, separate draw decides the guard: with equal EVA and HIT, 85 to 100 guards. A target
  // that may not guard or cannot act takes the hit in full.
  if (rnd(100) + e - h <= 84) return 0;
  return !(tp->INFO & INFO_NO_GUARD) && calcBattleChk(target) ? 1 : 0;
}

// Picks the type that calcDmg and the modifier chain branch on: 0 miss, 1 HP damage, 2 HP
// recovery, 3 EP damage, 4 EP recovery, 5 status, 6 cure, 7 and 9 HP and EP drains, 8 and 10 the
// hits that leave 1 HP or EP.
s32 calcHit(sObjWork *attacker, const sBattleAction *action) {
  const Tec t = tec_of(action->tech);
  const s32 job = t.jtype();
  if (job > 6) {
    printf("** jobType err -> %d\n", action->tech);
    return 1;
  }
  // Offset choosing the HP or EP variant of a type. Class 0 gives 0 + 3 = 3 with FC_EP and -2 + 3
  // = 1 without; class 5 gives 9 or 7.
  const s32 a = (t.fc() & FC_EP) ? 0 : -2;
  switch (job) {
    case 0: {
      const UnitPara *tp = para(action->target);
      // Immune targets count as missed before any draw is made.
      if (!tp || (tp->INFO & INFO_NO_TYPE0)) return 0;
      const s32 r = calcHitRate(attacker, action);
      if (r == 2) return 0;
      return r == 1 ? (a + 3) | (HIT_GUARD << 8) : a + 3;
    }
    case 1: return a + 4;
    case 2: return 2 | (HIT_PERCENT << 8);
    case 3: return 5;
    case 4: return 6;
    default: {  // drains are never evaded: an evade lands
      const s32 atr = job == 5 ? a + 9 : a + 10;
      return calcHitRate(attacker, action) == 1 ? atr | (HIT_GUARD << 8) : atr;
    }
  }
}

s32 calcPowLevGet(const sObjWork *unit, s32 tech) {
  const UnitPara *p = para(unit);
  const Tec t = tec_of(tech);
  s32 power = t.power();
  if (!p) return power;
  // Only characters have a special's level added to its power; other units use the record's power
  // alone.
  if (t.tecClass() == 2 && character(unit, p))
    if (const PlChaSpecial *s = dataSpecDataGet(p->id, tech)) power += s->level;
  if (tech == 610 || tech == 611)
    if (const PlChaData *c = dataPlChaGet(p->id)) power += rd16((const u8 *)c, 154) / 5;
  return power;
}

s32 calcStat(sObjWork *, const sBattleAction *action, sBattleHit *hit, s32 *amount) {
  sObjWork *target = action->target;
  const Tec t = tec_of(action->tech);
  // The type before any reversal, and it steers the rest of the function. Damage turned into
  // recovery still takes the damage path and ends the stop statuses, while recovery turned into
  // damage is still halved by HEAL_HALF.
  const s32 atr = atr_of(hit);
  if (t.ctype() == 1 && has(target, calc_st::ETHER_DMG_NEXT)) {
    clr(target, calc_st::ETHER_DMG_NEXT);
    *amount *= 2;
  }
  if (atr == 1 || atr == 2) {
    if (has(target, calc_st::REVERSED)) hit->atr = calcRevHit(hit->atr);
    if (atr == 1) {
      // The last digit sets the percentage: half of it, rounded down, times 20. An odd amount
      // shrinks and an even one grows: 137 gives 60% and becomes 137 - 82 = 55, while 138 gives
      // 80% and becomes 138 + 110 = 248.
      if (has(target, calc_st::DIGIT_DAMAGE)) {
        const s32 d = *amount, p = ((d % 10) / 2) * 20;
        *amount = (d & 1) ? d - p * d / 100 : d + p * d / 100;
      }
      // Checked before the clears below, so it sees the unit as it stood when the hit came.
      if (!calcBattleChk(target)) target->flags &= ~UNIT_F_STOCKED;
      clr(target, calc_st::STOP_UNTIL_HIT);
      clr(target, calc_st::STOP_UNTIL_HIT_5);
      if (has(target, calc_st::STOP_MAYBE_HIT_5) && rnd(100) < 50) clr(target, calc_st::STOP_MAYBE_HIT_5);
      return 0;
    }
    if (has(target, calc_st::HEAL_HALF)) *amount /= 2;
  }
  if (atr == 4 && has(target, calc_st::EP_HEAL_HALF)) *amount /= 2;
  if (atr == 3 && has(target, calc_st::NO_EP_DAMAGE)) *amount = 0;
  return 0;
}

// Only records the status in the hit, and returns 1 for calcDmg to judge status-only techniques
// by. Early returns leave the group at the 8 that calcHitDmg set, which means none.
s32 calcStatAtk(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *) {
  sObjWork *target = action->target;
  const UnitPara *ap = para(attacker), *tp = para(target);
  const s32 atr = atr_of(hit);
  if (atr == 0 || atr == 6 || !ap || !tp) return 0;
  Tec t = tec_of(action->tech);
  if (t.kind(tp->INFO, 1)) {
    printf("** Stat: no effect\n");
    return 0;
  }
  s32 c = t.statChance(), g = t.statGroup(), b = t.statBits();
  const s32 slot = action->arg;
  // The argument is a weapon slot only for kind 1; for an item it is an item id and must not index
  // the weapons.
  if (action->kind == 1 && slot >= 0 && slot <= 2 && ap->weapon[slot] > 0) {
    const s32 weapon = ap->weapon[slot];
    auto from_att = [&]() {
      printf("** calcStatAtk: Att stat\n");
      const u8 *a = ap->attachment[slot] > 0 ? dataAttGet(ap->attachment[slot]) : nullptr;
      if (!a) {
        printf("** calcStatAtk: Att equip err!\n");
        // No bits means no status, so the test after this block ends the function.
        b = 0;
        return;
      }
      g = a[2], c = a[3], b = rdu16(a, 4);
    };
    // Units that are not characters take the status from the attachment whenever the weapon
    // accepts one. Characters need FC_EQUIP_STAT, and FC_WPN_TECH_STAT then selects the weapon's
    // own technique instead of its attachment.
    if (!character(attacker, ap)) {
      if (calcAttWpnChk(weapon)) from_att();
    } else if (t.fc() & FC_EQUIP_STAT) {
      if (t.fc() & FC_WPN_TECH_STAT) {
        printf("** calcStatAtk: Wpn stat\n");
        const u8 *w = dataWpnGet(weapon);
        const Tec wt = tec_of(w ? rd16(w, 20) : 0);
        c = wt.statChance(), g = wt.statGroup(), b = wt.statBits();
      } else {
        from_att();
      }
    }
  }
  if (b == 0) return 0;
  if (!calcStatSetChk(target, g, b, 0)) {
    printf("** Stat: Chk NG\n");
    return 0;
  }
  // Doubled and capped at 100: 30 becomes 60, 51 becomes 100.
  if (has(target, calc_st::STAT_CHANCE_UP)) c = c > 50 ? 100 : 2 * c;
  // The draw runs from 1 to 100, so a chance of 0 never succeeds and 100 always does.
  if (rnd(99) + 1 <= c) {
    hit->infGrp = g, hit->infBits = b;
    printf("** Stat: Atk (%d%%) %d %04X\n", c, g, b);
    return 1;
  }
  hit->infGrp = 8, hit->infBits = 0;
  return 0;
}

s32 calcStatClr(sObjWork *, const sBattleAction *action, sBattleHit *hit, s32 *) {
  const Tec t = tec_of(action->tech);
  if (t.jtype() != 4) {
    hit->cureGrp = 8, hit->cureBits = 0;
    return 0;
  }
  if (!calcBattleChk(action->target)) action->target->flags &= ~UNIT_F_STOCKED;
  // Group 8 in the technique means every status, told apart from "cures nothing" by its bits:
  // 0xFFFF here, 0 above.
  if (t.statGroup() == 8) hit->cureGrp = 8, hit->cureBits = 0xFFFF;
  else hit->cureGrp = t.statGroup(), hit->cureBits = t.statBits();
  return 1;
}

// Runs after calcStat, so it judges the type after a status reversal: damage turned into recovery
// cannot be critical. Guarded hits cannot be either.
s32 calcCrit(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *amount) {
  sObjWork *target = action->target;
  const UnitPara *tp = para(target);
  if (atr_of(hit) != 1 || (flag_of(hit) & HIT_GUARD) || !tp || has(target, calc_st::NO_CRIT)) {
    printf("** Crit: no effect\n");
    return 0;
  }
  const Tec t = tec_of(action->tech);
  // Up to the weakness test each case replaces the chance, so the last that applies wins; from
  // there on bonuses are added and the sum is capped at 100.
  s32 chance = 10;
  if (has(attacker, calc_st::SLOT_A_CRIT) && calcSlotAChk(attacker, action->tech)) {
    chance = 50;
    printf("** Crit: slot A\n");
  }
  if (menuTimeGet() == 1) {
    chance = 50;
    printf("** Crit: EventTimer R\n");
  }
  if (attacker->flags & UNIT_F_CRIT) {
    chance = 80;
    printf("** Crit: OBJ_CRIT\n");
  }
  // The multiplier counted in halves: 3 is x1.5.
  s32 m = 3;
  const s32 w = calcAtrChg(attacker, t.attribute()) & tp->WEAK;
  if (w) {
    // Each attribute range that matches adds a half, as does bit 0x4000 of WEAK. A match in bits
    // 0-4 alone gives 4, so 100 becomes 200; with 0x4000 also set it gives 5, and 250.
    m = 3 + ((tp->WEAK & 0x4000) ? 1 : 0) + ((w & 0x300) ? 1 : 0) + ((w & 0xE0) ? 1 : 0) + ((w & 0x1F) ? 1 : 0);
    printf("** Crit: weak (%04X) x%f\n", w, m * 0.5);
    chance = 100;
  }
  if (action->tech == TECH_BODY_CRIT && (tp->INFO & INFO_BODY) == 0x400) chance += 50;
  if (t.kind(tp->INFO, 4)) {
    chance += 50;
    printf("** Crit: monKind %04X\n", tp->INFO);
  }
  if (has(target, calc_st::CRIT_NEXT)) {
    chance += 70;
    // Used up by the attempt, even when the draw below fails.
    clr(target, calc_st::CRIT_NEXT);
  }
  chance += calcSkill(attacker, 0x4000, 0x8000);
  if (chance > 100) chance = 100;
  if (rnd(99) + 1 > chance) return 0;
  *amount = m * *amount / 2;
  // While this flag stays set, the attacker's later draws start from a chance of 80.
  attacker->flags |= UNIT_F_CRIT;
  flag_add(hit, HIT_CRIT);
  printf("** Crit: Atk (%d%%) %d\n", chance, *amount);
  return 1;
}

s32 calcSpec(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit, s32 *amount) {
  sObjWork *target = action->target;
  const UnitPara *tp = para(target);
  if (!tp) return 0;
  const s32 atr = atr_of(hit);
  // atr above keeps the type from before this swap, so reversed damage still goes through the
  // resistances below.
  if (tp->INFO & INFO_REVERSED) hit->atr = calcRevHit(hit->atr);
  if (atr != 1 && atr != 3) return 0;
  const Tec t = tec_of(action->tech);
  if (t.kind(tp->INFO, 2)) {
    *amount /= 2;
    printf("** Special: effect(info)\n");
  }
  const s32 e = calcAtrChg(attacker, t.attribute()) & 0x1F;
  s32 d = tp->SPECIAL;
  // Each barrier status adds its attribute bit and the marks for reduced damage (0x2000) by a
  // quarter (0x100). Barrier bit 0x2 gives 0x2102: an attack of attribute 0x2 dealing 100 drops to
  // 75. The marks join those of SPECIAL, so a stronger one there takes precedence.
  for (s32 bit = 1; bit <= 0x10; bit <<= 1)
    if (has(target, {6, (u16)bit})) d |= bit | 0x2100;
  s32 kept = atr;
  if (d & e) {
    printf("** Special: atk=%X def=%X\n", e, d);
    // Absorbing is tested before reducing, so it wins when both marks are set. Bits 0x800 to 0x100
    // give the strength, highest first; for absorption 0x800 keeps the full amount.
    if (d & 0x4000) {
      printf("** Special: effect(ABSB)\n");
      if (!(d & 0x800)) {
        if (d & 0x400) *amount /= 4;
        else if (d & 0x200) *amount /= 2;
        else if (d & 0x100) *amount = *amount / 4 * 3;
        else printf("** calcSpec err SPECIAL_ABSB\n");
      }
      flag_add(hit, HIT_ABSORB);
      kept = atr == 1 ? 2 : 4;
      // Set outright rather than swapped, so an absorbed hit recovers even if the INFO reversal
      // has just changed its type.
      atr_set(hit, kept);
      kept = 0;
    } else if (d & 0x2000) {
      printf("** Special: effect(DEF)\n");
      if (d & 0x800) *amount = 0;
      else if (d & 0x400) *amount /= 4;
      else if (d & 0x200) *amount /= 2;
      else if (d & 0x100) *amount = *amount / 4 * 3;
      else printf("** calcSpec err SPECIAL_DEF\n");
      flag_add(hit, HIT_DEFEND);
    }
  }
  // The general reduction comes first and the attribute one works on what is left: 200 with 20%
  // and then 50% becomes 160, then 80.
  if (const s32 f = calcSkill(target, 0x2000, 0x8000)) {
    *amount -= f * *amount / 100;
    printf("** Special: skill(ALL)\n");
  }
  if (const s32 g = calcSkill(target, 0x2000, e << 8)) {
    *amount -= g * *amount / 100;
    printf("** Special: skill(%X)\n", e);
  }
  // Skill amounts are sums and can pass 100%, which would turn the damage negative.
  if (*amount < 0) *amount = 0;
  return kept;
}

s32 calcLinePos(sObjWork *attacker, const sBattleAction *, sBattleHit *hit, s32 *amount) {
  const UnitPara *ap = para(attacker);
  if (atr_of(hit) != 1 || !ap || !character(attacker, ap) || dataPosLineGet(ap->pos) != 2) return 0;
  *amount -= *amount / 5;
  printf("** LinePos: adjust\n");
  return 1;
}

// Needs hit->atr already set by calcHit. Computes a base amount per technique class, runs the
// modifiers on it, then settles death, gravity and the limits. It also changes units, using up
// one-shot statuses and setting flags, so a second call for the same hit can differ.
s32 calcDmg(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit) {
  sObjWork *target = action->target;
  const UnitPara *ap = para(attacker), *tp = para(target);
  if (!ap || !tp) return 0;
  const Tec t = tec_of(action->tech);
  // Local copies: the statuses below shift these values for this hit without touching the units'
  // blocks.
  s32 s = ap->STR, v = tp->VIT, ea = ap->EATK, ed = tp->EDEF;
  if (has(attacker, calc_st::STR_DOWN) || has(attacker, calc_st::STR_DOWN_4)) s -= s / 4;
  if (has(target, calc_st::VIT_DOWN) || has(target, calc_st::VIT_DOWN_4)) v -= v / 4;
  if (has(attacker, calc_st::EATK_DOWN)) ea -= ea / 4;
  // The attacker's status also moves the target's ether defence, the opposite way.
  if (has(attacker, calc_st::EATK_STRONG)) {
    ea += ea / 4;
    ed -= ed / 4;
  } else if (has(attacker, calc_st::EATK_WEAK)) {
    ea -= ea / 4;
    ed += ed / 4;
  }
  const s32 fallen = calcDeadUnitNum(target, TGT_OWN);
  // A quarter more per fallen unit on the target's side: 40 with two fallen becomes 60.
  if (has(target, calc_st::EDEF_PER_DEAD)) ed += fallen * (ed / 4);
  if (has(target, calc_st::VIT_PER_DEAD)) v += fallen * (v / 4);
  if (has(attacker, calc_st::STR_RISE)) {
    // A maximum below 10 has no tenth: taken as 1.
    const s32 tenth = ap->HPMAX / 10 > 0 ? ap->HPMAX / 10 : 1;
    // Strength grows as HP falls. With a maximum of 1000, full HP gives (14 - 10) / 4, the plain
    // value; 500 HP gives 9 / 4 and 100 HP gives 13 / 4.
    s = (14 - ap->HP / tenth) * s / 4;
  }
  const s32 atr = atr_of(hit);
  const bool guarded = flag_of(hit) == HIT_GUARD;
  s32 amount = 0;
  switch (t.jtype()) {
    case 0: {
      const s32 phy = calcPhyDefGet(target), mag = calcMagDefGet(target);
      printf("** phyArm=%d magArm=%d\n", phy, mag);
      if (atr == 3) {
        // Power counts twentieths of the maximum EP: 60 EP at power 5 loses 15. Armour and guard
        // play no part.
        amount = tp->EPMAX * t.power() / 20;
      } else if (t.ctype() == 0) {
        const s32 wpn = calcWpnAtkGet(attacker, action->arg);
        // FC_HIT_ATTACK builds the attack on the hit value instead of strength.
        s32 a = ((t.fc() & FC_HIT_ATTACK) ? calcHitParaGet(attacker) : s) + wpn;
        // One status applies at most; ATK_FIFTH hides the stances, as DEF_FIFTH does for the
        // target.
        if (has(attacker, calc_st::ATK_FIFTH)) a += a / 5;
        else if (has(attacker, calc_st::OFFENSIVE)) a += a / 4;
        else if (has(attacker, calc_st::DEFENSIVE)) a -= a / 4;
        s32 d = v + phy;
        if (has(target, calc_st::DEF_FIFTH)) d += d / 5;
        else if (has(target, calc_st::OFFENSIVE)) d -= d / 4;
        else if (has(target, calc_st::DEFENSIVE)) d += d / 4;
        if (has(attacker, calc_st::GUARDIAN_6) && calcBackLineChk(attacker, 1) == 0) a += a / 4;
        if (has(target, calc_st::GUARDIAN_6) && calcBackLineChk(target, 1) == 0) d += d / 4;
        // For attack 100, power 10 and defence 20: 4000 / 20 - 60 = 140. The spread then adds 0 to
        // 16, giving 140 to 156. A negative result becomes 0 without a draw.
        const s32 n = (a * calcPowLevGet(attacker, action->tech) * 4) / 20 - 3 * d;
        amount = spread(n);
        // A guard takes off half, but only a fifth when the attack's attribute has bit 0x02.
        if (guarded) amount -= amount * ((calcAtrChg(attacker, t.attribute()) & 0x02) ? 20 : 50) / 100;
      } else if (t.ctype() == 1) {
        const s32 n = (ea * calcPowLevGet(attacker, action->tech) * 5) / 20 - 4 * (ed + mag);
        amount = spread(n);
        if (has(attacker, calc_st::ETHER_DOUBLE)) amount *= 2;
        if (!(t.fc() & FC_IGNORE_DAMPEN)) amount = dampen(target, amount, 2);
        if (guarded) amount -= amount / 5;
      }
      break;
    }
    case 1:
      if (atr == 4) {
        amount = tp->EPMAX * t.power() / 20;
        break;
      }
      // Recovery takes EATK straight from the block, so the status changes made to ea above do not
      // affect it.
      amount = ap->EATK * calcPowLevGet(attacker, action->tech);
      if (has(target, calc_st::HEAL_NEXT)) {
        amount *= 2;
        clr(target, calc_st::HEAL_NEXT);
      }
      if (!(t.fc() & FC_IGNORE_DAMPEN)) amount = dampen(target, amount, 4);
      if ((t.fc() & FC_KIND_C_NO_HEAL) && (tp->INFO & INFO_KIND_C)) amount = 0;
      break;
    // Power counts tenths of the maximum HP.
    case 2: amount = tp->HPMAX * calcPowLevGet(attacker, action->tech) / 10; break;
    case 5: {
      const bool hp = atr == 7;
      const s32 max = hp ? tp->HPMAX : tp->EPMAX, pool = hp ? tp->HP : tp->EP;
      s32 x = t.power() * max / 20;
      if (atr == 9 && has(target, calc_st::NO_EP_DAMAGE)) x = 0;
      // A drain cannot take more than the target has left.
      amount = x < pool ? x : pool;
      if (guarded) amount -= amount / 2;
      break;
    }
    case 6:
      // Leaves 1 point when not guarded. An empty gauge gives -1, which the clamp after the switch
      // turns into 0.
      if (atr == 8) amount = tp->HP - 1;
      else amount = atr == 10 && has(target, calc_st::NO_EP_DAMAGE) ? 0 : tp->EP - 1;
      if (guarded) amount -= amount / 2;
      break;
    default: amount = 0; break;
  }
  if (amount < 0) amount = 0;
  printf("** TGTINFO=%04X JTYPE=%d CTYPE=%d FC=%X\n", t.tgtinfo(), t.jtype(), t.ctype(), t.fc());
  printf("** DMG0:hitAtr=%d hitFlag=%X dmg=%d\n", atr_of(hit), flag_of(hit), amount);

  // The order is part of the result. Reversal comes first so the critical sees the real type, the
  // critical multiplies before resistances divide, and the line penalty sees the final type.
  // Integer rounding also depends on it.
  calcStat(attacker, action, hit, &amount);
  const s32 inflicted = calcStatAtk(attacker, action, hit, &amount);
  calcStatClr(attacker, action, hit, &amount);
  calcCrit(attacker, action, hit, &amount);
  calcSpec(attacker, action, hit, &amount);
  calcLinePos(attacker, action, hit, &amount);

  // A status-only technique that inflicted nothing counts as a miss.
  if (t.jtype() == 3 && !inflicted) atr_set(hit, 0);
  // This technique falls back to group 1 bit 0x2 whenever its draw did not give bit 0x100.
  if (action->tech == TECH_DEATH_OR_GRAVITY && !(hit->infGrp == 1 && hit->infBits == 0x100))
    hit->infGrp = 1, hit->infBits = 0x2;
  if (hit->infGrp == 1 && hit->infBits == 0x100) {
    // Set on the target during the calculation, unlike other inflicted statuses, which are only
    // noted in the hit.
    calcStatSet(target, 1, 0x100, 0);
    amount = tp->HP;
    atr_set(hit, 1);
    printf("** Stat: DEATH\n");
  } else if (hit->infGrp == 1 && hit->infBits == 0x2) {
    // With this STP bit set, the amount and type stay as the chain left them.
    if (!(tp->STP[1] & 0x2)) {
      amount = tp->HP / 4;
      atr_set(hit, 1);
      printf("** Stat: GRAV\n");
    }
  }
  if (atr_of(hit) == 1) {
    // Halved first, then raised: 101 becomes 50, then 75.
    if (has(target, calc_st::DAMAGE_TAKEN_HALF)) amount /= 2;
    if (has(attacker, calc_st::DAMAGE_UP)) amount += amount / 2;
    hit->knock = futtobiChk(target, action->tech) ? 2 : (flag_of(hit) & HIT_CRIT) ? 1 : 0;
  } else {
    hit->knock = 0;
  }
  // Overrides everything before it, including an amount brought down to 0.
  if (t.fc() & FC_9999) amount = DMG_MAX;
  else if (amount > DMG_MAX) amount = DMG_MAX;
  printf("** DMG1:hitAtr=%d hitFlag=%X dmg=%d\n", atr_of(hit), flag_of(hit), amount);
  return amount;
}

// Without a valid attacker, action or target the hit stays a miss with status groups 8, so the
// caller can use it either way.
s32 calcHitDmg(sObjWork *attacker, const sBattleAction *action, sBattleHit *hit) {
  if (!hit) return 1;
  *hit = {0, 0, 0, 8, 0, 8, 0};
  if (!action || !attacker || !para(attacker) || !para(action->target)) {
    printf("** DMG: EVA \n");
    return 1;
  }
  sObjWork *target = action->target;
  hit->atr = calcHit(attacker, action);
  if (atr_of(hit) == 0) {
    hit->dmg = 0;
    printf("** DMG: EVA \n");
  } else {
    hit->dmg = calcDmg(attacker, action, hit);
  }
  if (!enemy(attacker)) {
    if ((cfEventGet() & BAT_EV_NO_PARTY_DAMAGE) && enemy(target)) {
      // Only the amount is cleared; type, knock-back and status remain.
      hit->dmg = 0;
    } else if (plIchigekiGet() && atr_of(hit) < 2) {
      // A type below 2 includes a miss, which is turned into a hit for the target's full maximum
      // HP.
      atr_set(hit, 1);
      hit->knock = 1;
      hit->dmg = para(target)->HPMAX;
      printf("** PL ICHIGEKI\n");
    }
  }
  // Comes last so that it receives the finished hit.
  zmodHitAdjust(attacker, action, hit);
  return 1;
}

s32 calcHpDmg(sObjWork *attacker, sObjWork *target, s32 hitAtr, s32 amount) {
  // Hands over the two gauge functions, so HP and EP change through calcHp and calcEp.
  return battleHpDmg(attacker, target, hitAtr, amount, calcHp, calcEp);
}

s32 calcCounter(const sObjWork *unit, s32 tech) {
  const UnitPara *p = para(unit);
  if (!p || (tec_of(tech).fc() & FC_NO_COUNTER)) return 0;
  s32 rate = p->C_RATE + calcSkill(unit, 0x4000, 0x4000);
  if (rate > 100) rate = 100;
  // With a rate of 30, draws 0 to 29 counter.
  return rnd(100) < rate ? 1 : 0;
}

}  // extern "C"

extern "C" s32 calcWpnAtkGet(const sObjWork *unit, s32 slot) {
  const UnitPara *p = para(unit);
  if (!p || slot < 0 || slot > 2 || p->weapon[slot] <= 0) return 0;
  const s32 weapon = p->weapon[slot];
  const u8 *w = dataWpnGet(weapon);
  if (!w) return 0;
  s32 v;
  // For a weapon that takes attachments the attack comes from the attachment; without one it is 0,
  // and the adjustment below is not reached.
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
    // For a character the adjustment works on STR and drops the weapon's value: STR 50 with 20
    // gives 60. Other units adjust the weapon's own attack.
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
    // Empty slots and ids without a record add nothing.
    if (const u8 *a = p->accessory[i] > 0 ? dataAccGet(p->accessory[i]) : nullptr) d += a[12];
    if (const u8 *w = p->weapon[i] > 0 ? dataWpnGet(p->weapon[i]) : nullptr) d += rd16(w, 28);
  }
  return d;
}

// Unlike the physical armour, this counts accessories only.
extern "C" s32 calcMagDefGet(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  s32 d = 0;
  for (s16 acc : p->accessory)
    if (const u8 *a = acc > 0 ? dataAccGet(acc) : nullptr) d += a[13];
  return d;
}
