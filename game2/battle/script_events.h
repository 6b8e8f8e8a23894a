// The battle's think scripts as the battle natives reach them.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;

extern "C" {
void thinkDispatch(BattleUnit *unit, s32 a, s32 b, BattleUnit *target);
void thinkSendEnd(BattleUnit *unit);
}
