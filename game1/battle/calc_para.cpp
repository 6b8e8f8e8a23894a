// Units' parameters: the members' totals from their base records and
// equipment, skills, the gauges within their limits, boosts, the weapon and
// technique questions of the menus and the scenario, and the write-back of
// HP and EP after a battle.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_debug.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc_internal.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/scenario.h"
#include "game1/battle/unit_cmd.h"
#include "game1/world/items.h"

using namespace calc;

// The block calcTotalParaMenu fills and returns. Its contents last until the next such call, so
// copy out anything needed for longer.
UnitPara unitPara_0;

namespace {

constexpr s32 ORG_KINDS = BAT_UNIT_KINDS;
constexpr s32 VAVE_BOOST_ACCESSORY = 131;
constexpr s32 BOOST_EFFECT = 100;
constexpr s32 BOOST_SOUND = 9;
constexpr u16 USES_UNLIMITED = 255;

// Skill record fields.
constexpr u16 SKL_PARAMS = 0x8000, SKL_PROTECT = 0x800, SKL_PERMANENT = 0x400;
// One value word holds both parts: the low seven bits are an amount of 0 to 127, the nine above
// them select what it applies to.
constexpr u16 SKL_AMOUNT = 0x7F, SKL_SUB = 0xFF80;

struct CalcParaState {
  UnitPara scratch;  // a pilot's totals, a member's menu totals for a cost
};
CalcParaState cp;

// A unit whose block is `p`, as the menus' calculations need one.
// The base record of a member or V.A.V.E. 1-32, none for any other id.
UnitPara *org(s32 id) { return id >= 1 && id <= ORG_KINDS ? dataUnitOrgGet(id) : nullptr; }

bool in_range(s32 slot, s32 n) { return slot >= 0 && slot < n; }

// One slot of a base record's equipment list: 1, or 0 refused.
template <s32 N>
s32 equip(s32 id, s32 slot, s16 (UnitPara::*list)[N], s32 value) {
  // N comes from the list's own type, so the slot is checked against that list's real length. The
  // value is stored without a check, so the caller must pass a valid id, or 0 to empty the slot.
  UnitPara *o = in_range(slot, N) ? org(id) : nullptr;
  if (!o) return 0;
  (o->*list)[slot] = (s16)value;
  return 1;
}

// The skill an accessory grants, 0 for none.
s32 acc_skill(s32 accessory) {
  const u8 *r = accessory > 0 ? dataAccGet(accessory) : nullptr;
  return r ? rd16(r, 14) : 0;
}

// The six skills of a block: its accessories' and its skill slots'.
void skills_of(const UnitPara *p, s32 out[6]) {
  // Entries 0 to 2 come from the accessories and 3 to 5 from the skill slots. Empty ones stay in
  // as 0, so users of the array must skip ids of 0 or less.
  for (s32 i = 0; i < 3; ++i) {
    out[i] = acc_skill(p->accessory[i]);
    out[3 + i] = p->skill[i];
  }
}

bool has_skill(const UnitPara *p, s32 skill) {
  // Empty slots read as 0, so without this test a question for skill 0 would match them.
  if (!p || skill <= 0) return false;
  s32 s[6];
  skills_of(p, s);
  for (s32 v : s)
    if (v == skill) return true;
  return false;
}

// A gauge moved by delta within 0 and its maximum; the new value.
template <typename T>
s32 gauge(T &field, s32 delta, s32 max) {
  // The sum is limited as a 32-bit value before it is narrowed to the field, so a small field
  // cannot wrap: 30 with delta -50 becomes 0.
  const s32 v = field + delta;
  field = (T)(v < 0 ? 0 : v > max ? max : v);
  return field;
}

// Weapons that count as one in a pair.
bool same_weapon(s32 a, s32 b) {
  // Two empty slots would otherwise be equal and count as a pair.
  if (a <= 0 || b <= 0) return false;
  auto in = [](s32 w, s32 x, s32 y) { return w == x || w == y; };
  // 91 pairs with 112 and 92 with 113, besides each weapon with itself. 91 with 92 is no pair.
  return a == b || (in(a, 91, 112) && in(b, 91, 112)) || (in(a, 92, 113) && in(b, 92, 113));
}

void write_back(const UnitPara *p) {
  if (UnitPara *o = p ? org(p->id) : nullptr) {
    o->HP = p->HP;
    o->EP = p->EP;
  }
}

}  // namespace

