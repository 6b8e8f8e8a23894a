// The first game's field geometry over the collision data: sector and view
// tests, height and attribute queries, walkable straight lines, free
// directions around a point, detours, the enemy area and route splines.
// A mesh code names a mesh of the collision data by its header code (entry
// 0): 0x304 the enemy areas, 0x300 the first mesh group, 0 the player's
// current ground mesh. Queries share UnduTest and UnduTemp, so none of
// these is re-entrant.
#pragma once
#include "common/field/geometry.h"
#include "game1/stage/undu.h"

struct sActor;

constexpr int ENE_TERRITORIES_KNOWN = 1;

extern "C" {
extern sUnduParam UnduTest, UnduTemp;
// Attribute words (0, 1) of each territory, by territory number.
extern const u32 EneTerritoryID[ENE_TERRITORIES_KNOWN][2];

// Whether angle a lies between lo and hi (wrapping through +-pi when lo > hi).
s32 Check_Angle(f32 a, f32 lo, f32 hi);
// One step of `speed` from p toward q (none when they are one point).
void Get_One_Step(f32 speed, const ZglVector *p, const ZglVector *q, ZglVector *out);
// `to` within the range and the view (degrees, full opening) around the direction.
s32 Check_InsideFan_Wooo(const ZglVector *from, const ZglVector *to, f32 direction, f32 range, f32 view);
// The same, and unless mesh is -1 in sight: walkable, at its height, no object between.
s32 Check_InsideFan(f32 direction, f32 range, f32 view, f32 radius, const ZglVector *from, const ZglVector *to,
                    s32 mesh);

f32 Get_Height(const ZglVector *p, s32 mesh, u16 flags);
u32 Get_Attr(const ZglVector *p, s32 mesh, u16 flags);
u32 Get_Attr_NU(const ZglVector *p, s32 mesh, u16 flags);
f32 Get_HeightAttr(const ZglVector *p, s32 mesh, u16 flags, sUnduParam *param);
// Walks from `from` toward `to` with the wall rule; 1 when out ends within 0.05 of to.
s32 Check_Undu(const ZglVector *from, const ZglVector *to, s32 mesh, ZglVector *out, s32 wall_value, s32 wall_mask,
               u16 flags);
// n + 1 points along the line, each on ground and free of map units; the
// count reached (n all, -1 none), out the last good point.
s32 Check_Straight_ID(const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, s32 mesh, f32 radius);
// The same with the walk, the territory, map units and other actors.
s32 Check_Straight(const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, f32 radius, s32 mesh,
                   s32 slot, s32 territory);
// Blocked (1) or free (0) for n directions at the distance, or (n = -m) for
// one random direction of m; the index after the last probe.
s32 Check_Wall(f32 distance, f32 radius, const ZglVector *position, u8 *flags, s32 n, s32 mesh, s32 slot,
               s32 territory);
// The free direction of n nearest the angle, or 0.
f32 Get_WallSpace(s32 ignored, const u8 *flags, s32 n, f32 angle);
// Where the farthest-reaching of n directions gets, shuffled a little.
void Check_Octpus(f32 distance, f32 radius, const ZglVector *position, ZglVector *out, s32 n, s32 mesh, s32 slot,
                  s32 territory);
// An L-shaped detour corner from start toward target: 1 and out, or 0.
s32 Check_MoveSquare(const ZglVector *target, const ZglVector *start, ZglVector *out, s32 mesh, f32 radius);
// The position brought onto the enemy area meshes.
ZglVector *Get_EnemyIDPos(const ZglVector *position, ZglVector *out);

void BSpline_Init(ZglVector *points, const ZglVector *position, f32 angle);
s32 BSpline_Add(s32 u, s32 n, s32 s, ZglVector *points, const ZglVector *p, s32 k);
// The straight-leg route of an enemy without the B-spline: advances its record.
void GetBSplineLoopDummy(s32 u, s32 n, s32 s, const ZglVector *points, ZglVector *out, sActor *actor);
// The first other actor touching the point, or -1.
int Check_Actor(const ZglVector *point, int slot);
}

// Whether the attribute words lie in the territory (0: anywhere).
bool field_territory_holds(s32 territory, const u32 attr[2]);
// Lays `count` territory rows over the program's (null restores them): the
// release's rows are not known, so tests bring their own.
void field_territory_rows_for_tests(const u32 (*rows)[2], s32 count);
