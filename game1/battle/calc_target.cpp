// Targets and battle lines: which units a technique, ether or item can
// reach from where its user stands, the resolved targets of the action
// being carried out, moves, blow-aways, and whether an item or an ether can
// be used at all.
#include <cstdio>
#include <cstdlib>

#include "game1/battle/battle_ctrl.h"
#include "game1/battle/calc_internal.h"

using namespace calc;

// Resolves an action to units in two layers: the target class picks side and life state, then
// calcAtkChk applies reach and battle lines. tgtFindFirst fills tgtTbl and returns its first
// entry, and tgtFindNext hands out the rest, so a second tgtFindFirst discards the list being
// walked. The item and ether checks ask only whether the class has a target, through
// calcTgtUnitTbl, and leave lines out.
sObjWork *tgtTbl[TGT_MAX];
s32 tgtNum;

namespace {

constexpr u16 INFO_OUT_OF_CLOSE_REACH = 0x01, INFO_BACK_GUARD = 0x800;
constexpr u16 FC_BLOW_AWAY = 0x100;
constexpr s32 PROTECTED_POS = 8;
constexpr s32 GUARDIAN_KIND = 6;
constexpr s32 ITEM_LOCKED = 16, ETHER_LOCKED = 3;
constexpr u8 EV_LOCK = 0x08;  // the event word's bit that locks them

struct TargetState {
  s32 tgtIdx;  // the next entry to hand out
};
TargetState ts;

// Positions a party member may move to, by the position it stands on.
struct Moves {
  s32 n;
  s32 to[5];
};
// Row 0 is a filler, as positions start at 1. The rows fit a grid of 1 2 3 over 4 5 6 in which a
// unit moves to any touching cell, diagonals included: 1 reaches 2, 4 and 5 but not 3 or 6.
const Moves moveTbl[7] = {
    {0, {}}, {3, {2, 4, 5}}, {5, {1, 3, 4, 5, 6}}, {3, {2, 5, 6}}, {3, {1, 2, 5}}, {5, {1, 2, 3, 4, 6}}, {3, {2, 3, 5}},
};

s32 pos_of(const UnitPara *p) { return abs(p->pos); }
s32 line_of(const UnitPara *p) { return dataPosLineGet(p->pos); }

// Compares addresses without reading through u, so a word that may not be a unit can be tested
// here first.
bool in_table(const sObjWork *u) {
  if (!u) return false;
  for (sObjWork *t : unitTbl)
    if (t == u) return true;
  return false;
}

bool alive(const sObjWork *u) { return para(u) && !dead(u); }

// Dead for a revival class, alive otherwise; no V.A.V.E. where excluded.
bool takes(const sObjWork *u, s32 cls) {
  const UnitPara *p = para(u);
  if (!p || ((cls & TGT_NO_VAVE) && vave(p))) return false;
  return (cls & TGT_DEAD) ? dead(u) : !dead(u);
}

// The side of the opposite table, 0 or 1.
s32 other_side(const sObjWork *u) { return enemy(u) ? 0 : 1; }

// The target class of an action: the technique's, or the item's target
// byte; an item used twice addresses the user's whole side (or the user
// alone when its byte says so).
bool action_class(const s32 *action, s32 *cls) {
  // A 3 in action[3] marks an item: action[2] is then its number and action[0] tells a double use.
  // Otherwise action[0] is the technique.
  if (action[3] == 3) {
    const u8 *r = action[2] > 0 ? dataItmGet(action[2]) : nullptr;
    if (!r) return false;
    *cls = r[8];
    if (action[0] != 0 && !(*cls & TGT_SELF)) *cls = (*cls | TGT_OWN | TGT_ALL) & ~TGT_OTHER;
    return true;
  }
  const u8 *t = tec(action[0]);
  if (!t) return false;
  *cls = t[0];
  return true;
}

void print_id(const sObjWork *u) { printf("%d ", unit_kind(u)); }

}  // namespace

extern "C" {

s32 calcTrg2PE(const sObjWork *unit, s32 tgt_class) {
  // As a signed byte the class splits on its top two bits: 0x40 alone (64 to 127) is the own side,
  // 0x80 alone (-128 to -65) the opposite one, and both or neither give 2, both sides. So 0x90
  // reads as -112, the opposite side.
  const s32 c = (s8)tgt_class;
  if (!unit) return 2;
  if ((c >= 64 && c <= 127) || (tgt_class & TGT_SELF)) return side_of(unit);
  if (c <= -65) return other_side(unit);
  return 2;
}

s32 calcTgtUnitTbl(const sObjWork *unit, s32 tgt_class, sObjWork **out) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  // A self class is settled before any test of life, so a dead user still counts as its own
  // target.
  if (tgt_class & TGT_SELF) {
    if ((tgt_class & TGT_NO_VAVE) && vave(p)) return 0;
    if (out) out[0] = (sObjWork *)unit;
    return 1;
  }
  s32 n = 0;
  for (sObjWork *u : side(calcTrg2PE(unit, tgt_class))) {
    if (!u || !takes(u, tgt_class) || n >= TGT_MAX) continue;
    // With out null the units are only counted; otherwise it needs room for TGT_MAX entries.
    if (out) out[n] = u;
    ++n;
  }
  return n;
}

