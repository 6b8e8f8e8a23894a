// Deaths, status resolution and the battle actions with flows of their own.
#pragma once
#include "platform/console/types.h"

struct BattleEvent;

extern "C" {
s32 battleExecDead(BattleEvent *event);
s32 battleResolveStatus(BattleEvent *event);
s32 battleStatusQueueWait(BattleEvent *event);
}
