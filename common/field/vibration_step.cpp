/*
 * Counts both motors' frame timers down and writes the motor bytes they drive; vibration_step
 * leaves a byte at its last value once that motor's timer is 0.
 */
#include "common/field/vibration_step.h"

void vibration_set_weak(const VibrationTimers &t, s32 frames) { *t.weakFrames = frames; }

void vibration_set_strong(const VibrationTimers &t, s32 start, s32 end, s32 frames) {
  *t.startLevel = (u8)start;
  *t.endLevel = (u8)end;
  *t.strongFrames = frames;
  *t.strongTotal = frames;
}

void vibration_stop(const VibrationTimers &t) {
  *t.weakFrames = 0;
  *t.strongFrames = 0;
  t.motors[0] = 0;
  t.motors[1] = 0;
}

void vibration_step(const VibrationTimers &t) {
  if (*t.weakFrames) {
    t.motors[0] = 1;
    if (--*t.weakFrames < 0) *t.weakFrames = 0;
  }
  // The fade is linear: from 200 to 0 over 10 frames it sends 200 first and 20 last.
  if (const s32 f = *t.strongFrames) {
    // A rumble without a length (a save can carry one) has nothing to send.
    if (*t.strongTotal)
      t.motors[1] = (u8)(*t.endLevel + f * (*t.startLevel - *t.endLevel) / *t.strongTotal);
    if (--*t.strongFrames < 0) *t.strongFrames = 0;
  }
}