s32 calcDeadUnitNum(const sObjWork *unit, s32 tgt_class) {
  s32 n = 0;
  for (sObjWork *u : side(calcTrg2PE(unit, tgt_class)))
    if (u && dead(u)) ++n;
  return n;
}

s32 calcLineChk(const sObjWork *unit) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  const s32 line = line_of(p);
  if (line == 0) return 1;
  for (sObjWork *u : side(side_of(unit))) {
    if (u == unit || !alive(u)) continue;
    const s32 l = line_of(para(u));
    if (l != 0 && l < line) return 0;
  }
  return 1;
}

// Looks the other way from calcLineChk, to living allies in higher lines, and gives 0 if one of
// them guards: by its id in mode 1, by its INFO bit in mode 0.
s32 calcBackLineChk(const sObjWork *unit, s32 mode) {
  const UnitPara *p = para(unit);
  if (!p) return 1;
  const s32 line = line_of(p);
  if (line == 0) return 1;
  for (sObjWork *u : side(side_of(unit))) {
    if (u == unit || !alive(u)) continue;
    const UnitPara *q = para(u);
    const s32 l = line_of(q);
    if (l == 0 || l <= line) continue;
    if ((mode == 1 && q->id == GUARDIAN_KIND) || (mode == 0 && (q->INFO & INFO_BACK_GUARD))) return 0;
  }
  return 1;
}

// A unit at position 8 is covered as long as any living unit of its side holds positions 1 to 6.
s32 calcA2Chk(const sObjWork *target) {
  const UnitPara *p = para(target);
  if (!p || pos_of(p) != PROTECTED_POS) return 1;
  for (sObjWork *u : side(side_of(target))) {
    if (!alive(u)) continue;
    const s32 at = pos_of(para(u));
    if (at >= 1 && at <= 6) return 0;
  }
  return 1;
}

s32 calcAtkChk(const sObjWork *attacker, const sObjWork *target, s32 tech) {
  const u8 *t = tec(tech);
  const UnitPara *a = para(attacker), *d = para(target);
  if (!t || !a || !d) return 0;
  const s32 reach = t[0] & TGT_REACH;
  if (reach == 0 && (d->INFO & INFO_OUT_OF_CLOSE_REACH)) return 0;
  // Tested before the reach 2 shortcut, so long reach does not get round it.
  if (has(target, calc_st::UNTARGETABLE)) return 0;
  if (reach == 2) return 1;
  if (enemy(attacker)) {
    if (!calcLineChk(attacker) || !calcA2Chk(target)) return 0;
  } else if (line_of(a) > 1) {
    return 0;
  }
  return calcLineChk(target);
}

s32 tgtFindChk(const sObjWork *unit, const sObjWork *target, const s32 *action) {
  if (!action) return 0;
  // Items ignore reach and lines altogether.
  return action[3] == 3 ? 1 : calcAtkChk(unit, target, action[0]);
}

sObjWork *tgtFindFirst(sObjWork *unit, const s32 *action) {
  // Reset ahead of the early returns, so after a failed search tgtFindNext gives null and not an
  // entry of the last action.
  tgtNum = ts.tgtIdx = 0;
  s32 cls = 0;
  if (!para(unit) || !action || !action_class(action, &cls)) return nullptr;
  if (!(cls & TGT_ALL)) {
    // The named target is a unit word of a command or a think script: only
    // a unit of the table is taken.
    sObjWork *named = (sObjWork *)(uintptr_t)(u32)action[1];
    // The word must match the user or a table entry before para reads through it.
    const bool known = named == unit || in_table(named);
    const UnitPara *np = known ? para(named) : nullptr;
    // A named target that no longer fits, such as one that has died, does not fail the action: the
    // search below picks another.
    if (np && tgtFindChk(unit, named, action) && !((cls & TGT_NO_VAVE) && vave(np)) &&
        ((cls & TGT_SELF) ? named == unit : (cls & TGT_DEAD) ? dead(named) : !dead(named))) {
      tgtTbl[0] = named;
      tgtNum = ts.tgtIdx = 1;
      return named;
    }
    printf("** reTGT! (ID=%d) ->", np ? np->id : 0);
  }
  sObjWork *self[1] = {unit};
  Side candidates = {self, 1};
  if (!(cls & TGT_SELF)) {
    const s32 sides = cls & (TGT_OWN | TGT_OTHER);
    // A class with neither side bit falls to the opposite side here.
    candidates = side(sides == (TGT_OWN | TGT_OTHER) ? 2 : sides == TGT_OWN ? side_of(unit) : other_side(unit));
  }
  for (sObjWork *u : candidates) {
    if (!u || tgtNum >= TGT_MAX || !takes(u, cls) || !tgtFindChk(unit, u, action)) continue;
    tgtTbl[tgtNum++] = u;
    // A single-target class takes the first unit that fits, so the order of the side decides who
    // is hit.
    if (!(cls & TGT_ALL)) break;
  }
  if (tgtNum == 0) return nullptr;
  printf("** tgt ID=");
  for (s32 i = 0; i < tgtNum; ++i) print_id(tgtTbl[i]);
  printf("\n");
  ts.tgtIdx = 1;
  return tgtTbl[0];
}

