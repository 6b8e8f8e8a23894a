// The menu's selection lists and the ability board: the usable items with
// their eligibility and usefulness, the equipment items, the key-item bits,
// the pair and copilot command records filtered by the party, and each
// member's board of slots opened with class points and entries taken with
// skill points. Every accessor checks its position against the list's count
// and answers none (0) beyond it; ids outside 1-254 are never listed; board
// classes, slots and entries are checked before any bit is read or set.
#pragma once
#include "platform/console/types.h"

struct PartyMember;

constexpr s32 SELECTION_LIST_BYTES = 256, EQUIP_LIST_BYTES = 128;
constexpr s32 SELECTION_FLAG_IDS = 256;
constexpr s32 BOARD_CLASSES = 4, BOARD_SLOTS = 8, BOARD_LAST_CLASS_SLOTS = 4, BOARD_ENTRIES = 4;
constexpr s32 BOARD_RECORDS = 128, BOARD_NO_ENTRY = 127, BOARD_ETHER_63 = 112;
constexpr s32 BOARD_CLASS_LEVEL_BYTE = 36, BOARD_TAKEN_COUNT_BYTE = 37, BOARD_STATE_BYTES = 38;
constexpr s32 POINTS_CAP = 99999;
constexpr s32 COMMAND_RECORDS = 99, ATTACK_RECORDS = 88;

enum : u16 {
  SELECTION_HP = 0x1,
  SELECTION_EP = 0x2,
  SELECTION_PARTY = 0x4,
  SELECTION_PLACE = 0x8,
  SELECTION_NEVER = 0x10,
  SELECTION_VEHICLE = 0x20,
  SELECTION_BOTH_MODES = 0x40,
  SELECTION_CLASS_POINTS = 0x80,
  SELECTION_SKILL_POINTS = 0x100,
};
enum : u8 { BOARD_ETHER_A = 0, BOARD_ETHER_B = 1, BOARD_SKILL = 2 };

struct BoardRecord {
  u8 kind;  // BOARD_ETHER_A, BOARD_ETHER_B, BOARD_SKILL
  u8 id;
  u16 cost;  // skill points
  u8 categoryBit;
  u8 unused;
};
static_assert(sizeof(BoardRecord) == 6);

struct CommandRecord {
  const char *name;
  u8 first;        // a pair record's first member id
  u8 second;       // its second, or a copilot record's character mask
  u8 categoryBit;  // bit number in the caller's mask
  u8 pad[9];
};
static_assert(sizeof(CommandRecord) == 16 || sizeof(void *) != 4);

extern "C" {
// The usable items held now.
extern u8 selectionWindowList[SELECTION_LIST_BYTES];
extern s32 selectionWindowCount;
// The skill entries offered on the equipment page's tab.
extern u8 equipItemList[EQUIP_LIST_BYTES];
extern s32 equipItemCount;
// The accessories held, for the copilot layout.
extern u8 selectionAccessoryList[SELECTION_LIST_BYTES];
extern s32 selectionPlainCount;
extern u16 selectionFlagTable[SELECTION_FLAG_IDS];
extern const BoardRecord selectionRecordTable[BOARD_RECORDS];
extern const u16 selectionSlotOpenCostTable[BOARD_CLASSES][BOARD_SLOTS];
extern const u16 selectionSlotRewardTable[BOARD_CLASSES][BOARD_SLOTS];
extern CommandRecord commandRecordTable[COMMAND_RECORDS];
extern const u8 selectionMemberCapacityTableByKind[10];
extern u8 selectionMemberCapacityTable;

void selectionFlagTableInit(void);

// Usable items. In vehicle mode 30, 31 and 32 come first.
s32 selectionRebuildWindowList(void);
s32 selectionUsableItemList(void);
s32 selectionWindowEntryId(s32 position);
// The quantity left of the item at a position; 0 and the entry dropped
// when none is left.
s32 selectionWindowListDropAt(s32 position);
s32 selectionEntryIsEligible(s32 position);
s32 selectionEntryIsUseful(s32 position, s32 key);
s32 selectionWindowEntryTargetsParty(s32 position);
s32 selectionWindowEntryMarkedFlags(s32 position);
s32 selectionActiveMemberNeedsHp(void);
s32 selectionCountedMemberNeedsHpEp(void);

// Equipment items.
s32 selectionRebuildList(void);
s32 selectionAccessoryListBuild(void);
s32 selectionEquipItemList(s32 key, s32 tab);
// Drops a list's entry at a position; the count after.
s32 selectionListDropAt(u8 *list, s32 *count, s32 position);
s32 selectionEntryAbility(s32 entry);

// Key items.
void selectionKeyItemBitsClear(void);
void selectionKeyItemBitsFill(void);
s32 selectionKeyItemBitTest(s32 id);

// Command records.
void commandRecordTextsBind(void);
s32 selectionPairRecordCount(s32 memberId, u32 mask);
s32 selectionPairRecordAt(s32 memberId, s32 n, u32 mask);  // -1 none
s32 selectionCopilotRecordCount(s32 vehicleId, u32 mask);
s32 selectionCopilotRecordAt(s32 vehicleId, s32 n, u32 mask);  // -1 none
s32 selectionMemberCapacity(s32 memberId);

// The ability board. A member with a bad class, slot or entry answers 0
// and changes nothing.
s32 selectionRecordIndex(s32 cls, s32 slot, s32 entry);  // -1 outside the board
const char *selectionRecordTextGet(s32 index, s32 style);
const char *selectionSubTextGet(s32 cls, s32 slot, s32 entry, s32 style);
s32 selectionSubCostGet(s32 cls, s32 slot, s32 entry);
s32 selectionEntryBitOutsideMask(s32 cls, s32 slot, s32 entry, u32 mask);
s32 selectionSubIsTaken(PartyMember *m, s32 cls, s32 slot, s32 entry);
s32 selectionHolderHasEntry(PartyMember *m, s32 index);
s32 selectionSlotIsOpen(PartyMember *m, s32 cls, s32 slot);
s32 selectionSlotTakenCount(PartyMember *m, s32 cls, s32 slot);
s32 selectionGroupTakenCount(PartyMember *m, s32 cls);
s32 selectionGroupIsComplete(PartyMember *m, s32 cls);
s32 selectionCanOpenSlot(PartyMember *m, s32 cls, s32 slot);
void selectionSlotOpen(PartyMember *m, s32 cls, s32 slot);
s32 selectionCanTakeSub(PartyMember *m, s32 cls, s32 slot, s32 entry);
// 1 when the entry filled its slot.
s32 selectionTakeSub(PartyMember *m, s32 cls, s32 slot, s32 entry);
s32 selectionApplyEntry(PartyMember *m, s32 cls, s32 slot, s32 entry);
s32 selectionCollectEntries(u8 *buffer, s32 size, PartyMember *m, s32 kind);
s32 selectionFindIndex(PartyMember *m, s32 index);
s32 selectionSlotOpenCost(s32 cls, s32 slot);
s32 selectionSlotReward(s32 cls, s32 slot);
}

// The member's skill and class points (null without a points record).
s32 *selection_skill_points(PartyMember *m);
s32 *selection_class_points(PartyMember *m);