extern "C" {

UnitPara *calcUPGet(const sObjWork *unit) { return para(unit); }

s32 calcWpnEquipOrg(s32 id, s32 slot, s32 weapon, s32 flag) {
  // A successful equip proves that the record exists and the slot is in range, which the next line
  // relies on.
  if (!equip(id, slot, &UnitPara::weapon, weapon)) return 0;
  org(id)->hand[slot] = (u8)flag;
  return 1;
}

s32 calcAccEquipOrg(s32 id, s32 slot, s32 accessory) { return equip(id, slot, &UnitPara::accessory, accessory); }
s32 calcAttEquipOrg(s32 id, s32 slot, s32 attachment) { return equip(id, slot, &UnitPara::attachment, attachment); }
s32 calcSpecEquipOrg(s32 id, s32 slot, s32 special) { return equip(id, slot, &UnitPara::special, special); }
s32 calcEtherEquipOrg(s32 id, s32 slot, s32 ether) { return equip(id, slot, &UnitPara::ether, ether); }
s32 calcSkillEquipOrg(s32 id, s32 slot, s32 skill) { return equip(id, slot, &UnitPara::skill, skill); }

s32 calcVaveEquipOrg(s32 id, s32 vave_id) {
  // Vehicle id 0 is let through because it takes the current one away.
  if (!unit_character_kind(id) || (vave_id != 0 && !unit_vave_kind(vave_id))) return 0;
  org(id)->vave = (s16)vave_id;
  return 1;
}

s32 calcEngineEquipOrg(s32 id, s32 engine) {
  UnitPara *o = org(id);
  if (!o || !vave(o)) return 0;
  o->engine = (s16)engine;
  return 1;
}

s32 calcFrameEquipOrg(s32 id, s32 frame) {
  UnitPara *o = org(id);
  if (!o || !vave(o)) return 0;
  o->frame = (s16)frame;
  return 1;
}

// Block must not be the base record itself, since the additions below would then change the stored
// values for good. Ids up to BAT_CHARACTER_KINDS end with the plain copy.
void calcCopyParaMake(const UnitPara *base, UnitPara *block) {
  if (!base || !block) return;
  *block = *base;
  if (block->id <= BAT_CHARACTER_KINDS) return;
  const s32 pilot = unitVavePilotGet(block->id);
  if (pilot) {
    // The scratch block is free again once the pilot's values are taken.
    const UnitPara *t = calcTotalParaMenuSub(pilot, nullptr, nullptr, &cp.scratch);
    if (t) {
      // These replace the copied values, so they must come before the frame is added. With a pilot
      // EDEF of 40 and a frame worth 15 the result is 55; in the other order the frame's part
      // would be lost.
      block->EATK = t->EATK;
      block->EDEF = t->EDEF;
      block->HIT = t->HIT;
      block->EVA = t->EVA;
      block->EP = t->EP;
      block->EPMAX = t->EPMAX;
      printf("** VAVE para = EP=%d EPMAX=%d\n", block->EP, block->EPMAX);
      printf("** VAVE para = Eatk=%d Edef=%d HIT=%d EVA=%d\n", block->EATK, block->EDEF, block->HIT, block->EVA);
    }
  }
  if (const u8 *f = block->frame > 0 ? dataFrmGet(block->frame) : nullptr) {
    block->HPMAX = (s16)(block->HPMAX + rdu16(f, 8));
    block->VIT = (s16)(block->VIT + rdu16(f, 10));
    block->AGL = (u8)(block->AGL + f[14]);
    block->EDEF = (s16)(block->EDEF + rdu16(f, 12));
  }
  if (const u8 *e = block->engine > 0 ? dataEngGet(block->engine) : nullptr)
    block->STR = (s16)(block->STR + rdu16(e, 8));
}

UnitPara *calcTotalParaMenuSub(s32 id, s16 *weapon_attack, s16 *armour, UnitPara *block) {
  UnitPara *base = org(id);
  if (!base || !block) return nullptr;
  calcCopyParaMake(base, block);
  BlockUnit u(block);
  // Works on the finished copy, so percentage skills count from an HPMAX that already includes the
  // frame.
  calcSkillInit(&u.work);
  // Taking off an accessory can leave HP or EP above the new maximum. The base record is cut down
  // as well as the copy, so asking for totals can change a member's stored HP and EP.
  for (UnitPara *p : {base, block}) {
    if (p->HP > block->HPMAX) p->HP = block->HPMAX;
    if (p->EP > block->EPMAX) p->EP = block->EPMAX;
  }
  // The attack array needs room for three values and the armour array for two. Either may be null
  // when the caller wants only the block.
  for (s32 i = 0; i < 3 && weapon_attack; ++i) weapon_attack[i] = (s16)calcWpnAtkGet(&u.work, i);
  if (armour) {
    armour[0] = (s16)calcPhyDefGet(&u.work);
    armour[1] = (s16)calcMagDefGet(&u.work);
  }
  return block;
}

const UnitPara *calcTotalParaMenu(s32 id, s16 *weapon_attack, s16 *armour) {
  return calcTotalParaMenuSub(id, weapon_attack, armour, &unitPara_0);
}

// Adds to the block in place, so it belongs on a fresh copy and a second run would add everything
// again. Percentages build on each other: two 10% skills take HPMAX 200 to 220 and then 242.
void calcSkillInit(sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return;
  s32 s[6];
  skills_of(p, s);
  for (s32 skill : s)
    if (skill > 0) calcSkillInitSub(unit, skill);
}

void calcSkillInitSub(sObjWork *unit, s32 skill) {
  UnitPara *p = para(unit);
  const u8 *r = p && skill > 0 ? dataSklGet(skill) : nullptr;
  if (!r) return;
  const u16 kind = rdu16(r, 0), value = rdu16(r, 2);
  if (!(kind & SKL_PARAMS)) {
    // Without SKL_PARAMS the low byte of kind is a status group and value holds the status bits.
    // Protection is tested first, so a record with both flags sets no permanent status.
    if (kind & SKL_PROTECT)
      calcStatProtectSet(unit, kind & 0xFF, value);
    else if (kind & SKL_PERMANENT)
      calcStatSet(unit, kind & 0xFF, value, 1);
    return;
  }
  const s32 n = value & SKL_AMOUNT;
  // One amount goes to each parameter whose bit is set: 0xC014 gives STR and VIT 20 each. For
  // HPMAX and EPMAX the same number is a percentage.
  if (value & 0x8000) add_capped(p->STR, n, CALC_STR_MAX);
  if (value & 0x4000) add_capped(p->VIT, n, CALC_STR_MAX);
  if (value & 0x2000) add_capped(p->HIT, n, CALC_RATE_MAX);
  if (value & 0x1000) add_capped(p->EVA, n, CALC_RATE_MAX);
  if (value & 0x0800) add_capped(p->EATK, n, CALC_STR_MAX);
  if (value & 0x0400) add_capped(p->EDEF, n, CALC_STR_MAX);
  if (value & 0x0200) add_capped(p->AGL, n, CALC_RATE_MAX);
  if (value & 0x0100) add_capped(p->HPMAX, n * p->HPMAX / 100, CALC_HPMAX_MAX);
  if (value & 0x0080) add_capped(p->EPMAX, n * p->EPMAX / 100, CALC_EPMAX_MAX);
}

// Adds the amounts of the matching skills, so the same skill from an accessory and from a slot
// counts twice: 10 and 10 give 20. Both kind and sub are masks, and one shared bit in each is
// enough.
s32 calcSkill(const sObjWork *unit, s32 kind, s32 sub) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  s32 s[6], sum = 0;
  skills_of(p, s);
  for (s32 skill : s) sum += calcSkillSub(unit, skill, kind, sub);
  return sum;
}

