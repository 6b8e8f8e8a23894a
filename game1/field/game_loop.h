// The field state, as far as the code built so far reads it: its first
// fields at their places, the record at its full size.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct sActor;

struct sGameLoopState {
  ps2addr workMark;
  sActor *player;  // the actor the pad controls; null outside the field
  void *taskList;
  u16 mode;  // 2 field, 3 event
  u16 resume;
  u32 flags;  // 0x1 paused, 0x1000000 the top alpha bit writable for every model
  u32 scene;  // bit 28 while an event scene runs
  s16 entrance;
  u8 rest[172080 - 26];
};
static_assert(sizeof(sGameLoopState) == 172080);
static_assert(offsetof(sGameLoopState, player) == 4);
static_assert(offsetof(sGameLoopState, mode) == 12);
static_assert(offsetof(sGameLoopState, flags) == 16);

constexpr u32 GAME_SCENE_EVENT = 0x10000000u;

extern "C" sGameLoopState GameLoopState;
