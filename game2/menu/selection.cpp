// The menu's selection lists and the ability board. Lists hold ids 1-254
// as bytes; the board lives in bytes 0-37 of the member's board record,
// which come from saves, so every class, slot and entry is checked first.
#include "game2/menu/selection.h"

#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "platform/console/log.h"

namespace {

// Id 0 is left out because selectionWindowEntryId returns 0 for "no entry"; ids are stored as u8,
// so the upper bound also keeps the casts lossless.
constexpr s32 FIRST_ID = 1, LAST_ID = 254;
constexpr s32 FIRST_PAIR_RECORD = 79, LAST_PAIR_RECORD = 94;
// Size of the buffers handed to copilot_records; it must match that function's span of 10v-58 to
// 10v-52, which is seven records.
constexpr s32 COPILOT_RECORDS = 7;
constexpr s32 COMMAND_TEXT_BASE = 80;
constexpr u8 VEHICLE_FIRST_ITEMS[3] = {30, 31, 32};
constexpr s32 FIRST_EXTRA_SKILL = 52, LAST_EXTRA_SKILL = 57, EXTRA_SKILL_MEMBER = 3;
// An eligible item with none of these flags counts as useful without looking at the target, see
// selectionEntryIsUseful.
constexpr u16 NO_EFFECT_MASK = SELECTION_HP | SELECTION_EP | SELECTION_PARTY | SELECTION_PLACE | SELECTION_NEVER |
                               SELECTION_CLASS_POINTS | SELECTION_SKILL_POINTS;

bool vehicle_mode() { return ptState.mode != 0; }
bool special_place() { return ptState.nearbyUnitType == 7 || ptState.nearbyUnitType == 8; }

// An id outside the table reads as having no flags. Id 0 is inside it, so an empty list position
// gets the flags of row 0.
u16 flags_of(s32 id) { return id >= 0 && id < SELECTION_FLAG_IDS ? selectionFlagTable[id] : 0; }

bool listable(s32 id) { return id >= FIRST_ID && id <= LAST_ID; }

// The last class has fewer real slots than the tables have columns; its remaining columns hold the
// extra records or zeros.
s32 slots_of(s32 cls) { return cls == BOARD_CLASSES - 1 ? BOARD_LAST_CLASS_SLOTS : BOARD_SLOTS; }

bool valid_slot(s32 cls, s32 slot) { return cls >= 0 && cls < BOARD_CLASSES && slot >= 0 && slot < slots_of(cls); }
bool valid_entry(s32 cls, s32 slot, s32 entry) { return valid_slot(cls, slot) && entry >= 0 && entry < BOARD_ENTRIES; }

// Board layout, as the code below uses it: bytes 0-3 hold one byte of open-slot bits per class,
// bytes 4-35 one byte per slot with a taken bit for each of its four entries. Class 3, slot 2 is
// byte 4 + 24 + 2 = 30. The class level and taken count have bytes of their own, and bytes 38-42
// hold the short list read by selectionFindIndex.
u8 *board(PartyMember *m) { return m ? m->equipment : nullptr; }

// Also finds the extra records in the last class's unused slots, so a non-null result does not
// prove that valid_entry holds.
const BoardRecord *record_at(s32 cls, s32 slot, s32 entry) {
  const s32 i = selectionRecordIndex(cls, slot, entry);
  return i < 0 ? nullptr : &selectionRecordTable[i];
}

// The member's HP or EP (its battle slot) differs from the maxima of its
// totals; an empty key never lacks.
bool lacks(s32 key, bool hp, bool ep) {
  const BattleEntry *e = battleSlotGet(key);
  if (!e) return false;
  // The current values are copied before the totals are calculated, so nothing calcTotalParaMenu
  // does to the slot can change what is compared.
  const s32 nowHp = e->hp, nowEp = e->ep;
  const BattleEntry *full = calcTotalParaMenu(key);
  if (!full) return false;
  // The test is for difference, not for less: a value above its maximum also counts as lacking.
  return (hp && nowHp != full->record.maxHp) || (ep && nowEp != full->record.maxEp);
}

// Returns the new count, which callers must store. A full list or an id outside 1-254 leaves list
// and count as they were.
s32 push_held(u8 *list, s32 count, s32 id) {
  if (count < SELECTION_LIST_BYTES && listable(id)) list[count++] = (u8)id;
  return count;
}

bool in_party(s32 id) { return id > 0 && ptFindSlot(id) >= 0; }

// Bit i stands for member id i + 1: with members 1 and 3 in the party the mask is 1 + 4 = 5.
u32 party_mask() {
  u32 mask = 0;
  for (s32 i = 0; i < PARTY_CHARACTERS; ++i)
    if (in_party(i + 1)) mask |= 1u << i;
  return mask;
}

// The bound on categoryBit comes first because shifting a 32-bit value by 32 or more is undefined.
bool record_in_mask(const CommandRecord &r, u32 mask) { return r.categoryBit < 32 && (mask & (1u << r.categoryBit)); }

// The pair records counted for a member: their indexes in order.
s32 pair_records(s32 memberId, u32 mask, s32 *out) {
  s32 n = 0;
  for (s32 i = FIRST_PAIR_RECORD; i <= LAST_PAIR_RECORD; ++i) {
    const CommandRecord &r = commandRecordTable[i];
    if (!record_in_mask(r, mask)) continue;
    s32 partner = 0;
    // The member may stand in either half of the pair. When it is in neither, partner stays 0 and
    // the record is dropped; only the partner is checked for being in the party.
    if (r.first == memberId) partner = r.second;
    else if (r.second == memberId) partner = r.first;
    if (partner && in_party(partner)) out[n++] = i;
  }
  return n;
}

// Unlike in the pair records, `second` is a bit mask of member ids here, laid out as in
// party_mask, so one matching member in the party is enough. `out` needs room for COPILOT_RECORDS
// indexes.
s32 copilot_records(s32 vehicleId, u32 mask, s32 *out) {
  if (vehicleId < PARTY_FIRST_MECH_ID || vehicleId >= PARTY_FIRST_MECH_ID + PARTY_MECHS) return 0;
  const u32 party = party_mask();
  s32 n = 0;
  // Each vehicle id owns seven consecutive records, and the next id's block starts ten further on.
  // The id check above has to come first, since the id becomes a table index here.
  for (s32 i = 10 * vehicleId - 58; i <= 10 * vehicleId - 52; ++i) {
    const CommandRecord &r = commandRecordTable[i];
    if (record_in_mask(r, mask) && (r.second & party)) out[n++] = i;
  }
  return n;
}

// Both ether kinds are learned through the same call; they differ only where records are sorted by
// kind, as in selectionCollectEntries.
void learn(PartyMember *m, const BoardRecord &r) {
  if (r.kind == BOARD_SKILL)
    dataSkillLearnSet((s32)m->id, r.id);
  else
    dataEtherLearnSet((s32)m->id, r.id);
}

}  // namespace

