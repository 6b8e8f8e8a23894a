// The battle's pair attack scenes.
#pragma once
#include "platform/console/types.h"

struct BattleEvent;

extern "C" {
s32 eventPairBegin(BattleEvent *event);
s32 eventPairEnd(BattleEvent *event);
}