s32 calcSkillSub(const sObjWork *, s32 skill, s32 kind, s32 sub) {
  const u8 *r = skill > 0 ? dataSklGet(skill) : nullptr;
  if (!r) return 0;
  const u16 k = rdu16(r, 0), value = rdu16(r, 2);
  return (k & kind) && (value & SKL_SUB & sub) ? value & SKL_AMOUNT : 0;
}

s32 calcAccEquChk(const sObjWork *unit, s32 accessory) {
  const UnitPara *p = para(unit);
  if (!p || accessory <= 0) return 0;
  for (s16 a : p->accessory)
    if (a == accessory) return 1;
  return 0;
}

s32 calcSkillEquChk(const sObjWork *unit, s32 skill) { return has_skill(para(unit), skill) ? 1 : 0; }

// A V.A.V.E.'s pilot is asked as well, since its skills are not in the V.A.V.E.'s own slots. The
// dead flag plays no part.
s32 calcSkillEquChkAll(s32 skill) {
  for (sObjWork *u : side(0)) {
    const UnitPara *p = para(u);
    if (!p) continue;
    if (has_skill(p, skill)) return 1;
    if (vave(p) && has_skill(p->partner, skill)) return 1;
  }
  return 0;
}

// Returns whether HP is left, not whether it changed. Under a MUTEKI setting the gauge is not
// touched, so healing is skipped too.
s32 calcHp(sObjWork *unit, s32 delta) {
  UnitPara *p = para(unit);
  if (!p) return 0;
  if (enemy(unit) ? enMutekiGet() : plMutekiGet()) {
    printf(enemy(unit) ? "** EN MUTEKI\n" : "** PL MUTEKI\n");
    return 1;
  }
  return gauge(p->HP, delta, p->HPMAX) != 0;
}

