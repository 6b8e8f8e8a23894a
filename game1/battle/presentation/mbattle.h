// The battle presentation's frame: its effect objects, the battle camera and
// the in-battle movies, set up once and stepped from the battle's draw.
#pragma once
#include "platform/core/types.h"

extern "C" {
// Once when the game starts: 1, or 0 when it was set up already.
s32 MBattleInit(void);
void MBattleExec(void);
void MBattleDestroy(void);
// The effect objects' two drawing stages: from the effects' model pass and
// from their normal pass in the missile category.
void MEfObjExec1st(void);
void MEfObjExec2nd(void);
}
