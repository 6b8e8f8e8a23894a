// Every product that can pass 32 bits is made in 64 and brought back with
// its sign; body categories and technique ids from the data file are checked
// before they pick a table row.
#include "game2/battle/calc_hit.h"

#include <cmath>

#include "common/battle/battle_common.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/scene.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"
#include "platform/console/log.h"

namespace {

constexpr u8 EFFECT_DAMAGE = 1, EFFECT_HEAL = 2, EFFECT_REVIVE = 3, EFFECT_STATUS = 4, EFFECT_CURE = 5,
             EFFECT_DRAIN = 6, EFFECT_REDUCE = 7;
constexpr u8 ATTACK_PHYSICAL = 0, ATTACK_ETHER = 1, ATTACK_ITEM = 2;
constexpr u8 TEC_CANNOT_EVADE = 0x08, TEC_NEVER_MISSES = 0x10, TEC_ON_EP = 0x20;
constexpr u8 TEC_HEAL_BY_MAX = 0x04;
constexpr u8 TARGET_RANGED = 0x20;
constexpr u8 BODY_HALVED = 0x2, BODY_CRITICAL = 0x4;
// Two bits can say 0-3 but a technique has three body flag bytes, so body_flags must refuse 3.
constexpr u16 BODY_CATEGORY_MASK = 0x3;
constexpr s32 BODY_CATEGORIES = 3;
// The target record's flag bits (entry byte 28).
constexpr u16 RESISTS_LAUNCH = 0x04, RESISTS_KNOCKDOWN = 0x08, BREAK_NEEDS_BACK = 0x10, CANNOT_GUARD = 0x20,
              CANNOT_EVADE = 0x40;
constexpr u16 DOWN_8 = 0x100, DOWN_9 = 0x200, DOWN_10 = 0x400;
constexpr u32 SKILL_CATEGORY = 0x800;
constexpr s32 ELEMENTS = 8, BREAK_STEPS = 4, HIT_KINDS = 4, COMBO_MAX = 99;
constexpr u32 COMBO_ELEMENTS = 0x1F, SHIELD_ELEMENTS = 0xFF;
constexpr f32 TWO_PI = 6.28318530717958647692f, HALF_PI = 1.57079632679489661923f;

// Limits bad-data messages to one until calc_hit_reset, since a bad record would otherwise log on
// each hit.
bool said_bad_row;

BattleEntry *entry_of(const BattleUnit *u) { return u ? u->entry : nullptr; }
// The lower limit is -0x7FFFFFFF, so a clamped value can be negated without overflow.
s32 clamp32(s64 v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (s32)v; }
s32 mul_div(s64 a, s64 b, s64 d) { return clamp32(a * b / d); }
bool has(const BattleEntry *e, s32 group, u32 bit) { return calcStatGet(e, group, bit) != 0; }
// A missing entry counts as side 1.
s32 side_of(const BattleEntry *e) { return e && e->key <= BATTLE_KEY_PARTY_LAST ? 0 : 1; }

// The technique's flag byte for the target's body category; 0 for a
// category outside the three.
u8 body_flags(const TecRecord *t, const BattleEntry *target) {
  const s32 body = target->record.flags & BODY_CATEGORY_MASK;
  if (body >= BODY_CATEGORIES) {
    calc_hit_bad_row("body category", body);
    return 0;
  }
  return t->bodyFlags[body];
}

u32 flags_of(const BattleHit *hit) { return battle_hit_flags(hit); }
// Compares the whole marks byte, so a guarded hit that also carries another mark, such as a
// critical, does not count as guarded here.
bool guarded(const BattleHit *hit) { return hit->marks == (HIT_GUARDED >> 8); }

// Element factors of the target over the attack's elements.
s32 element_rule(const BattleEntry *target, u32 mask, s32 amount, BattleHit *hit) {
  // Factors are twentieths and 20 is neutral. Elements that pass the target's chance roll add
  // their distance from 20: factors 30 and 15 give 20 + 10 - 5 = 25, so 100 damage becomes 125.
  s32 w = 20, n = 0;
  for (s32 i = 0; i < ELEMENTS; ++i) {
    if (!(mask >> i & 1) || !ov01RollPercent(target->record.elementChance[i]))
      continue;
    const s32 f = target->record.elementFactor[i];
    // One negative factor settles the result at once and later elements are not looked at: -10 on
    // 100 damage heals 50. The low flag byte is the hit type, so it is cleared before the heal
    // type goes in, while the marks above it are kept.
    if (f < 0) {
      battle_hit_flags_set(hit, (flags_of(hit) & ~0xFFu) | HIT_HP_HEAL | HIT_ABSORBED);
      return mul_div(-f, amount, 20);
    }
    w += f - 20;
    ++n;
  }
  if (n == 0)
    return amount;
  if (w == 0) {
    battle_hit_flags_set(hit, flags_of(hit) | HIT_NULLIFIED);
    return 0;
  }
  // Reached without any negative factor when several weak ones add up: two factors of 5 give 20 -
  // 15 - 15 = -10, again an absorbed hit.
  if (w < 0) {
    battle_hit_flags_set(hit, (flags_of(hit) & ~0xFFu) | HIT_HP_HEAL | HIT_ABSORBED);
    return mul_div(-w, amount, 20);
  }
  return mul_div(w, amount, 20);
}

s32 damage(const BattleCalc *calc, BattleHit *hit, const TecRecord *t, const BattleEntry *user, BattleEntry *target) {
  if (t->attackKind != ATTACK_PHYSICAL && t->attackKind != ATTACK_ETHER)
    return 0;
  const bool ether = t->attackKind == ATTACK_ETHER;
  const s32 atk = ether ? calcAtkMag(user) : calcAtkPhy(user);
  const s32 def = ether ? calcDefMag(target) : calcDefPhy(target);
  // Power is in twentieths: attack 100 at power 30 against defence 40 gives 150 - 40 = 110. A
  // random part that grows with the result is added, but not when defence exceeds the attack.
  s32 x = clamp32((s64)atk * t->power / 20 - def);
  if (x < 0)
    x = 0;
  else
    x += rnd(x / 10 + 2);
  // Down state 1 takes one and a half times the damage, states 2 and 3 double: 110 becomes 165 or
  // 220.
  s32 y = target->downState == 1 ? clamp32((s64)x + x / 2) : target->downState == 2 || target->downState == 3 ? clamp32(2 * (s64)x) : x;
  if (user && calcSkillEquChk(user, 46))
    y = clamp32(y + (s64)x * unitDownNumGet(side_of(user)) / 4);
  if (calcSkillEquChk(target, 47))
    y = clamp32(y - (s64)x * unitDownNumGet(side_of(target)) / 4);
  const u32 m = calcAttackStatusMask(user, t->elementMask);
  // A status matching one of the attack's elements takes off a quarter, or half when the target
  // also has bit 0x100: 165 becomes 124 or 83. The bonuses below are shares of y, the amount
  // before this cut.
  s32 z = y;
  if (m & (u32)calcStatGet(target, 4, SHIELD_ELEMENTS))
    z = has(target, 4, 0x100) ? y - y / 2 : y - y / 4;
  if (user && calcSkillEquChk(user, 49))
    z = clamp32((s64)z + y);
  if (calcSkillEquChk(target, 63))
    z = clamp32(z + (s64)y * (rnd(5) + 10) / 100);
  if (ether && actStepCounterValue() == 4)
    z = clamp32((s64)z + y / 2);
  // The critical is rolled before the combo bonus, which is taken from z, so a critical does not
  // enlarge it.
  s32 w = calcCrit(calc, hit, z);
  // Must run before the count is read, so that the count includes this hit. A fourth chained hit
  // with z at 200 adds 3 x 10%, or 60.
  calcComboUpdate(calc, hit);
  if (target->comboCount > 1)
    w = clamp32(w + (s64)(target->comboCount - 1) * z * 10 / 100);
  s32 u = element_rule(target, m, w, hit);
  if (body_flags(t, target) & BODY_HALVED)
    u /= 2;
  // Comes after element_rule, because an absorbed hit has changed type and must not move the down
  // state, and before the guard test, because a break here removes the guard mark and with it the
  // reduction.
  hit->downResult = calcHitStateStep(calc, hit);
  if (guarded(hit)) {
    // Guarding takes 25% off an ether attack and 50% off a physical one, plus the target's skill
    // percentage.
    const s32 b = ether ? 25 : 50;
    u = clamp32(u - (s64)(b + calcSkill(target, SKILL_CATEGORY, 0x1000)) * u / 100);
  }
  if (calcSkillEquChk(target, 40))
    u = mul_div(u, 90, 100);
  return u < 0 ? 0 : u;
}

s32 healing(const TecRecord *t, const BattleEntry *user, BattleEntry *target) {
  // Heals either power twentieths of the target's maximum HP (power 10 on 500 gives 250) or a
  // fifth of the user's ether attack, rounded down, times power.
  const s32 a = t->flags2 & TEC_HEAL_BY_MAX ? mul_div(t->power, target->record.maxHp, 20)
                                            : clamp32((s64)(calcAtkMag(user) / 5) * t->power);
  // The bonuses are all shares of the base, so they add up and do not compound: for a base of 200,
  // the quarter, the full extra and the half give 50 + 200 + 100, for 550 in all.
  s64 b = has(target, 4, 0x100) ? a / 4 : 0;
  // This status doubles one heal and is used up by it.
  if (has(target, 3, 0x100)) {
    calcStatReset(target, 3, 0x100);
    b += a;
  }
  const s32 s = calcSkill(target, SKILL_CATEGORY, 0x8000);
  if (s > 0)
    b += (s64)a * s / 100;
  if (t->attackKind == ATTACK_ETHER && actStepCounterValue() == 4)
    b += a / 2;
  const s32 v = clamp32(a + b);
  return v < 0 ? 0 : v;
}

s32 drain(const BattleCalc *calc, BattleHit *hit, const TecRecord *t, const BattleEntry *target, bool reduce) {
  const bool hp = hit->type == (reduce ? HIT_HP_REDUCE : HIT_HP_DRAIN);
  const s32 most = hp ? target->record.maxHp : target->record.maxEp;
  s32 v;
  if (reduce) {
    // Takes the maximum less 1, whatever the current value; a maximum of 0 gives -1, which the
    // return raises to 0.
    v = most - 1;
  } else {
    const s32 current = hp ? target->hp : target->ep;
    // Draws power twentieths of the maximum but no more than is left: power 5 on a maximum of 400
    // asks for 100, and a target at 60 gives 60.
    v = mul_div(most, t->power, 20);
    if (v > current)
      v = current;
  }
  if (guarded(hit))
    v -= v / 2;
  hit->downResult = calcHitStateStep(calc, hit);
  return v < 0 ? 0 : v;
}

}  // namespace

