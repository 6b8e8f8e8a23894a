// Status bits and skill ids come from the data file: each is checked against
// its group's 16 bits or the skill table before it indexes anything.
#include "game2/battle/calc_para.h"

#include <type_traits>

#include "common/battle/battle_common.h"
#include "game2/battle/batdat.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"

extern "C" {
// Turns a status lasts when calcStatSet gives it, by group less one and bit index. 255 is stored
// as -1 in the signed turn count, which calcStatTurn skips, so such a status stays until something
// resets it. A 5 ends on the fifth calcStatTurn, and 0 ends on the first just as 1 does.
const u8 calcStatDefTurnTable[4][16] = {
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 5, 0},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 3, 0, 255, 0},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 3, 255, 255, 255, 255, 255, 0},
    {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0},
};
// Percentage points taken off the chance to cure a status of group 1 or 2, by bit index.
// calc_stat_inflict_rate applies them when the target's own resistance to that bit is zero.
const u8 calcTables[2][16] = {
    {15, 10, 5, 5, 5, 10, 5, 5, 15, 10, 10, 0, 0, 0, 10, 0},
    {25, 20, 15, 15, 15, 20, 15, 15, 25, 20, 20, 20, 20, 0, 20, 0},
};
}

namespace {

constexpr s32 SKILL_ID_LAST = 127, LEARNED_BITS = 128;
constexpr u16 SKILL_PASSIVE = 0x2000;
constexpr s32 PARA_MAX = 999, PERCENT_MAX = 100, AGILITY_MAX = 15, EP_MAX = 99,
              HP_CAP = 9999, MECH_HP_CAP = 99999;

constexpr u16 BODY_CATEGORY_MASK = 0x3;
constexpr u32 BODY_CATEGORIES = 3;
constexpr u8 BODY_NO_STATUS = 0x1, EFFECT_CURE = 5;
constexpr s32 ITEM_CURE_BASE = 200;
constexpr u8 TARGET_ALL = 0x08, TEC_NO_GAUGE_ROLL = 0x04;
constexpr u16 HAS_PERCENT_GAUGE = 0x800;
constexpr u32 CURE_CATEGORY = 0x800, CURE_SELECTOR = 0x4000;

const BattleEntry *entry_of(BattleUnit *u) { return u ? (const BattleEntry *)unitEntryGet(u) : nullptr; }
// The unit of the table whose entry `e` is, or none.
const BattleUnit *unit_with(const BattleEntry *e) {
  // Goes from the entry back to its unit, because the charged flag calcEvadeRate needs is kept on
  // the unit. An entry that belongs to no unit of the table gives none, which callers must allow
  // for.
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(2, &units);
  for (s32 i = 0; units && i < n; ++i)
    if (units[i] && entry_of(units[i]) == e)
      return units[i];
  return nullptr;
}
bool group_ok(s32 group) { return group >= 1 && group <= 4; }
// The data file's own resistance of groups 1 and 2, before any status.
s32 resistance_of(const BattleEntry *e, s32 group, u32 bit) {
  const s32 i = calcStatBit2Idx(bit);
  if (i >= 16 || (group != 1 && group != 2))
    return 0;
  return group == 1 ? e->record.resist1[i] : e->record.resist2[i];
}

bool g(const BattleEntry *e, s32 group, u32 bit) {
  return calcStatGet(e, group, bit) != 0;
}
s32 cap(s32 v, s32 hi) { return v > hi ? hi : v; }
// Clearing the lowest set bit leaves zero for a single bit: 0x40 & 0x3F is 0, but 0x60 & 0x5F is
// 0x40. A mask that passes has an index of 0-15, so it can index the turn and resistance rows.
bool one_bit(u32 bit) { return bit && bit <= 0xFFFF && !(bit & (bit - 1)); }
bool learned(const BattleEntry *e, s32 skill) {
  const SlotRecord *r = slotRecordByIndex(e->key);
  // Skill ids start at 1 and their bits at 0, so skill 10 is bit 1 of byte 1.
  return r && skill >= 1 && skill < LEARNED_BITS &&
         (r->skills[(skill - 1) >> 3] >> ((skill - 1) & 7) & 1);
}
bool passive(s32 skill) {
  const SkillRecord *r = skillRecordGet(skill);
  return r && ((u16)r->mechWord & SKILL_PASSIVE);
}
s32 acc_skill(const BattleEntry *e, s32 place) {
  const AccessoryRecord *a = accessoryRecordGet(e->accessory[place]);
  return a ? a->skill : 0;
}
// Every skill the entry has, once per source: accessories, equipped, learned
// passive.
template <class F> void each_skill(const BattleEntry *e, F f) {
  // A skill that comes from two sources is passed twice, so its bonus stacks. There are at most 4
  // + 4 + 127 calls, the size of the list in calcSkillInit; a new source here needs more room
  // there.
  for (s32 i = 0; i < 4; ++i)
    f(acc_skill(e, i));
  for (s32 i = 0; i < 4; ++i)
    f((s32)e->record.skills[i]);
  for (s32 s = 1; s <= SKILL_ID_LAST; ++s)
    if (learned(e, s) && passive(s))
      f(s);
}
s32 lowered(s32 v, const BattleEntry *e) {
  // The group 2 status wins when both are set. The result may fall below zero (30 becomes -10 or
  // -50), so callers clamp it once they have finished with it.
  return v - (g(e, 2, 0x4) ? 40 : g(e, 1, 0x4) ? 80 : 0);
}

// An attack or defence value: `scale` times the base, less a half (group 2's
// `weak` bit) or a quarter (group 1's) of that, then a quarter of it added
// by `sign` for group 4's `first` bit, else taken for its `second`.
s32 status_scaled(const BattleEntry *e, s32 base, s32 scale, u32 weak, u32 first, u32 second, s32 sign) {
  const s32 full = scale * base;
  // Both reductions and the final quarter are taken from the full value, not from what is left.
  // With base 50 and scale 4, full is 200; group 2's weak bit leaves 100, and a quarter taken off
  // then leaves 50, not 75.
  s32 v = full - (g(e, 2, weak) ? full / 2 : g(e, 1, weak) ? full / 4 : 0);
  if (g(e, 4, first))
    v += sign * (full / 4);
  else if (g(e, 4, second))
    v -= sign * (full / 4);
  return v;
}

} // namespace

