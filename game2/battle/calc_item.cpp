// Ids from the data file (items, ethers, pairs, records) go through the
// getters, which answer none outside their tables; the target table never
// takes more than its eight units.
#include "game2/battle/calc_item.h"

#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_services.h"
#include "game2/battle/scene.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"
#include "game2/render/mmath.h"
#include "platform/console/log.h"

extern "C" {
// One search at a time: tgtFindFirst fills the table, tgtNum is how many units it holds and tgtIdx
// the next one tgtFindNext hands out. A new tgtFindFirst overwrites a walk still under way.
BattleUnit *tgtTbl[TGT_TABLE_UNITS];
s32 tgtNum, tgtIdx;
u8 etherDisableFlags[ETHER_DISABLE_LAST - ETHER_DISABLE_FIRST + 1];
u8 actEntryFlags[PAIR_IDS];
}

namespace {

// Item effect flags (technique byte 7 of an item).
constexpr u8 ITEM_HP = 0x1, ITEM_EP = 0x2, ITEM_CURE = 0x4, ITEM_REVIVE = 0x8, ITEM_REWARD2 = 0x10,
             ITEM_REWARD3 = 0x20, ITEM_SPECIAL = 0x40;
constexpr u8 TARGET_OWN = 0x1, TARGET_OTHER = 0x2, TARGET_SELF = 0x4, TARGET_ALL = 0x8, TARGET_OUT = 0x10,
             TARGET_RANGED = 0x20;
constexpr u8 KIND_DOWN2_ONLY = 0x08, KIND_MARKED_USER = 0x10;
constexpr u16 UNTARGETABLE = 0x4000;  // entry byte 29 bit 6
constexpr s32 POS_BLOCKED = 1, POS_RAISED = 2;
constexpr s32 REWARD_MAX = 99999, PAIR_FIRST = 1, PAIR_LAST = 16, PAIR_ETHER_FIRST = 60, PAIR_ETHER_LAST = 89;
constexpr s32 SLOT_MARKS = 10, MENU_MEMBERS = 11;
constexpr u32 SKILL_CATEGORY = 0x800, HEAL_SELECTOR = 0x8000;
constexpr u32 EVENT_KEYS_OFF = 0x400;

bool said_special;

BattleEntry *entry_of(const BattleUnit *u) { return u ? u->entry : nullptr; }
bool party(const BattleEntry *e) { return e && e->key <= BATTLE_KEY_PARTY_LAST; }
bool out_of_action(const BattleUnit *u) { return u->flags & UNIT_OUT; }
// The match is exact: with TARGET_OUT only units out of action fit, without it only units still in
// action do.
bool out_matches(const BattleUnit *u, u8 flags) { return out_of_action(u) == ((flags & TARGET_OUT) != 0); }
// Takes 64-bit values so a sum can be formed and capped before it is narrowed.
s32 min32(s64 a, s64 b) { return (s32)(a < b ? a : b); }

const TecRecord *item_technique(s32 item, const UsableItemRecord **rec) {
  const UsableItemRecord *r = usableItemRecordGet(item);
  if (rec)
    *rec = r;
  return r ? tecRecordGet(r->technique) : nullptr;
}

// The other unit of the two boost places: the pair partner.
BattleUnit *partner_of(const BattleUnit *unit) {
  // Only the second place is compared, so the unit in the first place gets the second one. Callers
  // test the result for null, as a place may be empty.
  BattleUnit *a = actStock.boost[0], *b = actStock.boost[1];
  return b == unit ? a : b;
}

// A menu view stood up as a unit, so the battle's rules can take it.
struct MenuUnit {
  // Everything but the entry stays zero, so UNIT_OUT is clear and the unit counts as in action.
  // The entry is borrowed, not copied: changes land in the menu view.
  BattleUnit unit{};
  explicit MenuUnit(BattleEntry *e) { unit.entry = e; }
};

// Fills out with party keys and returns how many. A single key is followed by a zero, so out needs
// room for at least two values.
s32 menu_targets(s32 key, const TecRecord *t, s16 *out) {
  if (t->targetFlags & TARGET_ALL)
    return battleMaskWordsPresent(out);
  out[0] = (s16)key;
  out[1] = 0;
  return 1;
}

// The battle slot of party key 1-15 (slot key - 1), none for other keys.
BattleEntry *slot_of(s32 key) { return battleSlotGet(key); }

// Carries only HP and EP from the view to the battle slot. A key without a slot is skipped.
void write_back(s32 key, const BattleEntry *view) {
  if (BattleEntry *slot = slot_of(key)) {
    slot->hp = view->hp;
    slot->ep = view->ep;
  }
}

}  // namespace

