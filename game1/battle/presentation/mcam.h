// The battle camera: it takes studio camera 0 over for the battle and hands
// it back after, and moves it once a frame.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "platform/core/types.h"

// Camera points: the eye, the target, the roll and the field of view; the
// shake's channel number of the effect keys.
enum : s32 {
  MCAM_EYE = 0,
  MCAM_TARGET = 1,
  MCAM_ROLL = 2,
  MCAM_FOV = 3,
};

// What a caller fills to set or move a point. `MCamSet` copies the point
// description, mode through the polar offset.
struct alignas(16) MCamPointParam {
  s32 mode;  // 0 a coordinate, 1 an actor, 2 between two actors, 3 by their reach
  ZglVector coord;
  void *actor;
  s32 unitId;
  s32 actorPart;  // 0 the actor's position, n its null n-1
  void *actorA;
  s32 unitIdA;
  s32 partA;
  void *actorB;
  s32 unitIdB;
  s32 partB;
  f32 ratio;       // mode 2: 0 at actorA, 1 at actorB
  s32 offsetMode;  // 0 none, 1 XYZ, 2 polar
  ZglVector offsetXYZ;
  f32 distance, pitch, yaw;
  f32 roll;        // radians
  f32 fovDegrees;  // 0 stands for 40
  s32 moveKind;    // 0 a straight line, 1 an arc around the other point
  s32 ipType;
  u32 frames;
  s16 fixAtEnd;
};
static_assert(offsetof(MCamPointParam, coord) == 16);
static_assert(offsetof(MCamPointParam, actor) == 32);
static_assert(offsetof(MCamPointParam, offsetMode) == 72);
static_assert(offsetof(MCamPointParam, offsetXYZ) == 80);
static_assert(offsetof(MCamPointParam, roll) == 108);
static_assert(offsetof(MCamPointParam, fovDegrees) == 112);
static_assert(offsetof(MCamPointParam, fixAtEnd) == 128);
static_assert(sizeof(MCamPointParam) == 144);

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
void MCamShake(u32 axes, u32 amplitudeDegrees, u32 quarterFrames, s32 holdFrames, u32 decayFrames);
ZglVector *MCamGetCurrentCoord(ZglVector *out, s32 point);
}
