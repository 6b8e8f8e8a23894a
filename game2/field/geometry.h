// The second program's field geometry over its ground collision and field
// object records: ground heights and attributes, walkable straight lines,
// fans, free directions round a point, detours, the enemy area of a point,
// shape tests of records, a weighted interpolation and a few value helpers.
// They extend the helpers both programs share (common/field/geometry.h).
// The ground queries share unduTest and UnduTemp, so none of them is
// re-entrant.
#pragma once
#include "common/field/geometry.h"
#include "game2/field/undu.h"
#include "platform/console/types.h"

struct UwamonoRecord;

constexpr s32 ENE_TERRITORIES = 20;
constexpr s32 UNDU_KIND_GROUND = UNDU_KEY_GROUND;  // 256: the default layer
constexpr s32 UNDU_KIND_ENEMY_AREA = 2048;
constexpr s32 UNDU_ENEMY_AREA_ID = 0x8000;

extern "C" {
extern sUnduParam unduTest, UnduTemp;
// The attribute value of each territory; index 0 is everywhere.
extern const s64 eneTerritoryID[ENE_TERRITORIES];

// Ground height under the point on the caller's block (the attribute stays
// in the block).
f32 Get_HeightAttr(const ZglVector *point, s32 unused, u16 flags, sUnduParam *block);
s32 Get_Attr(const ZglVector *point, s32 unused, u16 flags);
// On the first member of collision kind `kind` (the default layer for 256).
s32 Get_Attr_NU(const ZglVector *point, s32 kind, u16 flags);
// The height on member `id` of the ground kind; -1000 none.
f32 unduGetSlotHeight(const UwamonoRecord *object, const ZglVector *point, s32 unused, s32 id, u16 flags);
// From `from` snapped to the ground toward `to` with collision on the member;
// 1 when out ends within 0.01 of to. object: a record index or -1.
s32 Check_Undu(s32 object, const ZglVector *from, const ZglVector *to, s32 kind, s32 id, ZglVector *out, u16 flags);
// n + 1 samples on ground and free of map units: the count reached (n all,
// -1 none), out the last good one.
s32 Check_Straight_ID(s32 unused, const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, s32 kind);
// The same after a collision walk, with the territory, map units of the
// size and enemies in the way.
s32 Check_Straight(const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, s32 kind, s32 object,
                   s32 territory, f32 size);
// An L-shaped detour corner from `from` toward the goal: 1 and out, or 0.
s32 Check_MoveSquare(const ZglVector *goal, const ZglVector *from, ZglVector *out, f32 radius, s32 kind);
// The target within range and yaw +- opening / 2 (radians), and unless kind
// or object is -1 in sight: no map unit between, walkable, at its height.
s32 Check_InsideFan(s32 object, const ZglVector *eye, f32 yaw, f32 range, const ZglVector *target, f32 opening,
                    f32 radius, s32 kind);
// Whether the angle lies between min and max (a span of 2 pi or more: any).
s32 Check_Angle(f32 angle, f32 min, f32 max);
// 0 behind (135 to -135 degrees), 1 from 45 to 135, 2 ahead, 3 from -135 to -45.
s32 uwamonoCompassSector(f32 angle);
// 0 when one record's height range lies wholly above or below the other's.
s32 uwamonoRecordsOverlap(const UwamonoRecord *a, const UwamonoRecord *b);
// 1 when no segment from p to an edge's midpoint crosses another edge of
// the quad a-b-c-d.
s32 uwamonoQuadEdgesVisible(const ZglVector *p, const ZglVector *a, const ZglVector *b, const ZglVector *c,
                            const ZglVector *d);
// Blocked (1) or free (0) for n points on the circle of the radius (n <= 0:
// one random point of -n); the index after the last probe.
s32 Check_Wall(const ZglVector *centre, u8 *flags, s32 n, s32 unused1, s32 unused2, s32 territory, f32 radius,
               f32 size);
// The point brought onto the enemy area mesh.
void Get_EnemyIDPos(const ZglVector *point, ZglVector *out);
// Frame s of S from a to b along n segments of weights w and factors f.
void Get_MiddlePoint_Curve(const ZglVector *a, const ZglVector *b, s32 s, s32 S, const f32 *w, const f32 *f, s32 n,
                           ZglVector *out);
// low + (high - low) r, r from the engine's float generator taken to 0..1.
f32 Get_RndFloatRange(f32 low, f32 high);
void vectorCopyPoint(ZglVector *dst, const ZglVector *src);
// Counts the right stick's turns; `step` sectors make one; the count so far.
s32 padRightStickRotate(s32 step);
}

// The territory test of a face attribute: territory 0 anywhere; one out of
// the table restricts nothing (said once).
bool geom2_territory_holds(s32 territory, s32 attribute);
// The stick gesture's sector and count back to 0.
void geom2_reset_for_tests(void);
