// The "camera" owner of the scene and battle scripts: views stored into the
// area slots, transitions between areas, the reference point and the camera
// placed directly, on actors or between two, timed moves and their waits,
// shakes, and the view read back. Lengths pass in hundredths of a unit,
// angles in hundredths of a degree.
#pragma once
#include "game2/script/sb_native.h"
#include "platform/console/types.h"

constexpr s32 CAMERA_NATIVES = 50;

extern "C" {
extern const SbNativeMethod cameraNatives[CAMERA_NATIVES + 1];
// The argument count each native expects; -1 not tested.
extern const s8 cameraArgCount[CAMERA_NATIVES];
// Set: the next reference (camera) setter writes the track's target.
extern s32 cameraRefMoveFlag, cameraCamMoveFlag;
// The tracks the next "Move" starts (1 reference, 2 camera).
extern s32 cameraMoveMode;

// Registers "camera" and clears the move flags and mask.
void cameraRegisterNatives(void);
}