s32 calcEp(sObjWork *unit, s32 delta) {
  UnitPara *p = para(unit);
  if (!p) return 0;
  gauge(p->EP, delta, p->EPMAX);
  return 1;
}

s32 calcBc(sObjWork *unit, s32 delta) {
  UnitPara *p = para(unit);
  if (!p) return 0;
  gauge(p->BC, delta, p->BCMAX);
  return 1;
}

s32 calcBp(sObjWork *unit, s32 points) {
  UnitPara *p = para(unit);
  if (!p) return 0;
  // With BC full there is nothing to fill, so BP is held at 0 instead of building up.
  if (p->BC >= p->BCMAX) {
    p->BP = 0;
    return 1;
  }
  const s32 bp = p->BP + points;
  if (bp >= CALC_BP_LIMIT) {
    // The remainder carries over: BP three short of the limit plus 4 points gives one BC and
    // leaves 1. A call adds one BC at most, however many points come in.
    p->BP = (u8)(bp % CALC_BP_LIMIT);
    ++p->BC;
    if (p->BC >= p->BCMAX) p->BP = 0;
  } else {
    p->BP = (u8)(bp < 0 ? 0 : bp);
  }
  return 1;
}

s32 calcAp(sObjWork *unit, s32 delta) {
  UnitPara *p = para(unit);
  // Spending more than there is gets refused with AP unchanged, unlike the other gauges, which
  // stop at 0: AP 4 with delta -6 returns 0 and stays 4.
  if (!p || (delta < 0 && -delta > p->AP)) return 0;
  const s32 ap = p->AP + delta;
  p->AP = (u8)(ap > CALC_AP_MAX ? CALC_AP_MAX : ap);
  return 1;
}

void calcBp2Tid(sObjWork *unit, s32 tech) {
  const u8 *t = tec(tech);
  if (!para(unit) || enemy(unit) || !t) return;
  static const s32 kPoints[3] = {4, 6, 10};
  // The record's byte picks the points, and values of 3 or more earn none. Value 1 gives 6, or 18
  // while menuTimeGet returns 2.
  s32 points = t[17] < 3 ? kPoints[t[17]] : 0;
  if (menuTimeGet() == 2) {
    points *= 3;
    printf("** BP up: EventTimer G (%d)\n", points);
  }
  calcBp(unit, points);
}

