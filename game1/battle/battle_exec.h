// Action execution: the battle's set-up for a new battle, the machine that
// feeds the units their queued commands, and the action scenario the
// attack commands fill: one source record and a destination per target.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

constexpr s32 SCENARIO_SRC_WORDS = 5;
constexpr s32 SCENARIO_DST_WORDS = 10;
constexpr s32 SCENARIO_DSTS = 12;

extern "C" {
void battleInit(void);
// One frame of action execution: feeds the units their queued commands.
void battleExec(void);
// A new scenario: no source, no destinations.
void scenarioBatInit(void);
void scenarioSrcSet(const s32 *record);
// Appends a destination: 1, or 0 when the twelve are taken.
s32 scenarioDstSet(const s32 *record);
s32 *scenarioSrcGet(void);
// Destination i, or none past the filled ones.
s32 *scenarioDstGet(s32 i);
// The unit's decoration effect of `kind` (dust 101, boarding 102 and 103).
void decoEffCall(sObjWork *unit, s32 kind);
}
