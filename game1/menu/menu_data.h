// Shared menu data: the scenario number, the texts of the map-information
// and save-map files, names and labels, a decimal formatter, face sprites,
// HP and EP checks, id conversions and the inventory by menu item id.
#pragma once
#include "platform/console/types.h"

// A save-map record: a map's name in two lines and its map id.
struct sSaveMapName {
  char line1[33];
  char line2[33];
  s16 map;
  u8 unused[2];
};
static_assert(sizeof(sSaveMapName) == 70);
constexpr u32 SAVE_MAP_RECORDS = 37;
constexpr u32 MAPEX_BYTES = 8192, SAVEMAP_BYTES = 4096;

// Menu item id: kind in the high 16 bits, number in the low 16 bits.
enum : s32 {
  MENU_KIND_ITEM = 1,
  MENU_KIND_EVENT = 2,
  MENU_KIND_WEAPON = 3,
  MENU_KIND_BULLET = 4,
  MENU_KIND_ACCESSORY = 5,
  MENU_KIND_CHARACTER = 6,
  MENU_KIND_VAVE = 7,
  MENU_KIND_SKILL = 8,
  MENU_KIND_ETHER = 9,
  MENU_KIND_SPECIAL = 10,
  MENU_KIND_FRAME = 11,
  MENU_KIND_ENGINE = 12,
};
constexpr u32 menu_item_id(s32 kind, s32 number) { return (u32)kind << 16 | ((u32)number & 0xFFFF); }

// An item's texts: its name, its second line (the description of data
// names, the text after the first zero byte of an event item's) and the
// text lists sort by. Never null inside a record.
struct sMenuText {
  const char *text1;
  const char *text2;
  const char *sort;
};

extern "C" {
// Game flag 1017: weapons, bullets and accessories are hidden.
s32 MenuEquipStealMaskCheck(void);
// 1 while weapon 69 may be shown.
s32 MenuMwsCheck(void);
// 1 when the menus reopen on their last rows.
s32 MenuCursorKeepCheck(void);

// Load "data\velkard\mapex.bin" / "savemap.bin" into the area aligned to 16
// bytes (asynchronously through the menu loader when `async` is set); the
// aligned area + 8192 / + 4096.
void *MenuMapExTextLoad(void *area, s32 async);
void *MenuSaveMapTextLoad(void *area, s32 async);
// The n-th text (from 1) of a list of mapex.bin; empty outside the file.
const char *MenuSegmentInfoTextGet(s32 n);
const char *MenuSegmentItemNameGet(s32 n);
const char *MenuSegmentMapNameGet(s32 n);
// The save-map record of a map id (the first one when none matches; an
// empty one before the file is loaded).
const sSaveMapName *MenuSaveMapNameGet(s32 map);

// Null for kinds 0 and above 12; the empty record for number 0 and for
// names the data lack or the menus hide.
const sMenuText *MenuTextGet(u32 id);
const char *MenuCharNameGet(s32 id);
const char *MenuTagTextGet(s32 index);
const char *MenuParaNameGet(s32 index);
const char *MenuParaNameGet2(s32 index);
// Decimal digits into a static buffer that the next call overwrites.
const char *MenuNumberTextGet(s64 value, s32 digits, s32 zero_fill);
u16 MenuFaceEpidGet(s32 id, s32 small);

// Id > 0: 1 when the unit's HP (EP) is at its maximum; id < 0: every party
// member's; id 0: 0.
s32 MenuCharHpCheck(s32 id);
s32 MenuCharEpCheck(s32 id);
s32 MenuMainCharCheck(s32 id);
s32 MenuMainVaveCheck(s32 id);
u16 chrEquipGet(s32 id);
s32 MenuIdChange(s32 number, s32 kind);

// Counters by item id: kinds 1-5; Inc of kind 7 marks the V.A.V.E. ridden;
// kind 6 gives -1.
s32 MenuBoxChk(u32 id);
s32 MenuBoxInc(u32 id);
s32 MenuBoxDec(u32 id);
}

// The description line of item `number` of a kind; empty for none.
const char *menu_item_description(s32 kind, s32 number);

// The character names the release data hold, which the build does not carry:
// tests name them (null: the empty table again).
void menu_char_names_for_tests(const char *const *names, u32 count, const char *short5);

// The signed 16-bit field at byte `at` of a battle-data record (its
// records are byte arrays, fields at any alignment).
s16 menu_rd16(const u8 *record, u32 at);