s32 calcBoostChk(const sObjWork *unit, s32 kind) {
  const UnitPara *p = para(unit);
  if (!p || dead(unit) || (unit->flags & UNIT_F_BOOSTED) || unit == actUnitGet()) return 0;
  // Kind 1 uses stock entry 1 and any other kind entry 0. Each holds one unit, so a waiting boost
  // blocks another of its kind.
  if (actStockGet()->boost[kind == 1 ? 1 : 0]) return 0;
  if (p->HP == 0) return 0;
  if (vave(p) && !calcAccEquChk(unit, VAVE_BOOST_ACCESSORY)) return 0;
  if (has(unit, calc_st::NO_BOOST)) return 0;
  if (kind == 1) return p->BC > 0 && !(unit->flags & UNIT_F_STOCKED);
  return 1;
}

// Checks only for a parameter block, so calcBoostChk has to pass first. Otherwise a unit already
// waiting in the stock entry would be replaced.
void calcBoost(sObjWork *unit, s32 kind) {
  if (!para(unit)) return;
  if (kind == 1) calcBc(unit, -1);
  unit->flags |= UNIT_F_BOOSTED;
  actStockGet()->boost[kind == 1 ? 1 : 0] = unit;
  decoEffCall(unit, BOOST_EFFECT);
  sndSysSePlay(BOOST_SOUND);
}

s32 calcTakeEpGet(const sObjWork *unit, s32 tech) {
  const u8 *t = tec(tech);
  if (!para(unit) || !t) return 0;
  // A negative cost in the record would pay EP back: none.
  s32 cost = (s8)t[1] > 0 ? (s8)t[1] : 0;
  // Doubling before halving keeps odd costs exact: 5 with both statuses goes to 10 and back to 5.
  // The free slot comes after the factors, and the limit is applied last.
  if (has(unit, calc_st::EP_COST_UP)) cost *= 2;
  if (has(unit, calc_st::EP_COST_HALF)) cost /= 2;
  if (has(unit, calc_st::ETHER_DOUBLE)) cost *= 2;
  if (has(unit, calc_st::SLOT_A_FREE) && calcSlotAChk(unit, tech)) cost = 0;
  return cost > CALC_EP_COST_MAX ? CALC_EP_COST_MAX : cost;
}

s32 calcTakeEpGetMenu(s32 member, s32 ether) {
  const u8 *e = ether > 0 ? dataEthGet(ether) : nullptr;
  // Built in the scratch block so that totals a menu still holds from calcTotalParaMenu are not
  // overwritten.
  UnitPara *t = e ? calcTotalParaMenuSub(member, nullptr, nullptr, &cp.scratch) : nullptr;
  if (!t) return 0;
  BlockUnit u(t);
  return calcTakeEpGet(&u.work, rd16(e, 6));
}

s32 calcWpnEnableChk(const sObjWork *unit, s32 slot) {
  const UnitPara *p = para(unit);
  if (!p || !in_range(slot, 3) || p->weapon[slot] <= 0) return 0;
  const u8 *w = dataWpnGet(p->weapon[slot]);
  if (!w) return 0;
  // A nonzero byte 16 marks a weapon that needs an attachment and uses left. Other weapons skip
  // this test.
  if (w[16] && (p->attachment[slot] == 0 || p->uses[slot] == 0)) return 0;
  if (p->AP < (s8)w[15]) return 0;
  return p->EP >= calcTakeEpGet(unit, rd16(w, 20));
}

s32 calcWpnUse(sObjWork *unit, s32 slot) {
  UnitPara *p = para(unit);
  // Uses stop at 0, where calcWpnEnableChk refuses the weapon, and the unlimited value never
  // counts down. The return is 1 whether or not a use was taken.
  if (p && in_range(slot, 3) && calcAttWpnChk(p->weapon[slot]) && p->uses[slot] != USES_UNLIMITED &&
      p->uses[slot] > 0)
    --p->uses[slot];
  return 1;
}

