// The event play clock's record: the time in seconds an event scene runs
// on, its time chart and camera pack, the script observers of the chart's
// keys. The actors, the map units and the scripts read its time; the
// script floor's play control runs it.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

struct ScriptMethod;

struct PlayObserver {
  void *object;  // none: a free slot
  ScriptMethod *method;
  u16 mode;   // 1: called every frame; else on keys only
  u16 entry;  // time-chart entry index
};
static_assert(sizeof(PlayObserver) == 12);

// What an observer reads through getParams: a zorv/util/TCHParams object.
struct PlayParams {
  u32 class_word;
  f32 key;
  s32 frame;
  s32 curve;
};
static_assert(sizeof(PlayParams) == 16);

constexpr int PLAY_OBSERVERS = 32;

struct sPlayControl {
  u32 class_word;
  s32 signal;  // 255 once the time has passed the end
  const void *chart;
  const void *camera_pack;
  u32 flags;  // PLAY_F_*
  s16 camera;  // studio camera 0-7, -1 none
  u16 pad;
  f32 start;
  f32 end;
  f32 step;
  f32 time;  // seconds
  PlayObserver observer[PLAY_OBSERVERS];
  PlayParams params;
};
static_assert(offsetof(sPlayControl, camera) == 20);
static_assert(offsetof(sPlayControl, start) == 24);
static_assert(offsetof(sPlayControl, time) == 36);
static_assert(offsetof(sPlayControl, observer) == 40);
static_assert(offsetof(sPlayControl, params) == 424);

enum : u32 { PLAY_F_RUN = 0x1, PLAY_F_MANUAL = 0x2, PLAY_F_LOOP = 0x4 };

extern "C" {
extern sPlayControl playControl;
sPlayControl *PLAY_getCurrent(void);
}
