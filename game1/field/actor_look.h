// Field characters turning their heads toward a point of interest, the
// nearest character in view, and the light direction of a shadow. A
// request has a priority (0 the aim, 1 automatic, 2 a script): one below
// the current mode is refused, so a script's look-at outlasts the
// automatic one.
#pragma once
#include "game1/engine/math.h"
#include "game1/engine/slot_mask.h"

struct sActor;

extern "C" {
// No look-at: mode 0, no target.
void Actor_LookAt_Init(sActor *actor);
// Looks at the point with the priority: 1 set, 0 refused.
s32 Actor_LookAt_Set(sActor *actor, s32 priority, const ZglVector *point);
// Ends a look-at requested with at most `priority`: 1, or 0 refused.
s32 Actor_LookAt_Release(sActor *actor, s32 priority);
// Refreshes a look-at that follows an actor.
void Actor_LookAt(sActor *actor);
// The nearest actor in view (half a turn, 5.0 ahead), or -1.
s32 Get_MostNear_Actor(sActor *actor);
// Points the actor's light direction from the nearest lighting character.
void Set_Shadow(sActor *actor);
}

// The actor's look-at mode and target slot.
s16 actor_look_mode(const sActor *actor);
s16 actor_look_target(const sActor *actor);
void actor_look_set_target(sActor *actor, s16 slot);

// The same over the slots of the mask only (actor_slots_in_use's, or SLOTS_ALL).
SLOT_MASK_CALL s32 most_near_actor(sActor *actor, u64 slots);
SLOT_MASK_CALL void set_shadow(sActor *actor, u64 slots);