extern "C" {

// Attack passes sign -1 and defence +1 with the same group 4 bits, so one status trades one for
// the other: 0x800 lowers physical attack by a quarter and raises physical defence by a quarter,
// and 0x1000 does the reverse. 0x200 and 0x400 do the same for the ether pair.
s32 calcAtkPhy(const BattleEntry *e) { return e ? status_scaled(e, e->record.physAttack, 4, 0x8, 0x800, 0x1000, -1) : 0; }

s32 calcAtkMag(const BattleEntry *e) { return e ? status_scaled(e, e->record.etherAttack, 5, 0x40, 0x200, 0x400, -1) : 0; }

s32 calcDefPhy(const BattleEntry *e) { return e ? status_scaled(e, e->record.physDefence, 3, 0x10, 0x800, 0x1000, 1) : 0; }

s32 calcDefMag(const BattleEntry *e) { return e ? status_scaled(e, e->record.etherDefence, 4, 0x80, 0x200, 0x400, 1) : 0; }

s32 calcHitParaGet(const BattleEntry *e) {
  if (!e)
    return 0;
  const s32 v = lowered(e->record.accuracy, e);
  return v < 0 ? 0 : v;
}

s32 calcEvadeRate(const BattleEntry *e) {
  if (!e)
    return 0;
  s32 v = lowered(e->record.evasion, e);
  // Doubled by the unit's charged flag, not by a flag of its data record.
  const BattleUnit *u = unit_with(e);
  if (calcSkillEquChk(e, 28) && u && (u->flags & UNIT_CHARGED))
    v *= 2;
  // The clamp comes last, after the doubling: evasion 60 under group 2's 0x4 is 20 and doubles to
  // 40, while 30 goes to -10, then -20, and ends as 0.
  return v < 0 ? 0 : v;
}

s32 calcTakeEpGet(const BattleEntry *e, s32 technique) {
  const TecRecord *t = tecRecordGet(technique);
  if (!e || !t)
    return 0;
  s32 ep = t->epCost;
  // Halving comes first and rounds down, so a cost of 7 with both skills becomes 3 and then 6. The
  // status doubles it once more, to 12.
  if (calcSkillEquChk(e, 41))
    ep /= 2;
  if (calcSkillEquChk(e, 49))
    ep *= 2;
  if (g(e, 2, 0x100))
    ep *= 2;
  return ep;
}

s32 calcTakeEpGetMenu(s32 key, s32 ether) {
  const EtherRecord *r = etherRecordGet(ether);
  return r ? calcTakeEpGet(calcTotalParaMenu(key), r->technique) : 0;
}

s32 unitRecordStateGet(const BattleEntry *e, s32 technique) {
  const TecRecord *t = tecRecordGet(technique);
  if (!e || !t || calcSkillEquChk(e, 19))
    return 0;
  return t->delay;
}

s32 calcBattleChk(const BattleEntry *e) {
  return e && !g(e, 1, 0x20) && !g(e, 2, 0x20) && !g(e, 2, 0x1) ? 1 : 0;
}

s32 calcStatusHitRoll(const BattleUnit *user, const BattleUnit *target, s32 technique) {
  const TecRecord *t = tecRecordGet(technique);
  if (!user || !target || !user->entry || !target->entry || (user->flags & UNIT_OUT) || (target->flags & UNIT_OUT) ||
      !t)
    return 0;
  // Techniques that reach more than a single target, or that carry the no-roll flag, are never
  // answered. Past these checks the target must have the percent gauge and be charged, and its
  // gauge value is the chance.
  if ((t->targetFlags & TARGET_ALL) || t->rangeKind || (t->flags & TEC_NO_GAUGE_ROLL))
    return 0;
  if (!(target->entry->record.flags & HAS_PERCENT_GAUGE) || !(target->flags & UNIT_CHARGED))
    return 0;
  return ov01RollPercent(target->entry->percent);
}

s32 calcStatBit2Idx(u32 mask) {
  for (s32 i = 0; i < 16; ++i)
    if (mask >> i & 1)
      return i;
  return 16;
}

s32 calcStatGet(const BattleEntry *e, s32 group, u32 mask) {
  if (!e || group < 1 || group > 4)
    return 0;
  u32 m = e->status[group - 1];
  // Groups 3 and 4 also hold the protections written into the unit's record. Those have no turn
  // count, and calcStatReset, calcStatResetCha and calcStatTurn leave them set, so a bit can still
  // read as set after a reset.
  if (group == 3)
    m |= e->record.protect3;
  if (group == 4)
    m |= e->record.protect4;
  return (s32)(m & mask & 0xFFFF);
}

s32 calcStatSet(BattleEntry *e, s32 group, u32 bit) {
  if (!e || group < 1 || group > 4 || !one_bit(bit))
    return 0;
  if (group == 1) {
    // Giving a group 1 status again either refreshes it or, when rnd(4) returns 0, moves the same
    // bit up to group 2. Bits 0x200 and 0x400 are refreshed without a roll and never move up.
    if (e->status[0] & bit) {
      if (bit & 0x600 || rnd(4) != 0)
        group = 1; // refreshed
      else {
        e->status[0] &= (u16)~bit;
        e->statusTurn[0][calcStatBit2Idx(bit)] = 0;
        group = 2;
      }
    } else if ((e->status[1] & bit) && !(bit & 0x600)) {
      // The group 2 form is already there, so the group 1 form is refused and the caller gets 0.
      return 0;
    }
  }
  // A group 2 status replaces the group 1 form of the same bit. Bits 0x200 to 0x1000 are left out,
  // so for them both groups may be set at once.
  if (group == 2 && !(bit & 0x1E00) && (e->status[0] & bit))
    calcStatReset(e, 1, bit);
  const s32 i = calcStatBit2Idx(bit);
  e->status[group - 1] |= (u16)bit;
  s32 turns = calcStatDefTurnTable[group - 1][i];
  // Skills of this category multiply the turns by the sum of their values: 5 turns with a sum of 2
  // last 10. A sum of zero leaves the turns as they are, and the cap keeps an endless 255 at 255.
  const s32 m = calcSkill(e, 0x800, 0x800);
  if (m > 0)
    turns *= m;
  e->statusTurn[group - 1][i] = (s8)(u8)(turns > 255 ? 255 : turns);
  struct Opposed {
    s32 group;
    u32 bit;
    s32 offGroup;
    u32 off;
  };
  // Statuses that cannot stand together: giving the one on the left resets the one on the right.
  // Rows are matched against the group after a possible move to group 2, so a group 1 bit that
  // moved up does not trigger its group 1 row. Pairs that exclude each other need a row in each
  // direction.
  static const Opposed kOpposed[] = {
      {3, 0x40, 1, 0x1},     {3, 0x40, 3, 0x80},   {3, 0x80, 1, 0x1},
      {3, 0x80, 3, 0x40},    {3, 0x20, 1, 0x200},  {4, 0x800, 4, 0x1000},
      {4, 0x1000, 4, 0x800}, {4, 0x200, 4, 0x400}, {4, 0x400, 4, 0x200},
      {1, 0x1, 3, 0x40},     {1, 0x1, 3, 0x80},    {1, 0x200, 3, 0x20},
  };
  for (const Opposed &o : kOpposed)
    if (o.group == group && o.bit == bit)
      calcStatReset(e, o.offGroup, o.off);
  return 1;
}

s32 calcStatReset(BattleEntry *e, s32 group, u32 bit) {
  if (!e || group < 1 || group > 4 || !one_bit(bit))
    return 0;
  e->status[group - 1] &= (u16)~bit;
  e->statusTurn[group - 1][calcStatBit2Idx(bit)] = 0;
  return 1;
}

void calcStatResetCha(BattleEntry *e) {
  if (!e)
    return;
  for (u16 &m : e->status)
    m = 0;
  for (auto &row : e->statusTurn)
    for (s8 &t : row)
      t = 0;
}

void calcStatTurn(BattleEntry *e) {
  if (!e)
    return;
  for (s32 gr = 0; gr < 4; ++gr)
    for (s32 i = 0; i < 16; ++i) {
      if (!(e->status[gr] >> i & 1))
        continue;
      s8 &t = e->statusTurn[gr][i];
      // A negative count marks an endless status, which is not counted down.
      if (t < 0)
        continue;
      if (t > 1)
        --t;
      else
        calcStatReset(e, gr + 1, 1u << i);
    }
}

s32 calcStatDefTurnGet(s32 group, u32 bit) {
  return group >= 1 && group <= 4 && one_bit(bit)
             ? calcStatDefTurnTable[group - 1][calcStatBit2Idx(bit)]
             : 0;
}

s32 calcStatInflictPenaltyGet(s32 group, u32 bit) {
  return group >= 1 && group <= 2 && one_bit(bit)
             ? calcTables[group - 1][calcStatBit2Idx(bit)]
             : 0;
}

s32 calcStatResist(const BattleEntry *e, s32 group, u32 bit) {
  if (!e || group < 1 || group > 2 || !one_bit(bit))
    return 0;
  const s8 *r = group == 1 ? e->record.resist1 : e->record.resist2;
  // The sum is not clamped. A resistance of 10 under group 1's 0x200 becomes -10, and
  // calc_stat_atk then adds 10 points to the technique's rate.
  s32 v = r[calcStatBit2Idx(bit)];
  if (g(e, 1, 0x200))
    v -= 20;
  if (g(e, 3, 0x20))
    v += 10;
  return v;
}

s32 calcStatProtectSet(BattleEntry *e, s32 group, u32 mask) {
  // Groups other than 3 and 4 have no protection mask; they change nothing, and the call still
  // returns 1.
  if (e && group == 3)
    e->record.protect3 |= (u16)mask;
  if (e && group == 4)
    e->record.protect4 |= (u16)mask;
  return 1;
}

s32 calcStatProtectReset(BattleEntry *e, s32 group, u32 mask) {
  if (e && group == 3)
    e->record.protect3 &= (u16)~mask;
  if (e && group == 4)
    e->record.protect4 &= (u16)~mask;
  return 1;
}

u32 calcAttackStatusMask(const BattleEntry *e, u32 mask) {
  // An attack that already has one of the five low bits keeps its mask. Otherwise it takes on
  // those its user holds in group 3: mask 0x20 with status 0x4 gives 0x24.
  if (!e || (mask & 0x1F))
    return mask;
  return mask | (u32)calcStatGet(e, 3, 0x1F);
}

s32 calcStatAtk(const BattleCalc *calc, BattleHit *hit) {
  return calc && hit ? calc_stat_atk(entry_of(hit->target), calc->technique, hit) : 0;
}

s32 calcStatInflictRate(const BattleCalc *calc, const BattleHit *hit, s32 group, u32 bit) {
  return calc && hit ? calc_stat_inflict_rate(entry_of(calc->user), calc->kind, entry_of(hit->target), group, bit) : 0;
}

s32 calcStatClr(const BattleCalc *calc, BattleHit *hit) {
  // Without a calculation the call still goes through, so that the hit's cure group and bits are
  // cleared.
  if (!calc)
    return hit ? calc_stat_clr(nullptr, 0, nullptr, 0, hit) : 0;
  return hit ? calc_stat_clr(entry_of(calc->user), calc->kind, entry_of(hit->target), calc->technique, hit) : 0;
}

s32 calcSkillSub(const BattleEntry *, s32 skill, u32 category, u32 selector) {
  const SkillRecord *r = skillRecordGet(skill);
  if (!r || !(r->category & category))
    return 0;
  // The low seven bits of the value are the amount and the higher ones say what it applies to:
  // 0x4014 gives 20 for selector 0x4000 and 0 for 0x0800.
  return r->value & selector ? r->value & 0x7F : 0;
}

s32 calcSkill(const BattleEntry *e, u32 category, u32 selector) {
  if (!e)
    return 0;
  s32 sum = 0;
  each_skill(e, [&](s32 s) { sum += calcSkillSub(e, s, category, selector); });
  return sum;
}

s32 calcSkillEquChk(const BattleEntry *e, s32 skill) {
  if (!e || skill <= 0)
    return 0;
  // A passive skill counts here by being learned and by nothing else. An accessory that carries it
  // does not count, although calcSkill does add its value.
  if (passive(skill))
    return learned(e, skill) ? 1 : 0;
  for (s32 i = 0; i < 4; ++i)
    if (acc_skill(e, i) == skill || e->record.skills[i] == skill)
      return 1;
  return 0;
}

s32 calcSkillEquChkAll(s32 skill) {
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(0, &units);
  for (s32 i = 0; units && i < n; ++i)
    if (calcSkillEquChk(entry_of(units[i]), skill))
      return 1;
  return 0;
}

s32 calcAccEquChk(const BattleEntry *e, s32 accessory) {
  for (s32 i = 0; e && accessory > 0 && i < 4; ++i)
    if (e->accessory[i] == accessory)
      return 1;
  return 0;
}

void calcSkillInitSub(BattleEntry *e, s32 skill) {
  const SkillRecord *r = e ? skillRecordGet(skill) : nullptr;
  if (!r)
    return;
  const u16 cat = r->category, val = r->value;
  BatUnitRecord &u = e->record;
  // The category bits are tested one by one, so a single skill may raise parameters, protections
  // and resistances together.
  if (cat & 0x8000) {
    s32 c = val & 0x7F;
    const s32 m = calcSkill(e, 0x8000, 0x80);
    if (m > 0)
      c *= m;
    auto add = [&](auto &field, s32 hi) {
      // A value already at or above its limit is left alone instead of being cut down to it. Below
      // the limit, 990 + 20 stops at 999.
      if (field < hi)
        field = (std::remove_reference_t<decltype(field)>)cap(field + c, hi);
    };
    if (val & 0x8000)
      add(u.physAttack, PARA_MAX);
    if (val & 0x4000)
      add(u.physDefence, PARA_MAX);
    if (val & 0x0800)
      add(u.etherAttack, PARA_MAX);
    if (val & 0x0400)
      add(u.etherDefence, PARA_MAX);
    if (val & 0x2000)
      add(u.accuracy, PERCENT_MAX);
    if (val & 0x1000)
      add(u.evasion, PERCENT_MAX);
    if (val & 0x0200)
      add(u.agility, AGILITY_MAX);
    if (val & 0x0100) {
      const s32 hp_cap =
          e->key >= BATTLE_KEY_MECH_FIRST && e->key <= BATTLE_KEY_PARTY_LAST
              ? MECH_HP_CAP
              : HP_CAP;
      // For HP and EP the amount is a percentage of the current maximum, so a second such skill
      // builds on the first: 400 with two of 25 goes to 500 and then 625.
      if (u.maxHp < hp_cap)
        u.maxHp = cap((s32)((s64)u.maxHp + (s64)u.maxHp * c / 100), hp_cap);
      if (u.maxEp < EP_MAX)
        u.maxEp = (s16)cap(u.maxEp + u.maxEp * c / 100, EP_MAX);
    }
  }
  // The low four bits of the category name the group, and the value is the mask of statuses.
  if (cat & 0x4000)
    calcStatProtectSet(e, cat & 0xF, val);
  if (cat & 0x2000) {
    // The second hex digit counts steps of five points and the last names the group, 15 meaning
    // both: category 0x2041 adds 20 to a group 1 resistance.
    const s32 add = 5 * ((cat >> 4) & 0xF), group = cat & 0xF;
    auto raise = [&](s8 &r) {
      // The limit is 100 or the present value, whichever is higher, so 90 + 20 stops at 100 and a
      // 120 from the data stays 120.
      r = (s8)cap(r + add, PERCENT_MAX > r ? PERCENT_MAX : r);
    };
    if (group == 15) {
      for (s8 &r : u.resist1)
        raise(r);
      for (s8 &r : u.resist2)
        raise(r);
    } else if ((group == 1 || group == 2) && calcStatBit2Idx(val) < 16) {
      raise((group == 1 ? u.resist1 : u.resist2)[calcStatBit2Idx(val)]);
    }
  }
}

s32 calcSkillInit(BattleEntry *e) {
  if (!e)
    return 0;
  s32 skills[4 + 4 + SKILL_ID_LAST];
  s32 n = 0;
  each_skill(e, [&](s32 s) {
    skills[n++] = s;
  }); // listed first: a bonus may not change which apply
  // Bonuses are added into the entry's own record and nothing takes them out again, so a second
  // call on the same record would add them twice.
  for (s32 i = 0; i < n; ++i)
    calcSkillInitSub(e, skills[i]);
  if (calcSkillEquChk(e, 15))
    e->commandLimit = 4;
  if (calcSkillEquChk(e, 50))
    e->actionLevel = 1;
  // Runs after the bonuses above and keeps to the same limit of 15.
  if (calcSkillEquChk(e, 63) && e->record.agility < AGILITY_MAX)
    ++e->record.agility;
  if (calcSkillEquChk(e, 99))
    e->boost = 100;
  if (calcSkillEquChk(e, 100))
    e->boostMax = 300;
  return 1;
}

} // extern "C"

