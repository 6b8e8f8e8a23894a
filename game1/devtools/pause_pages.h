// The field's debug drawing helpers: the turning marker model and the
// collision pillar.
#pragma once
#include "game1/engine/math.h"
#include "platform/core/types.h"

struct LexModel;

extern "C" {
// Draws `model` at (x, y + 1, z), turned about y one turn in 64 frames (by
// the homing editor's frame counter), lit by the studio light. No model:
// nothing.
void Debug_Mark(f32 x, f32 y, f32 z, LexModel *model);
// Stands for the collision display: sets the position's w to 1 and draws
// nothing.
void DispPillar(ZglVector *position, f32 radius, u32 colour);
}
