// The battle's status windows, damage numbers, acting-unit marker, name
// plates and key guide.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

extern "C" {
// The marker over the acting unit at animation frame 0-7.
void menuActCurPut(sObjWork *unit, s32 frame);
// The unit's name plate at (x, y); enemy 1 for an enemy's.
void monsNameDisp(sObjWork *unit, s32 x, s32 y, s32 enemy);
// The status window of a party slot and the key guide, HUD objects.
s32 menuStatObj(sTask *task);
void menuStatObjDraw(sTask *task);
s32 menuKeyGuideObj(sTask *task);
void menuKeyGuideObjDraw(sTask *task);
}
