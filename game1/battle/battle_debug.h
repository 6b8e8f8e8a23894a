// The battle's debug screens and trace lines.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

extern "C" {
// The trace line of a unit's command on its first frame.
void debugCmdPrint(sObjWork *unit, const s32 *cmd);
}
