// Deaths, status resolution and the battle actions with flows of their own.
#pragma once
#include "platform/console/types.h"

struct BattleEvent;
struct BattleUnit;

extern "C" {
s32 battleExecDead(BattleEvent *event);
s32 battleResolveStatus(BattleEvent *event);
s32 battleStatusQueueWait(BattleEvent *event);
// The acting unit's statuses take their toll; under group-2 status 4096 an
// HP-damage hit (flags' low byte) costs its value again. 1 when any toll was
// taken.
s32 stat1Proc(BattleUnit *unit, s32 command, s32 value, s32 flags);
// Fallen units with a revive status get up; their number.
s32 stat2Proc(void);
}
