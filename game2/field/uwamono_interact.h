// How the player meets field objects: reach and selection.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The selected record (reach state 1, state not 0 or 4) within the player's
// reach distance and height; -1 none.
s32 uwamonoFindSelected(void);
// An event for the field objects' script threads: -1 when nobody listens.
s32 uwamonoSendEvent(s32 kind, s32 value1, s32 value2);
// The kind (7-11) of a field object next to the player; -1 none.
s32 uwamonoGetNearbyUnitType(void);
// Frames a square-button wait still runs; the field menus hold while above 0.
extern s32 uwamonoSquareWaitCount;
}
