// Special actions, status processing and the battle's results: the gains
// record of a battle and the victory step.
#pragma once
#include <cstddef>

#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

struct sStatUnit;
struct sScenarioSrc;
struct sScenarioDst;

constexpr s32 GAIN_ITEMS = 8;

// What the party gains from the battle.
struct sMonsGain {
  s32 exp, tp, ep, sp, money;
  s32 grp[GAIN_ITEMS];
  s32 item[GAIN_ITEMS];
  s32 num;  // items gained
};
static_assert(sizeof(sMonsGain) == 22 * 4);
static_assert(offsetof(sMonsGain, grp) == 20);
static_assert(offsetof(sMonsGain, num) == 84);

extern "C" {
void monsGainInit(void);
sMonsGain *monsGainPtrGet(void);
// One frame of the victory; 0 when the fade-out may start.
s32 battleAfter(void);
// 1 when the last steal took an item.
s32 nusumeGet(void);
// The unit's status visuals: brought up to date once a frame, hidden, shown.
void statEffProc(sObjWork *unit);
void statEffOn(sObjWork *unit);
void statEffOff(sObjWork *unit);
// Shows a battle message.
void battleMsg(const char *text);
// The status processing at a turn's end (of the unit that acted) and at a
// cycle's end: 1 when something was shown.
s32 stat1Proc(sStatUnit *last);
s32 stat2Proc(void);
// Death handling: 1 when a unit fell (the party wait is then set).
s32 battleExecDead(void);
// A flow technique's special action: its set-up; 1 once it is over.
void flowSpecProcInit(sScenarioSrc *src, sScenarioDst *dst);
s32 flowSpecProc(sScenarioSrc *src, sScenarioDst *dst);
// Removes the target cursor when it exists.
void objCurRemove(void);
}