// Gives null once the list is used up, and goes on doing so until the next tgtFindFirst.
sObjWork *tgtFindNext(void) { return ts.tgtIdx < tgtNum ? tgtTbl[ts.tgtIdx++] : nullptr; }

s32 calcMoveChk(const sObjWork *unit, s32 pos) {
  const UnitPara *p = para(unit);
  if (!p) return 0;
  // Enemies and V.A.V.E. units are not bound by the move table.
  if (enemy(unit) || vave(p)) return 1;
  const s32 from = pos_of(p);
  if (from < 1 || from > 6) return 0;
  const Moves &m = moveTbl[from];
  for (s32 i = 0; i < m.n; ++i)
    if (m.to[i] == pos) return 1;
  return 0;
}

s32 futtobiChk(const sObjWork *target, s32 tech) {
  const u8 *t = tec(tech);
  const UnitPara *p = para(target);
  if (!t || !p || !(rdu16(t, 2) & FC_BLOW_AWAY) || !character(target, p)) return 0;
  const s32 at = pos_of(p);
  if (at > 3) return 0;
  // The target is thrown one row back, from 2 to 5 for instance, so that cell must be empty. A
  // dead unit still fills it, as life is not tested.
  for (sObjWork *u : side(0))
    if (u && para(u) && pos_of(para(u)) == at + 3) return 0;
  return 1;
}

s32 calcItmEnableChk(const sObjWork *unit, s32 item) {
  const u8 *r = item > 0 ? dataItmGet(item) : nullptr;
  if (!r || calcTgtUnitTbl(unit, r[8], nullptr) == 0) return 0;
  return !(item == ITEM_LOCKED && (cfEventGet() & EV_LOCK));
}

s32 calcEthEnableChk(const sObjWork *unit, s32 ether) {
  const UnitPara *p = para(unit);
  const u8 *e = p && ether > 0 ? dataEthGet(ether) : nullptr;
  const s32 tech = e ? rd16(e, 6) : 0;
  const u8 *t = tec(tech);
  if (!t || calcTgtUnitTbl(unit, t[0], nullptr) == 0) return 0;
  if (p->EP < calcTakeEpGet(unit, tech)) return 0;
  if (ether == ETHER_LOCKED && (cfEventGet() & EV_LOCK)) return 0;
  const bool calm = has(unit, calc_st::DAMAGE_TAKEN_HALF), rage = has(unit, calc_st::DAMAGE_UP);
  // Ether 43 is refused while DAMAGE_TAKEN_HALF is on, and 44 and 45 are refused without it. 46 to
  // 48 follow the same pattern with DAMAGE_UP.
  if ((ether == 43 && calm) || ((ether == 44 || ether == 45) && !calm)) return 0;
  if ((ether == 46 && rage) || ((ether == 47 || ether == 48) && !rage)) return 0;
  // Disabling is kept by slot, not by ether number, so the slots holding this ether are looked up.
  // An ether in none of them passes.
  for (s32 i = 0; i < 12; ++i)
    if (p->ether[i] == ether && calcEtherDisableGet(unit, i)) return 0;
  return 1;
}

s32 calcEtherDisableGet(const sObjWork *unit, s32 slot) {
  const UnitPara *p = para(unit);
  return p && slot >= 0 && slot < 12 && (p->ETHERDIS & (1u << slot)) ? 1 : 0;
}

void calcEtherDisableSet(sObjWork *unit, s32 slot) {
  UnitPara *p = para(unit);
  // Slot 3 sets 0x8. A slot outside 0 to 11 is ignored.
  if (p && slot >= 0 && slot < 12) p->ETHERDIS |= (u16)(1u << slot);
}

}  // extern "C"
