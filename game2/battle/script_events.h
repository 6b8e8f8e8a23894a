// The battle's think scripts, script events and unit voices as the battle
// natives and the commands reach them.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;

extern "C" {
void thinkDispatch(BattleUnit *unit, s32 a, s32 b, BattleUnit *target);
void thinkSendEnd(BattleUnit *unit);
// Script event `event` for the unit's event thread, with its target's number.
void unitScriptEventSend(BattleUnit *unit, s32 event, s32 target, s32 value);
// Pair event `event` for the unit's think thread (1 asks it to choose).
void unitScriptPairEventSend(BattleUnit *unit, s32 event);
void seObjectVoiceStartDefault(BattleUnit *unit, s32 voice);
void streamPlayByKey(BattleUnit *unit, s32 key);
}
