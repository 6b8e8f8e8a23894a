// The pad vibration both games run once a frame: the small motor buzzes
// while its frames last, the large one fades from a start level toward an
// end level over its frames. Each game keeps the timers in a record of its
// own layout and hands their places in here.
#pragma once
#include "platform/console/types.h"

struct VibrationTimers {
  s32 *weakFrames;    // small-motor frames left
  s32 *strongFrames;  // large-motor frames left
  s32 *strongTotal;   // large-motor frames of the whole rumble
  u8 *startLevel, *endLevel;
  u8 *motors;  // the pad's two motor bytes: small, large
};

// The small motor for `frames` frames (replaces a running buzz).
void vibration_set_weak(const VibrationTimers &t, s32 frames);
// A rumble of `frames` frames from `start` toward `end` (replaces a running one).
void vibration_set_strong(const VibrationTimers &t, s32 start, s32 end, s32 frames);
// Both timers and both motor bytes 0.
void vibration_stop(const VibrationTimers &t);
// One frame of both motors.
void vibration_step(const VibrationTimers &t);
