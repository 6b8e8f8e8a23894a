// The battle HUD: the turn-order panel, the status windows, the key guide
// and the boost and critical indicators, as battle objects.
#pragma once
#include "platform/core/types.h"

extern "C" {
void menuStatDispCreate(void);
// The event timer's state (1 started by the encounter, 2 the boost-point
// bonus).
s32 menuTimeGet(void);
void menuTimeSet(s32 state);
// The turn-order panel told of the next pick: from the running stock, a new
// cycle, a boost slot.
void menuStockNext(void);
void menuStockStart(void);
void menuStockBoost(void);
// The boost guide shown (1) or hidden (0); the map window's height mode.
void menuBoostDisp(s32 on);
void menuMapHSet(s32 mode);
// 1 while a battle menu window is open.
s32 menuOpenChkBat(void);
// The critical indicator; the event timer's next turn.
void menuCritDispOn(s32 kind);
void menuCritDispOff(void);
void menuTimeNext(void);
// The event timer's multiplier; the status display removed; the turn-order
// panel told that the unit at stock position `pos` fell.
s32 menuTimeXGet(void);
void menuStatDispRemove(void);
void menuStockDead(s32 pos);
}

struct sObjWork;
extern "C" {
// A damage number over the unit: its value and result word.
void objDmgNumCreate(sObjWork *unit, s32 value, s32 result);
}
