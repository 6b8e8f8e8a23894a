// Items in battle and from the field menus, the battle's rewards shared out
// to the party, and level-ups with the specials learned and the growth.
#include <cstdio>
#include <cstring>

#include "game1/battle/battle_after.h"
#include "game1/battle/calc_internal.h"
#include "game1/battle/zmod_battle.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

using namespace calc;

namespace {

// Item record fields.
constexpr u32 ITM_CLASS = 8, ITM_EXTRA = 9, ITM_AMOUNT = 10, ITM_CURE = 11, ITM_EFFECT = 12, ITM_MORE = 13,
              ITM_BITS = 14;
// Effect bits may be combined in one record. calcUseItem tests them one after another, so several
// can act in one use, while calcHitItem and calcDmgItem settle on the first case that matches.
enum : u8 {
  EF_HP = 0x01, EF_EP = 0x02, EF_CURE = 0x04, EF_HP_PCT = 0x08, EF_STAT = 0x10, EF_PROTECT = 0x20,
  EF_COUNTER = 0x40, EF_PARA = 0x80
};
enum : u8 { MORE_SPECIAL = 0x01, MORE_SP = 0x02, MORE_EP = 0x04, MORE_TP = 0x08, MORE_PARTY = 0x10, MORE_HP_PCT = 0x20 };
constexpr u8 EXTRA_NOT_ON_C = 0x02;
constexpr u16 INFO_REVERSED = 0x200, INFO_KIND_C = 0x1000;
constexpr u32 OBJSTAT_DOWN = 0x10;
constexpr s32 POINTS_MAX = 9999, EXP_MAX = 9999999, PARTY_COUNTER_MAX = 5, LEVEL_MAX = 99;
constexpr s32 RESULT_SLOTS = 3;
constexpr s32 ACTION_ETHER = 2;

struct Item {
  const u8 *r;
  u8 cls() const { return r[ITM_CLASS]; }
  u8 extra() const { return r[ITM_EXTRA]; }
  s32 amount() const { return r[ITM_AMOUNT]; }
  u8 cure() const { return r[ITM_CURE]; }
  u8 eff() const { return r[ITM_EFFECT]; }
  u8 more() const { return r[ITM_MORE]; }
  u16 bits() const { return rdu16(r, ITM_BITS); }
  bool percent() const { return (eff() & EF_HP_PCT) || (more() & MORE_HP_PCT); }
};

// On failure out is left as it was. An Item built with {} then still holds a null record, so its
// accessors may be called only after this returns true.
bool item_of(s32 id, Item *out) {
  const u8 *r = id > 0 ? dataItmGet(id) : nullptr;
  if (!r) return false;
  out->r = r;
  return true;
}

// Reading the amount also spends HEAL_NEXT, so call this once per use: amount 4 gives 400 with the
// status set, and 200 on the next call.
s32 hp_amount(const Item &it, sObjWork *t) {
  const UnitPara *p = para(t);
  if (!p) return 0;
  s32 v = it.amount() * 50;
  if (has(t, calc_st::HEAL_NEXT)) {
    v = it.amount() * 100;
    calcStatReset(t, calc_st::HEAL_NEXT.group, calc_st::HEAL_NEXT.bits, 0);
  }
  if (has(t, calc_st::HEAL_HALF)) v /= 2;
  // The record's flag and the status each flip the sign, so a unit with both is healed as usual.
  // Calling code adds the result to HP, so a negative amount is damage.
  if (p->INFO & INFO_REVERSED) v = -v;
  if (has(t, calc_st::REVERSED)) v = -v;
  // This test comes last, so a kind it turns down gets 0 but has still spent HEAL_NEXT.
  if ((it.extra() & EXTRA_NOT_ON_C) && (p->INFO & INFO_KIND_C)) v = 0;
  return v;
}

// HEAL_NEXT is spent here as in hp_amount. Amount 3 gives 60 EP with it and 30 without, and
// EP_HEAL_HALF halves either figure again.
s32 ep_amount(const Item &it, sObjWork *t) {
  s32 v = it.amount() * 20;
  if (has(t, calc_st::HEAL_NEXT))
    calcStatReset(t, calc_st::HEAL_NEXT.group, calc_st::HEAL_NEXT.bits, 0);
  else
    v /= 2;
  if (has(t, calc_st::EP_HEAL_HALF)) v /= 2;
  return v;
}

// The amount counts twentieths of the maximum, 5% apiece: amount 5 on HPMAX 900 gives 225.
// Multiplying before dividing keeps the fraction until the end.
s32 pct_amount(const Item &it, const sObjWork *t) {
  const UnitPara *p = para(t);
  return p ? p->HPMAX * it.amount() / 20 : 0;
}

// The sum is made in 64 bits so that a large gain cannot wrap before it is compared with the
// maximum.
s32 capped(s32 v, s32 add, s32 max) {
  const s64 s = (s64)v + add;
  return (s32)(s > max ? max : s < 0 ? 0 : s);
}

// A character kind's counter in its record: the high half of word 0.
void counter_add(PlChaData *c, s32 delta) {
  // The counter is signed and has no limits here. Going through u16 keeps a negative value out of
  // the low half: 2 with delta -5 becomes -3, stored as 0xFFFD above the untouched low 16 bits.
  const s32 now = (s16)(c->word0 >> 16);
  const u32 v = (u32)(u16)(s16)(now + delta);
  c->word0 = (c->word0 & 0xFFFF) | v << 16;
}

// The kind whose records an item changes: a V.A.V.E.'s pilot.
s32 record_kind(const UnitPara *p) {
  // With no partner set the V.A.V.E.'s own id is returned, so callers still have to test what
  // dataPlChaGet gives for it.
  if (vave(p) && p->partner) return p->partner->id;
  return p->id;
}


// A member's base record with its totals' maxima and permanent statuses in
// place for the length of a use, restored after.
struct MenuMember {
  // Stays null when the member has no record or no totals. Users test it before wrapping the
  // block, and the destructor then restores nothing.
  UnitPara *base = nullptr;
  s16 hpmax = 0, epmax = 0;
  u16 sta[8] = {};
  explicit MenuMember(s32 id) {
    UnitPara *u = dataUnitOrgGet(id);
    // The totals sit in a block that the next calcTotalParaMenu call overwrites, so what is needed
    // is copied out at once. That lets two MenuMembers of different members live side by side.
    const UnitPara *t = u ? calcTotalParaMenu(id, nullptr, nullptr) : nullptr;
    if (!t) return;
    base = u;
    hpmax = u->HPMAX, epmax = u->EPMAX;
    memcpy(sta, u->STA, sizeof sta);
    // calcHp and calcEp limit against the block's own maxima. With a base HPMAX of 200 and a total
    // of 240, healing 100 from 190 has to end at 240, not 200. HP and EP are not saved, so their
    // changes outlast the restore.
    u->HPMAX = t->HPMAX, u->EPMAX = t->EPMAX;
    memcpy(u->STA, t->STA, sizeof sta);
  }
  ~MenuMember() {
    if (!base) return;
    base->HPMAX = hpmax, base->EPMAX = epmax;
    memcpy(base->STA, sta, sizeof sta);
  }
  MenuMember(const MenuMember &) = delete;
  MenuMember &operator=(const MenuMember &) = delete;
};

// Fills out with the ids to act on and returns their count. The array needs room for PARTY_MAX
// ids, since the whole-party case may fill it.
s32 menu_targets(s32 member, bool whole, s32 *out) {
  if (!whole) {
    out[0] = member;
    return 1;
  }
  return PartyAllPartyGet(out, 0);
}

// A pilot counts as having fought through the V.A.V.E.'s partner link. The dead flag is not looked
// at, so a fallen member also matches and gets no reserve share in calcResult.
bool fought(s32 kind) {
  for (sObjWork *u : side(0)) {
    const UnitPara *p = u ? para(u) : nullptr;
    if (!p) continue;
    if (p->id == kind || (p->partner && p->partner->id == kind)) return true;
  }
  return false;
}

// The share of one member; 1 with a level-up.
s32 share_out(s32 kind, const sObjWork *unit, const sMonsGain &g, s32 exp, s32 n, sCalcResult *e, bool alt) {
  PlChaData *c = dataPlChaGet(kind);
  UnitPara *u = dataUnitOrgGet(kind);
  if (!c || !u || n <= 0) return 0;
  // Skill bonuses are percentages on the share already divided: 1000 EXP among 3 is 333, and a 20%
  // skill makes it 333 + 66 = 399. Reserve members pass no unit and get no bonus.
  auto bonus = [&](s32 v, s32 sub) {
    const s32 pct = unit ? calcSkill(unit, 0x1000, sub) : 0;
    return pct > 0 ? v + v * pct / 100 : v;
  };
  const s32 x = bonus(exp / n, 0x4000);
  c->exp = capped(c->exp, x, EXP_MAX);
  s32 tp = 0, ep = 0, sp = 0;
  if (!alt) {
    tp = bonus(g.tp / n, 0x2000), ep = bonus(g.ep / n, 0x1000), sp = bonus(g.sp / n, 0x800);
    c->TPts = capped(c->TPts, tp, POINTS_MAX);
    c->EPts = capped(c->EPts, ep, POINTS_MAX);
    c->SPts = capped(c->SPts, sp, POINTS_MAX);
  }
  if (e) {
    e->id = kind;
    e->exp = x, e->tp = tp, e->ep = ep, e->sp = sp;
  }
  // Taken before calcLvUp changes the record, so that the entry can report the gains as
  // differences.
  const s32 lv = u->LV, hp = u->HPMAX, epm = u->EPMAX;
  if (!calcLvUp(kind, x, e)) return 0;
  if (e) {
    e->lv = u->LV - lv;
    e->hpmax = u->HPMAX - hp;
    e->epmax = u->EPMAX - epm;
  }
  printf(alt ? "Alt Lv UP! (ID=%d) %d\n" : "Lv UP! (ID=%d) %d\n", kind, u->LV);
  return 1;
}

}  // namespace

