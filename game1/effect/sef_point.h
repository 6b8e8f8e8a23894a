// Effect points: where on actors, weapons and field objects effects are
// placed, and the parent matrices of the effects that follow them.
#pragma once
#include "game1/engine/math.h"

struct EffectScheduler;

extern "C" {
// The matrix a follower (flag 0x2) is placed with, from its actor (or its
// null `null`) or its caster object, into `out` and the context's parent
// matrix and scale; nothing for a scheduler that does not follow.
void sefGetParentMatrix(EffectScheduler *scheduler, s32 null, ZglMatrix *out);
}
