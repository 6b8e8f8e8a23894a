// Least forms of the menu's selection lists until their eligibility rules,
// categories and record table are built: the usable items are the held
// items with a usable record, the equipment tab offers the member's learned
// skills on every tab, an entry's ability is its id, no item is marked or
// acts on the whole party.
#include "game2/menu/selection.h"

#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/menu/party.h"
#include "platform/console/log.h"

namespace {

constexpr s32 FIRST_ID = 1, LAST_ID = 254;

bool lacks_hp_ep(s32 key) {
  const BattleEntry *e = battleSlotGet(key);
  const BattleEntry *full = e ? calcTotalParaMenu(key) : nullptr;
  return full && e->hp > 0 && (e->hp < full->record.maxHp || e->ep < full->record.maxEp);
}

}  // namespace

extern "C" {

u8 selectionWindowList[SELECTION_LIST_BYTES];
s32 selectionWindowCount;
u8 equipItemList[SELECTION_LIST_BYTES];
s32 equipItemCount;
u8 selectionAccessoryList[SELECTION_LIST_BYTES];
s32 selectionPlainCount;

s32 selectionUsableItemList(void) {
  PC_STUB("menu", "selectionUsableItemList: held items with a record");
  selectionWindowCount = 0;
  for (s32 id = FIRST_ID; id <= LAST_ID && selectionWindowCount < SELECTION_LIST_BYTES; ++id)
    if (dataBoxChkCategory1(id) > 0 && usableItemRecordGet(id)) selectionWindowList[selectionWindowCount++] = (u8)id;
  return selectionWindowCount;
}

s32 selectionEquipItemList(s32 key, s32 tab) {
  PC_STUB("menu", "selectionEquipItemList: the learned skills on every tab");
  equipItemCount = 0;
  const SlotRecord *r = slotRecordByIndex(key);
  if (!r || tab < 0 || tab > 3) return 0;
  for (s32 id = 1; id <= 8 * (s32)sizeof r->skills; ++id)
    if (r->skills[(id - 1) / 8] & (1u << ((id - 1) % 8))) equipItemList[equipItemCount++] = (u8)id;
  return equipItemCount;
}

s32 selectionAccessoryListBuild(void) {
  PC_STUB("menu", "selectionAccessoryListBuild: held accessories");
  selectionPlainCount = 0;
  for (s32 id = FIRST_ID; id <= LAST_ID && selectionPlainCount < SELECTION_LIST_BYTES; ++id)
    if (dataBoxChkCategory2(id) > 0) selectionAccessoryList[selectionPlainCount++] = (u8)id;
  return selectionPlainCount;
}

s32 selectionWindowEntryId(s32 position) {
  return position >= 0 && position < selectionWindowCount ? selectionWindowList[position] : 0;
}

s32 selectionEntryIsEligible(s32 position) {
  const s32 id = selectionWindowEntryId(position);
  return id && dataBoxChkCategory1(id) > 0 && usableItemRecordGet(id) ? 1 : 0;
}

s32 selectionEntryIsUseful(s32 position, s32 key) {
  return selectionWindowEntryId(position) && lacks_hp_ep(key) ? 1 : 0;
}

s32 selectionCountedMemberNeedsHpEp(void) {
  for (s32 i = 0; i < PARTY_FRONT; ++i)
    if (const PartyMember *m = ptState.slots[i]; m && lacks_hp_ep((s32)m->id)) return 1;
  return 0;
}

s32 selectionWindowEntryTargetsParty(s32) { return 0; }
s32 selectionWindowEntryMarkedFlags(s32) { return 0; }

s32 selectionListDropAt(u8 *list, s32 *count, s32 position) {
  if (!list || !count || position < 0 || position >= *count) return count ? *count : 0;
  memmove(list + position, list + position + 1, (size_t)(*count - position - 1));
  return --*count;
}

s32 selectionWindowListDropAt(s32 position) {
  const s32 id = selectionWindowEntryId(position);
  if (!id || dataBoxChkCategory1(id) > 0) return selectionWindowCount;
  return selectionListDropAt(selectionWindowList, &selectionWindowCount, position);
}

s32 selectionEntryAbility(s32 entry) { return entry > 0 && entry <= 255 ? entry : 0; }
}
