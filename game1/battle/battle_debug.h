// The battle's debug screens and trace lines.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

extern "C" {
// The trace line of a unit's command on its first frame.
void debugCmdPrint(sObjWork *unit, const s32 *cmd);
// The debug switches: the party or the enemies invincible (0 or 1).
s32 plMutekiGet(void);
s32 enMutekiGet(void);
// The party's one-hit switch (0 or 1).
s32 plIchigekiGet(void);
}

// Tests: the invincibility switches.
void battle_debug_muteki_for_tests(s32 party, s32 enemies);
void battle_debug_ichigeki_for_tests(s32 on);
