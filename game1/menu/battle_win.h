// The battle windows: a command list with a help box, a one-shot message
// box, an enemy analysis sheet and a paged text box, fixed compositions of
// the window widgets carved from one 12,800-byte area. The battle and the
// network terminal's database call them.
#pragma once
#include <cstddef>

#include "game1/menu/window.h"
#include "platform/console/types.h"

constexpr u32 BATTLE_WIN_BYTES = 12800;
// Source items the command list holds: the area keeps room for 256 list
// items with the empty-list entry and the terminator.
constexpr u32 BATTLE_WIN_ITEMS = 256;
constexpr u32 BATTLE_WIN_SOURCES = BATTLE_WIN_ITEMS - 2;

// A command of the list; the run ends at a null text.
struct sBattleWinSource {
  const u8 *text;
  const u8 *help;
  u8 dim;
  s8 value;
  u8 pad[2];
};
static_assert(sizeof(sBattleWinSource) == 12);

struct sBattleWinList {
  s32 x, y, z;
  s32 info_x, info_y;  // the information box, from x, y
  const sBattleWinSource *items;
  const u8 *title;
  s32 pad;     // written back: the pad's press word
  s32 select;  // written back: the chosen index, -1 none
};
static_assert(offsetof(sBattleWinList, items) == 20);
static_assert(offsetof(sBattleWinList, pad) == 28);
static_assert(sizeof(sBattleWinList) == 36);

constexpr u32 BATTLE_WIN_CENTRE = 0x80000000u;  // width word: centre the text
struct sBattleWinText {
  s32 x, y, z;
  s32 width;  // bits 0-15 the frame width
  const u8 *text;
  const u8 *title;
};
static_assert(sizeof(sBattleWinText) == 24);

// Values of the lower sheet.
enum { ANALYSIS_TPTS, ANALYSIS_EPTS, ANALYSIS_SPTS, ANALYSIS_EXP, ANALYSIS_MONEY, ANALYSIS_VALUES };
struct sBattleWinAnalysis {
  s32 x, y, z;
  const u8 *name;
  s16 hp;      // current
  s16 hp_max;  // shown as (hp_max << 16) + hp
  u16 weak;    // bits 0-9
  u8 pad[2];
  s32 value[ANALYSIS_VALUES];
  u8 item_id, item_kind;  // kinds 0 item, 1 weapon, 2 bullet, 3 accessory
  u8 rare_id, rare_kind;
  const u8 *item_name;  // the database's names
  const u8 *rare_name;
};
static_assert(offsetof(sBattleWinAnalysis, weak) == 20);
static_assert(offsetof(sBattleWinAnalysis, value) == 24);
static_assert(offsetof(sBattleWinAnalysis, item_id) == 44);
static_assert(sizeof(sBattleWinAnalysis) == 56);

struct sBattleWin1 {
  u8 byte0;
  u8 lock;  // input is taken while it is 0 or 1
  u8 pad[2];
  const sBattleWinSource *source;
  WindowSP list;
  WindowDX info;
  eMessage help;
};
struct sBattleWin2 {
  s32 active;
  s32 offset;  // the text's x offset
  WindowDX frame;
  eMessage text;
};
struct sBattleWin3 {
  s32 active;
  WindowDX upper;
  eMessage name, weak_label, weak;
  eTagFont hp_label;
  eNumber hp;
  WindowDX lower;
  eTagFont label[ANALYSIS_VALUES];
  eNumber value[ANALYSIS_VALUES];
  eMessage rare_label, item_label, rare, item;
  u8 weak_text[6];
};
struct sBattleWin4 {
  s32 active;
  s32 end;  // 1 once the last page was confirmed
  WindowDX frame;
  eMessage text;
};

// Where each record lies in the area.
constexpr u32 BW_AT = 0, BW_ITEM_AT = 6424, BW2_AT = 9496, BW3_AT = 9976, BW4_AT = 12320;
static_assert(sizeof(sBattleWin1) <= BW_ITEM_AT);
static_assert(BW_ITEM_AT + BATTLE_WIN_ITEMS * sizeof(sWindowSPItem) == BW2_AT);
static_assert(BW2_AT + sizeof(sBattleWin2) <= BW3_AT);
static_assert(BW3_AT + sizeof(sBattleWin3) <= BW4_AT);
static_assert(BW4_AT + sizeof(sBattleWin4) <= BATTLE_WIN_BYTES);

extern "C" {
extern sBattleWin1 *BW;
extern sWindowSPItem *BW_item;
extern sBattleWin2 *BW2;
extern sBattleWin3 *BW3;
extern sBattleWin4 *BW4;
// 1 while the terminal's database shows an analysis sheet.
extern s32 BW3BattleOrDataBase;

// Carves the area from `block` (BATTLE_WIN_BYTES); the first byte after it.
u8 *eBattleWinInit2(u8 *block);
// The same on the menu's scratch area.
void eBattleWinInit(void);

void eBattleWinOpen(sBattleWinList *request);
// The help box's step.
s32 eBattleWinMain(sBattleWinList *request);
void eBattleWinClose(sBattleWinList *request);

// Main steps: 2 shown, 1 opening or closing, 0 idle or never opened.
void eBattleWinOpen2(const sBattleWinText *request);
s32 eBattleWinMain2(void);
void eBattleWinClose2(void);

void eBattleWinOpen3(const sBattleWinAnalysis *request);
s32 eBattleWinMain3(void);
void eBattleWinClose3(void);

void eBattleWinOpen4(const sBattleWinText *request);
s32 eBattleWinMain4(void);
void eBattleWinClose4(void);
s32 eBattleWinPageCheck4(void);
}
