// The step functions of the menu's pages, one per slot, and the actions
// they share: the leader change, equipping a row, the warning of the
// copilot layout.
#pragma once
#include "game2/menu/menu_scene.h"

struct PartyMember;

// The member's data record: its equipped entries and their count.
constexpr u32 MEMBER_EQUIPPED_AT = 38, MEMBER_EQUIPPED_COUNT_AT = 42, MEMBER_EQUIPPED_ROWS = 4;
// The option bytes of the save record the configuration page writes.
enum : u32 {
  SAVE_SOUND_OUTPUT = 40,
  SAVE_MOVIE_OPTION = 41,
  SAVE_DISPLAY_X = 50,
  SAVE_DISPLAY_Y = 52,
  SAVE_CAPTION_SETTING = 58,
  SAVE_VIBRATION_OFF = 62,
  SAVE_MENU_MEMORY = 70,
  SAVE_MENU_MEMORY_ALT = 71,
};
constexpr s32 MENU_CONFIG_ROWS = 10, MENU_ETHERS = 3;

extern "C" {
extern const u8 menuConfigRowKindTable[MENU_CONFIG_ROWS];
extern const u8 menuConfigButtonIndexTable[2];
extern s32 menuMapChoice;
// The member's learned ethers (1-3), 0 past them.
extern u8 learnedEtherList[MENU_ETHERS];
extern s32 partyFormationSourceIndex;

s32 menuMainCommandStep(MenuSlotRecord *slot);
s32 menuItemListStep(MenuSlotRecord *slot);
s32 menuEtherPlaceStep(MenuSlotRecord *slot);
s32 menuSkillChargeStep(MenuSlotRecord *slot);
s32 menuTechPageStep(MenuSlotRecord *slot);
s32 menuEquipAssignStep(MenuSlotRecord *slot);
s32 menuPartyFormationStep(MenuSlotRecord *slot);
s32 menuPartyChoiceStep(MenuSlotRecord *slot);
s32 menuKeyItemStep(MenuSlotRecord *slot);
s32 menuConfigSlotStep(MenuSlotRecord *slot);
s32 menuMapChoiceStep(MenuSlotRecord *slot);

// START: the leader moves to the next front member (or vehicle).
void menuAdvanceSlotCursor(void);
// The entry into a row; an entry equipped elsewhere swaps with the row's.
void menuPlaceKey(PartyMember *member, s32 entry, s32 row);
// The accessory at a list position into a row, dropped from the list.
void menuTakePlainEntry(PartyMember *member, s32 position, s32 row);
}

// The member's equipped rows and their count (checked: 0-4).
u8 *menu_member_rows(PartyMember *member);
s32 menu_member_row_count(PartyMember *member);
// A row's entry (0: none) applied to the member's battle record.
void menu_equip_apply(PartyMember *member, s32 row, s32 entry);
// What the equipment page previews in its state: the entry and the row it
// would take (row -1: nothing to preview).
void menu_equip_preview(const MenuSlotRecord *slot, PartyMember *member, s32 *entry, s32 *row);
// A save option byte as the page reads it: outside its range it is taken
// as its default, said once.
u8 menu_option_byte(u32 at);
