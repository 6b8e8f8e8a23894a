/*
 * Keeps the party: who is in it, who is current, and whether the game runs with characters or with
 * mechs. ptState.slots holds members packed low, characters in 0-6 and mechs in 7-9, while
 * ptState.pilots seats the characters for mech mode: main pilots in 0-2, copilots in 3-5, the
 * reserve in 6-9. Larger changes end in ptRefresh, which derives the status block that battle code
 * reads through battlePartyStatusBlock. ptReset must have linked the member records before
 * ptAddMember can find anyone by id. pt_roster_check tests the whole state and rebuilds it if it
 * does not hold together.
 */
#include "game2/menu/party.h"

#include <cstring>

#include "common/engine/clock.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/entry.h"
#include "game2/engine/services.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/player.h"
#include "game2/field/uwamono.h"
#include "game2/menu/config_screen.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/save_data.h"
#include "game2/menu/selection.h"
#include "game2/script/pending_owners.h"
#include "game2/script/runtime_natives.h"
#include "game2/ui/msg_window.h"
#include "platform/console/log.h"

namespace {

constexpr u32 FLAG_PROGRESS = 401;   // the 8-bit story progress
constexpr u32 FLAG_SKILL_GATE = 494; // 8-bit: member 3 learns a skill
constexpr u32 FLAG_SKILL_PICK = 470; // 2-bit: which one
constexpr u32 FLAG_ATTACHED_ALONE = 752;
constexpr u32 MECH_MODEL_BIT = 0x80000000u;
constexpr s32 SECOND_TEXT = 17;  // a member's second text: entry i + 17
constexpr s32 NEW_GAME_POINTS = 600, NEW_GAME_BOARD_MEMBER = 4;
// The first game's clear data: skill points per maximum for member records
// 0, 1, 2, 4, 5, 6 (in the maxima's order), an ether for two members and a
// key item.
constexpr s32 CLEAR_BONUS_POINTS = 30, CLEAR_BONUS_ETHER = 63, CLEAR_BONUS_KEY_ITEM = 69;
constexpr u8 CLEAR_BONUS_RECORDS[CONFIG_MAXIMA] = {0, 1, 2, 4, 5, 6};
constexpr u8 CLEAR_BONUS_ETHER_MEMBERS[] = {5, 2};
constexpr s32 ATTACH_CODE = 201, ATTACH_CODE_SIX = 4, RETURN_CODE = -2;
constexpr u8 MEMBER_THREE_SKILLS[3] = {55, 56, 57};
// The order a new game's roster is filled in.
constexpr u8 NEW_GAME_ORDER[PARTY_SLOTS] = {1, 4, 5, 2, 3, 6, 7, 11, 12, 13};
// The four 2-bit flags ptFlagCombinationIndex compares, in row order.
constexpr u32 COMBINATION_FLAGS[4] = {478, 481, 470, 475};

PartyStatusBlock status_block;

// Ids 1-7 are characters and 11-13 mechs; 8-10 belong to nobody. Arithmetic such as id - 4 relies
// on that gap.
bool is_mech_id(s32 id) { return id >= PARTY_FIRST_MECH_ID && id < PARTY_FIRST_MECH_ID + PARTY_MECHS; }
bool is_character_id(s32 id) { return id >= 1 && id <= PARTY_CHARACTERS; }
bool mech_mode() { return ptState.mode == PARTY_MODE_MECHS; }

// Out-of-range slots give null, so the -1 of a failed ptFindSlot can be passed straight in, as
// ptFindRecord and ptSelectMember do.
PartyMember *slot_at(s32 slot) { return slot >= 0 && slot < PARTY_SLOTS ? ptState.slots[slot] : nullptr; }
PartyMember *pilot_at(s32 pos) { return pos >= 0 && pos < PARTY_SLOTS ? ptState.pilots[pos] : nullptr; }
// Id 0 stands for nobody, both in the status block and in the results of the id queries.
s32 id_of(const PartyMember *m) { return m ? (s32)m->id : 0; }
u32 progress_flag() { return zglFlagsGet(FLAG_PROGRESS, 8); }

template <typename T>
void swap_entries(T &a, T &b) {
  T t = a;
  a = b;
  b = t;
}

// Members stay packed low: slot k takes slot k + 1 from `from` to `last`.
void close_gap(s32 from, s32 last) {
  // Counts upward so that each entry is read before it is overwritten, and stops short of `last`,
  // so a character removal never pulls a mech out of slot 7. With from == last it only clears that
  // slot.
  for (s32 k = from; k < last; ++k) ptState.slots[k] = ptState.slots[k + 1];
  ptState.slots[last] = nullptr;
}

// The first empty pilot position of [first, end) that `fits`; -1 none.
template <typename Fits>
s32 free_position(s32 first, s32 end, Fits fits) {
  for (s32 p = first; p < end; ++p)
    if (!ptState.pilots[p] && fits(p)) return p;
  return -1;
}

// Each character of slots 0-6 without a pilot position into the next free
// position of [first, end) that `fits`.
template <typename Fits>
void seat_characters(s32 first, s32 end, Fits fits) {
  for (s32 s = 0; s < PARTY_CHARACTERS; ++s) {
    PartyMember *m = ptState.slots[s];
    // A character who already has a seat anywhere, main pilots included, is passed over, so nobody
    // is seated twice.
    if (!m || ptFindRosterEntry((s32)m->id) >= 0) continue;
    const s32 p = free_position(first, end, fits);
    // No fitting position is left, so the later characters stay unseated; after ptFillCopilots
    // they are picked up by ptFillReserve.
    if (p < 0) return;
    ptState.pilots[p] = m;
  }
}

// Derives the block from ptState from scratch. The front ids and memberMask cover only the group
// of the present mode, whereas joinedMask and the model ids are filled the same way in both modes.
void status_block_fill(PartyStatusBlock &b) {
  PartyState &s = ptState;
  memset(b.frontIds, 0, sizeof b.frontIds);
  b.memberMask = 0;
  if (mech_mode()) {
    b.currentId = (u8)id_of(slot_at(PARTY_FIRST_MECH + s.currentMechPosition));
    b.frontIds[0] = (u8)id_of(s.slots[PARTY_FIRST_MECH]);
    b.frontIds[1] = (u8)id_of(s.slots[PARTY_FIRST_MECH + 1]);
    for (s32 k = PARTY_FIRST_MECH; k < PARTY_SLOTS; ++k) {
      const PartyMember *mech = s.slots[k];
      if (!mech) continue;
      // Mech ids 11-13 land on bits 7-9 (11 - 4 = 7), directly above the characters' bits 0-6.
      b.memberMask |= (u16)(1u << (mech->id - 4));
      // A mech in slot k has its main pilot at k - 7 and its copilot at k - 4: slot 8 goes with
      // seats 1 and 4. An empty seat is passed on as id 0.
      battleSlotLinkedSlotSet((s32)mech->id, 0, id_of(s.pilots[k - PARTY_FIRST_MECH]));
      battleSlotLinkedSlotSet((s32)mech->id, 1, id_of(s.pilots[k - 4]));
    }
  } else {
    b.currentId = (u8)id_of(slot_at(s.currentCharacterSlot));
    for (s32 k = 0; k < PARTY_FRONT; ++k) b.frontIds[k] = (u8)id_of(s.slots[k]);
    for (s32 k = 0; k < PARTY_CHARACTERS; ++k)
      if (s.slots[k]) b.memberMask |= (u16)(1u << (s.slots[k]->id - 1));
  }
  b.joinedMask = s.progress ? s.progress->joinedMask : 0;
  for (s32 id = 1; id <= PARTY_CHARACTERS; ++id) b.modelIds[id - 1] = ptGetClothId(id);
}

// Indexes here are record indexes, one less than the id. All portraits go back to their own index
// first, so a lower progress also undoes later ones. The limits match memberClothProgressTable:
// members 3 and 6 change at 43, member 2 at 87, together with their models.
void portraits_refresh() {
  for (s32 i = 0; i < PARTY_SLOTS; ++i) ptMemberStatuses[i].portrait = (u8)i;
  const u32 p = progress_flag();
  if (p > 86) {
    ptMemberStatuses[1].portrait = 10;
    ptMemberStatuses[2].portrait = 11;
    ptMemberStatuses[5].portrait = 12;
  } else if (p > 42) {
    ptMemberStatuses[2].portrait = 11;
    ptMemberStatuses[5].portrait = 12;
  }
}

void member_records_reset() {
  for (s32 i = 0; i < PARTY_SLOTS; ++i) {
    PartyMemberStatus &st = ptMemberStatuses[i];
    st.name = menuMainTxdEntry(i);
    st.second = menuMainTxdEntry(i + SECOND_TEXT);
    st.portrait = (u8)i;
    memset(ptMemberTakenTable + PARTY_EQUIPMENT_BYTES * i, 0, PARTY_EQUIPMENT_BYTES);
    PartyMember &m = ptMemberRecords[i];
    // Records 0-6 get ids 1-7 and records 7-9 get ids 11-13. The slot record is taken by id, so
    // mechs use entries 10-12 of that table, not 7-9.
    m.id = (u32)(i < PARTY_CHARACTERS ? i + 1 : i + 4);
    m.status = &st;
    m.slotRecord = &slotRecordTable[m.id - 1];
    m.equipment = ptMemberTakenTable + PARTY_EQUIPMENT_BYTES * i;
    ptState.slots[i] = ptState.pilots[i] = nullptr;
  }
}

// The 81 rows of four values 1-3: the three alike first, then the others
// counting up with the last value fastest; a row of zeros ends them.
struct Combinations {
  u8 rows[82][4];
};
// c{} zeroes all 82 rows and only 81 are written, which leaves the zero row that ends the search
// in ptFlagCombinationIndex.
constexpr Combinations make_combinations() {
  Combinations c{};
  s32 n = 0;
  for (u8 v = 1; v <= 3; ++v, ++n)
    for (s32 k = 0; k < 4; ++k) c.rows[n][k] = v;
  for (s32 i = 0; i < 81; ++i) {
    const u8 r[4] = {(u8)(i / 27 + 1), (u8)(i / 9 % 3 + 1), (u8)(i / 3 % 3 + 1), (u8)(i % 3 + 1)};
    // The rows with four equal values were already placed as rows 0-2, so they are left out of the
    // count. Hence i = 1, which is {1, 1, 1, 2}, becomes row 3.
    if (r[0] == r[1] && r[1] == r[2] && r[2] == r[3]) continue;
    for (s32 k = 0; k < 4; ++k) c.rows[n][k] = r[k];
    ++n;
  }
  return c;
}
constexpr Combinations COMBINATIONS = make_combinations();

void clear_data_bonuses() {
  s8 maxima[CONFIG_MAXIMA];
  if (!(oldDataMaximaCopy(maxima) & (OLD_DATA_CLEAR_1 | OLD_DATA_CLEAR_2))) return;
  for (u32 k = 0; k < CONFIG_MAXIMA; ++k)
    if (s32 *sp = selection_skill_points(&ptMemberRecords[CLEAR_BONUS_RECORDS[k]])) {
      // Added in 64 bits so that the sum cannot overflow before it is clamped to 0..POINTS_CAP. A
      // maximum of 10 adds 300 points.
      const s64 v = (s64)*sp + (s64)CLEAR_BONUS_POINTS * maxima[k];
      *sp = v < 0 ? 0 : v > POINTS_CAP ? POINTS_CAP : (s32)v;
    }
  for (u8 id : CLEAR_BONUS_ETHER_MEMBERS) dataEtherLearnSet(id, CLEAR_BONUS_ETHER);
  dataBoxIncCategory3(CLEAR_BONUS_KEY_ITEM);
}
}  // namespace

