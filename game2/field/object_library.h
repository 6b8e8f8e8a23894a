// The object library: a private resource arena inside heap 4 and single
// display objects (actors) made from a resource id.
#pragma once
#include "platform/console/types.h"

struct ZorvActor;

constexpr u32 OLIB_HEAP_BASE = 0x1000000;
// What of the heap lies inside main memory (which ends at 0x2000000).
constexpr u32 OLIB_HEAP_BYTES = 0x1000000;
constexpr s32 OLIB_BLOCK_BYTES = 0x800010, OLIB_ARENA_BYTES = 0x800000;
// Loading a set named no second resource.
constexpr s32 OLIB_NO_RESOURCE = -1;

extern "C" {
// The library's block from heap 4; null while none is held.
extern void *oLibHandle;
void oLibInit(void);
void oLibExit(void);
// An actor of resource `id` into *slot; null there when the load or the
// actor pool refuses.
void oLibLoadObject(ZorvActor **slot, s32 id);
}

// A loaded file set's five header words (model, textures, hierarchy,
// points, motion) into the actor; a zero word leaves its field null.
void zorv_actor_take_set(ZorvActor *actor, u32 set);
