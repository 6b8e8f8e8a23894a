// The field's screen mask and fade tasks: the renderer's fade step applied
// once a frame for a number of frames, and a renderer fade started at once
// with a screen mask after a delay.
#pragma once
#include "platform/console/types.h"

struct sTask;

// The screen mask's work after the field task head: colour (0x7F000000 +
// red, green, blue bytes of 0-127), frames, kind, a fourth word; then the
// frame counter.
struct sScreenMaskWork {
  u32 state;
  u32 word;
  void *context;
  s32 arg[4];
  s16 counter;
};

extern "C" {
// A screen-mask task with those arguments (the first word is not used);
// null when the task list is full.
sTask *FX_ScreenMask(s32 unused, u32 colour, s32 frames, s32 kind);
// A renderer fade now (bit 0 of args word 2: in, else out) and a screen
// mask after `delay` frames, from the first min(count, 4) words of args.
// The id is not used.
void FX_call(s32 delay, s32 id, const s32 *args, s32 count);
s32 screenMask(sTask *task);
s32 fxAdapter(sTask *task);
}
