// Battle entries, the party's battle slots and slot records. Slots come back
// from saves, so their bounded fields are clamped before a battle uses them;
// every key and index into the tables is checked before it is followed.
#include "game2/battle/entry.h"

#include <cstring>
#include <type_traits>

#include "common/battle/battle_common.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "platform/console/log.h"

extern "C" {
// Pool A holds party members and the copies whose keys lie above the enemy range; pool B holds
// enemies. Key 0 marks a free entry in both.
BattleEntry battleEntryPoolA[BATTLE_POOL_A];
BattleEntry battleEntryPoolB[BATTLE_POOL_B];
// The party's lasting state, indexed by key - 1 in step with slotRecordTable. Battle entries are
// copies of these slots, and only HP and EP are written back after a battle.
BattleEntry battleSlotTable[BATTLE_SLOTS];
SlotRecord slotRecordTable[BATTLE_SLOTS];
s32 startStockCount;
s32 battleStockCount;
const u8 *battlePartyStatusBlock;
// Turns a bit number of a party mask into a member key: bits 0-6 are keys 1-7 and bits 7-9 are
// keys 11-13. A 0 means the bit names nobody.
const s16 battleMaskWordTable[16] = {1,  2,  3, 4, 5, 6, 7, 11,
                                     12, 13, 0, 0, 0, 0, 0, 0};
}

