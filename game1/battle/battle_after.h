// Special actions, status processing and the battle's results: the gains
// record of a battle and the victory step.
#pragma once
#include <cstddef>

#include "game1/battle/battle_obj.h"
#include "platform/console/types.h"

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
// The enemy's gains added, with at most one dropped item (its killer's
// skills raise the rare chance); nothing without a killer.
void monsGainSet(sObjWork *enemy);
// 1 when the item number is inside its group (0 items, 1 weapons, 2 belts,
// 3 accessories); its name, or none.
s32 itemGrpChk(s32 group, s32 item);
const char *itemNameGet(s32 group, s32 item);
// The battle message prepared by the last steal, prayer or change.
const char *battleMsgWork(void);
sMonsGain *monsGainPtrGet(void);
// One frame of the victory; 0 when the fade-out may start.
s32 battleAfter(void);
// 1 when the last steal took an item.
s32 nusumeGet(void);
void nusumeSet(s32 flag);
// The special actions: a steal (1 with an item, the message prepared
// either way), an enemy's analysis, the party's escape, a prayer's item.
s32 specNusumuProc(sObjWork *src, sObjWork *target);
void specAnalyzeProc(sObjWork *enemy);
void specEscapeProc(void);
void specInoriProc(void);
// The summons: the party fades out, the summoner becomes the being, acts
// and comes back; a transformation with its movie. `step` is the special
// action's own step; 1 once over.
void syoukanFadeOut(sObjWork *summoner);
void syoukanFadeIn(sObjWork *summoner);
void syoukan1Sub(sObjWork *summoner, s32 tech, s32 kind);
void syoukan2Sub(sObjWork *summoner);
s32 specSyoukanProc(sScenarioSrc *src, sScenarioDst *dst, s32 *step, s32 kind);
s32 specHensinProc(sScenarioSrc *src, sScenarioDst *dst, s32 *step);
// A battle movie's file name by table entry ("" when not known).
const char *battleMovieName(s32 entry);
// Removes the target cursor when it exists.
void objCurRemove(void);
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
}
