// Least form of the actor record until the actor table lands: the fields
// the engine reads so far, at their places.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "platform/core/types.h"

struct alignas(16) sActor {
  u32 flags;
  void *update;
  void *pre_draw;
  u32 reserved;
  ZglVector position;  // w = 1
  u8 rest[2672 - 32];
};
static_assert(sizeof(sActor) == 2672);
static_assert(offsetof(sActor, position) == 16);