extern "C" {

PartyProgress ptProgressRecord = {0, {}, 0, -1, {}, 0, 0, {}, {}};
PartyMember ptMemberRecords[PARTY_SLOTS];
PartyMemberStatus ptMemberStatuses[PARTY_SLOTS];
u8 ptMemberTakenTable[PARTY_SLOTS * PARTY_EQUIPMENT_BYTES];
PartyState ptState = {&ptProgressRecord, {}, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Entries 0-6 the first models of members 1-7, 7-13 their later ones,
// 14 member 1's middle one, 15-17 the three mechs'.
const u32 memberClothIdTable[18] = {
    0x10011, 0x1000B, 0x10005, 0x10027, 0x10023, 0x1001D, 0x10018,  // first
    0x10010, 0x1000A, 0x10002, 0x10026, 0x10023, 0x1001C, 0x10016,  // later
    0x10012,                                                          // member 1, 22-30
    0x14002, 0x14003, 0x14005,
};
// The progress each of members 1-7 changes model at; then member 1's first change.
const u32 memberClothProgressTable[8] = {31, 87, 43, 22, 0, 43, 31, 22};
// The main pilot of each mech by id: 11 gets member 2, 12 gets member 6, 13 gets member 7.
// ptEnterSplit looks them up here.
const u8 backMemberCounterpartIdTable[PARTY_MECHS] = {2, 6, 7};
const s32 partyAttachMapIdTable[PARTY_ATTACHED_SCENES] = {1010, 2110, 2210, 3120, 3410, 4310, 4610, 5010};
const u8 flagCombinationTable[82][4] = {
#define ROW(i) {COMBINATIONS.rows[i][0], COMBINATIONS.rows[i][1], COMBINATIONS.rows[i][2], COMBINATIONS.rows[i][3]}
#define ROWS8(i) ROW(i), ROW(i + 1), ROW(i + 2), ROW(i + 3), ROW(i + 4), ROW(i + 5), ROW(i + 6), ROW(i + 7)
    ROWS8(0), ROWS8(8), ROWS8(16), ROWS8(24), ROWS8(32), ROWS8(40), ROWS8(48), ROWS8(56), ROWS8(64), ROWS8(72),
    ROW(80), ROW(81),
#undef ROWS8
#undef ROW
};

// Queries.

PartyState *ptGetState(void) { return &ptState; }
PartyMember *ptGetMember(s32 slot) { return slot_at(slot); }
const PartyStatusBlock *ptGetStatusBlock(void) { return &status_block; }
PartyMember *ptMemberRecordAt(s32 i) { return i >= 0 && i < PARTY_SLOTS ? &ptMemberRecords[i] : nullptr; }

PartyMember *ptMemberRecordFindById(s32 id) {
  // Id 0 matches nothing, because the records all hold id 0 until member_records_reset has run.
  for (PartyMember &m : ptMemberRecords)
    if (id != 0 && (s32)m.id == id) return &m;
  return nullptr;
}

s32 ptFindSlot(s32 id) {
  for (s32 i = 0; i < PARTY_SLOTS; ++i)
    if (ptState.slots[i] && (s32)ptState.slots[i]->id == id) return i;
  return -1;
}

PartyMember *ptFindRecord(s32 id) { return slot_at(ptFindSlot(id)); }

s32 ptFindRosterEntry(s32 id) {
  for (s32 i = 0; i < PARTY_SLOTS; ++i)
    if (ptState.pilots[i] && (s32)ptState.pilots[i]->id == id) return i;
  return -1;
}

// Turns a pilot position into the slot of the character sitting there. It compares record
// pointers, which works because slots and pilots both point into ptMemberRecords.
s32 ptFindFrontSlot(s32 position) {
  const PartyMember *m = pilot_at(position);
  if (!m) return -1;
  for (s32 s = 0; s < PARTY_CHARACTERS; ++s)
    if (ptState.slots[s] == m) return s;
  return -1;
}

// currentMechPosition counts from the first mech, so position 1 is slot 8. Each group keeps its
// own current position while the other mode is on.
s32 ptGetCurrentSlot(void) {
  return mech_mode() ? PARTY_FIRST_MECH + ptState.currentMechPosition : ptState.currentCharacterSlot;
}

s32 ptGetCurrentId(void) { return id_of(slot_at(ptGetCurrentSlot())); }

s32 ptGetMainPilotId(s32 id) {
  const s32 s = id > 10 ? ptFindSlot(id) : -1;
  return s >= PARTY_FIRST_MECH ? id_of(ptState.pilots[s - PARTY_FIRST_MECH]) : 0;
}

s32 ptGetCopilotId(s32 id) {
  const s32 s = id > 10 ? ptFindSlot(id) : -1;
  return s >= PARTY_FIRST_MECH ? id_of(ptState.pilots[s - 4]) : 0;
}

s32 ptGroupCount(void) {
  if (mech_mode()) return ptState.mechCount < 2 ? ptState.mechCount : 2;
  return ptState.characterCount < PARTY_FRONT ? ptState.characterCount : PARTY_FRONT;
}

PartyMember *ptGetMenuMember(void) {
  const s32 i = ptState.menuMember;
  if (mech_mode()) return i < PARTY_MECHS ? ptState.slots[PARTY_FIRST_MECH + i] : nullptr;
  return slot_at(i);
}

BattleEntry *ptGetMenuMemberState(void) {
  const PartyMember *m = ptGetMenuMember();
  return m ? calcTotalParaMenu((s32)m->id) : nullptr;
}

// Member 1 has three models: below progress 22 the first, 22-30 entry 14, from 31 on the later
// one. The others switch once, with id + 6 giving the later entry (member 7: entry 13). Member 5's
// limit is 0, so its later model is always used. Unknown ids give 0.
u32 ptGetClothId(s32 id) {
  if (is_mech_id(id)) return memberClothIdTable[15 + id - PARTY_FIRST_MECH_ID];
  if (!is_character_id(id)) return 0;
  const u32 p = progress_flag();
  if (id == 1 && p < memberClothProgressTable[7]) return memberClothIdTable[0];
  if (id == 1 && p < memberClothProgressTable[0]) return memberClothIdTable[14];
  return p < memberClothProgressTable[id - 1] ? memberClothIdTable[id - 1] : memberClothIdTable[id + 6];
}

// Returns the matching row plus one, or 0 when there is no match, as when a flag is still 0, since
// the rows hold only 1-3. Flags 1, 1, 1, 2 match row 3 and return 4.
s32 ptFlagCombinationIndex(void) {
  u8 v[4];
  for (s32 k = 0; k < 4; ++k) v[k] = (u8)zglFlagsGet(COMBINATION_FLAGS[k], 2);
  s32 found = 0;
  for (s32 row = 0; flagCombinationTable[row][0]; ++row)
    if (!memcmp(flagCombinationTable[row], v, 4)) found = row + 1;
  return found;
}

// Changes.

void ptResetStatusBlock(void) {
  memset(&status_block, 0, sizeof status_block);
  for (s32 i = 0; i < PARTY_CHARACTERS; ++i) status_block.modelIds[i] = memberClothIdTable[i];
  battlePartyStatusBlock = (const u8 *)&status_block;
}

void ptReset(void) {
  // This reload comes before member_records_reset, which takes the members' names from the menu's
  // text entries.
  if (menuLoadPending) {
    selectionFlagTableInit();
    configScreenStateReset();
    saveDataSetDefaults();
    padApplySaveSettings();
    menuLoadTxds();
  }
  PartyProgress &pr = ptProgressRecord;
  pr.returnScene = -1;
  pr.joinedMask = 0;
  pr.clearMark = 0;
  member_records_reset();
  ptState.progress = &pr;
  ptState.mode = 0;
  ptState.currentCharacterSlot = ptState.currentMechPosition = 0;
  ptState.memberCount = ptState.characterCount = ptState.mechCount = 0;
  pr.playStart = zgl_clock_now();
  ptResetStatusBlock();
  // Slots fill in this order, so the characters sit as 1, 4, 5, 2, 3, 6, 7 and the mechs as 11,
  // 12, 13.
  for (u8 id : NEW_GAME_ORDER) ptAddMember(id);
  ptSetCurrentSlot(0);
  ptRefresh();
  memset(pr.keyItemBits, 0, sizeof pr.keyItemBits);
  menuLoadPending = 0;
}

// The pilot seats keep their old entries; the next ptEnterSplit works out the main pilots again
// and drops copilots and reserves who are no longer in the party.
void ptResetSlots(void) {
  for (PartyMember *&m : ptState.slots) m = nullptr;
  ptState.currentCharacterSlot = ptState.currentMechPosition = 0;
  ptState.memberCount = ptState.characterCount = ptState.mechCount = 0;
  ptRefresh();
}

// Does nothing for a member already in a slot. In mech mode it leaves the split and enters it
// again, because ptEnterSplit returns at once when the mode is already on and would not seat the
// newcomer. An unknown id adds nobody but still goes through that reseating.
void ptAddMember(s32 id) {
  if (ptFindSlot(id) >= 0) return;
  PartyMember *m = ptMemberRecordFindById(id);
  const bool was_mechs = mech_mode();
  if (!m) {
    if (was_mechs) {
      ptLeaveSplit();
      ptEnterSplit();
    }
    return;
  }
  if (was_mechs) ptLeaveSplit();
  const bool mech = id > 10;
  const s32 first = mech ? PARTY_FIRST_MECH : 0, end = mech ? PARTY_SLOTS : PARTY_CHARACTERS;
  for (s32 s = first; s < end; ++s) {
    if (ptState.slots[s]) continue;
    ptState.slots[s] = m;
    ++ptState.memberCount;
    if (mech) ++ptState.mechCount;
    else ++ptState.characterCount;
    // Ids 1-7 set bits 0-6 and ids 11-13 bits 7-9. ptRemoveMember leaves the bit set, so the mask
    // tells who has ever joined since the last reset.
    ptProgressRecord.joinedMask |= (u16)(1u << (mech ? id - 4 : id - 1));
    break;
  }
  ptRefresh();
  if (was_mechs) ptEnterSplit();
}

s32 ptRemoveMember(s32 id) {
  const s32 i = ptFindSlot(id);
  if (i < 0) return 0;
  const bool was_mechs = mech_mode();
  if (was_mechs) ptLeaveSplit();
  const bool mech = i >= PARTY_FIRST_MECH;
  const s32 base = mech ? PARTY_FIRST_MECH : 0, last = mech ? PARTY_SLOTS - 1 : PARTY_CHARACTERS - 1;
  u8 &current = mech ? ptState.currentMechPosition : ptState.currentCharacterSlot;
  const s32 at = i - base;
  // Adjusted before the gap closes. With current 3 and position 1 removed, the members behind move
  // down and current becomes 2; removing the current member itself falls back to position 0.
  if (current == at) current = 0;
  else if (current > at) --current;  // it follows its member forward
  close_gap(i, last);
  if (ptState.memberCount) --ptState.memberCount;
  u8 &count = mech ? ptState.mechCount : ptState.characterCount;
  if (count) --count;
  ptRefresh();
  if (was_mechs) ptEnterSplit();
  return 1;
}

// Puts a member at the head of its group and makes it current, adding it first if needed and
// switching to the mode it belongs to.
void ptPlaceMember(s32 id) {
  ptAddMember(id);
  const bool mech = id > 10;
  if (mech) ptEnterSplit();
  else ptLeaveSplit();
  const s32 target = mech ? PARTY_FIRST_MECH : 0;
  const s32 s = ptFindSlot(id);
  if (s >= 0 && s != target) ptSwapSlots(target, s);
  // Comes after the swap, since ptSwapSlots may move the current position along with the member
  // that held it. ptSetCurrentSlot does not refresh; ptLoadPartyModels does so next.
  ptSetCurrentSlot(target);
  ptLoadPartyModels();
  ptRefreshCurrent();
}

// Seats main pilots first, then checks the old copilot and reserve seats, then fills what is free.
// From a new game's roster with empty seats, mechs 11-13 get pilots 2, 6, 7, copilots 1, 4, 5
// follow in slot order, and member 3 goes to the reserve at 6. Without a mech the mode does not
// change.
void ptEnterSplit(void) {
  if (mech_mode() || ptState.mechCount == 0) return;
  PartyMember **pilots = ptState.pilots;
  for (s32 k = 0; k < PARTY_MECHS; ++k) {
    const PartyMember *mech = ptState.slots[PARTY_FIRST_MECH + k];
    pilots[k] = mech && is_mech_id((s32)mech->id)
                    ? ptFindRecord(backMemberCounterpartIdTable[mech->id - PARTY_FIRST_MECH_ID])
                    : nullptr;
  }
  // A stale seat stays only for a member of the party who is no main pilot
  // and sits nowhere before it.
  for (s32 p = PARTY_FIRST_COPILOT; p < PARTY_SLOTS; ++p) {
    const PartyMember *m = pilots[p];
    if (!m) continue;
    const bool in_party = ptFindSlot((s32)m->id) >= 0;
    // ptFindRosterEntry returns the lowest seat, so someone just made a main pilot, or listed
    // twice, loses the later seat.
    const bool first_seat = ptFindRosterEntry((s32)m->id) == p;
    // Copilot seat p belongs to the mech in slot p + 4 (seat 3 to slot 7). Reserve seats need no
    // mech.
    const bool mech_there = p >= PARTY_FIRST_RESERVE || ptState.slots[p + 4];
    if (!in_party || !first_seat || !mech_there) pilots[p] = nullptr;
  }
  ptFillCopilots();
  ptFillReserve();
  // Set before ptRefresh, so that the status block is filled from the mechs and the pilots are
  // linked to them.
  ptState.mode = PARTY_MODE_MECHS;
  ptRefresh();
}

// Without characters the mech mode stays on, as there would be nobody to make current. The seats
// are kept, so the next ptEnterSplit can reuse the copilots chosen.
void ptLeaveSplit(void) {
  if (!mech_mode() || ptState.characterCount == 0) return;
  ptState.mode = PARTY_MODE_CHARACTERS;
  ptRefresh();
}

void ptFillCopilots(void) {
  seat_characters(PARTY_FIRST_COPILOT, PARTY_FIRST_RESERVE, [](s32 p) { return ptState.slots[p + 4] != nullptr; });
}

void ptFillReserve(void) {
  seat_characters(PARTY_FIRST_RESERVE, PARTY_SLOTS, [](s32) { return true; });
}

// Empties the copilot seats and moves their characters to the reserve. With three main pilots
// seated, the other four characters fit seats 6-9 exactly.
void ptResetSplitReserve(void) {
  for (s32 p = PARTY_FIRST_COPILOT; p < PARTY_FIRST_RESERVE; ++p) ptState.pilots[p] = nullptr;
  ptFillReserve();
}

// More than a query: each mech without a copilot first takes the first character found in the
// reserve, and only then is the answer given. Returns 1 if no mech present lacks a copilot. It
// does not refresh, so the battle links change at the next ptRefresh.
s32 ptAllCopilotsAssigned(void) {
  PartyMember **pilots = ptState.pilots;
  for (s32 p = PARTY_FIRST_COPILOT; p < PARTY_FIRST_RESERVE; ++p) {
    if (!ptState.slots[p + 4] || pilots[p]) continue;
    for (s32 r = PARTY_FIRST_RESERVE; r < PARTY_SLOTS; ++r)
      if (pilots[r]) {
        swap_entries(pilots[p], pilots[r]);
        break;
      }
  }
  PartyMember *const *slots = ptState.slots;
  if ((slots[7] && !pilots[3]) || (slots[8] && !pilots[4])) return 0;
  return !slots[9] || pilots[5] ? 1 : 0;
}

void ptSwapRosterEntries(s32 a, s32 b) {
  if (a < 0 || b < 0 || a >= PARTY_SLOTS || b >= PARTY_SLOTS) return;
  swap_entries(ptState.pilots[a], ptState.pilots[b]);
}

// Both slots must be occupied. Within the front, or between two mechs, the current position
// follows its member; a front character exchanged with one further back leaves it in place, so the
// newcomer becomes current. Mechs take their crews along: swapping slots 7 and 9 also swaps seats
// 0 with 2 and 3 with 5.
void ptSwapSlots(s32 a, s32 b) {
  if (!slot_at(a) || !slot_at(b)) return;
  PartyState &s = ptState;
  if (a < PARTY_FRONT && b < PARTY_FRONT) {
    if (s.currentCharacterSlot == a) s.currentCharacterSlot = (u8)b;
    else if (s.currentCharacterSlot == b) s.currentCharacterSlot = (u8)a;
  } else if (a >= PARTY_FIRST_MECH && b >= PARTY_FIRST_MECH) {
    const s32 pa = a - PARTY_FIRST_MECH, pb = b - PARTY_FIRST_MECH;
    if (s.currentMechPosition == pa) s.currentMechPosition = (u8)pb;
    else if (s.currentMechPosition == pb) s.currentMechPosition = (u8)pa;
    swap_entries(s.pilots[pa], s.pilots[pb]);
    swap_entries(s.pilots[a - 4], s.pilots[b - 4]);
  }
  swap_entries(s.slots[a], s.slots[b]);
  ptRefresh();
}

// An empty or invalid slot is ignored. Only the position of the slot's own group is set, and the
// mode is left alone, so choosing a mech in character mode shows only after ptEnterSplit.
void ptSetCurrentSlot(s32 slot) {
  if (!slot_at(slot)) return;
  if (slot >= PARTY_FIRST_MECH) ptState.currentMechPosition = (u8)(slot - PARTY_FIRST_MECH);
  else ptState.currentCharacterSlot = (u8)slot;
}

void ptSelectMember(s32 id) { ptSetCurrentSlot(ptFindSlot(id)); }

void ptRefresh(void) {
  status_block_fill(status_block);
  battlePartyStatusBlock = (const u8 *)&status_block;
  portraits_refresh();
  // Granted again at every refresh while the gate flag is set. A pick of 2 teaches member 3 skill
  // 56; a pick of 0 teaches nothing.
  if (zglFlagsGet(FLAG_SKILL_GATE, 8) > 0) {
    const u32 pick = zglFlagsGet(FLAG_SKILL_PICK, 2);
    if (pick >= 1 && pick <= 3) dataSkillLearnSet(3, MEMBER_THREE_SKILLS[pick - 1]);
  }
}

void ptApplyCurrentModel(void) {
  if (mech_mode()) {
    const PartyMember *mech = slot_at(ptGetCurrentSlot());
    // The top bit marks a mech's model for the field: 0x14002 is passed as 0x80014002. Characters
    // are passed with that bit cleared.
    if (mech) uwamonoChangePlayerModel((s32)(ptGetClothId((s32)mech->id) | MECH_MODEL_BIT));
    return;
  }
  const PartyMember *m = slot_at(ptGetCurrentSlot());
  if (m) uwamonoChangePlayerModel((s32)(ptGetClothId((s32)m->id) & ~MECH_MODEL_BIT));
}

void ptRefreshCurrent(void) {
  UwamonoRecord *r = uwamonoCurrentRecord();
  // A size class of 5.0 or more goes with mech mode. Only when record and mode agree is the record
  // loaded before the change and stored after it; otherwise just the model changes.
  if (r && (r->sizeClass >= 5.0f) == mech_mode()) {
    uwamonoLoadCurrent();
    ptApplyCurrentModel();
    uwamonoStoreCurrent();
    return;
  }
  ptApplyCurrentModel();
}

// Loads the models of the first three slots of the present mode's group; an empty slot is passed
// as 0.
void ptLoadPartyModels(void) {
  ptRefresh();
  const s32 first = mech_mode() ? PARTY_FIRST_MECH : 0;
  s32 ids[3];
  for (s32 k = 0; k < 3; ++k) {
    const PartyMember *m = ptState.slots[first + k];
    ids[k] = m ? (s32)ptGetClothId((s32)m->id) : 0;
  }
  resPlayerSlotsLoadModels(ids[0], ids[1], ids[2]);
}

// Sets the members' data for a new game and leaves the slots empty; unlike ptReset it adds nobody.
void ptStateInit(void) {
  dataPlUnitInit();
  dataBoxClearAll();
  sdvInitSpecialWork();
  for (s32 i = 0; i < PARTY_SLOTS; ++i) {
    PartyMember &m = ptMemberRecords[i];
    // Equipment is null until member_records_reset has linked the records.
    if (m.equipment) memset(m.equipment, 0, PARTY_EQUIPMENT_BYTES);
    if (s32 *sp = selection_skill_points(&m)) *sp = NEW_GAME_POINTS;
    if (s32 *cp = selection_class_points(&m)) *cp = NEW_GAME_POINTS;
    ptState.slots[i] = ptState.pilots[i] = nullptr;
  }
  // The member with id 4 starts with the first slot open and two entries.
  if (PartyMember *m = ptMemberRecordFindById(NEW_GAME_BOARD_MEMBER); m && m->equipment) {
    m->equipment[0] |= 1;
    m->equipment[4] |= 0x3;
    m->equipment[BOARD_TAKEN_COUNT_BYTE] += 2;
    // Bits 0 and 1 set in byte 4 stand for these first two board records. Each is also learned, as
    // a skill or an ether by its kind, so that the board and the learned lists agree.
    for (s32 e = 0; e < 2; ++e) {
      const BoardRecord &r = selectionRecordTable[e];
      if (r.kind == BOARD_SKILL)
        dataSkillLearnSet((s32)m->id, r.id);
      else
        dataEtherLearnSet((s32)m->id, r.id);
    }
  }
  ptProgressRecord.clearMark = 0;
  ptProgressRecord.joinedMask = 0;
  ptProgressRecord.returnScene = -1;
  ptState.mode = ptState.currentCharacterSlot = ptState.currentMechPosition = ptState.memberCount = 0;
  ptState.characterCount = ptState.mechCount = 0;
  cursorBufferTablesInit();
  selectionKeyItemBitsClear();
  // Must follow the loop above, which assigns the starting points: the bonus is added on top of
  // those 600, and would be overwritten if it came earlier.
  clear_data_bonuses();
  configScreenStateReset();
  selectionKeyItemBitsFill();
  ptProgressRecord.playStart = zgl_clock_now();
  ptRefresh();
}

// Sends the party to one of the attached scenes and remembers the way back. It does nothing if a
// return scene is already held, so a second call cannot overwrite the place to return to.
void uwamonoAttachCurrent(s32 index, s32 mechs) {
  PartyProgress &pr = ptProgressRecord;
  UwamonoRecord *r = uwamonoCurrentRecord();
  if (pr.returnScene != -1 || index < 0 || index >= PARTY_ATTACHED_SCENES || !r) return;
  pr.returnScene = gameWork.currentSceneId;
  memcpy(pr.returnPosition, &r->position, sizeof pr.returnPosition);
  // Saved before the split is entered or left below, so that uwamonoDetachCurrent can restore the
  // mode the party came with.
  pr.returnMode = ptState.mode;
  s32 code = index == 6 ? ATTACH_CODE_SIX : ATTACH_CODE;
  if (mechs) {
    ptEnterSplit();
  } else {
    ptLeaveSplit();
    if (index == 7) {
      zglFlagsSet(FLAG_ATTACHED_ALONE, 1, 1);
      code = ATTACH_CODE;
    }
  }
  gameWork.flags |= GAME_FLAG_ROW_FLAGS_2;
  uwamonoSetTransition(0, partyAttachMapIdTable[index], code, 0);
  msgResetAll();
}

void uwamonoDetachCurrent(void) {
  PartyProgress &pr = ptProgressRecord;
  if (pr.returnScene == -1) return;
  if (pr.returnMode == PARTY_MODE_MECHS) ptEnterSplit();
  else ptLeaveSplit();
  zglFlagsSet(FLAG_ATTACHED_ALONE, 1, 0);
  gameWork.flags &= ~GAME_FLAG_ROW_FLAGS_2;
  uwamonoSetTransition(0, pr.returnScene, RETURN_CODE, 0);
  msgResetAll();
  // Cleared last, as the transition above still needs it; -1 allows the next attachment.
  pr.returnScene = -1;
}

}  // extern "C"

// Returns 1 if the state holds together, else rebuilds it and returns 0. The first fault found
// becomes the reason in the log.
s32 pt_roster_check(void) {
  PartyState &s = ptState;
  const char *why = nullptr;
  u8 characters = 0, mechs = 0;
  for (s32 i = 0; i < PARTY_SLOTS && !why; ++i) {
    const PartyMember *m = s.slots[i];
    if (!m) continue;
    const bool here = i < PARTY_CHARACTERS ? is_character_id((s32)m->id) : is_mech_id((s32)m->id);
    // Each member must be in its group's range, appear once, and have no gap before it. Slots 0
    // and 7 start their groups, so nothing needs to stand in front of them.
    if (!here || ptFindSlot((s32)m->id) != i || (i > 0 && i != PARTY_FIRST_MECH && !s.slots[i - 1]))
      why = "a slot out of place";
    (i < PARTY_CHARACTERS ? characters : mechs) += 1;
  }
  if (why) {
  } else if (s.mode > PARTY_MODE_MECHS) {
    why = "the mode";
  } else if (s.characterCount != characters || s.mechCount != mechs || s.memberCount != characters + mechs) {
    why = "a count";
  } else if (s.currentCharacterSlot >= PARTY_CHARACTERS || s.currentMechPosition >= PARTY_MECHS) {
    why = "a current position";
  } else if (!slot_at(ptGetCurrentSlot())) {
    why = "an empty current position";
  } else if (s.menuMember >= (mech_mode() ? PARTY_MECHS : PARTY_SLOTS)) {
    why = "the menu member";
  }
  if (!why) return 1;
  // Rebuilt from the members present, each once, in their places.
  PartyMember *present[PARTY_SLOTS] = {};
  // Indexed by record, so a member listed twice collapses into one. The rebuilt slots therefore
  // follow record order, ids 1-7 then 11-13, and not the saved order.
  for (PartyMember *m : s.slots)
    if (m && m >= ptMemberRecords && m < ptMemberRecords + PARTY_SLOTS) present[m - ptMemberRecords] = m;
  for (PartyMember *&m : s.slots) m = nullptr;
  // Seats pointing outside the record table are emptied here, because ptEnterSplit reads the ids
  // of the copilot and reserve seats it finds.
  for (PartyMember *&m : s.pilots)
    if (m && (m < ptMemberRecords || m >= ptMemberRecords + PARTY_SLOTS)) m = nullptr;
  s.memberCount = s.characterCount = s.mechCount = 0;
  for (PartyMember *m : present) {
    if (!m) continue;
    const bool mech = is_mech_id((s32)m->id);
    if (!mech && !is_character_id((s32)m->id)) continue;
    u8 &count = mech ? s.mechCount : s.characterCount;
    // The group's count is also its next free slot, which keeps members packed: the second mech
    // found goes to 7 + 1 = 8.
    s.slots[(mech ? PARTY_FIRST_MECH : 0) + count++] = m;
    ++s.memberCount;
  }
  s.mode = PARTY_MODE_CHARACTERS;
  s.currentCharacterSlot = s.currentMechPosition = s.menuMember = 0;
  // With mechs only, character slot 0 would be empty. The mode was set to characters just before,
  // since ptEnterSplit does nothing if mech mode is already on.
  if (!s.characterCount) ptEnterSplit();
  pc_log("party: the saved roster is not valid (%s): rebuilt from its %d members, %d current", why,
         (int)s.memberCount, (int)ptGetCurrentId());
  ptRefresh();
  return 0;
}