void calc_hit_reset(void) { said_bad_row = false; }

void calc_hit_bad_row(const char *what, s32 value) {
  if (said_bad_row)
    return;
  said_bad_row = true;
  pc_log("battle: %s %d from the data file is outside its table: no effect", what, value);
}

extern "C" {

const TecRecord *calcHitDmg(const BattleCalc *calc, BattleHit *hit) {
  if (!calc || !hit)
    return nullptr;
  // The status results are cleared before any early return, so a hit that fails still carries none
  // from an earlier use.
  hit->inflictGroup = 0;
  hit->inflictBits = 0;
  hit->cureGroup = 0;
  hit->cureBits = 0;
  const TecRecord *t = tecRecordGet(calc->technique);
  if (!t) {
    calc_hit_bad_row("technique", calc->technique);
    return nullptr;
  }
  if (!entry_of(hit->target))
    return nullptr;
  // For items effectType is a set of bits, tested in calcHitItem; for other attacks it is one of
  // the numbered effects. The two must not be mixed.
  if (t->attackKind == ATTACK_ITEM) {
    hit->backAttack = 0;
    battle_hit_flags_set(hit, calcHitItem(calc));
    hit->amount = calcDmgItem(calc, hit, t->effectType, 0);
  } else {
    // The back attack has to be known first: it rules out evading and guarding in calcHitRate,
    // raises the critical chance and opens some targets to a break.
    hit->backAttack = t->effectType == EFFECT_DAMAGE ? calcBackAttack(calc, hit) : 0;
    battle_hit_flags_set(hit, calcHit(calc, hit));
    // Needs the flags set just above, since calcDmg reads type and marks from the hit. A miss
    // skips it entirely, so it neither extends a combo nor applies status.
    hit->amount = hit->type != HIT_MISSED ? calcDmg(calc, hit) : 0;
  }
  zmodHitAdjust(calc->user, hit);
  return t;
}

u32 calcHit(const BattleCalc *calc, BattleHit *hit) {
  const TecRecord *t = calc ? tecRecordGet(calc->technique) : nullptr;
  if (!t || !hit)
    return HIT_HP_DAMAGE;
  const bool ep = t->flags & TEC_ON_EP;
  switch (t->effectType) {
    case EFFECT_DAMAGE: {
      const s32 r = calcHitRate(calc, hit);
      if (r == 2)
        return HIT_MISSED;
      return (ep ? HIT_EP_DAMAGE : HIT_HP_DAMAGE) | (r == 1 ? HIT_GUARDED : 0);
    }
    case EFFECT_HEAL: return ep ? HIT_EP_HEAL : HIT_HP_HEAL;
    case EFFECT_REVIVE: return HIT_HP_HEAL | HIT_REVIVE;
    case EFFECT_STATUS: return HIT_STATUS;
    case EFFECT_CURE: return HIT_CURE;
    case EFFECT_DRAIN:
    case EFFECT_REDUCE: {
      const u32 type = t->effectType == EFFECT_DRAIN ? (ep ? HIT_EP_DRAIN : HIT_HP_DRAIN) : (ep ? HIT_EP_REDUCE : HIT_HP_REDUCE);
      // A drain or reduce does not miss: an evade result of 2 is treated as a plain, unguarded
      // hit.
      return type | (calcHitRate(calc, hit) == 1 ? HIT_GUARDED : 0);
    }
    default: return HIT_HP_DAMAGE;
  }
}

// Answers 0 for a clean hit, 1 for guarded and 2 for evaded. A target that is down, unable to act
// or struck from behind can do neither.
s32 calcHitRate(const BattleCalc *calc, const BattleHit *hit) {
  const TecRecord *t = calc ? tecRecordGet(calc->technique) : nullptr;
  const BattleEntry *target = hit ? entry_of(hit->target) : nullptr;
  if (!t || !target || target->downState != 0 || !battle_unit_able(hit->target) || hit->backAttack)
    return 0;
  const BattleEntry *user = entry_of(calc->user);
  s32 accuracy = calcHitParaGet(user);
  const s32 evade = calcEvadeRate(target);
  if (has(target, 4, 0x2000) && (t->targetFlags & TARGET_RANGED))
    accuracy = accuracy > 80 ? accuracy - 80 : 0;
  if (t->flags & TEC_NEVER_MISSES)
    return 0;
  // High results favour the target: evade 20 against accuracy 10 with a roll of 50 gives 61, which
  // evades a threshold of 60 but not one of 70.
  s32 r = rnd(99) + evade - accuracy + 1;
  if (r < 0)
    r = 0;
  if (r >= t->evadeThreshold && !(target->record.flags & CANNOT_EVADE) && !(t->flags & TEC_CANNOT_EVADE))
    return 2;
  // Guarding has its own roll, so a failed evade does not decide it. Results below the threshold
  // land cleanly.
  r = rnd(99) + evade - accuracy + 1;
  if (r < 0)
    r = 0;
  if (r < t->guardThreshold)
    return 0;
  return target->record.flags & CANNOT_GUARD ? 0 : 1;
}

// The lowest of the four bits wins: an effect of 5 reports an HP heal, not a cure.
u32 calcHitItem(const BattleCalc *calc) {
  const TecRecord *t = calc ? tecRecordGet(calc->technique) : nullptr;
  const u8 e = t ? t->effectType : 0;
  if (e & 0x1)
    return HIT_HP_HEAL;
  if (e & 0x2)
    return HIT_EP_HEAL;
  if (e & 0x4)
    return HIT_CURE;
  if (e & 0x8)
    return HIT_HP_HEAL | HIT_REVIVE;
  return HIT_HP_DAMAGE;
}

s32 calcDmg(const BattleCalc *calc, BattleHit *hit) {
  const TecRecord *t = calc ? tecRecordGet(calc->technique) : nullptr;
  BattleEntry *target = hit ? entry_of(hit->target) : nullptr;
  if (!t || !target)
    return 0;
  BattleEntry *user = entry_of(calc->user);
  s32 amount = 0;
  switch (t->effectType) {
    case EFFECT_DAMAGE: amount = damage(calc, hit, t, user, target); break;
    case EFFECT_HEAL:
    case EFFECT_REVIVE: amount = healing(t, user, target); break;
    case EFFECT_DRAIN: amount = drain(calc, hit, t, target, false); break;
    case EFFECT_REDUCE: amount = drain(calc, hit, t, target, true); break;
    default: break;
  }
  // Status and cure effects make no amount but still get here, so this part runs for them as well.
  // The follow kind needs the down result and critical mark that the damage step has set.
  calcStatAtk(calc, hit);
  calcStatClr(calc, hit);
  hit->followKind = calcFollowKind(calc, hit);
  ActStepCounter *step = actStepCounterGet();
  // A hit that breaks a standing target may raise the user's action level, at 50% plus skill. Down
  // state is checked too, because result 1 is also given for a target already in state 1; apFlag
  // stops further gains until it is cleared.
  if (user && hit->downResult == 1 && target->downState == 0 && !step->apFlag &&
      ov01RollPercent(50 + calcSkill(user, SKILL_CATEGORY, 0x2000))) {
    ++user->actionLevel;
    step->apFlag = 1;
  }
  return amount;
}

s32 calcCrit(const BattleCalc *calc, BattleHit *hit, s32 amount) {
  // The mask covers the type byte and mark bit 0x200, so healing, drains and hits carrying that
  // mark keep their amount.
  if (!calc || !hit || (flags_of(hit) & 0x2FF) != HIT_HP_DAMAGE)
    return amount;
  const TecRecord *t = tecRecordGet(calc->technique);
  const BattleEntry *target = entry_of(hit->target);
  const bool first = actStepCounterValue() == 0;
  s32 chance = first ? 50 : 10;
  if (t && target && (body_flags(t, target) & BODY_CRITICAL))
    chance = first ? 100 : 60;
  // A later hit from behind on an ordinary body has 10 + 50 = 60%, before skills.
  chance += calcSkill(entry_of(calc->user), SKILL_CATEGORY, 0x400) + (hit->backAttack ? 50 : 0);
  if (chance > 100)
    chance = 100;
  if (!ov01RollPercent(chance))
    return amount;
  // The factor is in halves: 124 becomes 186, or 248 for the one in ten criticals of the first
  // step that are raised to double.
  s32 factor = 3;
  if (first && ov01RollPercent(10)) {
    factor = 4;
    actStepCounterGet()->bigCritFlag = 1;
  }
  battle_hit_flags_set(hit, flags_of(hit) | HIT_CRITICAL);
  return mul_div(amount, factor, 2);
}

s32 calcActionPower(BattleUnit *, s32 technique) {
  const TecRecord *t = tecRecordGet(technique);
  return t ? t->power : 0;
}

s32 calcBackAttack(const BattleCalc *calc, const BattleHit *hit) {
  return calc && hit ? unitIsInFacingArc(calc->user, hit->target) : 0;
}

// Compares the direction from user to target with the target's heading. Both point the same way
// when the user is behind: user at z 0, target at z 10 with heading 0 gives angle 0 and answers 1;
// with the target turned half round it answers 0.
s32 unitIsInFacingArc(const BattleUnit *user, const BattleUnit *target) {
  if (!user || !target || user == target)
    return 0;
  const f32 dx = target->motion.pos[0] - user->motion.pos[0];
  const f32 dz = target->motion.pos[2] - user->motion.pos[2];
  f32 a = std::atan2(dx, dz);
  if (a < 0.0f)
    a += TWO_PI;
  // fmod keeps the sign of its input, so a negative result is lifted by a full turn before the
  // angle is folded to at most half a turn. The small margin leaves an exact side position outside
  // the arc.
  a = std::fmod(a - target->motion.heading, TWO_PI);
  if (a < 0.0f)
    a += TWO_PI;
  if (TWO_PI - a < a)
    a = TWO_PI - a;
  return a < HALF_PI - 0.000001f ? 1 : 0;
}

// A state change outranks a critical, which is reported only when the down result is 0.
s32 calcFollowKind(const BattleCalc *, const BattleHit *hit) {
  if (!hit)
    return 0;
  switch (hit->downResult) {
    case 0: return hit->type == HIT_HP_DAMAGE && (flags_of(hit) & HIT_CRITICAL) ? 1 : 0;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 0;
  }
}

void calcComboUpdate(const BattleCalc *calc, BattleHit *hit) {
  const TecRecord *t = calc ? tecRecordGet(calc->technique) : nullptr;
  BattleEntry *target = hit ? entry_of(hit->target) : nullptr;
  if (!t || !target)
    return;
  const u32 m = calcAttackStatusMask(entry_of(calc->user), t->elementMask) & COMBO_ELEMENTS;
  // The chain goes on while a hit shares an element with the mask stored at its start, which later
  // hits do not narrow: after 0x3, a 0x2 and then a 0x1 both continue it. A hit with none of the
  // five elements restarts it at 1.
  if (target->comboCount <= 0 || !(m & (u32)target->comboStatus)) {
    target->comboStatus = (s32)m;
    target->comboCount = 1;
  } else if (target->comboCount < COMBO_MAX) {
    ++target->comboCount;
  }
}

// Collects the kinds of hit the target has received and answers 1 when they cover its break
// sequence. Being down wipes the collection, and a sequence starting with 0 cannot be broken.
s32 calcHitRowGate(const BattleCalc *calc, BattleHit *hit) {
  const TecRecord *t = calc ? tecRecordGet(calc->technique) : nullptr;
  BattleEntry *e = hit ? entry_of(hit->target) : nullptr;
  if (!t || !e)
    return 0;
  if (e->downState != 0) {
    unitEntryTableClear(e);
    return 0;
  }
  if (e->record.breakSequence[0] == 0)
    return 0;
  if (t->category == 0 && (e->record.flags & BREAK_NEEDS_BACK) && !hit->backAttack) {
    actStepCounterGet()->hitNote = 1;
    return 0;
  }
  const u32 kinds = unitStateFlagGet(hit->target);
  for (s32 i = 0; i < HIT_KINDS && t->hitKinds[i]; ++i) {
    const u32 s = t->hitKinds[i] & kinds;
    // One kind is recorded per entry, the lowest of bits 1, 2 and 4: a match of 6 goes in as 2.
    unitEntryKindAdd(e, (s32)(s & 1 ? 1 : s & 2 ? 2 : s & 4 ? 4 : s));
  }
  bool all = true;
  // Positions are compared pairwise up to the first 0, so order matters: the sequence 1, 4 needs 1
  // and then 4 in the received kinds.
  for (s32 p = 0; p < BREAK_STEPS && e->record.breakSequence[p]; ++p) {
    e->breakMark[p] = (e->record.breakSequence[p] & e->receivedKind[p]) ? 1 : 0;
    all = all && e->breakMark[p];
  }
  return all ? 1 : 0;
}

u32 unitStateFlagGet(const BattleUnit *unit) {
  const BattleEntry *e = entry_of(unit);
  if (!e)
    return 0;
  return e->downState == 3 ? 1 : e->downState == 2 ? 4 : e->record.hitKindMask;
}

// Recovers one stage: 3 goes to 2, while 2 and 1 go straight to 0. The answer tells whether
// anything changed.
s32 unitStateAdvance(BattleUnit *unit) {
  BattleEntry *e = entry_of(unit);
  if (!e)
    return 0;
  switch (e->downState) {
    case 3: e->downState = 2; return 1;
    case 1:
    case 2: e->downState = 0; return 1;
    default: return 0;
  }
}

s32 calcHitStateStep(const BattleCalc *calc, BattleHit *hit) {
  const TecRecord *t = calc ? tecRecordGet(calc->technique) : nullptr;
  BattleEntry *e = hit ? entry_of(hit->target) : nullptr;
  if (!t || !e)
    return 0;
  // Called before the early return so that hits which cannot change the state still add their
  // kinds to the break sequence or clear it.
  const s32 broken = calcHitRowGate(calc, hit);
  if (t->category != 0 || hit->type != HIT_HP_DAMAGE)
    return e->downState;
  const u16 d = t->elementMask;
  ActStepCounter *step = actStepCounterGet();
  switch (e->downState) {
    case 0: {
      s32 r = 0;
      if (broken) {
        brokenEnemyBitSet(e->key);
        // A break removes the guard mark, so the caller then applies no guard reduction.
        hit->marks &= (u8)~(HIT_GUARDED >> 8);
        r = 1;
      }
      // From standing, bit 10 has to come with 9 or 8. Either pair moves the target to state 1 and
      // replaces the break result, and 9 wins when all three are set.
      if ((d & DOWN_9) && (d & DOWN_10)) {
        e->downState = 1;
        return 3;
      }
      if ((d & DOWN_8) && (d & DOWN_10)) {
        e->downState = 1;
        return 2;
      }
      return r;
    }
    // Here the entry stays in state 1 and the move to 2 or 3 is given only as the result. Bit 8 is
    // looked at before 9, and a target that resists answers 1 and leaves a note in the step
    // counter.
    case 1:
      if (d & DOWN_8) {
        if (!(e->record.flags & RESISTS_KNOCKDOWN))
          return 2;
        step->hitNote = 2;
        return 1;
      }
      if (d & DOWN_9) {
        if (!(e->record.flags & RESISTS_LAUNCH))
          return 3;
        step->hitNote = 3;
        return 1;
      }
      return 1;
    case 2: return 2;
    case 3: return 3;
    default: return e->downState;
  }
}

s32 brokenEnemyBitSet(s32 key) {
  if (key < BROKEN_ENEMY_KEY_FIRST || key > BROKEN_ENEMY_KEY_LAST)
    return 0;
  // One bit per key from the first: the eleventh key has b = 10, which is byte 1, bit 2.
  const s32 b = key - BROKEN_ENEMY_KEY_FIRST;
  brokenEnemyBuf[b >> 3] |= (u8)(1u << (b & 7));
  return 1;
}

s32 brokenEnemyBitGet(s32 key) {
  if (key < BROKEN_ENEMY_KEY_FIRST || key > BROKEN_ENEMY_KEY_LAST)
    return 0;
  const s32 b = key - BROKEN_ENEMY_KEY_FIRST;
  return brokenEnemyBuf[b >> 3] >> (b & 7) & 1;
}

void sdvInitSpecialWork(void) {
  // Clears just the bytes of the key bits, as the loaded battle data lies further on in the same
  // buffer.
  for (u32 i = 0; i < (BROKEN_ENEMY_KEY_LAST - BROKEN_ENEMY_KEY_FIRST + 1) / 8; ++i)
    brokenEnemyBuf[i] = 0;
}

}  // extern "C"
