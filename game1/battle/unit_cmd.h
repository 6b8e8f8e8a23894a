// The unit command interpreter: once a frame each unit runs the command at
// its stack's cursor.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

// Command ids.
enum : s32 {
  UNIT_CMD_FREE = 0,
  UNIT_CMD_BTST = 37,
};

extern "C" {
// One frame of the unit's current command: 1 when the handler finished
// the frame itself, 0 when the command's frame counter went up.
s32 unitCmdExec(sObjWork *unit);
}
