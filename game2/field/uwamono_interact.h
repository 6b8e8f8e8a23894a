// How the player meets field objects: reach and selection.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The selected record (reach state 1, state not 0 or 4) within the player's
// reach distance and height; -1 none.
s32 uwamonoFindSelected(void);
}
