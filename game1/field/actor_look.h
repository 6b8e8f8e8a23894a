// Field characters turning their heads toward a point of interest. Least
// form until the look-at lands.
#pragma once
#include "platform/core/types.h"

struct sActor;

extern "C" {
// No look-at: mode 0, no target.
void Actor_LookAt_Init(sActor *actor);
// Ends a look-at requested with at most `priority`: 1, or 0 refused.
s32 Actor_LookAt_Release(sActor *actor, s32 priority);
// Refreshes a look-at that follows an actor.
void Actor_LookAt(sActor *actor);
}
