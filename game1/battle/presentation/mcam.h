// The battle camera: it takes studio camera 0 over for the battle and hands
// it back after, and moves it once a frame.
#pragma once
#include <cstddef>

#include "game1/effect/battle_view.h"
#include "game1/engine/math.h"
#include "platform/console/types.h"

// A point's move: the descriptions it left and goes to, the other point as
// it began (an arc's centre), both ends evaluated then, this frame's result.
struct alignas(16) MCamMoveState {
  MCamPointParam start;
  MCamPointParam dest;
  ZglVector centre;
  ZglVector startCoord;
  ZglVector destCoord;
  ZglVector current;
  s32 moveKind;
  s32 ipType;
  u32 frames;
  u32 count;
};

// The camera's state: the eye and target descriptions and what they
// evaluate to (bases with a heading in w, the XZ length between a point's
// two actors, final coordinates, the angles between them), roll and field
// of view in radians, the two point moves.
struct alignas(16) MCamParams {
  MCamPointParam eye, target;
  ZglVector eyeToTargetAngle, targetToEyeAngle;
  ZglVector eyeBase, targetBase;
  f32 eyeLength, targetLength;
  ZglVector eyeCoord, targetCoord;
  ZglVector eyeDir;
  ZglVector cameraAngles;  // pitch, yaw, roll
  f32 roll;
  f32 fov;
  MCamMoveState eyeMove, targetMove;
};

struct sCamera;

extern "C" {
// Once per load of the battle overlay.
void MCamInit(void);
// 1, or 0 when control is taken (released) already.
s32 MCamTakeControl(void);
s32 MCamReleaseControl(void);
void MCamExec(void);
void MCamSet(s32 point, const MCamPointParam *param);
void MCamMove(s32 point, MCamPointParam *param);
void MCamStopMove(s32 point);
s32 MCamIsMoving(s32 point);
// Axes 0x1 pitch, 0x10 yaw, 0x100 roll; amplitude 0 stops the shake.
void MCamShake(u32 axes, u32 amplitudeDegrees, u32 quarterFrames, s32 holdFrames, u32 decayFrames);
s32 MCamIsShaking(void);
s32 MCamIsActive(void);
// The battle camera's state into the record the release puts back.
void MCamStoreParams(void);
// The move's ratio 0-1 after `done` of `total` frames by interpolation type.
f32 MCamMoveProc_CalcRatio(s32 ipType, u32 done, u32 total);
ZglVector *MCamGetCurrentCoord(ZglVector *out, s32 point);
ZglVector *MCamGetCurrentBaseCoord(ZglVector *out, s32 point);
ZglVector *MCamGetCurrentAngle(ZglVector *out, s32 point);
ZglVector *MCamGetCurrentEye(ZglVector *out);
f32 MCamGetLengthActor(s32 point);
sCamera *MCamGetSysCam(void);
u32 MCamDumpDisabled(u32 flag);
const MCamParams *mcam_params(void);
u32 mcam_flags(void);
}

// Tests: the state as a fresh load of the battle overlay leaves it.
void mcam_overlay_loaded_for_tests(void);