namespace {

constexpr s32 ETHER_LAST = 59, SKILL_LAST = 64, SKILL_TEST_LAST = 104,
              MARK_LAST = 16, PAIR_LAST = 16;
constexpr s32 MECH_ETHER_HEIR = 12;
constexpr u32 COPY_MEMBER_AT = 88; // in turn control's record
constexpr u32 STATUS_BLOCK_MEMBERS_AT = 4, STATUS_BLOCK_PRESENT_AT = 6;
constexpr s32 BOOST_MAX = 200, COMMAND_LIMIT = 3;
constexpr s32 LEVEL_MAX = 99, AGILITY_MAX = 15, PERCENT_MAX = 100, EP_MAX = 99,
              PARA_MAX = 999;
constexpr s32 HP_MAX = 999999;
constexpr u16 FLAG_PERCENT_GAUGE = 1u << 11;
constexpr u16 SKILL_MECH = 0x8000, SKILL_PASSIVE = 0x2000;
constexpr u8 ETHER_MECH = 0x40;

// Scratch views that are overwritten by the next calcTotalParaMenuSub with the same number. View 0
// is also what the learn and mark functions below use, so a pointer from calcTotalParaMenu must
// not be relied on across a call to them.
BattleEntry battleStateTable[2];
BattleEntry *partySnapshotPtrs[SNAPSHOT_PLACES];
// The scene is released twice at a battle's end, the second time after its
// unit tables are cleared: only the first release takes the snapshot.
bool snapshotTaken;

bool party_key(s32 key) { return key >= 1 && key <= BATTLE_KEY_PARTY_LAST; }
bool mech_key(s32 key) {
  return key >= BATTLE_KEY_MECH_FIRST && key <= BATTLE_KEY_PARTY_LAST;
}

s32 clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

bool bit_get(const u8 *bits, s32 id) {
  // Ids count from 1, so id 9 is bit 0 of byte 1. There is no range check: put and test compare
  // the id with the set's last one first, and other callers must pass a valid id.
  return (bits[(id - 1) >> 3] >> ((id - 1) & 7)) & 1;
}
void bit_put(u8 *bits, s32 id, bool on) {
  const u8 m = (u8)(1u << ((id - 1) & 7));
  bits[(id - 1) >> 3] =
      on ? (u8)(bits[(id - 1) >> 3] | m) : (u8)(bits[(id - 1) >> 3] & ~m);
}

SlotRecord *record_of(const BattleEntry *e) {
  return e ? slotRecordByIndex(e->key) : nullptr;
}

// Sets or clears bit `id` (1 .. last) of the entry's slot record bit set.
s32 put(const BattleEntry *e, s32 id, s32 last, u8 *(*set)(SlotRecord *),
        bool on) {
  // The set argument picks which bit field of the slot record is meant, and last must be that
  // field's highest id. Since the record is found by the entry's key, a battle entry and its slot
  // lead to the same learned bits.
  SlotRecord *r = record_of(e);
  if (!r || id < 1 || id > last)
    return 0;
  bit_put(set(r), id, on);
  return 1;
}
s32 test(const BattleEntry *e, s32 id, s32 last, u8 *(*set)(SlotRecord *)) {
  SlotRecord *r = record_of(e);
  return r && id >= 1 && id <= last ? bit_get(set(r), id) : 0;
}
u8 *skills_of(SlotRecord *r) { return r->skills; }
u8 *ethers_of(SlotRecord *r) { return r->ethers; }
// The word is addressed as bytes, which on a little-endian machine makes mark 1 the value's lowest
// bit. The debug screen sets a mark in the word directly and depends on this.
u8 *marks_of(SlotRecord *r) { return (u8 *)&r->marks; }
u8 *pairs_of(SlotRecord *r) { return (u8 *)&r->pairs; }

// Building the view has effects: it may lower the slot's HP and EP to the current maximum, and for
// a mech it rebuilds the learned bits from the pilot. A skill or ether bit set on a mech by hand
// therefore lasts only until the next view. A key outside the party gives null, which ends as 0 in
// the callers.
const BattleEntry *view0(s32 key) { return calcTotalParaMenuSub(key, 0); }

s32 copy_member() {
  s32 key = 0;
  // Copied as bytes from a fixed offset and returned unchecked; battleEntryActivate tests that it
  // is a party key.
  memcpy(&key, (const u8 *)manWorkGet() + COPY_MEMBER_AT, 4);
  return key;
}

s32 mask_words(u32 at, s16 *out) {
  u16 mask = 0;
  // Without a status block the mask stays 0 and the list is empty. Mask 0x0081 has bits 0 and 7,
  // giving keys 1 and 11, then the closing 0, and a count of 2. The caller's array needs room for
  // 17 words: 16 bits and the end mark.
  if (battlePartyStatusBlock)
    memcpy(&mask, battlePartyStatusBlock + at, 2);
  s32 n = 0;
  for (s32 i = 0; i < 16; ++i)
    if ((mask >> i) & 1 && battleMaskWordTable[i])
      out[n++] = battleMaskWordTable[i];
  out[n] = 0;
  return n;
}

// The mech's learned bits rebuilt from its pilot (none: an empty source).
void mech_inherit(const BattleEntry *slot, BattleEntry *entry) {
  SlotRecord *mech = slotRecordByIndex(slot->key);
  if (!mech)
    return;
  // Cleared first, so nothing learned by a former pilot stays behind. With no pilot the empty
  // source below leaves both sets empty.
  memset(mech->ethers, 0, sizeof mech->ethers);
  memset(mech->skills, 0, sizeof mech->skills);
  const SlotRecord none = {};
  const SlotRecord *pilot =
      party_key(slot->pilot) ? slotRecordByIndex(slot->pilot) : &none;
  // Just this one mech takes ethers from its pilot, and only those whose record carries the mech
  // flag.
  if (slot->key == MECH_ETHER_HEIR)
    for (s32 id = 1; id <= ETHER_LAST; ++id) {
      const EtherRecord *r = etherRecordGet(id);
      if (bit_get(pilot->ethers, id) && r && (r->flags7 & ETHER_MECH))
        bit_put(mech->ethers, id, true);
    }
  for (s32 id = 1; id <= SKILL_LAST; ++id) {
    const SkillRecord *r = skillRecordGet(id);
    const u16 w = r ? (u16)r->mechWord : 0;
    // A learned skill passes to the mech only with both flags set, that is 0x8000 and 0x2000
    // together; a missing record counts as no flags.
    if (bit_get(pilot->skills, id) && (w & SKILL_MECH) && (w & SKILL_PASSIVE))
      bit_put(mech->skills, id, true);
  }
  if (!party_key(slot->pilot))
    return;
  const BattleEntry &p = battleSlotTable[slot->pilot - 1];
  // Equipped skills need only the mech flag. A place whose pilot skill does not qualify keeps what
  // the entry had there. These go into the entry, while the learned bits above went into the
  // mech's lasting slot record.
  for (s32 place = 0; place < 4; ++place) {
    const SkillRecord *r = skillRecordGet(p.record.skills[place]);
    if (r && ((u16)r->mechWord & SKILL_MECH))
      entry->record.skills[place] = p.record.skills[place];
  }
}

// The first field of the slot found out of its bounds, or none; all clamped.
const char *slot_clamp(BattleEntry &e) {
  const char *first = nullptr;
  // Writes a field only when the clamped value differs, and remembers the name of the first such
  // field for the log while still clamping the rest.
  auto fix = [&](auto &field, s32 lo, s32 hi, const char *name) {
    const s32 v = clamp(field, lo, hi);
    if (v == field)
      return;
    if (!first)
      first = name;
    field = (std::remove_reference_t<decltype(field)>)v;
  };
  BatUnitRecord &r = e.record;
  fix(r.maxHp, 0, HP_MAX, "maximum HP");
  fix(r.maxEp, 0, EP_MAX, "maximum EP");
  fix(r.physAttack, 0, PARA_MAX, "physical attack");
  fix(r.physDefence, 0, PARA_MAX, "physical defence");
  fix(r.etherAttack, 0, PARA_MAX, "ether attack");
  fix(r.etherDefence, 0, PARA_MAX, "ether defence");
  fix(r.accuracy, 0, PERCENT_MAX, "accuracy");
  fix(r.evasion, 0, PERCENT_MAX, "evasion");
  fix(r.agility, 0, AGILITY_MAX, "agility");
  fix(r.level, 1, LEVEL_MAX, "level");
  fix(r.actionChance, 0, PERCENT_MAX, "action chance");
  fix(r.statusRate, 0, PERCENT_MAX, "status rate");
  fix(e.percent, 0, PERCENT_MAX, "percent gauge");
  // HP and EP come last because their upper bounds are the maxima corrected above: a maximum of -5
  // first becomes 0, then HP is held to 0.
  fix(e.hp, 0, r.maxHp, "HP");
  fix(e.ep, 0, r.maxEp, "EP");
  return first;
}

} // namespace

