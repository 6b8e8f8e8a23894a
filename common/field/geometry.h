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
// Below the limit: a + k step for the first k past limit - step; else
// a - k step for the first k at most limit - step.
f32 Get_Multi_Max_Under(f32 a, f32 step, f32 limit);
}

// Whether angle a lies between lo and hi, all three wrapped into -pi..pi
// (a range with lo above hi runs across pi). `whole_turn` 1: a span of
// 2 pi or more holds every angle.
s32 geom_angle_within(f32 a, f32 lo, f32 hi, s32 whole_turn);
// 0 within 70 degrees of a facing (either way), 1 within 150, 2 beyond.
s32 geom_facing_sector(f32 angle);
// The side code of an encounter: while the enemy faces the player, the
// sector of the enemy off the player's heading (0-2); 3 the player at the
// enemy's side, 4 behind it.
s32 geom_encounter_side(const ZglVector *player, f32 player_heading, const ZglVector *enemy, f32 enemy_yaw);
// `to` within `range` (3D) of `from` and its direction within `direction`
// +- opening / 2; `unit` turns the opening into radians.
s32 geom_inside_fan(const ZglVector *from, const ZglVector *to, f32 direction, f32 range, f32 opening, f32 unit);

// A probe's test of one point: true when the point is blocked.
struct GeomProbe {
  bool (*blocked)(const ZglVector *point, void *context);
  void *context;
};
// Samples from + (to - from) i / n for i = 0..n and stops at the first
// blocked one: out the last good sample (from when i = 0) and i - 1;
// none blocked: out = to and n (n below 0 counts as 0).
s32 geom_sample_straight(const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, const GeomProbe &probe);
// Points on the circle of `radius` round `centre` at angles i 2 pi / n,
// each marked blocked (1) or free (0) in flags; n: the count, the index
// after the last probe. n <= 0: the -n flags cleared and one random entry
// e probed at angle -e 2 pi / -n; e + 1 (0 when -n is 0).
s32 geom_probe_circle(const ZglVector *centre, f32 radius, u8 *flags, s32 n, const GeomProbe &probe);

// v modulo n, in 0 to n - 1 for a negative v too (n above 0).
// One leg of a detour from `from` toward `end`, cut where the program's
// collision stops it.
struct GeomLeg {
  ZglVector (*walk)(const ZglVector &from, const ZglVector &end, void *context);
  void *context;
};
// The L-shaped detour corner between start and goal: legs from the start
// along x and z to 0.1 beyond the goal, legs from the goal back the same
// way; a crossing of start's x leg with goal's z leg gives that leg's end at
// start's z, of start's z leg with goal's x leg (this one wins) the end at
// start's x. 1 and out when a corner was found, else 0.
s32 geom_corner_detour(const ZglVector *goal, const ZglVector *start, ZglVector *out, const GeomLeg &leg);

s32 geom_wrap(s32 v, s32 n);
// Takes the spline file the enemy data loaded: DataSpline when it holds
// the weights, else null (said once a file).
void geom_set_spline_file(const void *file, u32 bytes);
