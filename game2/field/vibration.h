// Pad vibration of the field: the timers live in the progress record, so a
// rumble survives a save and stops cleanly at scene changes and in menus;
// VibrationEngine turns them into pad 1's motor bytes once a frame (from
// the field loop and from the engine's tick).
#pragma once
#include "platform/console/types.h"

extern "C" {
// Both timers and both motor bytes 0.
void Vibration_Stop(void);
// The small motor for `frames` frames.
void Vibration_Set_Weak(s32 frames);
// The large motor from level `start` toward `end` over `frames` frames.
void Vibration_Set_Strong(s32 start, s32 end, s32 frames);
// One frame of both motors.
void VibrationEngine(void);
}
