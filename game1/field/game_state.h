// Least form of the field state until the field loop lands: the fields the
// engine reads so far, at their places.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct sActor;

struct sGameLoopState {
  ps2addr workMark;
  sActor *player;  // the actor the pad controls; null outside the field
  u8 rest[172080 - 8];
};
static_assert(sizeof(sGameLoopState) == 172080);
static_assert(offsetof(sGameLoopState, player) == 4);

extern "C" {
extern sGameLoopState GameLoopState;
}
