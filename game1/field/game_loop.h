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
  u16 pad26;
  u32 shoot_flags;
  f32 shoot_range;
  void *map_resource;
  f32 stage_colour[3];
  u32 fade_type[2];
  f32 fade_out_colour[4];  // red, green, blue 0..1, then a value reset to 30.0
  f32 fade_out_time;
  s32 fade_out_no_sprite;
  f32 fade_in_colour[3];
  f32 fade_in_time;
  s32 fade_in_no_sprite;
  u8 rest[172080 - 104];
};
static_assert(sizeof(sGameLoopState) == 172080);
static_assert(offsetof(sGameLoopState, player) == 4);
static_assert(offsetof(sGameLoopState, mode) == 12);
static_assert(offsetof(sGameLoopState, flags) == 16);
static_assert(offsetof(sGameLoopState, fade_out_colour) == 60);
static_assert(offsetof(sGameLoopState, rest) == 104);

constexpr u32 GAME_SCENE_EVENT = 0x10000000u;

extern "C" sGameLoopState GameLoopState;
