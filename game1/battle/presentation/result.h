// The post-battle result screen: each member's experience, levels, maximum
// HP and EP and point pools counted up from their pre-battle values, the
// money, the new special attacks and the items dropped, paged through with
// CIRCLE over the faded battle picture.
#pragma once
#include <cstddef>

#include "game1/battle/calc.h"
#include "platform/console/types.h"

constexpr s32 SEISAN_SLOTS = 3, SEISAN_CHARACTERS = 12, SEISAN_ITEMS = 8, SEISAN_TASKS = 16;

// Pages and states of the work block's state byte.
enum : u8 {
  SEISAN_COUNT = 32,
  SEISAN_ATTACKS1 = 80,
  SEISAN_ATTACKS2 = 88,
  SEISAN_ETHER = 96,
  SEISAN_ITEM_PAGE = 128,
  SEISAN_CLOSING = 240,
  SEISAN_DONE = 255,
};
// Count states.
enum : s32 { SEISAN_COUNT_IDLE = 0, SEISAN_COUNTING = 1, SEISAN_COUNT_FINISH = 2, SEISAN_COUNTED = 3 };
// Flag bits of the work block.
enum : u8 { SEISAN_FLAG_ENTERED = 0x01, SEISAN_FLAG_LAST_PAGE = 0x04 };

// The work block's bytes.
struct SeisanWorkBlock {
  u8 byte0;
  u8 state;
  u8 flags;
  u8 request;
  u8 after;  // the page after the current one
  u8 countdown;
  u8 slots;  // filled party slots
  u8 rest[57];
};
static_assert(sizeof(SeisanWorkBlock) == 64);
static_assert(offsetof(SeisanWorkBlock, slots) == 6);

struct SeisanFinal {
  s32 lv, hpmax, epmax, next, exp, tp, ep, sp;
};
struct SeisanCount {
  s32 state;
  SeisanFinal fin[SEISAN_SLOTS];
  s64 money;  // counted so far
  s32 saved_next[SEISAN_CHARACTERS];
};

struct SeisanItem {
  u32 code;  // category << 16 | id
  s32 count;
};

extern "C" {
extern SeisanWorkBlock SeisanWork;
extern sCalcResult SeisanResult[SEISAN_SLOTS];
extern SeisanCount SeisanCN;
extern SeisanItem SeisanItemBox[SEISAN_ITEMS];

// Prepares the screen; the field scene's resource preload result.
s32 SeisanInit(void);
// One frame; 0 when the screen has finished.
s32 SeisanMain(void);
void SeisanDisp(void);

void subSeisanMain(void);
void SeisanCountInit1(void);
void SeisanCountInit2(void);
void SeisanCountMain(void);
s32 SeisanNumberCount(s32 value, s32 target, s32 step, s32 *moved);
s32 subSeisanHissatuCheck00(void);
s32 subSeisanHissatuCheck01(void);
s32 subSeisanEtherCheck(void);
s32 subSeisanItemCheck(void);
}

// What the screen shows, for the tests.
struct SeisanView {
  s32 level_up_sounds;  // sound 4
  s32 tick_frames;      // frames sound 14 was played
  s32 items_shown;      // rows of the item list window, -1 before the page
  bool no_items;        // "No items." shown
  bool list_window;     // the item list window open
  u8 background;        // the captured frame's grey level
  u8 fade_alpha;        // the closing fade's alpha
  s32 shown_tp_gain[SEISAN_SLOTS];  // the T.Pts gains counted so far
  s32 attack_rows[SEISAN_SLOTS];    // new-attack names on the current page
};
const SeisanView &seisan_view(void);
