// The event play control's clock, as far as the actors read it. Least form
// until the play control lands: its first fields at their places.
#pragma once
#include <cstddef>

#include "platform/core/types.h"

struct sPlayControl {
  u32 class_word;
  s32 signal;
  const void *chart;
  const void *camera_pack;
  u32 flags;  // 0x1 running, 0x2 manual stepping, 0x4 loop
  s16 camera;
  u16 pad;
  f32 start;
  f32 end;
  f32 step;
  f32 time;  // seconds
};
static_assert(offsetof(sPlayControl, start) == 24);
static_assert(offsetof(sPlayControl, time) == 36);

extern "C" {
extern sPlayControl playControl;
sPlayControl *PLAY_getCurrent(void);
// Puts the play control back to its defaults.
void PLAY_setupDefault(sPlayControl *play);
}