void calc_item_reset(void) {
  for (BattleUnit *&u : tgtTbl)
    u = nullptr;
  tgtNum = tgtIdx = 0;
  for (u8 &f : etherDisableFlags)
    f = 0;
  for (u8 &f : actEntryFlags)
    f = 0;
  said_special = false;
}

extern "C" {

// Works out one pool per call: HP or revive wins over EP, so a caller wanting both asks twice. The
// item's amount counts quarters of the maximum. With amount 2 and 1000 maximum HP the base is 500,
// a doubling status makes it 1000, a skill value of 20 adds 200, and the cap brings 1200 back to
// 1000. With use at 0 the figure is only previewed and the doubling status is kept.
s32 calcDmgItem(const BattleCalc *calc, BattleHit *hit, s32 effect, s32 use) {
  BattleEntry *e = hit ? entry_of(hit->target) : nullptr;
  const UsableItemRecord *r = calc ? usableItemRecordGet(calc->source) : nullptr;
  if (!e || !r)
    return 0;
  // Read before the reset below, since the amount still has to be doubled after the status is
  // spent.
  const bool doubled = calcStatGet(e, 3, 0x100) != 0;
  if (doubled && use && (effect & (ITEM_HP | ITEM_REVIVE | ITEM_EP)))
    calcStatReset(e, 3, 0x100);
  if (effect & (ITEM_HP | ITEM_REVIVE)) {
    const s64 most = e->record.maxHp;
    s64 b = r->amount * most / 4;
    if (doubled)
      b += r->amount * most / 4;
    const s32 s = calcSkill(e, SKILL_CATEGORY, HEAL_SELECTOR);
    // The skill bonus is a percentage of maximum HP, not of the item's amount, and it is not
    // doubled. EP items get none.
    if (s > 0)
      b += s * most / 100;
    return b < 0 ? 0 : min32(b, most);
  }
  if (effect & ITEM_EP) {
    const s64 most = e->record.maxEp;
    s64 b = r->amount * most / 4;
    if (doubled)
      b *= 2;
    return b < 0 ? 0 : min32(b, most);
  }
  return 0;
}

// Applies every effect bit the item's technique carries, one after the other. The result is 1 once
// the item has a technique and the target an entry, even if no value changed. The stock is not
// touched here; calcUseItemMenu takes the item out itself. The user may be null, as it is from the
// menu.
s32 calcUseItem(BattleUnit *user, BattleUnit *target, s32 item) {
  const UsableItemRecord *r = nullptr;
  const TecRecord *t = item_technique(item, &r);
  BattleEntry *e = entry_of(target);
  if (!t || !e)
    return 0;
  const BattleCalc calc = {user, CALC_KIND_ITEM, r->technique, item};
  BattleHit hit = {};
  hit.target = target;
  const u8 fx = t->effectType;
  if (fx & ITEM_HP)
    calcHp(e, calcDmgItem(&calc, &hit, ITEM_HP, 1));
  if (fx & ITEM_EP)
    calcEp(e, calcDmgItem(&calc, &hit, ITEM_EP, 1));
  if (fx & ITEM_CURE) {
    // For a cure the amount is a selector, not a quantity: zero cures group 1, anything else group
    // 2.
    const s32 group = r->amount ? 2 : 1;
    const u32 present = (u32)calcStatGet(e, group, 0xFFFFFFFFu);
    // Each status present gets its own roll, so one item may remove some statuses and leave
    // others.
    for (u32 i = 0; i < 32; ++i) {
      const u32 bit = 1u << i;
      if ((present & bit) && ov01RollPercent(calcStatInflictRate(&calc, &hit, group, bit)))
        calcStatReset(e, group, bit);
    }
  }
  if (fx & ITEM_REVIVE)
    calcHp(e, calcDmgItem(&calc, &hit, ITEM_HP, 1));
  if (fx & (ITEM_REWARD2 | ITEM_REWARD3)) {
    if (SlotRecord *s = slotRecordByIndex(e->key)) {
      // Summed in 64 bits, then capped: 99990 plus 20 gives 99999.
      if (fx & ITEM_REWARD2)
        s->reward2 = min32((s64)s->reward2 + r->amount, REWARD_MAX);
      if (fx & ITEM_REWARD3)
        s->reward3 = min32((s64)s->reward3 + r->amount, REWARD_MAX);
    }
  }
  if (fx & ITEM_SPECIAL) {
    // Here the amount is a code: 1 restores all slots, 0 works on the target's boost gauge, and
    // other codes are logged once until calc_item_reset.
    if (r->amount == 1) {
      battleSlotsRestoreAll();
    } else if (r->amount == 0) {
      BoostGauge *g = boostGaugeGet(target);
      if (g->capacity < BOOST_CAPACITY_MAX)
        ++g->capacity;
      // Tested whether or not the capacity has just grown; a gauge whose stock is already at the
      // maximum keeps its progress.
      if (g->progress >= BOOST_PROGRESS_FULL && g->stock <= BOOST_CAPACITY_MAX - 1)
        g->progress = 0;
    } else if (!said_special) {
      said_special = true;
      pc_log("battle: item %d: special code %d changes nothing", (int)item, (int)r->amount);
    }
  }
  return 1;
}

// Applies the item to a computed view of each member, then writes HP and EP back to the slots.
// Members without a view are passed over.
s32 calcUseItemMenu(s32 key, s32 item) {
  const TecRecord *t = item_technique(item, nullptr);
  if (!t)
    return 0;
  s16 keys[MENU_MEMBERS + 1] = {};
  const s32 n = menu_targets(key, t, keys);
  for (s32 i = 0; i < n; ++i) {
    BattleEntry *view = calcTotalParaMenuSub(keys[i], 0);
    if (!view)
      continue;
    MenuUnit target(view);
    calcUseItem(nullptr, &target.unit, item);
    write_back(keys[i], view);
    pc_log("battle: item %d on member %d: HP %d of %d, EP %d", (int)item, (int)keys[i], (int)view->hp,
           (int)view->record.maxHp, (int)view->ep);
  }
  // Outside the loop: one item pays for the whole group, however many members it reached.
  dataBoxDecCategory1(item);
  return 1;
}

// Passing no output table makes calcTgtUnitTbl count only; one possible target is enough.
s32 calcItmEnableChk(BattleUnit *unit, s32 item) {
  const TecRecord *t = item_technique(item, nullptr);
  return t && dataBoxChkCategory1(item) > 0 && calcTgtUnitTbl(unit, t->targetFlags, nullptr) > 0 ? 1 : 0;
}

// Runs the battle's own hit calculation on menu views. It does not check that the user can afford
// the ether or that it is enabled; calcEthEnableChk holds those tests. The cost is paid once,
// after all targets.
s32 calcUseEtherMenu(s32 key, s32 target, s32 ether) {
  const EtherRecord *er = etherRecordGet(ether);
  const TecRecord *t = er ? tecRecordGet(er->technique) : nullptr;
  BattleEntry *userView = calcTotalParaMenuSub(key, 0);
  if (!t || !userView)
    return 0;
  MenuUnit user(userView);
  const BattleCalc calc = {&user.unit, CALC_KIND_ETHER, er->technique, ether};
  s16 keys[MENU_MEMBERS + 1] = {};
  const s32 n = menu_targets(target, t, keys);
  for (s32 i = 0; i < n; ++i) {
    BattleEntry *view = calcTotalParaMenuSub(keys[i], 1);
    if (!view)
      continue;
    MenuUnit tu(view);
    BattleHit hit = {};
    hit.target = &tu.unit;
    calcHitDmg(&calc, &hit);
    calcHpDmg(userView, view, hit.type, hit.amount);
    write_back(keys[i], view);
  }
  // The user's EP as its slot now has it: a heal of its own EP stays.
  if (BattleEntry *slot = slot_of(key)) {
    // With 10 EP, a heal of 20 on itself and a cost of 8, the slot holds 30 and ends at 22. Paying
    // from the old view would leave 2.
    userView->ep = slot->ep;
    calcEp(userView, -calcTakeEpGet(userView, er->technique));
    slot->ep = userView->ep;
  }
  return 1;
}

// Refuses while status bit 0x400 of group 2 is set, when no unit can be targeted, when EP falls
// short or when the ether is disabled. EP equal to the cost is enough.
s32 calcEthEnableChk(BattleUnit *unit, s32 ether) {
  const BattleEntry *e = entry_of(unit);
  const EtherRecord *er = etherRecordGet(ether);
  const TecRecord *t = er ? tecRecordGet(er->technique) : nullptr;
  if (!e || !t || calcStatGet(e, 2, 0x400) || calcTgtUnitTbl(unit, t->targetFlags, nullptr) == 0)
    return 0;
  return e->ep >= calcTakeEpGet(e, er->technique) && !calcEtherDisableGet(ether) ? 1 : 0;
}

// Both partners must pass on their own, each with its own EP, statuses and targets.
s32 calcPairEntryUsable(BattleUnit *unit, s32 pairEther) {
  BattleUnit *partner = partner_of(unit);
  return unit && partner && calcEthEnableChk(unit, pairEther) && calcEthEnableChk(partner, pairEther) ? 1 : 0;
}

void calcEtherDisableSet(s32 id) {
  if (id >= ETHER_DISABLE_FIRST && id <= ETHER_DISABLE_LAST)
    etherDisableFlags[id - ETHER_DISABLE_FIRST] = 1;
}

// Ids outside the range read as not disabled, matching calcEtherDisableSet, which ignores them.
s32 calcEtherDisableGet(s32 id) {
  return id >= ETHER_DISABLE_FIRST && id <= ETHER_DISABLE_LAST ? etherDisableFlags[id - ETHER_DISABLE_FIRST] : 0;
}

void actEntryFlagSet(s32 pair) {
  if (pair >= 0 && pair < PAIR_IDS)
    actEntryFlags[pair] = 1;
}

s32 actEntryFlagGet(s32 pair) { return pair >= 0 && pair < PAIR_IDS ? actEntryFlags[pair] : 0; }

// Lists the pairs whose two keys are this unit and its partner, in either order, leaving out pairs
// already flagged by actEntryFlagSet. The out array needs room for 16 ids.
s32 calcKeyPairRecords(BattleUnit *unit, s32 *out) {
  const BattleEntry *e = entry_of(unit), *p = entry_of(partner_of(unit));
  s32 n = 0;
  for (s32 id = PAIR_FIRST; e && p && id <= PAIR_LAST; ++id) {
    const PairLinkRecord *r = pairLinkGet(id);
    if (!r || !slotPairTest(id) || actEntryFlagGet(id))
      continue;
    if ((r->firstKey == e->key && r->secondKey == p->key) || (r->firstKey == p->key && r->secondKey == e->key))
      out[n++] = id;
  }
  return n;
}

s32 calcLevelsMeetRecord(BattleUnit *unit, s32 pair) {
  const BattleEntry *e = entry_of(unit), *p = entry_of(partner_of(unit));
  const PairLinkRecord *r = pairLinkGet(pair);
  return e && p && r && e->actionLevel >= r->actionLevel && p->actionLevel >= r->actionLevel ? 1 : 0;
}

// Finds the pair ethers that have the given ether as one half and whose other half the partner
// passes slotCodeTest for. Either half may be the given one. Up to 30 ids are written.
s32 calcPairedRecords(BattleUnit *unit, s32 ether, s32 *out) {
  const BattleEntry *p = entry_of(partner_of(unit));
  s32 n = 0;
  for (s32 id = PAIR_ETHER_FIRST; unit && p && id <= PAIR_ETHER_LAST; ++id) {
    const EtherRecord *r = etherRecordGet(id);
    if (!r)
      continue;
    if ((r->pairFirst == ether && slotCodeTest(p, r->pairSecond)) ||
        (r->pairSecond == ether && slotCodeTest(p, r->pairFirst)))
      out[n++] = id;
  }
  return n;
}

s32 calcKeyBandRecords(BattleUnit *unit, s32 *out) {
  const BattleEntry *e = entry_of(unit);
  if (!e || e->key < 11 || e->key > 13)
    return 0;
  // Each key owns seven consecutive records: 11 has 1-7, 12 has 8-14 and 13 has 15-21.
  const s32 first = 1 + (e->key - 11) * 7;
  s32 n = 0;
  for (s32 id = first; id < first + 7; ++id) {
    const AttackLevelRecord *r = attackLevelRecordGet(id);
    // Compared with the boost maximum, so a record is listed before it can be paid for;
    // calcCurrentMeetsRecord tests the current boost.
    if (r && calcEntryMaskTest(e->linked, r->secondKeyMask) && r->boost <= e->boostMax)
      out[n++] = id;
  }
  return n;
}

// Key 1 is the top bit and later keys go downwards, so mask 0xA000 accepts keys 1 and 3. Keys 8-10
// have no bit and never match.
s32 calcEntryMaskTest(s32 key, u32 mask) {
  static const u16 kBits[10] = {0x8000, 0x4000, 0x2000, 0x1000, 0x800, 0x400, 0x200, 0, 0, 0};
  return key >= 1 && key <= 10 && (mask & kBits[key - 1]) ? 1 : 0;
}

s32 calcCurrentMeetsRecord(BattleUnit *unit, s32 level) {
  const BattleEntry *e = entry_of(unit);
  const AttackLevelRecord *r = attackLevelRecordGet(level);
  return e && r && e->boost >= r->boost ? 1 : 0;
}

s32 slotFlagCollect(BattleUnit *unit, s32 *out) {
  const BattleEntry *e = entry_of(unit);
  s32 n = 0;
  for (s32 m = 1; e && m <= SLOT_MARKS; ++m)
    if (slotMarkTest(e, m))
      out[n++] = m;
  return n;
}

// One unit on the technique's side that the effect applies to is enough, provided the user's
// action level reaches the record's.
s32 tgtSideAccepts(BattleUnit *unit, s32 targetId) {
  const BattleEntry *e = entry_of(unit);
  const AttackTargetRecord *r = attackTargetRecordGet(targetId);
  const TecRecord *t = r ? tecRecordGet(r->technique) : nullptr;
  if (!e || !t || e->actionLevel < r->actionLevel)
    return 0;
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(calcTrg2PE(unit, t->targetFlags), &units);
  for (s32 i = 0; units && i < n; ++i)
    if (units[i] && battleEffectApplies(unit, r->technique, units[i]))
      return 1;
  return 0;
}

s32 calcCfEventKeyTest(BattleUnit *unit) {
  const BattleEntry *e = entry_of(unit);
  if (!e || (e->key != 3 && e->key != 6 && e->key != 12))
    return 0;
  return cfEventGet() & EVENT_KEYS_OFF ? 0 : 1;
}

// Turns flags relative to the user into the table number for unitTblGet: 0 party, 1 the other
// side, 2 both. An enemy using TARGET_OTHER therefore gets 0. With neither side flag the user's
// own side is taken.
s32 calcTrg2PE(BattleUnit *unit, u32 flags) {
  const s32 own = party(entry_of(unit)) ? 0 : 1;
  if ((flags & (TARGET_OWN | TARGET_OTHER)) == (TARGET_OWN | TARGET_OTHER))
    return 2;
  if (flags & TARGET_OTHER)
    return 1 - own;
  return own;
}

// Counts candidates by side, state and the untargetable flag only; range and hit kinds are left to
// battleEffectApplies. A non-null out needs room for TGT_TABLE_UNITS units.
s32 calcTgtUnitTbl(BattleUnit *unit, u32 flags, BattleUnit **out) {
  if (!unit)
    return 0;
  // Self-targeting returns before the state tests, so the user is accepted even when out of
  // action.
  if (flags & TARGET_SELF) {
    if (out)
      out[0] = unit;
    return 1;
  }
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(calcTrg2PE(unit, flags), &units);
  s32 found = 0;
  for (s32 i = 0; units && i < n && found < TGT_TABLE_UNITS; ++i) {
    BattleUnit *u = units[i];
    const BattleEntry *e = entry_of(u);
    if (!e || (e->record.flags & UNTARGETABLE) || !out_matches(u, (u8)flags))
      continue;
    if (out)
      out[found] = u;
    ++found;
  }
  return found;
}

// A negative technique names a list: -5 reads list 5 and takes the first entry that suits the
// target's present state, so list order is priority. Zero means nothing suited.
s32 battleEffectResolve(BattleUnit *user, s32 technique, BattleUnit *target) {
  if (technique >= 0)
    return technique;
  const EffectIdList *list = effectIdListGet(-technique);
  const BattleEntry *te = entry_of(target);
  if (!list || !te)
    return 0;
  u32 kinds = unitStateFlagGet(target);
  // A user that has moved cannot match on bit 0 unless the target's down state is 3.
  if (te->downState != 3 && user && (user->flags & UNIT_MOVED))
    kinds &= ~1u;
  for (s16 id : list->technique) {
    const TecRecord *t = tecRecordGet(id);
    if (!t || !(t->hitKinds[0] & kinds))
      continue;
    // Sharing some other kind bit is not enough for these two flags; their own condition must hold
    // as well.
    if ((t->hitKinds[0] & KIND_DOWN2_ONLY) && te->downState != 2)
      continue;
    if ((t->hitKinds[0] & KIND_MARKED_USER) && !(user && (user->flags & UNIT_TECHNIQUE_MARK)))
      continue;
    return id;
  }
  return 0;
}

s32 battleEffectApplies(BattleUnit *user, s32 technique, BattleUnit *target) {
  const BattleEntry *e = entry_of(target);
  const TecRecord *t = e ? tecRecordGet(battleEffectResolve(user, technique, target)) : nullptr;
  if (!t)
    return 0;
  const EffectPos *pos = effectPosGet(e->positionSlot);
  if (pos && (pos->flags & POS_RAISED) && !(t->targetFlags & TARGET_RANGED))
    return 0;
  if (e->record.flags & UNTARGETABLE)
    return 0;
  // A range kind of zero skips the distance test and needs no user. Otherwise a missing user
  // refuses before its actor is read. The stored range is in hundredths: 250 is passed as 2.5.
  if (t->rangeKind &&
      !(user && MMathActorsInRangeByKind(t->rangeKind, user->actor, target->actor, (f32)t->range / 100.0f)))
    return 0;
  const u32 kinds = unitStateFlagGet(target);
  // Every byte up to the first zero must share a bit with the target's state. With 0x03 then 0x08,
  // the target needs bit 0 or 1, and also bit 3.
  for (s32 i = 0; i < 4 && t->hitKinds[i]; ++i)
    if (!(t->hitKinds[i] & kinds))
      return 0;
  return 1;
}

// Looks at the units of both sides and ignores its unit argument, so a unit's own position counts
// as taken.
s32 effectPosIsFree(BattleUnit *, s32 position) {
  const EffectPos *pos = effectPosGet(position);
  if (!pos || (pos->flags & POS_BLOCKED))
    return 0;
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(2, &units);
  for (s32 i = 0; units && i < n; ++i)
    if (units[i] && units[i]->entry && units[i]->entry->positionSlot == position)
      return 0;
  return 1;
}

s32 effectPosCountFree(BattleUnit *unit) {
  s32 n = 0;
  for (s32 i = 0; i < effectPosGetCount(); ++i)
    n += effectPosIsFree(unit, i);
  return n;
}

s32 tgtFindChk(const TgtSearch *search, BattleUnit *unit) {
  return search ? battleEffectApplies(search->user, search->technique, unit) : 0;
}

// Starts a search and returns its first target; tgtFindNext gives the rest. The flags come from
// the technique as resolved against the preferred unit, while tgtFindChk resolves it again for
// each candidate.
BattleUnit *tgtFindFirst(const TgtSearch *search, BattleUnit *preferred) {
  tgtNum = tgtIdx = 0;
  const TecRecord *t = search ? tecRecordGet(battleEffectResolve(search->user, search->technique, preferred)) : nullptr;
  if (!t || !search->user)
    return nullptr;
  const u8 flags = t->targetFlags;
  const bool self = flags & TARGET_SELF, all = flags & TARGET_ALL;
  BattleUnit *alone[1] = {search->user};
  BattleUnit **candidates = alone;
  s32 count = 1;
  // A technique for all targets skips this shortcut, since filling one place here would stop the
  // scan below.
  if (preferred && !all && tgtFindChk(search, preferred)) {
    if (self && preferred == search->user) {
      tgtTbl[tgtNum++] = preferred;
    } else if (!self && out_matches(preferred, flags)) {
      tgtTbl[tgtNum++] = preferred;
    }
  }
  if (tgtNum == 0) {
    if (!self)
      count = unitTblGet(calcTrg2PE(search->user, flags), &candidates);
    for (s32 i = 0; candidates && i < count && tgtNum < TGT_TABLE_UNITS; ++i) {
      BattleUnit *u = candidates[i];
      if (u && out_matches(u, flags) && tgtFindChk(search, u))
        tgtTbl[tgtNum++] = u;
    }
  }
  if (tgtNum == 0)
    return nullptr;
  // The scan may have gathered several units; a single-target technique keeps the first.
  if (!all)
    tgtNum = 1;
  // The first unit is returned right here, so the walk goes on from the second.
  tgtIdx = 1;
  return tgtTbl[0];
}

// Gives null at the end of the table, and also after a search that found nothing, because tgtNum
// is then 0.
BattleUnit *tgtFindNext(void) {
  if (tgtIdx < 0 || tgtIdx >= tgtNum || tgtIdx >= TGT_TABLE_UNITS)
    return nullptr;
  return tgtTbl[tgtIdx++];
}

}  // extern "C"
