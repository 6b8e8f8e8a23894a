// The draw functions of the menu's pages, one per slot.
#pragma once
#include "game2/menu/menu_scene.h"

extern "C" {
void menuDrawMainCards(MenuSlotRecord *slot);
void menuDrawSlotItems(MenuSlotRecord *slot);
void menuDrawEtherPage(MenuSlotRecord *slot);
void menuDrawSkillPage(MenuSlotRecord *slot);
void menuDrawCommandPage(MenuSlotRecord *slot);
void menuDrawEquipPage(MenuSlotRecord *slot);
void menuPartyFormationDrawNone(MenuSlotRecord *slot);
void menuDrawPartyPage(MenuSlotRecord *slot);
void menuDrawKeyItemDetail(MenuSlotRecord *slot);
void menuDrawConfigPage(MenuSlotRecord *slot);
void menuMapDraw(MenuSlotRecord *slot);
}

struct CursorBuffer;
struct MenuBlockItem;
struct PartyMember;

// Rows a page of each list holds.
constexpr s32 MENU_ITEM_LIST_ROWS = 10, MENU_KEY_ITEM_ROWS = 18, MENU_ACCESSORY_ROWS = 8, MENU_EQUIP_LIST_ROWS = 4;

extern "C" {
// The HP digits' text colour and the draw colour: empty, low (a quarter
// of the maximum or less), above a quarter (neutral when full).
void menuHpColours(s32 current, s32 maximum, u32 *text, u32 *draw);
void menuDrawStatIcon(s32 k, s32 x, s32 y, u32 colour);
// Also the field info menus' and the battle result's.
void menuDrawKindIcon(s32 x, s32 y, s32 kind);
// The framed highlight of a panel kind 0-3 (cells 148-159).
void menuDrawPanelHighlight(s32 x, s32 y, s32 kind);
// The tutorial's button hints by its hint flags.
void menuDrawTutorialHints(s32 flags);
// UI cell 308 with its texture scrolling by the frame.
void menuDrawAnimatedBand(s32 x, s32 y);
// The titled "  Time" frame with the play time since the party's start.
void menuDrawPlayTime(s32 x, s32 y);
void menuDrawLevel(s32 x, s32 y, s32 value);
void menuDrawHp(s32 x, s32 y, s32 current, s32 maximum);
void menuDrawEp(s32 x, s32 y, s32 current, s32 maximum);
void menuDrawHpWide(s32 x, s32 y, s32 current, s32 maximum);
void menuDrawEpWide(s32 x, s32 y, s32 current, s32 maximum);
// The shadowed gauges of the battle result screen.
void menuDrawLevelShadow(s32 x, s32 y, s32 value);
void menuDrawHpShadow(s32 x, s32 y, s32 current, s32 maximum);
void menuDrawEpShadow(s32 x, s32 y, s32 current, s32 maximum);
void menuDrawHpWideShadow(s32 x, s32 y, s32 current, s32 maximum);
void menuDrawEpWideShadow(s32 x, s32 y, s32 current, s32 maximum);
// The lists; each returns the rows it drew.
s32 menuDrawItemList(s32 x, s32 y, const CursorBuffer *cursor);
s32 menuDrawItemListDetail(s32 x, s32 y, const CursorBuffer *cursor);
s32 menuDrawPlainItemList(s32 x, s32 y, const CursorBuffer *cursor);
s32 menuDrawMemberItemList(s32 x, s32 y, const CursorBuffer *cursor, s32 key);
s32 menuDrawItemCategory(s32 x, s32 y, const CursorBuffer *cursor);
s32 menuDrawEquipPanel(s32 x, s32 y, const CursorBuffer *rows);
s32 menuDrawConfig(s32 x, s32 y, const CursorBuffer *cursor);
// A stat's new value against its old one, marked when it falls or rises.
void menuDrawStatCompare(s32 x, s32 y, s32 before, s32 after);
// The member's stats with the entry `candidate` on `row` for the moment
// (row -1: none), each against its value now; the member is left as it was.
void menuDrawCharStats(s32 x, s32 y, PartyMember *member, s32 candidate, s32 row);
}

// Tests see each list row drawn: its position, whether it is highlighted
// and whether the cursor sprite was placed on it.
struct MenuListObserver {
  void *context;
  void (*row)(void *context, s32 position, bool highlighted, bool cursor);
};
void menu_draw_observe_for_tests(const MenuListObserver *observer);
// And each stat row of the stats preview: its row, old and new value.
struct MenuStatObserver {
  void *context;
  void (*stat)(void *context, s32 row, s32 before, s32 after);
};
void menu_draw_observe_stats_for_tests(const MenuStatObserver *observer);
