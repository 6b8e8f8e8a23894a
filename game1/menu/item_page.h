// The Item page: eight item lists switched with L1 and R1, each sortable
// three ways and kept in the save record, the use of items on party
// members and V.A.V.E., and the special items that open the Segment File
// or leave the menu for a mini-game or the drill.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr s32 ITEM_KINDS = 8, ITEM_PARTY_MAX = 6;

// Page steps.
enum : u8 {
  ITEM_STEP_LIST = 32,
  ITEM_STEP_USE = 34,
  ITEM_STEP_SEGMENT = 48,
  ITEM_STEP_LEAVE_FOR = 64,
  ITEM_STEP_SORT = 128,
  ITEM_STEP_LEAVE = 240,
  ITEM_STEP_SWITCH = 255,
};

// Frame flags.
enum : u8 { ITEM_FIRST_FRAME = 0x01, ITEM_SAVE_CHANGED = 0x04 };

// The page's part of MenuWork's page area.
struct sItemWork {
  u8 flags;
  u8 request;
  u8 countdown;
  u8 party_count;
  s8 use_class;
  u8 pad5;
  s16 item;
  s8 kind;
  u8 sort[ITEM_KINDS];
  s8 kind_move;
  s8 member_move;
  u8 pad19;
  s32 cursor;  // -1: the list is empty
  u8 target;   // 0 a party member, 1 a V.A.V.E.
  s8 vave_cursor;
  u8 vave_count;
  s8 member_cursor;
  s8 sort_cursor;
  u8 segment;  // the Segment File's cursor + 1
};
static_assert(offsetof(sItemWork, item) == 6);
static_assert(offsetof(sItemWork, sort) == 9);
static_assert(offsetof(sItemWork, cursor) == 20);
static_assert(sizeof(sItemWork) <= 112);

// Use classes.
enum : s8 { ITEM_USE_NONE = 0, ITEM_USE_SAVE_ONLY = -1, ITEM_USE_ONE = 1, ITEM_USE_ALL = 2, ITEM_USE_VAVE = 10 };

extern "C" {
extern s32 MenuItemParty[ITEM_PARTY_MAX];
extern s32 MenuItemVave[ITEM_PARTY_MAX];

s32 MenuItemUseCheck(s32 item);
void MenuItemListMake00(void);
void MenuItemListMake00_1(void);
void MenuItemListMake01(s32 type);
void MenuItemListMake02(void);

// The Segment File: its window step and the part bits of segment n (1-18).
void MenuItemSegmentMain(void);
u16 subRoboPartsCheck(s32 n);
}

sItemWork &item_work(void);
// A row's mark on the Items list: 0 usable, 1 not here, 2 at save points.
u8 item_row_mark(s32 row);
// The help line's text on display.
const char *item_help_text(void);
// The Segment File's state for tests: its state byte, cursor, cell flags
// and parts mask; the rare item shown (menu id or segment item n as
// 0x10000 + n, 0 none) and its text.
struct sItemSegmentView {
  u8 state;
  s32 cursor;
  u8 cells[18];
  u16 parts;
  u16 cursor_parts;
  const char *location;
  const char *rare;
};
sItemSegmentView item_segment_view(void);
// The description of the rare item under the Segment File's cursor.
const char *item_segment_help(void);
// Restarts the Segment File from its set-up.
void item_segment_reset(void);
