// Techniques with a flow of their own (technique flags bit 0): the start
// once the user's effect has hit, then a step each attack step until the
// action is done (prayer, steal, analyse, cleansing, transformation).
#pragma once
#include "platform/console/types.h"

struct BattleEvent;
struct BattleUnit;

extern "C" {
// 1 once the flow has started (the attack run then steps it), else 0.
// `event` is the attack run, `action` its action event.
s32 flowSpecProcInit(BattleEvent *event, BattleEvent *action);
// 1 when the special action is finished.
s32 flowSpecProc(BattleEvent *event, BattleEvent *action);
// The analysis panel for the unit.
void specAnalyzeProc(BattleUnit *unit);
}

// Whether the technique takes the special flow.
bool tec_has_special_flow(s32 technique);
