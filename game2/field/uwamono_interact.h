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
// The record in front of `record` within `distance` that it may talk to; -1 none.
s32 uwamonoFindTalkTarget(s32 record, f32 distance);
// The selection moved to the next (1) or previous (-1) object in reach, or
// cleared (0).
void uwamonoMoveSelection(s32 step);
}

// A record's search bits (bit 1 searchable, bit 2 a trigger) and its search
// kind 0-2.
u32 uwamono_search_flags(s32 record);
s32 uwamono_search_kind(s32 record);
