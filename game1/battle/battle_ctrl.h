// Turn order and battle control: the battle proper's frame, its result, and
// the battle's small global state (think script, monster set, arena map,
// encounter and event words, party slots, the units that acted).
#pragma once
#include "game1/battle/battle_obj.h"
#include "game1/battle/unit.h"
#include "platform/core/types.h"

// The turn-order stock: the units of the current cycle in acting order, the
// two boost places (0 a counter's, 1 a player's or enemy's boost), the
// cycle's size, the pick index, the unit picked last and how it was picked.
struct sActStock {
  sObjWork *entry[4];
  sObjWork *boost[2];
  s32 size;
  s32 pick;
  sObjWork *last;
  s32 pickKind;
};
static_assert(sizeof(sActStock) == 40);

// The control block: control state, execution state, the execution state
// a wait goes on to, the wait's frames.
struct sBatCtrl {
  s32 ctrl;
  s32 exec;
  s32 execNext;
  s32 wait;
};

enum : s32 {
  BAT_RUNNING = 0,
  BAT_WON = 1,
  BAT_LOST = 2,
  BAT_ESCAPED = 3,
};

// Event-word bits.
enum : u8 {
  BAT_EV_NO_PARTY_DAMAGE = 0x01,
  BAT_EV_BOSS = 0x08,
  BAT_EV_NO_RESULT = 0x10,
  BAT_EV_WIN_ESCAPES = 0x20,
  BAT_EV_NO_GAME_OVER = 0x40,
};

extern "C" {
// One frame of the battle proper: 1 while it goes on, 0 once decided.
s32 battleMain(void);
s32 battleRetCodeGet(void);
void battleRetCodeSet(s32 code);
sBatCtrl *batCtrlGet(void);

s32 thinkNoGet(void);
void thinkNoSet(s32 n);
// The field state's encounter words.
s32 monsSetNoGet(void);
void monsSetNoSet(s32 set);
s32 mapNoGet(void);
void mapNoSet(s32 map);
s32 cfEncountGet(void);
void cfEncountSet(s32 word);
s32 cfEventGet(void);
void cfEventSet(s32 word);
// The three party slots, refreshed from the party record.
sUnitEntry *plUnitTblGet(void);
void plUnitTblSet(s32 slot, s32 kind, s32 second);
// The unit whose turn ended last; the unit whose turn it is.
sObjWork *lastUnitGet(void);
sObjWork *actUnitGet(void);
sActStock *actStockGet(void);
// Drops the unit's queued entries at the front of the command list.
void cmdListCansel(sObjWork *unit);
}

// Until turn control lands the battle is decided in its first frame; tests
// name the result it decides and the unit that acted last.
void battle_ctrl_decide_for_tests(s32 result, sObjWork *last);
// Tests: the unit whose turn it is.
void battle_ctrl_act_for_tests(sObjWork *unit);