// Points into the member's slot record, so callers both test and spend through it; null when there
// is no member or no slot record.
s32 *selection_skill_points(PartyMember *m) { return m && m->slotRecord ? &m->slotRecord->reward2 : nullptr; }
s32 *selection_class_points(PartyMember *m) { return m && m->slotRecord ? &m->slotRecord->reward3 : nullptr; }

extern "C" {

u8 selectionWindowList[SELECTION_LIST_BYTES];
s32 selectionWindowCount;
u8 equipItemList[EQUIP_LIST_BYTES];
s32 equipItemCount;
u8 selectionAccessoryList[SELECTION_LIST_BYTES];
// The number of ids in selectionAccessoryList, set by selectionRebuildList.
s32 selectionPlainCount;
// Reads as all zero until selectionFlagTableInit has run.
u16 selectionFlagTable[SELECTION_FLAG_IDS];
CommandRecord commandRecordTable[COMMAND_RECORDS];
// Indexed by member id - 1; id 0 is answered from the single byte below instead.
const u8 selectionMemberCapacityTableByKind[10] = {7, 7, 3, 7, 6, 3, 7, 3, 3, 3};
u8 selectionMemberCapacityTable;

// Arguments are kind, id, cost and category bit. A, B and S give bit 0; the entries written with E
// use bits 1 to 31, each once, so a caller's mask can single them out.
#define E(k, i, c, b) {BOARD_##k, i, c, b, 0}
#define A(i, c) E(ETHER_A, i, c, 0)
#define B(i, c) E(ETHER_B, i, c, 0)
#define S(i, c) E(SKILL, i, c, 0)
// Each row of four is one slot and eight rows make a class, in the order selectionRecordIndex
// computes. Boards store taken entries by position, so moving a record would change what members
// with that bit have taken.
const BoardRecord selectionRecordTable[BOARD_RECORDS] = {
    // class 0
    A(0, 200), S(4, 150), A(5, 100), A(7, 100),
    S(48, 200), S(49, 200), B(29, 100), B(30, 150),
    S(42, 150), A(16, 100), B(33, 150), B(34, 150),
    S(9, 150), S(14, 150), B(31, 150), B(32, 150),
    S(32, 200), S(31, 200), S(33, 200), S(34, 200),
    S(10, 150), S(11, 150), S(12, 150), S(13, 150),
    S(15, 150), S(16, 150), S(17, 150), S(18, 150),
    E(SKILL, 43, 300, 1), E(ETHER_A, 17, 400, 2), E(ETHER_A, 26, 600, 3), E(ETHER_B, 45, 600, 4),
    // class 1
    S(24, 300), S(23, 300), S(22, 300), S(25, 300),
    S(29, 300), S(27, 300), S(28, 300), S(30, 300),
    S(7, 600), S(2, 600), S(3, 600), S(8, 400),
    E(SKILL, 39, 500, 5), A(1, 500), A(3, 400), E(ETHER_B, 38, 600, 6),
    A(8, 200), A(9, 200), A(12, 200), A(13, 200),
    S(50, 400), S(51, 400), E(SKILL, 19, 500, 7), S(35, 400),
    B(56, 400), B(55, 400), B(57, 400), B(58, 400),
    E(SKILL, 40, 1200, 8), E(ETHER_A, 15, 1000, 9), E(ETHER_A, 28, 1500, 10), E(ETHER_B, 53, 1200, 11),
    // class 2
    S(5, 800), E(SKILL, 46, 1200, 12), A(4, 600), E(ETHER_B, 35, 1500, 13),
    B(59, 500), B(60, 500), B(61, 500), B(62, 500),
    S(6, 800), E(ETHER_A, 20, 1000, 14), B(36, 1000), E(ETHER_B, 48, 1200, 15),
    A(11, 400), A(6, 400), A(14, 400), A(10, 400),
    S(41, 1200), S(44, 800), B(37, 800), E(ETHER_B, 50, 1000, 16),
    S(38, 1200), E(ETHER_A, 18, 1500, 17), B(43, 1500), E(ETHER_B, 39, 1800, 18),
    S(21, 1000), S(20, 800), A(25, 800), E(ETHER_B, 49, 1800, 19),
    E(ETHER_A, 23, 3600, 20), E(ETHER_A, 21, 3600, 21), E(ETHER_B, 44, 3600, 22), E(ETHER_B, 41, 3600, 23),
    // class 3; slots 4-7 hold the extra records
    S(36, 2400), E(SKILL, 45, 4000, 24), B(40, 4000), B(46, 3200),
    S(37, 2800), E(ETHER_A, 27, 4800, 25), A(19, 2400), B(47, 3200),
    E(ETHER_B, 52, 3600, 26), B(54, 3200), E(ETHER_B, 42, 2800, 27), A(2, 2400),
    E(SKILL, 47, 9600, 28), E(ETHER_A, 24, 7200, 29), E(ETHER_A, 22, 7200, 30), E(ETHER_B, 51, 8000, 31),
    B(63, 0), S(52, 0), S(53, 0), S(54, 0),
    S(55, 0), S(56, 0), S(57, 0), A(0, 0),
    A(0, 0), A(0, 0), A(0, 0), A(0, 0),
    A(0, 0), A(0, 0), A(0, 0), A(0, 0),
};
#undef S
#undef B
#undef A
#undef E

// Prices in class points. The zeros of the last row belong to slots that valid_slot rejects, so
// they are not offered for free.
const u16 selectionSlotOpenCostTable[BOARD_CLASSES][BOARD_SLOTS] = {
    {300, 300, 300, 300, 300, 300, 300, 600},
    {600, 600, 600, 600, 600, 600, 600, 1200},
    {1200, 1200, 1200, 1200, 1200, 1200, 1200, 2400},
    {2400, 2400, 2400, 4800, 0, 0, 0, 0},
};
// Only reported through selectionSlotReward; selectionTakeSub adds no points itself.
const u16 selectionSlotRewardTable[BOARD_CLASSES][BOARD_SLOTS] = {
    {450, 450, 450, 450, 450, 450, 450, 900},
    {900, 900, 900, 900, 900, 900, 900, 1800},
    {1800, 1800, 1800, 1800, 1800, 1800, 1800, 1800},
    {3600, 3600, 3600, 7200, 0, 0, 0, 0},
};

void selectionFlagTableInit(void) {
  struct Run {
    u8 first, last;
    u16 flags;
  };
  // Both ends of a run are included, so {5, 7, 0x2} sets ids 5, 6 and 7. Ids above 40 are in no
  // run and keep the zero from the memset.
  static const Run RUNS[] = {{0, 0, 0x10},   {1, 4, 0x1},     {5, 7, 0x2},     {8, 9, 0x3},
                             {10, 16, 0x10}, {17, 17, 0x40},  {18, 20, 0x10},  {21, 21, 0x7},
                             {22, 26, 0x100}, {27, 29, 0x80}, {30, 31, 0x23},  {32, 32, 0x27},
                             {33, 36, 0x10}, {37, 40, 0x4}};
  memset(selectionFlagTable, 0, sizeof selectionFlagTable);
  for (const Run &r : RUNS)
    for (s32 id = r.first; id <= r.last; ++id) selectionFlagTable[id] = r.flags;
}

// Usable items.

s32 selectionRebuildWindowList(void) {
  // In vehicle mode the three vehicle items lead the list and the main loop skips them, or they
  // would appear twice. Holding 5, 31 and 40 gives 31, 5, 40 in vehicle mode and 5, 31, 40
  // otherwise.
  s32 n = 0;
  if (vehicle_mode())
    for (u8 id : VEHICLE_FIRST_ITEMS)
      if (dataBoxChkCategory1(id) > 0) n = push_held(selectionWindowList, n, id);
  for (s32 id = FIRST_ID; id <= LAST_ID; ++id) {
    if (vehicle_mode() && id >= VEHICLE_FIRST_ITEMS[0] && id <= VEHICLE_FIRST_ITEMS[2]) continue;
    if (dataBoxChkCategory1(id) > 0) n = push_held(selectionWindowList, n, id);
  }
  selectionWindowCount = n;
  return n;
}

s32 selectionUsableItemList(void) { return selectionRebuildWindowList(); }

s32 selectionWindowEntryId(s32 position) {
  return position >= 0 && position < selectionWindowCount ? selectionWindowList[position] : 0;
}

// Call it after an item has been used up from the box: the entry leaves the list only when the box
// reports none left. Returns what is left, or 0 when the entry was dropped or the position was
// empty.
s32 selectionWindowListDropAt(s32 position) {
  const s32 id = selectionWindowEntryId(position);
  if (!id) return 0;
  if (const s32 left = dataBoxChkCategory1(id); left > 0) return left;
  selectionListDropAt(selectionWindowList, &selectionWindowCount, position);
  return 0;
}

s32 selectionEntryIsEligible(s32 position) {
  const s32 id = selectionWindowEntryId(position);
  if (!id) return 0;
  const u16 f = flags_of(id);
  // The never and place tests come first and are not overridden by SELECTION_BOTH_MODES. Without
  // that flag the item's vehicle flag must agree with the current mode, in both directions.
  const bool ok = !(f & SELECTION_NEVER) && !((f & SELECTION_PLACE) && !special_place()) &&
                  ((f & SELECTION_BOTH_MODES) || ((f & SELECTION_VEHICLE) != 0) == vehicle_mode());
  if (!ok)
    PC_LOG_ONCE("menu: item %d is not usable here (flags 0x%x, party mode %d, place %d)", (int)id, (unsigned)f,
                (int)ptState.mode, (int)ptState.nearbyUnitType);
  return ok ? 1 : 0;
}

// Eligibility here plus a gain for the target `key`. Points items need the member below
// POINTS_CAP, and HP or EP items need a member that lacks them.
s32 selectionEntryIsUseful(s32 position, s32 key) {
  if (!selectionEntryIsEligible(position)) return 0;
  const u16 f = flags_of(selectionWindowEntryId(position));
  PartyMember *m = ptMemberRecordFindById(key);
  const s32 *sp = selection_skill_points(m), *cp = selection_class_points(m);
  if ((f & SELECTION_SKILL_POINTS) && sp && *sp < POINTS_CAP) return 1;
  if (!(f & NO_EFFECT_MASK)) return 1;
  if ((f & SELECTION_CLASS_POINTS) && cp && *cp < POINTS_CAP) return 1;
  if ((f & (SELECTION_HP | SELECTION_EP)) && lacks(key, f & SELECTION_HP, f & SELECTION_EP)) return 1;
  // A party item stays useful even when this one target is full, since another member may still
  // need it.
  return (f & SELECTION_PARTY) ? 1 : 0;
}

s32 selectionWindowEntryTargetsParty(s32 position) {
  return (flags_of(selectionWindowEntryId(position)) & SELECTION_PARTY) ? 1 : 0;
}

// Returns the whole flag word, not just the two points bits, so the caller can tell which kind it
// is.
s32 selectionWindowEntryMarkedFlags(s32 position) {
  const u16 f = flags_of(selectionWindowEntryId(position));
  return (f & (SELECTION_CLASS_POINTS | SELECTION_SKILL_POINTS)) ? f : 0;
}

// Looks through every slot of the current mode's range and skips empty ones, for HP alone.
s32 selectionActiveMemberNeedsHp(void) {
  const s32 first = vehicle_mode() ? PARTY_FIRST_MECH : 0;
  const s32 end = vehicle_mode() ? PARTY_SLOTS : PARTY_CHARACTERS;
  for (s32 i = first; i < end; ++i)
    if (const PartyMember *m = ptState.slots[i]; m && lacks((s32)m->id, true, false)) return 1;
  return 0;
}

s32 selectionCountedMemberNeedsHpEp(void) {
  const s32 first = vehicle_mode() ? PARTY_FIRST_MECH : 0;
  const s32 n = vehicle_mode() ? ptState.mechCount : ptState.characterCount;
  // Only the counted slots at the front of the range are tested, here for HP or EP. The
  // PARTY_SLOTS bound keeps a count that is too large from reading past the array.
  for (s32 i = first; i < first + n && i < PARTY_SLOTS; ++i)
    if (const PartyMember *m = ptState.slots[i]; m && lacks((s32)m->id, true, true)) return 1;
  return 0;
}

// Equipment items.

s32 selectionRebuildList(void) {
  s32 n = 0;
  for (s32 id = FIRST_ID; id <= LAST_ID; ++id)
    if (dataBoxChkCategory2(id) > 0) n = push_held(selectionAccessoryList, n, id);
  selectionPlainCount = n;
  return n;
}

s32 selectionAccessoryListBuild(void) { return selectionRebuildList(); }

s32 selectionEquipItemList(s32 key, s32 tab) {
  PC_STUB("menu", "selectionEquipItemList: the learned skills on every tab");
  // Cleared before the checks, so a call with an unknown key or tab leaves an empty list rather
  // than the previous one.
  equipItemCount = 0;
  const SlotRecord *r = slotRecordByIndex(key);
  if (!r || tab < 0 || tab > 3) return 0;
  // Skill ids start at 1, so bits are shifted by one: id 10 is bit 1 of byte 1. The key item bits
  // below use the id unshifted.
  for (s32 id = 1; id <= 8 * (s32)sizeof r->skills && equipItemCount < EQUIP_LIST_BYTES; ++id)
    if (r->skills[(id - 1) / 8] & (1u << ((id - 1) % 8))) equipItemList[equipItemCount++] = (u8)id;
  return equipItemCount;
}

// Closes the gap and returns the new count: dropping position 1 of 5, 9, 12 moves one byte and
// leaves 5, 12 with a count of 2. A position outside the list changes nothing and returns the old
// count.
s32 selectionListDropAt(u8 *list, s32 *count, s32 position) {
  if (!list || !count || position < 0 || position >= *count) return count ? *count : 0;
  memmove(list + position, list + position + 1, (size_t)(*count - position - 1));
  return --*count;
}

s32 selectionEntryAbility(s32 entry) { return entry > 0 && entry <= 255 ? entry : 0; }

// Key items.

void selectionKeyItemBitsClear(void) { memset(ptProgressRecord.keyItemBits, 0, sizeof ptProgressRecord.keyItemBits); }

// Only sets bits. Ids no longer held keep theirs unless selectionKeyItemBitsClear runs first. Id
// 20 is bit 4 of byte 2.
void selectionKeyItemBitsFill(void) {
  for (s32 id = FIRST_ID; id <= LAST_ID; ++id)
    if (dataBoxChkCategory3(id) > 0) ptProgressRecord.keyItemBits[id / 8] |= (u8)(1u << (id % 8));
}

s32 selectionKeyItemBitTest(s32 id) {
  if (id < 0 || id > 255) return 0;
  return (ptProgressRecord.keyItemBits[id / 8] >> (id % 8)) & 1;
}

// Command records.

void commandRecordTextsBind(void) {
  for (s32 i = 0; i < COMMAND_RECORDS; ++i) commandRecordTable[i].name = menuMainTxdEntry(COMMAND_TEXT_BASE + i);
}

s32 selectionPairRecordCount(s32 memberId, u32 mask) {
  s32 found[COMMAND_RECORDS];
  return pair_records(memberId, mask, found);
}

// `n` counts within the filtered records, so it must be used with the same mask and party as
// selectionPairRecordCount. Returns an index into commandRecordTable, or -1.
s32 selectionPairRecordAt(s32 memberId, s32 n, u32 mask) {
  s32 found[COMMAND_RECORDS];
  const s32 count = pair_records(memberId, mask, found);
  return n >= 0 && n < count ? found[n] : -1;
}

s32 selectionCopilotRecordCount(s32 vehicleId, u32 mask) {
  s32 found[COPILOT_RECORDS];
  return copilot_records(vehicleId, mask, found);
}

s32 selectionCopilotRecordAt(s32 vehicleId, s32 n, u32 mask) {
  s32 found[COPILOT_RECORDS];
  const s32 count = copilot_records(vehicleId, mask, found);
  return n >= 0 && n < count ? found[n] : -1;
}

s32 selectionMemberCapacity(s32 memberId) {
  if (memberId == 0) return selectionMemberCapacityTable;
  if (memberId < 1 || memberId > 10) return 0;
  s32 n = selectionMemberCapacityTableByKind[memberId - 1];
  // Member 2 gets an addition to its table value of 7: 11 when the battle slot mark is set,
  // otherwise 10.
  if (memberId == 2) n += battleSlotMarkTest(2, 4) ? 4 : 3;
  return n;
}

// The ability board.

s32 selectionRecordIndex(s32 cls, s32 slot, s32 entry) {
  // Checked against the full slot count, not slots_of, so the extra records get indexes too: class
  // 3, slot 4, entry 0 is 96 + 16 + 0 = 112, ether 63.
  if (cls < 0 || cls >= BOARD_CLASSES || slot < 0 || slot >= BOARD_SLOTS || entry < 0 || entry >= BOARD_ENTRIES) return -1;
  // Class 1, slot 2, entry 3 is 32 + 8 + 3 = 43, which is skill 8 at cost 400.
  return 32 * cls + 4 * slot + entry;
}

const char *selectionRecordTextGet(s32 index, s32 style) {
  if (index < 0 || index >= BOARD_RECORDS) return nullptr;
  const BoardRecord &r = selectionRecordTable[index];
  return r.kind == BOARD_SKILL ? battleLookupTextGet(r.id, style) : statusTextGet(r.id, style);
}

const char *selectionSubTextGet(s32 cls, s32 slot, s32 entry, s32 style) {
  return selectionRecordTextGet(selectionRecordIndex(cls, slot, entry), style);
}

// An invalid position also costs 0, so a zero cost must not be read as proof that the entry
// exists.
s32 selectionSubCostGet(s32 cls, s32 slot, s32 entry) {
  const BoardRecord *r = record_at(cls, slot, entry);
  return r ? r->cost : 0;
}

// Class 0, slot 7, entry 0 has bit 1: mask 1 gives 1, mask 3 gives 0. A position without a record
// gives 0, a category bit of 32 or more gives 1.
s32 selectionEntryBitOutsideMask(s32 cls, s32 slot, s32 entry, u32 mask) {
  const BoardRecord *r = record_at(cls, slot, entry);
  return r && !(r->categoryBit < 32 && (mask & (1u << r->categoryBit))) ? 1 : 0;
}

s32 selectionSubIsTaken(PartyMember *m, s32 cls, s32 slot, s32 entry) {
  const u8 *b = board(m);
  if (!b || cls < 0 || cls >= BOARD_CLASSES || slot < 0 || slot >= BOARD_SLOTS || entry < 0 || entry >= BOARD_ENTRIES)
    return 0;
  // Slots past the end of the last class read as taken, so they are never offered.
  if (slot >= slots_of(cls)) return 1;
  return (b[4 + 8 * cls + slot] >> entry) & 1;
}

// Takes an index from selectionCollectEntries apart again: 75 is class 2, slot 2, entry 3. The
// extra records have no board bits and are looked up among the learned ethers and skills, where
// index 113 means skill 52.
s32 selectionHolderHasEntry(PartyMember *m, s32 index) {
  if (!m || index < 0 || index >= BOARD_NO_ENTRY) return 0;
  if (index == BOARD_ETHER_63) return dataEtherLearnGet((s32)m->id, 63) ? 1 : 0;
  if (index > BOARD_ETHER_63) return dataSkillLearnGet((s32)m->id, index - 61) ? 1 : 0;
  return selectionSubIsTaken(m, index / 32, index / 4 % 8, index % 4);
}

s32 selectionSlotIsOpen(PartyMember *m, s32 cls, s32 slot) {
  const u8 *b = board(m);
  return b && valid_slot(cls, slot) ? (b[cls] >> slot) & 1 : 0;
}

s32 selectionSlotTakenCount(PartyMember *m, s32 cls, s32 slot) {
  const u8 *b = board(m);
  if (!b || !valid_slot(cls, slot)) return 0;
  s32 n = 0;
  // Counts just the four entry bits, so anything in the upper half of a saved byte is ignored.
  for (s32 e = 0; e < BOARD_ENTRIES; ++e) n += (b[4 + 8 * cls + slot] >> e) & 1;
  return n;
}

s32 selectionGroupTakenCount(PartyMember *m, s32 cls) {
  s32 n = 0;
  // Runs over all eight columns; for the last class the ones past the end add 0, which keeps the
  // total comparable with slots_of times four in selectionGroupIsComplete.
  for (s32 s = 0; s < BOARD_SLOTS; ++s) n += selectionSlotTakenCount(m, cls, s);
  return n;
}

s32 selectionGroupIsComplete(PartyMember *m, s32 cls) {
  if (!board(m) || cls < 0 || cls >= BOARD_CLASSES) return 0;
  return selectionGroupTakenCount(m, cls) == slots_of(cls) * BOARD_ENTRIES ? 1 : 0;
}

s32 selectionSlotOpenCost(s32 cls, s32 slot) { return valid_slot(cls, slot) ? selectionSlotOpenCostTable[cls][slot] : 0; }
s32 selectionSlotReward(s32 cls, s32 slot) { return valid_slot(cls, slot) ? selectionSlotRewardTable[cls][slot] : 0; }

s32 selectionCanOpenSlot(PartyMember *m, s32 cls, s32 slot) {
  const u8 *b = board(m);
  const s32 *cp = selection_class_points(m);
  if (!b || !cp || !valid_slot(cls, slot) || selectionSlotIsOpen(m, cls, slot)) return 0;
  // The class level is the highest class whose slots may be opened; at level 0 that is class 0
  // alone.
  return b[BOARD_CLASS_LEVEL_BYTE] >= cls && *cp >= selectionSlotOpenCost(cls, slot) ? 1 : 0;
}

// Level and points are not compared here, so selectionCanOpenSlot has to be asked first.
void selectionSlotOpen(PartyMember *m, s32 cls, s32 slot) {
  u8 *b = board(m);
  s32 *cp = selection_class_points(m);
  // An open slot is never paid for twice.
  if (!b || !cp || !valid_slot(cls, slot) || selectionSlotIsOpen(m, cls, slot)) return;
  b[cls] |= (u8)(1u << slot);
  *cp -= selectionSlotOpenCost(cls, slot);
}

s32 selectionCanTakeSub(PartyMember *m, s32 cls, s32 slot, s32 entry) {
  const s32 *sp = selection_skill_points(m);
  if (!sp || !valid_entry(cls, slot, entry) || selectionSubIsTaken(m, cls, slot, entry)) return 0;
  return selectionSlotIsOpen(m, cls, slot) && *sp >= selectionSubCostGet(cls, slot, entry) ? 1 : 0;
}

// Relies on selectionCanTakeSub having passed, as cost and count are applied without checking
// points, open slot or earlier taking. Returns 1 when the slot now has all four entries; 0 is also
// the normal result for an entry that does not fill its slot.
s32 selectionTakeSub(PartyMember *m, s32 cls, s32 slot, s32 entry) {
  u8 *b = board(m);
  s32 *sp = selection_skill_points(m);
  if (!b || !sp || !valid_entry(cls, slot, entry)) return 0;
  u8 &cell = b[4 + 8 * cls + slot];
  cell |= (u8)(1u << entry);
  *sp -= selectionSubCostGet(cls, slot, entry);
  ++b[BOARD_TAKEN_COUNT_BYTE];
  if ((cell & 0xF) != 0xF) return 0;
  // Filling one slot of the current class unlocks the next. At level 1 a full class 1 slot raises
  // it to 2, while a further full slot of class 1 changes nothing. The cls <= 2 test stops the
  // level at 3.
  if (cls >= b[BOARD_CLASS_LEVEL_BYTE] && cls <= 2) ++b[BOARD_CLASS_LEVEL_BYTE];
  return 1;
}

s32 selectionApplyEntry(PartyMember *m, s32 cls, s32 slot, s32 entry) {
  const BoardRecord *r = record_at(cls, slot, entry);
  // valid_entry is needed besides the record, because the extra records have one too but no slot
  // that can be taken. It must fail before anything is learned.
  if (!m || !r || !valid_entry(cls, slot, entry)) return 0;
  learn(m, *r);
  return selectionTakeSub(m, cls, slot, entry);
}

// Kind 3 lists every real board entry whether taken or not, even without a member; other kinds
// list taken entries of that record kind. Returns the number of indexes written.
s32 selectionCollectEntries(u8 *buffer, s32 size, PartyMember *m, s32 kind) {
  if (!buffer || size <= 0) return 0;
  s32 n = 0;
  auto put = [&](s32 index) {
    // Further entries are dropped once the buffer is full, so the count stays within `size`.
    if (n < size) buffer[n++] = (u8)index;
  };
  for (s32 c = 0; c < BOARD_CLASSES; ++c)
    for (s32 s = 0; s < slots_of(c); ++s)
      for (s32 e = 0; e < BOARD_ENTRIES; ++e) {
        const s32 i = selectionRecordIndex(c, s, e);
        if (kind == 3 || (selectionSubIsTaken(m, c, s, e) && selectionRecordTable[i].kind == kind)) put(i);
      }
  if (!m) return n;
  if (kind == 1) {
    if (dataEtherLearnGet((s32)m->id, 63)) put(BOARD_ETHER_63);
    return n;
  }
  if (kind == 2 && m->id == EXTRA_SKILL_MEMBER)
    for (s32 j = FIRST_EXTRA_SKILL; j <= LAST_EXTRA_SKILL; ++j)
      if (dataSkillLearnGet((s32)m->id, j)) put(61 + j);
  return n;
}

s32 selectionFindIndex(PartyMember *m, s32 index) {
  const u8 *b = board(m);
  if (!b) return -1;
  // The list has four places, bytes 38-41. The clamp keeps a larger stored count from reading byte
  // 42, the count itself, and beyond as entries.
  const s32 n = b[42] < 4 ? b[42] : 4;
  for (s32 k = 0; k < n; ++k)
    if (b[38 + k] == index) return k;
  return -1;
}
}
