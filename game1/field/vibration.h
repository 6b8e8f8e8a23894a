// Pad vibration of the field: callers ask for a buzz of the small motor or
// a fading rumble of the large one; VibrationEngine, once a frame, turns
// the state kept in the field state into the first pad's motor bytes.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The small motor for `frames` frames (replaces a running buzz).
void Vibration_Set_Weak(s32 frames);
// A rumble of `frames` frames from level `start` toward `end` (replaces a
// running rumble).
void Vibration_Set_Strong(s32 start, s32 end, s32 frames);
// Both motors off at once.
void Vibration_Stop(void);
// The frame's motor bytes.
void VibrationEngine(void);
}