extern "C" {

// Picks the hit attribute from the item's effects, HP first. It reads the statuses without
// clearing them, so HEAL_NEXT is still there for the amount.
s32 calcHitItem(sObjWork *, const sBattleAction *action, sBattleHit *hit) {
  Item it{};
  s32 atr = 1;
  if (action && item_of(action->arg, &it)) {
    const sObjWork *t = action->target;
    const UnitPara *p = para(t);
    if (!(it.eff() & EF_HP)) {
      if (it.eff() & EF_EP) atr = 4;
      else if (it.eff() & EF_CURE) atr = 6;
      else if (it.eff() & (EF_STAT | EF_PROTECT)) atr = 5;
      else if (it.percent()) atr = 2 | 0x08 << 8;
      else if (it.more() & MORE_SPECIAL) atr = it.amount() == 1 ? 1 : 6;
    } else {
      atr = 2;
      if (p && (p->INFO & INFO_REVERSED)) atr = 1;
      // Flips the choice just made, matching the signs in hp_amount: a reversed kind that also has
      // the REVERSED status goes 2, 1 and back to 2.
      if (t && has(t, calc_st::REVERSED)) atr = atr == 1 ? 2 : 1;
    }
  }
  if (hit) *hit = {atr, 0, 0, 8, 0, 8, 0};
  return atr;
}

s32 calcDmgItem(sObjWork *, const sBattleAction *action) {
  Item it{};
  if (!action || !action->target || !item_of(action->arg, &it)) return 0;
  sObjWork *t = action->target;
  if (it.eff() & EF_HP) return hp_amount(it, t);
  if (it.eff() & EF_EP) return ep_amount(it, t);
  if (it.percent()) return pct_amount(it, t);
  // The damage that leaves exactly 1 HP: 120 HP gives 119. calcUseItem reaches the same end
  // through its special case 1.
  if ((it.more() & MORE_SPECIAL) && it.amount() == 1) return para(t) ? para(t)->HP - 1 : 0;
  return 0;
}

// Returns 0 when the target's HP ends at 0 through an HP effect, or when it has no parameter
// block. Without an item record the answer is just whether the target has HP left.
s32 calcUseItem(sObjWork *, sObjWork *target, s32 item) {
  Item it{};
  UnitPara *p = para(target);
  if (!p || !item_of(item, &it)) return p && p->HP > 0 ? 1 : 0;
  s32 result = 1;
  const u8 eff = it.eff(), more = it.more();
  const s32 amount = it.amount();
  // The HP and EP parts run before the cure, so REVERSED or a halving status still counts for this
  // item even if the same item then removes it.
  if (eff & EF_HP) result = calcHp(target, hp_amount(it, target));
  if (eff & EF_EP) calcEp(target, ep_amount(it, target));
  if (eff & EF_CURE) {
    if (!calcBattleChk(target)) target->flags &= ~OBJSTAT_DOWN;
    if (it.cure() == 0) calcStatResetCha(target);
    else if (it.cure() == 1) calcStatReset(target, 0, 0xFFFF, 0);
    else if (it.cure() == 2) calcStatReset(target, 1, 0xFFFF, 0);
  }
  if (eff & EF_HP_PCT) result = calcHp(target, pct_amount(it, target));
  // For these two effects the amount byte is a status group, not a quantity, and has to be tested
  // before it is used as one. The record's bits say which statuses in the group.
  if ((eff & EF_STAT) && amount <= 3) calcStatSet(target, amount, it.bits(), 0);
  if ((eff & EF_PROTECT) && group_ok(amount)) p->STP[amount] |= it.bits();
  PlChaData *c = dataPlChaGet(record_kind(p));
  // Bit 15 gives the direction and the low byte the size: 0x8005 adds 5, 0x0005 takes 5 away.
  if ((eff & EF_COUNTER) && c) counter_add(c, (it.bits() & 0x8000) ? (it.bits() & 0xFF) : -(it.bits() & 0xFF));
  if (eff & EF_PARA) {
    const u16 b = it.bits();
    // One amount serves each parameter whose bit is set: bits 0xC000 with amount 2 raise both STR
    // and VIT by 2.
    if (b & 0x8000) add_capped(p->STR, amount, CALC_STR_MAX);
    if (b & 0x4000) add_capped(p->VIT, amount, CALC_STR_MAX);
    if (b & 0x2000) add_capped(p->EATK, amount, CALC_STR_MAX);
    if (b & 0x1000) add_capped(p->EDEF, amount, CALC_STR_MAX);
    if (b & 0x0800) add_capped(p->HPMAX, amount, CALC_HPMAX_MAX);
    if (b & 0x0400) add_capped(p->EPMAX, amount, CALC_EPMAX_MAX);
  }
  if (c) {
    if (more & MORE_SP) c->SPts = capped(c->SPts, amount, POINTS_MAX);
    if (more & MORE_EP) c->EPts = capped(c->EPts, amount, POINTS_MAX);
    if (more & MORE_TP) c->TPts = capped(c->TPts, amount, POINTS_MAX);
  }
  if (more & MORE_PARTY) {
    const s32 k = record_kind(p);
    // Ids 1 to 8 map to indexes 0 to 7. The range test keeps other kinds from writing outside
    // those entries.
    if (k >= 1 && k <= 8) {
      u8 &n = PartyDataGet()->skillLevel[k - 1];
      n = (u8)capped(n, amount, PARTY_COUNTER_MAX);
    }
  }
  // Comes after the parameter raises, so an item that also lifts HPMAX heals by a share of the new
  // maximum.
  if (more & MORE_HP_PCT) result = calcHp(target, pct_amount(it, target));
  if (more & MORE_SPECIAL) {
    switch (amount) {
      case 1: calcHp(target, -(p->HP - 1)); break;
      case 2: calcBc(target, 1); break;
      case 3: specEscapeProc(); break;
      // Raises to a floor and never lowers: 30 stays 30 here, while case 5 would take it to 50.
      case 4: if (p->WPNATKADJ < 25) p->WPNATKADJ = 25; break;
      case 5: if (p->WPNATKADJ < 50) p->WPNATKADJ = 50; break;
      default: break;
    }
  }
  return result;
}

s32 calcUseItemMenu(s32 member, s32 item) {
  Item it{};
  if (!item_of(item, &it)) return 1;
  s32 ids[PARTY_MAX];
  const s32 n = menu_targets(member, (it.cls() & TGT_ALL) != 0, ids);
  for (s32 i = 0; i < n; ++i) {
    MenuMember m(ids[i]);
    if (!m.base) continue;
    // The unit points into the member's record, so it must not outlive m. Both end with each pass,
    // which restores one member before the next is prepared.
    BlockUnit u(m.base);
    calcUseItem(nullptr, &u.work, item);
  }
  return 1;
}

s32 calcUseEtherMenu(s32 caster, s32 target, s32 ether) {
  const u8 *e = ether > 0 ? dataEthGet(ether) : nullptr;
  const s32 tech = e ? rd16(e, 6) : 0;
  const u8 *t = tec(tech);
  // Worked out once here and paid once after the loop, however many members the ether reaches.
  // Without a technique record the cost is 0.
  const s32 cost = calcTakeEpGetMenu(caster, ether);
  if (t) {
    s32 ids[PARTY_MAX];
    const s32 n = menu_targets(target, (t[0] & TGT_ALL) != 0, ids);
    for (s32 i = 0; i < n; ++i) {
      MenuMember src(caster);
      if (!src.base) break;
      BlockUnit cu(src.base);
      // The caster's record already carries its totals here. A second MenuMember on it would build
      // totals from raised maxima and count skills twice: HPMAX 200 with a 10% skill would become
      // 242 instead of 220.
      if (ids[i] == caster) {
        sBattleAction act = {tech, &cu.work, ether, ACTION_ETHER};
        sBattleHit hit{};
        calcHitDmg(&cu.work, &act, &hit);
        calcHpDmg(&cu.work, &cu.work, hit.atr, hit.dmg);
        continue;
      }
      MenuMember dst(ids[i]);
      if (!dst.base) continue;
      BlockUnit tu(dst.base);
      sBattleAction act = {tech, &tu.work, ether, ACTION_ETHER};
      sBattleHit hit{};
      calcHitDmg(&cu.work, &act, &hit);
      calcHpDmg(&cu.work, &tu.work, hit.atr, hit.dmg);
    }
  }
  // The loop's src has been restored by now, so the caster is prepared again for the payment.
  // calcEp stops at 0 if the EP is less than the cost.
  MenuMember m(caster);
  if (m.base) {
    BlockUnit u(m.base);
    calcEp(&u.work, -cost);
  }
  return 1;
}

// Entries may be null, or else must hold RESULT_SLOTS zeroed elements: calcLvUp appends at the
// attack count it finds, and the level and maximum gains are written only on a level-up. Returns
// the number of living units that shared.
s32 calcResult(sCalcResult *entries) {
  sMonsGain *g = monsGainPtrGet();
  // Runs before the gains are read, so whatever it changes in them counts in the shares below.
  zmodRewardsApply(g);
  s32 n = 0;
  for (sObjWork *u : side(0))
    if (u && para(u) && !dead(u)) ++n;
  const s32 items = g->num < 0 ? 0 : g->num > GAIN_ITEMS ? GAIN_ITEMS : g->num;
  for (s32 i = 0; i < items; ++i) {
    if (!itemGrpChk(g->grp[i], g->item[i])) {
      pc_log("battle: gained item %d of group %d is outside its table; not added", g->item[i], g->grp[i]);
      continue;
    }
    dataBoxInc(g->grp[i], g->item[i]);
  }
  if (g->money > 0) dataMoneyBoxInc(g->money);
  s32 slot = 0;
  for (sObjWork *u : side(0)) {
    if (!u || !para(u) || dead(u)) continue;
    sCalcResult scratch{};
    // Units beyond the third still receive their share. Only their report goes to the scratch
    // entry.
    sCalcResult *e = entries && slot < RESULT_SLOTS ? &entries[slot++] : &scratch;
    calcResultSub(u, g, n, e);
  }
  // With nobody alive there is no divisor for the shares. Items and money have been handed over by
  // this point.
  if (n == 0) return 0;
  s32 list[PARTY_MAX];
  const s32 members = PartyAllPartyGet(list, 2);
  for (s32 i = 0; i < members; ++i) {
    if (fought(list[i])) continue;
    sCalcResult scratch{};
    // Members who did not fight get three quarters of the EXP, divided by the same count: 1000
    // among 2 gives 375 against a fighter's 500. The alt flag leaves out TP, EP and SP.
    share_out(list[i], nullptr, *g, g->exp / 4 * 3, n, &scratch, true);
  }
  return n;
}

s32 calcResultSub(sObjWork *unit, const sMonsGain *gains, s32 share, sCalcResult *entry) {
  UnitPara *p = para(unit);
  if (!p || !gains) return 0;
  // A V.A.V.E. shares through its pilot, whose skills count.
  if (vave(p) && p->partner) {
    BlockUnit pilot(p->partner);
    return share_out(p->partner->id, &pilot.work, *gains, gains->exp, share, entry, false);
  }
  return share_out(p->id, unit, *gains, gains->exp, share, entry, false);
}

s32 calcLvUp(s32 member, s32 exp, sCalcResult *entry) {
  PlChaData *c = dataPlChaGet(member);
  UnitPara *u = dataUnitOrgGet(member);
  if (!c || !u || u->LV >= LEVEL_MAX) return 0;
  // word8 holds the EXP still missing for the next level, and 0 or less means a level-up. With 100
  // missing, 250 EXP leaves -150; if the next two levels cost 120 and 200, it goes to -30 and then
  // 170, so two levels are gained.
  s32 next = (s32)c->word8 - exp;
  c->word8 = (u32)next;
  if (next > 0) return 0;
  const u8 *learned = dataSpecTblGet(member);
  const u8 *growth = dataParaTblGet(member);
  while (u->LV < LEVEL_MAX) {
    ++u->LV;
    next += data_exp_for_level(u->LV);
    for (s32 i = 0; learned && i < 8; ++i) {
      const s32 special = rdu16(learned, 4 * i), level = rdu16(learned, 4 * i + 2);
      // Any special at or below the new level that is not yet learned is taken, so one missed
      // earlier is caught up.
      if (special <= 0 || level > u->LV || dataSpecLearnGet(member, special)) continue;
      dataSpecLearnSet(member, special);
      // A full list drops only the report. The special itself is already learned.
      if (entry && entry->attacks < CALC_RESULT_ATTACKS) entry->attack[entry->attacks++] = special;
      printf("** Spec Learn: (%d) %d\n", member, special);
    }
    for (s32 i = 0; growth && i < 8; ++i) {
      const s32 target = rd16(growth, 16 + 2 * i);
      // The step closes part of the gap to the target, more as the level rises, rounded to the
      // nearest whole. Target 60 from 10 at level 50 gives (100 + 25) / 50 = 2. LEVEL_MAX of 99
      // keeps the divisor at 1 or more.
      const s32 step = ((target - c->growth[i]) * 100 / (100 - u->LV) + 25) / 50;
      // Tracks the growth curve apart from the parameter, so points from items or a cap on the
      // parameter do not change later steps.
      c->growth[i] = (s16)(c->growth[i] + step);
      switch (i) {
        case 0: add_capped(u->STR, step, CALC_STR_MAX); break;
        case 1: add_capped(u->VIT, step, CALC_STR_MAX); break;
        case 2: add_capped(u->EATK, step, CALC_STR_MAX); break;
        case 3: add_capped(u->EDEF, step, CALC_STR_MAX); break;
        case 4: add_capped(u->HIT, step, CALC_RATE_MAX); break;
        case 5: add_capped(u->EVA, step, CALC_RATE_MAX); break;
        case 6: add_capped(u->HPMAX, step, CALC_HPMAX_MAX); break;
        default: add_capped(u->EPMAX, step, CALC_EPMAX_MAX); break;
      }
    }
    if (next > 0) break;
  }
  c->word8 = (u32)next;
  return 1;
}

}  // extern "C"
