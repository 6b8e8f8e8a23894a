// The ladders of the field.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The player's ladder state: 0 none; 2, 3 and 7 hold the pause off.
extern s32 uwamonoLadderState;
// The ladders of a map set up anew (no ladder, state 0).
void ladderInitTable(void);
}