s32 calcAttWpnChk(s32 weapon) {
  const u8 *w = weapon > 0 ? dataWpnGet(weapon) : nullptr;
  return w && w[16] ? 1 : 0;
}

// Returns the first slot of a pair, or -1 for none: weapons 91, 5, 112 give 0, and 5, 91, 112 give
// 1.
s32 calcSameWpnChk(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return -1;
  const s16 *w = p->weapon;
  if (w[0] > 0 && (same_weapon(w[0], w[1]) || same_weapon(w[0], w[2]))) return 0;
  if (w[1] > 0 && same_weapon(w[1], w[2])) return 1;
  return -1;
}

s32 calcDblActChk(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  const s32 s = calcSameWpnChk(unit);
  // A unit without a block gives -1 above, so testing s first keeps p from being read when it is
  // null.
  if (s < 0 || p->AP != CALC_AP_MAX) return 0;
  const u8 *w = dataWpnGet(p->weapon[s]);
  if (!w || rd16(w, 24) == 0) return 0;
  return !w[16] || p->uses[s] > 0;
}

s32 calcSlotAChk(const sObjWork *unit, s32 tech) {
  const UnitPara *p = para(unit);
  return p && tech > 0 && (p->special[0] == tech || p->special[1] == tech);
}

s32 calcPlusAglGet(const sObjWork *unit, s32 tech) {
  const UnitPara *p = para(unit);
  const u8 *t = tec(tech);
  if (!p || !t) return 0;
  s32 agl = (s8)t[7];
  // The wait is kept per character and special, so it is added only for a character in its own
  // body using a technique of this class.
  if (t[17] == 2 && character(unit, p))
    if (const PlChaSpecial *s = dataSpecDataGet(p->id, tech)) agl += s->wait;
  return agl;
}

s32 calcHitMotChk(sObjWork *unit) {
  const s32 *cmd = para(unit) ? unitCmdPtrGet(unit) : nullptr;
  // The command is tested as a range, so the kinds from UNIT_CMD_ATK to UNIT_CMD_ITEM must stay
  // together in their numbering.
  return cmd && cmd[0] >= UNIT_CMD_ATK && cmd[0] <= UNIT_CMD_ITEM && dataMtdRead(unit, 1) == 1;
}

s32 calcIdol2Chk(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  // The fifth is rounded down and the comparison is strict: with HPMAX 104 the limit is 20, so 19
  // HP passes and 20 does not.
  return p && !enemy(unit) && p->HP < p->HPMAX / 5;
}

s32 calcDItemChk(const sObjWork *unit, s32 item) {
  const UnitPara *p = para(unit);
  const u8 *r = p && item > 0 ? dataItmGet(item) : nullptr;
  // Needs at least 6 AP and two of the item in the box, and refuses items aimed at a whole group.
  if (!r || p->AP <= 5 || (r[8] & TGT_ALL) || dataItmBoxChk(item) <= 1) return 0;
  return r[9] & 0x1;
}

void calcPara2Org(void) {
  for (sObjWork *u : side(0))
    if (u) calcPara2OrgSub(u);
}

void calcPara2OrgSub(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return;
  UnitPara *partner = p->partner;
  // A V.A.V.E. fights on the EP its totals took from the pilot, so what is left goes back to the
  // pilot. This must come before the partner is written back, or the old EP would be stored.
  if (vave(p) && partner) partner->EP = p->EP;
  write_back(p);
  write_back(partner);
}

// Belongs after calcPara2Org: run the other way round, the write-back would put the unit's HP of 0
// over the 1 set here.
void calcDeadReset(void) {
  for (sObjWork *u : side(0)) {
    UnitPara *o = u && para(u) ? org(para(u)->id) : nullptr;
    if (o && (dead(u) || o->HP == 0)) o->HP = 1;
  }
}

}  // extern "C"
