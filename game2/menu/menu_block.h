// The menu's two item blocks: the party members on screen and the target
// list of items and ethers. A block holds up to 13 items with eased places
// and highlights, laid out by one of ten modes, and a cursor that eases to
// the item under it, skips disabled items and moves by direction.
#pragma once
#include "game2/ui/panel.h"
#include "platform/console/types.h"

struct PartyMember;

constexpr s32 MENU_BLOCK_ITEMS = 13;
constexpr s32 MENU_BLOCK_MODES = 10;

enum : u32 {
  MENU_ITEM_SELECTED = 0x1,
  MENU_ITEM_NARROW = 0x4,
  MENU_ITEM_DISABLED = 0x8,
  MENU_ITEM_ALT_EMPTY = 0x10,
  MENU_ITEM_LIST_B = 0x100,
  MENU_ITEM_SEAT = 0x200,
  MENU_ITEM_VALUES = 0x400,
  MENU_ITEM_VEHICLE = 0x10000,
  MENU_ITEM_JOINS_LATER = 0x100000,
};
enum : u32 {
  MENU_BLOCK_ACTIVE = 0x1,
  MENU_BLOCK_HIDDEN = 0x2,
  MENU_BLOCK_ALL_TARGETED = 0x4,
  MENU_BLOCK_COPILOT = 0x10000,
};
enum : s32 { MENU_NAV_UP = 0, MENU_NAV_RIGHT = 1, MENU_NAV_DOWN = 2, MENU_NAV_LEFT = 3 };

struct MenuBlockItem {
  s32 member;           // index into list A (or B with MENU_ITEM_LIST_B), -1 none
  UiEasePair position;  // relative to the block
  UiEasePair highlight; // x brightness (target 0: not shown), y selection glow
  u32 flags;
};
static_assert(sizeof(MenuBlockItem) == 64);

struct MenuItemBlock {
  UiEasePair block;
  UiEasePair cursorTrack, cursorSize, cursorTabs, cursorOpacity;
  MenuBlockItem items[MENU_BLOCK_ITEMS];
  s32 cursor, previousCursor, spare, count, mode, previousMode;
  u32 flags;
};
static_assert(sizeof(MenuItemBlock) == 1000);

struct MenuLayoutSlot {
  s32 kind;  // 0 dim, 1 lit, 2 lit only under the cursor, 3+ as the item before
  s32 x, y;
};

// The 16-byte message range record the menu clears.
struct MenuRangeState {
  u8 bytes[16];
};

extern "C" {
extern MenuItemBlock mainMenuBlock, itemMenuBlock;
extern const MenuLayoutSlot menuLayoutSlotTable[MENU_BLOCK_MODES][MENU_BLOCK_ITEMS];

void menuResetItem(MenuBlockItem *item);
void menuResetItems(MenuItemBlock *block, s32 copilot);
void menuSetMode(MenuItemBlock *block, s32 mode);
void menuHide(MenuItemBlock *block, s32 mode);
void menuRefreshItems(MenuItemBlock *block);
void menuDrawObject(MenuItemBlock *block);
void menuPlaceItemCursor(MenuItemBlock *block, s32 n);
void menuSkipDisabled(MenuItemBlock *block);
// Returns 0 when refused (all targeted), else 1.
s32 menuMoveCursor(MenuItemBlock *block, s32 delta);
void menuSetCursor(MenuItemBlock *block, s32 n);
// Returns the new cursor, -1 when no item lies in that direction.
s32 menuNavigate(MenuItemBlock *block, s32 direction);
void menuSetSelected(MenuItemBlock *block, s32 n);
void menuSetValuesMode(MenuItemBlock *block, s32 on);
void menuEnableItems(MenuItemBlock *block, u32 mask);
void menuDrawItems(MenuItemBlock *block);
void menuDrawItemHighlighted(MenuItemBlock *block, s32 n);
PartyMember **menuItemMemberEntry(MenuBlockItem *item);
void menuResetState(MenuRangeState *range);

// The member panels and the cursor frame (drawn by the menu's drawing).
void menuDrawPartyPanel(MenuBlockItem *item, s32 x, s32 y, s32 type);
void menuDrawEmptyPartySlot(MenuBlockItem *item, s32 x, s32 y);
void menuDrawTrackPanel(const UiEasePair *at, const UiEasePair *size, const UiEasePair *tabs, s32 opacity);
void menuDrawTargetBand(const UiEasePair *at);
}

// The member block's current y and the skill board's class cursor.
s32 menu_block_y(void);
s32 menu_block_class_cursor(void);