extern "C" {

void battleEntryPoolsClear(void) {
  memset(battleEntryPoolA, 0, sizeof battleEntryPoolA);
  memset(battleEntryPoolB, 0, sizeof battleEntryPoolB);
  // The battle works on its own stock count, which partySnapshotBuild hands back at the end.
  // Clearing the flag lets that snapshot be taken once more.
  battleStockCount = startStockCount;
  snapshotTaken = false;
}

BattleEntry *battleEntryFindByKey(s32 key) {
  // Searches pool A only. battleEntryAcquire also calls this with key 0 to find a free entry.
  for (BattleEntry &e : battleEntryPoolA)
    if (e.key == key)
      return &e;
  return nullptr;
}

BattleEntry *battleEntryAcquire(s32 key) {
  // Keys are stored in 16 signed bits, hence the upper limit.
  if (key <= 0 || key > 0x7FFF)
    return nullptr;
  BattleEntry *e = nullptr;
  if (party_key(key))
    e = battleEntryFindByKey(key);
  // A party key gets its existing entry back, while each enemy takes a fresh one, so several
  // enemies may share a key. An enemy that finds pool B full gets null and does not spill into
  // pool A. The entry receives its key and nothing else; battleEntryActivate fills it.
  if (!e && key > BATTLE_KEY_PARTY_LAST && key <= BATTLE_KEY_ENEMY_LAST) {
    for (BattleEntry &b : battleEntryPoolB)
      if (!b.key) {
        e = &b;
        break;
      }
  } else if (!e) {
    e = battleEntryFindByKey(0);
  }
  if (e)
    e->key = (s16)key;
  return e;
}

s32 battleEntryRelease(BattleEntry *entry) {
  if (!entry)
    return 0;
  entry->key = 0;
  return 1;
}

s32 battleEntryLoad(BattleEntry *entry, s32 key) {
  if (!entry)
    return 0;
  // The clear removes the key too, and it stays 0 when no unit record is found.
  // battleEntryActivate puts it back in that case, so the entry is not taken for a free one.
  memset(entry, 0, sizeof *entry);
  const BatUnitRecord *r = batUnitRecordGet(key);
  if (!r) {
    pc_log("battle: no unit record for key %d: its entry stays empty",
           (int)key);
    return 0;
  }
  entry->record = *r;
  entry->hp = r->maxHp;
  entry->ep = r->maxEp;
  entry->key = (s16)key;
  return 1;
}

s32 battleEntryActivate(BattleEntry *entry, s32 key) {
  if (!entry)
    return 0;
  if (party_key(key)) {
    calcCopyParaMake(&battleSlotTable[key - 1], entry);
  } else if (key > BATTLE_KEY_ENEMY_LAST) {
    const s32 member = copy_member();
    if (!party_key(member)) {
      pc_log("battle: copy %d names member %d, not a party member: its entry "
             "stays empty",
             (int)key, (int)member);
      memset(entry, 0, sizeof *entry);
      entry->key = (s16)key;
      return 0;
    }
    // The copy brings the member's key along with everything else, so the copy's own key is
    // written again below. That also keeps its HP out of the member's slot, as calcPara2OrgSub
    // accepts party keys only.
    calcCopyParaMake(&battleSlotTable[member - 1], entry);
    memset(entry->partModel, 0, sizeof entry->partModel);
    entry->key = (s16)key;
  } else if (!battleEntryLoad(entry, key)) {
    entry->key = (s16)key;
    return 0;
  }
  entry->wait = entry->waitStart =
      0; // the wait count comes with the turn order
  entry->actionLevel = 0;
  entry->commandLimit = COMMAND_LIMIT;
  entry->percent = 0;
  entry->boost = 0;
  entry->boostMax = BOOST_MAX;
  calcSkillInit(entry);
  const bool b =
      entry >= battleEntryPoolB && entry < battleEntryPoolB + BATTLE_POOL_B;
  const s32 index =
      (s32)(b ? entry - battleEntryPoolB : entry - battleEntryPoolA);
  pc_log("battle: entry %d, key %d, HP %d of %d", (int)index, (int)key,
         (int)entry->hp, (int)entry->record.maxHp);
  return 1;
}

s32 calcCopyParaMake(const BattleEntry *slot, BattleEntry *entry) {
  if (!slot || !entry)
    return 0;
  // Slot and entry may be the same object, in which case only the refresh below takes place.
  if (slot != entry)
    memcpy(entry, slot, sizeof *entry);
  // The status rate is taken from the unit record, whatever value the slot carries.
  if (const BatUnitRecord *r = batUnitRecordGet(slot->key))
    entry->record.statusRate = r->statusRate;
  if (mech_key(slot->key))
    mech_inherit(slot, entry);
  return 1;
}

s32 calcPara2OrgSub(const BattleEntry *entry) {
  if (!entry || !party_key(entry->key))
    return 0;
  BattleEntry &slot = battleSlotTable[entry->key - 1];
  // Just HP and EP return to the slot; levels, gauges and statuses of the battle are dropped with
  // the entry.
  slot.hp = entry->hp;
  slot.ep = entry->ep;
  return 1;
}

void calcPara2Org(void) {
  for (const BattleEntry &e : battleEntryPoolA)
    calcPara2OrgSub(&e);
}

BattleEntry *calcTotalParaMenuSub(s32 key, s32 n) {
  if (!party_key(key) || n < 0 || n > 1)
    return nullptr;
  BattleEntry &slot = battleSlotTable[key - 1];
  BattleEntry *view = &battleStateTable[n];
  calcCopyParaMake(&slot, view);
  calcSkillInit(view);
  // The maximum is read from the view after calcSkillInit, not from the slot's own record. The
  // slot is only ever lowered here; battleSlotsRestoreAll does the filling.
  if (slot.hp > view->record.maxHp)
    slot.hp = view->record.maxHp;
  if (slot.ep > view->record.maxEp)
    slot.ep = view->record.maxEp;
  return view;
}

BattleEntry *calcTotalParaMenu(s32 key) { return calcTotalParaMenuSub(key, 0); }

void battleSlotsRestoreAll(void) {
  const char *first = nullptr;
  s32 first_key = 0;
  for (s32 key = 1; key <= BATTLE_KEY_PARTY_LAST; ++key) {
    BattleEntry &slot = battleSlotTable[key - 1];
    // Clamping has to come before the view, which copies the slot. Every slot is corrected, but
    // only the first bad field of the first bad slot is logged.
    if (const char *f = slot_clamp(slot); f && !first)
      first = f, first_key = key;
    BattleEntry *view = calcTotalParaMenuSub(key, 0);
    slot.hp = view->record.maxHp;
    slot.ep = view->record.maxEp;
  }
  if (first)
    pc_log("battle: battle slot %d: %s out of its bounds: clamped",
           (int)first_key, first);
}

BattleEntry *battleSlotGet(s32 key) {
  // Keys count from 1, as every slot setter's do.
  return party_key(key) ? &battleSlotTable[key - 1] : nullptr;
}

SlotRecord *slotRecordByIndex(s32 key) {
  return party_key(key) ? &slotRecordTable[key - 1] : nullptr;
}

s32 calcAccEquipOrg(s32 key, s32 place, s32 accessory) {
  if (!party_key(key) || place < 0 || place > 3)
    return 0;
  // The place is checked but the id is stored as given, so a valid accessory is the caller's duty.
  battleSlotTable[key - 1].accessory[place] = (s16)accessory;
  return 1;
}

s32 calcSkillEquipOrg(s32 key, s32 place, s32 skill) {
  if (!party_key(key) || place < 0 || place > 3)
    return 0;
  battleSlotTable[key - 1].record.skills[place] = (u8)skill;
  return 1;
}

s32 battleSlotLinkedSlotSet(s32 key, s32 n, s32 linked) {
  if (!mech_key(key) || n < 0 || n > 1)
    return 0;
  // Number 0 sets the pilot and 1 the linked member; keys that are not mechs are refused above.
  BattleEntry &slot = battleSlotTable[key - 1];
  (n ? slot.linked : slot.pilot) = (s16)linked;
  return 1;
}

void dataPlUnitInit(void) {
  // Wipes everything learned, so this belongs to a fresh party and not to one already in play.
  memset(slotRecordTable, 0, sizeof slotRecordTable);
  startStockCount = 0;
  for (s32 key = 1; key <= BATTLE_KEY_PARTY_LAST; ++key) {
    BattleEntry &slot = battleSlotTable[key - 1];
    SlotRecord &rec = slotRecordTable[key - 1];
    // Loading gives the slot its key. The mark calls after the loop need it, because they find the
    // slot record through the key in a view of the slot.
    battleEntryLoad(&slot, key);
    if (const s32 *need = dataExpTblEntryGet(slot.record.level))
      rec.experienceNeeded = *need;
    if (const GrowthRecord *g = growthRecordGet(key))
      memcpy(rec.growth, g->accumulator, sizeof rec.growth);
    if (const SlotPairRow *p = slotPairRowGet(key))
      for (s32 i = 0; i < 3; ++i) {
        // Three models go to the three parts, but only the first two values are part values; the
        // third is the attach joint.
        slot.partModel[i] = p->part[i].model;
        (i < 2 ? slot.partValue[i] : slot.attachJoint) = p->part[i].value;
      }
  }
  for (s32 m = 1; m <= 3; ++m)
    battleSlotMarkSet(2, m);
  // Pilots of the mechs: 11 gets member 2, 12 gets member 6 and 13 gets member 7. Their learned
  // bits follow when a view of the mech is next made.
  battleSlotLinkedSlotSet(11, 0, 2);
  battleSlotLinkedSlotSet(12, 0, 6);
  battleSlotLinkedSlotSet(13, 0, 7);
  slotPairSet(1);
}

void dataDummySet_00A8B2C8(void) {}

s32 slotFlagSet(const BattleEntry *e, s32 skill) {
  return put(e, skill, SKILL_LAST, skills_of, true);
}
s32 slotFlagClear(const BattleEntry *e, s32 skill) {
  return put(e, skill, SKILL_LAST, skills_of, false);
}
s32 slotFlagTest(const BattleEntry *e, s32 skill) {
  return skill > SKILL_LAST && skill <= SKILL_TEST_LAST
             ? 0
             : test(e, skill, SKILL_LAST, skills_of);
}
s32 slotCodeSet(const BattleEntry *e, s32 ether) {
  return put(e, ether, ETHER_LAST, ethers_of, true);
}
s32 slotCodeTest(const BattleEntry *e, s32 ether) {
  return test(e, ether, ETHER_LAST, ethers_of);
}
s32 slotMarkSet(const BattleEntry *e, s32 mark) {
  return put(e, mark, MARK_LAST, marks_of, true);
}
s32 slotMarkClear(const BattleEntry *e, s32 mark) {
  return put(e, mark, MARK_LAST, marks_of, false);
}
s32 slotMarkTest(const BattleEntry *e, s32 mark) {
  return test(e, mark, MARK_LAST, marks_of);
}

s32 slotPairSet(s32 pair) {
  const PairLinkRecord *link =
      pair >= 1 && pair <= PAIR_LAST ? pairLinkGet(pair) : nullptr;
  SlotRecord *a = link ? slotRecordByIndex(link->firstKey) : nullptr;
  SlotRecord *b = link ? slotRecordByIndex(link->secondKey) : nullptr;
  // Both members must have a slot record before either bit is set, so a pair is never left half
  // learned.
  if (!a || !b)
    return 0;
  bit_put(pairs_of(a), pair, true);
  bit_put(pairs_of(b), pair, true);
  return 1;
}

s32 slotPairTest(s32 pair) {
  const PairLinkRecord *link =
      pair >= 1 && pair <= PAIR_LAST ? pairLinkGet(pair) : nullptr;
  SlotRecord *a = link ? slotRecordByIndex(link->firstKey) : nullptr;
  // Reads the first member alone, since slotPairSet marks both.
  return a ? bit_get(pairs_of(a), pair) : 0;
}

s32 dataEtherLearnSet(s32 key, s32 skill) {
  // Despite the name this reaches the skill bits, as the two functions after it do;
  // dataSkillLearnSet and dataSkillLearnGet work on the ether bits.
  return slotFlagSet(view0(key), skill);
}
s32 dataEtherLearnGet(s32 key, s32 skill) {
  return slotFlagTest(view0(key), skill);
}
s32 dataEtherLearnClear(s32 key, s32 skill) {
  return slotFlagClear(view0(key), skill);
}
s32 dataSkillLearnSet(s32 key, s32 ether) {
  return slotCodeSet(view0(key), ether);
}
s32 dataSkillLearnGet(s32 key, s32 ether) {
  return slotCodeTest(view0(key), ether);
}
s32 battleSlotMarkSet(s32 key, s32 mark) {
  return slotMarkSet(view0(key), mark);
}
s32 battleSlotMarkTest(s32 key, s32 mark) {
  return slotMarkTest(view0(key), mark);
}
s32 battleSlotMarkClear(s32 key, s32 mark) {
  return slotMarkClear(view0(key), mark);
}

s32 calcHp(BattleEntry *e, s32 delta) {
  if (!e)
    return 0;
  // Added in 64 bits so that a huge delta cannot wrap round: HP 100 with the largest 32-bit delta
  // still ends at the maximum. The result is 0 once HP is gone, the same answer as for a null
  // entry.
  const s64 hp = (s64)e->hp + delta;
  e->hp = hp < 0                 ? 0
          : hp > e->record.maxHp ? (e->record.maxHp > 0 ? e->record.maxHp : 0)
                                 : (s32)hp;
  return e->hp > 0 ? 1 : 0;
}

s32 calcEp(BattleEntry *e, s32 delta) {
  if (!e)
    return 0;
  e->ep = (s16)clamp(e->ep + delta, 0, e->record.maxEp);
  return 1;
}

s32 calcHpDmg(BattleEntry *user, BattleEntry *target, s32 type, s32 amount) {
  // Passes the clamped setters in, so changes made through them stay within the entry's bounds.
  return battleHpDmg(user, target, type, amount, calcHp, calcEp);
}

s32 unitPercentAdd(BattleEntry *e, s32 delta) {
  // Only units whose record has this flag own the gauge; for others nothing changes and 0 is
  // returned.
  if (!e || !(e->record.flags & FLAG_PERCENT_GAUGE))
    return 0;
  e->percent = (s16)clamp(e->percent + delta, 0, PERCENT_MAX);
  return 1;
}

s32 unitLevelAdd(BattleEntry *e, s32 delta) {
  if (!e)
    return 0;
  e->actionLevel = (s8)clamp(e->actionLevel + delta, 0, 3);
  return 1;
}

s32 unitCurrentAdd(BattleEntry *e, s32 delta) {
  if (!e)
    return 0;
  // Held between 0 and boostMax, so a status toll larger than what is left empties the gauge and
  // goes no further.
  e->boost = (s16)clamp(e->boost + delta, 0, e->boostMax);
  return 1;
}

void calcComboReset(BattleEntry *e) {
  if (e)
    e->comboStatus = e->comboCount = 0;
}

void unitEntryTableClear(BattleEntry *e) {
  if (!e)
    return;
  // Kinds and break marks are matched by index, so they are cleared together with the count.
  memset(e->receivedKind, 0, sizeof e->receivedKind);
  memset(e->breakMark, 0, sizeof e->breakMark);
  e->receivedCount = 0;
}

void unitEntryKindAdd(BattleEntry *e, s32 kind) {
  // Room for eight; later kinds are dropped without notice until the table is cleared.
  if (!e || e->receivedCount < 0 || e->receivedCount >= 8)
    return;
  e->receivedKind[e->receivedCount++] = (u8)kind;
}

s32 unitEntriesAllMarked(const BattleEntry *e) {
  // An empty table does not count as all marked.
  if (!e || e->receivedCount <= 0)
    return 0;
  const s32 n = e->receivedCount > 8 ? 8 : e->receivedCount;
  for (s32 i = 0; i < n; ++i)
    if (!e->breakMark[i])
      return 0;
  return 1;
}

s32 battleMaskWordsMember(s16 *out) {
  return mask_words(STATUS_BLOCK_MEMBERS_AT, out);
}
s32 battleMaskWordsPresent(s16 *out) {
  return mask_words(STATUS_BLOCK_PRESENT_AT, out);
}

s32 battleMaskWordsUnmatched(const BattleEntry *e, const s16 *party,
                             s32 partyCount, s16 *out) {
  if (!e || e->status[1])
    return 0;
  s16 present[17];
  const s32 n = battleMaskWordsPresent(present);
  s32 count = 0;
  for (s32 i = 0; i < n; ++i) {
    bool in = false;
    for (s32 j = 0; party && j < partyCount; ++j)
      in = in || party[j] == present[i];
    // With present keys 1, 2, 3 and a party of 2 alone, out gets 1 and 3 and the result is 2. A
    // null party matches nobody, and a null out just counts. No closing 0 is written, unlike the
    // mask lists, so the caller must use the count.
    if (in)
      continue;
    if (out)
      out[count] = present[i];
    ++count;
  }
  return count;
}

void partySnapshotBuild(void) {
  if (snapshotTaken)
    return;
  snapshotTaken = true;
  // HP and EP go back to the slots, and the remaining stock becomes the start count that
  // battleEntryPoolsClear gives the next battle.
  calcPara2Org();
  startStockCount = battleStockCount;
  memset(partySnapshotPtrs, 0, sizeof partySnapshotPtrs);
  BattleUnit **units = nullptr;
  const s32 n = unitTblGet(0, &units);
  // Keeps pointers to the entries, not copies, so what they show changes if an entry is cleared or
  // used again. Places beyond the unit count stay null.
  for (s32 i = 0; i < n && i < SNAPSHOT_PLACES; ++i)
    partySnapshotPtrs[i] =
        units && units[i] ? (BattleEntry *)unitEntryGet(units[i]) : nullptr;
  pc_log("battle: party snapshot, stock %d", (int)startStockCount);
}

s32 partySnapshotGet(BattleEntry **out) {
  for (s32 i = 0; out && i < SNAPSHOT_PLACES; ++i)
    out[i] = partySnapshotPtrs[i];
  // The number of places is returned even when some are null or out is null, so callers must test
  // each pointer.
  return SNAPSHOT_PLACES;
}

} // extern "C"