s32 calc_stat_atk(const BattleEntry *target, s32 technique, BattleHit *hit) {
  const TecRecord *t = tecRecordGet(technique);
  if (!t || !target || !hit || !group_ok(t->statusGroup))
    return 0;
  if (hit->type == HIT_MISSED || hit->type == HIT_CURE)
    return 0;
  const u32 body = target->record.flags & BODY_CATEGORY_MASK;
  // The two-bit category can read 3, but 0 to 2 are the ones accepted as an index into the body
  // flags; 3 inflicts nothing.
  if (body >= BODY_CATEGORIES || (t->bodyFlags[body] & BODY_NO_STATUS))
    return 0;
  s32 any = 0;
  for (u32 i = 0; i < 16; ++i) {
    const u32 bit = 1u << i;
    if (!(t->statusBits & bit))
      continue;
    // Each status bit has its own roll. A rate of 60 against a resistance of 60 is 0 and is not
    // rolled, while against -20 it is 80.
    const s32 rate = t->statusRate - calcStatResist(target, t->statusGroup, bit);
    if (rate > 0 && ov01RollPercent(rate)) {
      hit->inflictGroup = t->statusGroup;
      hit->inflictBits |= bit;
      any = 1;
    }
  }
  return any;
}

s32 calc_stat_inflict_rate(const BattleEntry *user, s32 kind, const BattleEntry *target, s32 group, u32 bit) {
  if (!target)
    return 0;
  // Items start at 200, so even the largest penalty of 25 leaves 175, which is cut to 100. A user
  // with a rate of 30 facing that penalty is left with 5.
  s32 rate = kind == CALC_KIND_ITEM ? ITEM_CURE_BASE : user ? user->record.statusRate : 0;
  rate += calcSkill(target, CURE_CATEGORY, CURE_SELECTOR);
  // Asks for the resistance in the data record, not calcStatResist, so statuses that shift
  // resistance do not decide whether the penalty applies.
  if (!resistance_of(target, group, bit))
    rate -= calcStatInflictPenaltyGet(group, bit);
  return rate < 0 ? 0 : cap(rate, PERCENT_MAX);
}

s32 calc_stat_clr(const BattleEntry *user, s32 kind, const BattleEntry *target, s32 technique, BattleHit *hit) {
  if (!hit)
    return 0;
  hit->cureGroup = 0;
  hit->cureBits = 0;
  const TecRecord *t = tecRecordGet(technique);
  if (!t || t->effectType != EFFECT_CURE)
    return 0;
  u32 marked = 0;
  if (target && group_ok(t->statusGroup)) {
    const u32 present = (u32)calcStatGet(target, t->statusGroup, 0xFFFFFFFFu);
    for (u32 i = 0; i < 32; ++i) {
      const u32 bit = 1u << i;
      if ((present & bit) && ov01RollPercent(calc_stat_inflict_rate(user, kind, target, t->statusGroup, bit)))
        marked |= bit;
    }
  }
  if (marked) {
    hit->cureGroup = t->statusGroup;
    hit->cureBits = marked;
  }
  // Returns 1 for any cure technique, even when no roll succeeded; the hit's cure bits tell
  // whether something is cured.
  return 1;
}
