// Aiming and shooting at map objects: the objects in reach get an aim
// cursor, one is the target, two buttons switch between them by screen
// position, and the fire button plays the shot that sets the target off.
#pragma once
#include "game1/actors/map_unit.h"
#include "game1/engine/matrix_stack.h"

constexpr u32 UNIT_F_IN_REACH = 0x40000;
constexpr u8 AIM_NONE = 255;
constexpr s32 AIM_CURSOR_EFFECT = 738, AIM_TARGET_EFFECT = 739, SHOT_EFFECT = 734;
constexpr u32 MOTION_SHOOT = 14;
constexpr f32 activeCursolScaleFloor = 0.55f, activeCursolMinScale = 0.55f, activeCursolMaxScale = 2.0f;
constexpr f32 aimMapUnitLookEpsilon = 0.01f;
constexpr f32 shootMotionSpeed = 1.0f / 30.0f;
constexpr f32 shootProgressThreshold = 0.2f;

extern "C" {
extern s32 lineflg;  // development: draw the aim lines
s32 AimMapUnit(void);
s32 CheckNearMapUnit(void);
s32 AimHeightCheck(const sMapUnit *unit);
s32 AimMapUnitLookCheck(const sMapUnit *unit);
void DrawActiveCursol(sMapUnit *unit);
void SortLine(const ZglScreenVertex *from, const ZglScreenVertex *to, s32 highlight);
// A flat alpha-blended rectangle about a GS point (X, Y in 12.4, depth,
// fourth word) in colour (r, g, b, a), straight into the frame packet.
void DrawSprite(const u32 *point, const u32 *colour, u32 half_w, u32 half_h);
// The player in red and the characters within 15.5 units in yellow, 4
// pixels a world unit.
void DrawRadar(void);
}

// The candidates of the last AimMapUnit, left to right once there are two.
struct AimCandidate {
  s32 unit;
  ZglScreenVertex screen;
  f32 distance;
};
s32 aim_candidates(const AimCandidate **list);
// Calls to the projection AimMapUnit made since the count was last read.
u32 aim_projection_calls(bool reset);

extern "C" {
// At every scene start: no part broken, no unit aimed at.
void ResetShootSys(void);
// No unit locked on or aimed at.
void UnlockMapUnit(void);
// The aim at the units in reach and the shot, once a field frame.
void ShootMapUnit(void);
}
