// The battle arena's map model: its groups shown or hidden and its colour
// multiplier, drawn once a frame.
#pragma once
#include "platform/core/types.h"

extern "C" {
void mapInit(void);
void mapDisp(s32 map);
// Shows part group `group` of the arena map again.
void mapDispOn(s32 group);
}
