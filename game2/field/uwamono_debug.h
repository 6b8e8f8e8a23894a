// The field objects' debug drawing hooks, which the object code, the enemy
// AI and the geometry helpers call, and the projection of a field point to
// the screen. The hooks are switched by uwamonoDrawDisabled and draw
// nothing either way.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct UwamonoRecord;

// What uwamonoProjectToScreen answers for a point it cannot place.
constexpr s32 UWAMONO_OFF_SCREEN = 4096;

extern "C" {
extern u8 uwamonoDrawDisabled;  // not 0: off

void uwamonoDrawLine(const ZglVector *from, const ZglVector *to, u32 colour);
void uwamonoDrawSegmentBox(const ZglVector *a, const ZglVector *b, u32 colour);
void uwamonoDrawPointAxes(const ZglVector *point);
void DispPillar(const ZglVector *position, f32 radius, f32 height, u32 colour);
// A pillar for every map object (and state 8 up) with a circle shape.
void DispCollUwamono(void);
void uwamonoDrawFanEdge(const ZglVector *origin, f32 angle);
void uwamonoDrawPointPath(const UwamonoRecord *record);
void uwamonoDrawStateLinks(const UwamonoRecord *record);
void uwamonoDrawLadder(const void *ladder);
void uwamonoDrawPursuitDebug(const UwamonoRecord *record);
// While drawing is on, *target = value.
void uwamonoSetPendingValue(s32 *target, s32 value);
// The point through the first studio's active camera, in the debug font's
// screen units (out[0] x, out[1] y); both 4,096 when it is clipped or no
// camera is active. Answers out[1].
s32 uwamonoProjectToScreen(const ZglVector *point, s32 out[2]);
}
