// The menus' item lists and equipment rules: two id lists built from the
// inventory and the party, sorted in place and turned into display rows;
// who may equip what, the V.A.V.E. weapon mounts, shop prices with the
// saved discounts, and the file names the menu models load.
#pragma once
#include "game1/menu/window.h"
#include "platform/console/types.h"

constexpr u32 MENU_SORT_LISTS = 2, MENU_SORT_IDS = 256;
// A list holds at most 255 ids and the 0 that ends it.
constexpr u32 MENU_SORT_MAX = MENU_SORT_IDS - 1;

// A display row is a list window's item: the item's first name line, its
// count or price and a flag, so a list window shows the rows as they are.
typedef sWindowSPItem sMenuListRow;
// One row per id, the terminator and the row after it whose text is null.
constexpr u32 MENU_LIST_ROWS = MENU_SORT_IDS + 1;

// Groups of MenuSortSet's flags.
enum : s32 {
  MENU_SORT_ITEMS = 0x01,
  MENU_SORT_EVENTS = 0x02,
  MENU_SORT_WEAPONS = 0x04,
  MENU_SORT_BULLETS = 0x08,
  MENU_SORT_ACCESSORIES = 0x10,
  MENU_SORT_MEMBERS = 0x20,
  MENU_SORT_SKILLS = 0x40,
  MENU_SORT_ETHERS = 0x80,
};
// The shop's list type: every item, and prices in the rows.
constexpr s32 MENU_SORT_SHOP = -10;
// A type with this bit lists V.A.V.E. weapons fitting the position below it.
constexpr s32 MENU_SORT_MOUNT = 0x2000;

extern "C" {
extern const u8 opt_mnt_tbl[8];

// Builds id list `list` (0 or 1; others give an empty result, logged); the
// number of ids.
s32 MenuSortSet(s32 list, s32 flags, s32 type);
// Sorts with comparator `mode` (0-5): id up, id down, count down, count up,
// sort text up, sort text down.
void MenuSortChange(s32 list, s32 mode);
// The comparators: each swaps two entries that are out of its order.
void MenuSortSubType00(u32 *a, u32 *b);
void MenuSortSubType01(u32 *a, u32 *b);
void MenuSortSubType02(u32 *a, u32 *b);
void MenuSortSubType03(u32 *a, u32 *b);
void MenuSortSubType04(u32 *a, u32 *b);
void MenuSortSubType05(u32 *a, u32 *b);
s32 MenuSortCheck(s32 list);
u32 *MenuSortAddrGet(s32 list);
// The id at `index`, 0 outside the list.
u32 MenuSortGet(s32 list, s32 index);
// Display list `list` from its id list (mode -10: buying prices, else
// counts); the number of item rows.
s32 MenuListMake(s32 list, s32 mode);
sMenuListRow *MenuListGet(s32 list);
void subListMake00(sMenuListRow *row, u32 id);
void subListMake01(sMenuListRow *row, u32 id);

s32 MenuWeaponEquipCheck(s32 unit, s32 weapon);
s32 MenuAccessoryEquipCheck(s32 unit, s32 accessory, s32 slot);
s32 MenuBulletCheck(s32 weapon, s32 bullet);
s32 MenuBulletCheck2(s32 weapon, s32 type);
s32 MenuFrameEquipCheck(s32 unit, s32 frame);
s32 MenuEngineEquipCheck(s32 unit, s32 engine);
// The slot (1-3) holding the skill, else 0.
s32 MenuSkillEquipCheck(s32 character, s32 skill);
void MenuSkillEquip(s32 character, s32 skill, s32 slot);
s32 MenuVavePilotCheck(s32 vave);
s32 MenuVaveWaglGet(s32 vave);
s32 MenuRWeaponCheck(s32 weapon, s32 code, s32 flag);
s32 MenuRWeaponCheck2(s32 weapon);

s32 OptMntToPosEquip(s32 code);
s32 PosEquipToOptMnt(s32 bits);
s32 OptMntToPosEquip2(s32 code);
s32 OptMntToWpnPos(s32 code);
s32 WpnPosToOptMnt(s32 position, s32 weapon);
// The mount code at which the weapon goes into `slot` at `position`, or 0.
s32 MenuWeaponEquipPosCheck(s32 vave, s32 weapon, s32 position, s32 slot);
s32 MenuWpnMountIdChange(s32 ignored, s32 index);
s32 PosEquipToMntPos(void);

// Mode 0 buying, 1 selling (half, truncated).
s32 MenuBoxMoneyGet(u32 id, s32 mode);
// Kinds 0-2 model, texture, joints; 3 menu motion; 4, 5 face model and
// joints. A static buffer, overwritten by every call.
const char *MenuFileNameGet(u32 id, s32 kind);
}

// The ammunition a weapon comes with (0 none, or no such weapon).
s32 menu_weapon_default_bullet(s32 weapon);
// Ammunition taken off returns to the inventory, except a weapon's own
// ammunition, which returns only while none is held.
void menu_ammo_return(s32 weapon, s32 ammo);
