// The menu's selection lists: the usable items of the item page, the skill
// entries of the equipment page's tab and the accessories of the copilot
// layout. Every accessor checks its position against the list's count and
// answers none (0) beyond it; ids outside 1-254 are never listed.
#pragma once
#include "platform/console/types.h"

constexpr s32 SELECTION_LIST_BYTES = 128;

extern "C" {
// The usable items held now, in id order.
extern u8 selectionWindowList[SELECTION_LIST_BYTES];
extern s32 selectionWindowCount;
// The skill entries offered on the equipment page's tab.
extern u8 equipItemList[SELECTION_LIST_BYTES];
extern s32 equipItemCount;
// The accessories held, for the copilot layout.
extern u8 selectionAccessoryList[SELECTION_LIST_BYTES];
extern s32 selectionPlainCount;

// The lists rebuilt; their counts.
s32 selectionUsableItemList(void);
s32 selectionEquipItemList(s32 key, s32 tab);
s32 selectionAccessoryListBuild(void);
// The id at a position, 0 beyond the count.
s32 selectionWindowEntryId(s32 position);
// Usable now: held and a usable item record.
s32 selectionEntryIsEligible(s32 position);
// Useful for the member of key: it lacks HP or EP.
s32 selectionEntryIsUseful(s32 position, s32 key);
// Some front member lacks HP or EP.
s32 selectionCountedMemberNeedsHpEp(void);
s32 selectionWindowEntryTargetsParty(s32 position);
s32 selectionWindowEntryMarkedFlags(s32 position);
// Drops the entry when none of it is held; the list's count after.
s32 selectionWindowListDropAt(s32 position);
// Drops the list's entry at a position; the count after.
s32 selectionListDropAt(u8 *list, s32 *count, s32 position);
// The ability byte of a skill entry (its id until the record table is in).
s32 selectionEntryAbility(s32 entry);
}
