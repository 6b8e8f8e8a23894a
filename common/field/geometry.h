// The field geometry both programs share: angles, distances, points along
// lines and arcs, segment crossings, random ranges and the looped B-spline
// of routes. They keep no state but the spline weights, so the second
// program links them alone. Angles are atan2(dx, dz): 0 along +z, pi/2
// along +x; distances without "3D" are in the x-z plane.
#pragma once
#include "common/math/math.h"

constexpr int SPLINE_WEIGHTS_AT = 2152;  // u16 index of the first weight in the spline file
constexpr int SPLINE_WEIGHTS = 1024;     // 256 samples of four weights
constexpr f32 SPLINE_WEIGHT_ONE = 24576.0f;

extern "C" {
// The spline file (null: routes run on straight legs).
extern const u16 *DataSpline;

f32 Get_Distance(const ZglVector *p, const ZglVector *q);
f32 Get_Distance3D(const ZglVector *p, const ZglVector *q);
f32 Get_Angle(const ZglVector *p, const ZglVector *q);
// Get_Angle less the facing, within [-pi, pi].
f32 Get_Angle_Relative(const ZglVector *p, const ZglVector *q, f32 facing);
void Get_Point_By_AngleLength(const ZglVector *p, ZglVector *out, f32 angle, f32 length);
// The point `step` of `count` from `from` to `to`.
void Get_MiddlePoint(const ZglVector *from, const ZglVector *to, s32 step, s32 count, ZglVector *out);
// The same with an arc of `height` at the middle; returns step.
s32 Get_MiddlePoint_Parabora(const ZglVector *from, const ZglVector *to, s32 step, s32 count, f32 height,
                             ZglVector *out);
// The angle brought into [-pi, pi).
f32 Get_Decimal_Surplus_for_Radius(f32 angle);
// Whether segments p1-p2 and q1-q2 cross in x-z.
s32 Check_CrossingOver(const ZglVector *p1, const ZglVector *p2, const ZglVector *q1, const ZglVector *q2);
// One step of a turn from current toward target, the short way round.
f32 Get_Cursol_by_Reduce_Speed_Angle_Loop(f32 current, f32 target, f32 divisor);
// A random number from a to b inclusive (a when b < a).
s32 Get_Rnd(s32 a, s32 b);
// Whichever of p and q is nearer to `from` in x-z (q when p is not nearer).
void CheckNearPoint(const ZglVector *from, const ZglVector *p, const ZglVector *q, ZglVector *out);
// The looped route of n points at position u, s steps a point.
void GetBSplineLoop(s32 u, s32 n, s32 s, const ZglVector *points, ZglVector *out);
}

// v modulo n, in 0 to n - 1 for a negative v too (n above 0).
s32 geom_wrap(s32 v, s32 n);
// Takes the spline file the enemy data loaded: DataSpline when it holds
// the weights, else null (said once a file).
void geom_set_spline_file(const void *file, u32 bytes);
