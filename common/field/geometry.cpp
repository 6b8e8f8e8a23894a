/*
 * Works on positions in the x-z plane: basic distances and angles at the bottom, then turning,
 * route and path helpers, and last the geom_ tests built on them. Angle tests go through
 * Get_Decimal_Surplus_for_Radius so that values a turn apart compare alike. Collision is left to
 * the caller, reached through the function and context pointers in GeomProbe and GeomLeg. The one
 * shared state is DataSpline, which geom_set_spline_file sets and GetBSplineLoop reads on each
 * call.
 */
#include "common/field/geometry.h"

#include <cmath>

#include "common/math/lines.h"
#include "common/math/scalar.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.1415927f, kTwoPi = 6.2831855f;
// Past this an angle is brought near the range at once: adding 2 pi to it
// one turn at a time would take for ever (or, for infinity, never end).
constexpr f32 kFarAngle = 4096.0f;
// Past this many steps a value is brought near the limit at once.
constexpr int kMaxTurns = 1 << 20;

// Leaves w alone, so each caller settles it. A t outside 0 to 1 runs on past the ends.
void lerp(const ZglVector *a, const ZglVector *b, f32 t, ZglVector *out) {
  out->x = a->x + (b->x - a->x) * t;
  out->y = a->y + (b->y - a->y) * t;
  out->z = a->z + (b->z - a->z) * t;
}

}  // namespace

extern "C" {

const u16 *DataSpline;

f32 Get_Distance(const ZglVector *p, const ZglVector *q) {
  const f32 dx = q->x - p->x, dz = q->z - p->z;
  return sqrtf(dx * dx + dz * dz);
}

f32 Get_Distance3D(const ZglVector *p, const ZglVector *q) {
  const f32 dx = q->x - p->x, dy = q->y - p->y, dz = q->z - p->z;
  return sqrtf(dx * dx + dy * dy + dz * dz);
}

f32 Get_Angle(const ZglVector *p, const ZglVector *q) { return atan2f(q->x - p->x, q->z - p->z); }

f32 Get_Angle_Relative(const ZglVector *p, const ZglVector *q, f32 facing) {
  // The single correction below is enough only for a facing within one half turn of 0. Angle 3
  // with facing -3 gives 6, which becomes about -0.28.
  f32 a = Get_Angle(p, q) - facing;
  if (a > kPi)
    a -= kTwoPi;
  else if (a < -kPi)
    a += kTwoPi;
  return a;
}

void Get_Point_By_AngleLength(const ZglVector *p, ZglVector *out, f32 angle, f32 length) {
  // Copied first, so out may be the same vector as p.
  const ZglVector from = *p;
  out->x = from.x + sinf(angle) * length;
  out->y = from.y;
  out->z = from.z + cosf(angle) * length;
  out->w = from.w;
}

void Get_MiddlePoint(const ZglVector *from, const ZglVector *to, s32 step, s32 count, ZglVector *out) {
  const ZglVector a = *from, b = *to;
  // No steps to count in: the target.
  if (step == count || count == 0)
    out->x = b.x, out->y = b.y, out->z = b.z;
  else
    lerp(&a, &b, (f32)step / (f32)count, out);
  out->w = 1.0f;
}

s32 Get_MiddlePoint_Parabora(const ZglVector *from, const ZglVector *to, s32 step, s32 count, f32 height,
                             ZglVector *out) {
  const ZglVector a = *from, b = *to;
  if (step == count || count == 0) {
    *out = b;
    return step;
  }
  const f32 t = (f32)step / (f32)count;
  lerp(&a, &b, t, out);
  out->w = a.w + (b.w - a.w) * t;
  // Fewer than two steps have no middle to raise.
  const s32 c = count / 2;
  if (c != 0) {
    // k is the distance from the middle step, and the lift falls with its square. With count 10
    // and height 5, step 0 adds 0, step 5 adds 5 and step 8 adds 5 - 9 * 5 / 25 = 3.2.
    const f32 k = (f32)(c - step);
    out->y += height - k * k * height / ((f32)c * (f32)c);
  }
  return step;
}

f32 Get_Decimal_Surplus_for_Radius(f32 a) {
  if (!std::isfinite(a)) return 0.0f;
  // fmodf leaves less than one turn, so the loops below then correct at most once.
  if (fabsf(a) > kFarAngle) a = fmodf(a, kTwoPi);
  if (a <= 0.0f) {
    while (a < -kPi) a += kTwoPi;
  } else {
    while (a >= kPi) a -= kTwoPi;
  }
  return a;
}

s32 Check_CrossingOver(const ZglVector *p1, const ZglVector *p2, const ZglVector *q1, const ZglVector *q2) {
  // Sides 1 and 2 of a line: apart when one is 1 and the other 2.
  const int q = CheckPointLine(p1, p2, q1) ^ CheckPointLine(p1, p2, q2);
  const int p = CheckPointLine(q1, q2, p1) ^ CheckPointLine(q1, q2, p2);
  // Both tests are needed: one alone shows only that a segment crosses the endless line through
  // the other.
  return q == 3 && p == 3;
}

f32 Get_Cursol_by_Reduce_Speed_Angle_Loop(f32 current, f32 target, f32 divisor) {
  if (current == target) return current;
  // No divisor: the whole turn at once.
  if (divisor == 0.0f) return Get_Decimal_Surplus_for_Radius(target);
  // Moves 1 / divisor of the remaining turn, so repeated calls slow down near the target. From 3
  // to -3 with divisor 4, d is -6, the short way is 0.283 and the result is 3.071. Both angles
  // must already be in the wrapped range, since only one turn is corrected here and at the end.
  const f32 d = target - current;
  f32 a;
  if (fabsf(d) < kPi)
    a = current + d / divisor;
  else if (d < -kPi)
    a = current + (d + kTwoPi) / divisor;
  else
    a = current - (kTwoPi - d) / divisor;
  if (a <= -kPi)
    a += kTwoPi;
  else if (a >= kPi)
    a -= kTwoPi;
  return a;
}

s32 Get_Rnd(s32 a, s32 b) {
  if (b < a) return a;
  // Counted in 64 bits because the full s32 range spans 2^32 values.
  const s64 span = (s64)b - a + 1;
  return (s32)(a + (s64)zglSRand() % span);
}

void CheckNearPoint(const ZglVector *from, const ZglVector *p, const ZglVector *q, ZglVector *out) {
  const bool q_farther = Get_Distance(from, q) > Get_Distance(from, p);
  *out = q_farther ? *p : *q;
}

void GetBSplineLoop(s32 u, s32 n, s32 s, const ZglVector *points, ZglVector *out) {
  if (n <= 0 || !points) {
    *out = {0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  if (s <= 0) {
    *out = points[0];
    out->w = 1.0f;
    return;
  }
  // The whole part of u / s picks the point and the rest the step after it: n 4, s 10, u 47 gives
  // point 0, step 7.
  const s32 i = geom_wrap(u / s, n), step = geom_wrap(u, s);
  // Summed aside and copied at the end, so out may be one of the route's own points.
  ZglVector p{};
  if (!DataSpline) {
    lerp(&points[i], &points[geom_wrap(i + 1, n)], (f32)step / (f32)s, &p);
  } else {
    // The last sample starts 4 weights before the table's end.
    s32 sample = step * (2048 / s) / 2;
    // With s 2048, step 2047 would start at 1023 and read three weights past the table.
    if (sample > SPLINE_WEIGHTS - 4) sample = SPLINE_WEIGHTS - 4;
    const u16 *w = DataSpline + SPLINE_WEIGHTS_AT + sample;
    for (int j = 0; j < 4; ++j) {
      // Wrapping closes the loop: with n 4 and i 3 the points mixed are 3, 0, 1 and 2.
      const ZglVector &q = points[geom_wrap(i + j, n)];
      p.x += (f32)w[j] * q.x;
      p.y += (f32)w[j] * q.y;
      p.z += (f32)w[j] * q.z;
    }
    p.x /= SPLINE_WEIGHT_ONE;
    p.y /= SPLINE_WEIGHT_ONE;
    p.z /= SPLINE_WEIGHT_ONE;
  }
  p.w = 1.0f;
  *out = p;
}

f32 Get_Multi_Max_Under(f32 a, f32 step, f32 limit) {
  // The negated test also turns away a NaN step. With a zero step or an infinite value the loops
  // below could not end.
  if (!(step > 0.0f) || !std::isfinite(a) || !std::isfinite(limit)) return a;
  // Far away: most of the way at once, the last turns one by one.
  const f32 turns = floorf((limit - step - a) / step);
  // Holding back two steps keeps a on its own side of the limit, so the branch below stays the
  // same. With step 4 and limit 10, 5 climbs to 9 while 15 drops to 3.
  if (fabsf(turns) > kMaxTurns) a += (turns - copysignf(2.0f, turns)) * step;
  if (a < limit) {
    while (a <= limit - step) a += step;
  } else {
    do a -= step;
    while (a > limit - step);
  }
  return a;
}

}  // extern "C"

s32 geom_angle_within(f32 a, f32 lo, f32 hi, s32 whole_turn) {
  // Tested before wrapping, which loses the span: -4 to 4 would become 2.28 to -2.28, a narrow
  // range across pi.
  if (whole_turn && hi - lo >= kTwoPi) return 1;
  a = Get_Decimal_Surplus_for_Radius(a);
  lo = Get_Decimal_Surplus_for_Radius(lo);
  hi = Get_Decimal_Surplus_for_Radius(hi);
  if (lo <= hi) return lo <= a && a <= hi;
  // From 3 to -3 this holds 3.1 and -3.1 but not 0.
  return a >= lo || a <= hi;
}

s32 geom_facing_sector(f32 angle) {
  constexpr f32 front = 70.0f * kPi / 180.0f, side = 150.0f * kPi / 180.0f;
  constexpr f32 slack = 1e-5f;  // an angle computed as 70 degrees is 70 degrees
  const f32 d = fabsf(angle);
  if (d <= front + slack) return 0;
  if (d <= side + slack) return 1;
  return 2;
}

s32 geom_encounter_side(const ZglVector *player, f32 player_heading, const ZglVector *enemy, f32 enemy_yaw) {
  // The row matters only in column 0, where the enemy faces the player. An enemy 90 degrees off
  // the player's heading then gives 1, while a player behind the enemy gives 4 in every row.
  static const u8 sides[3][3] = {{0, 3, 4}, {1, 3, 4}, {2, 3, 4}};
  const s32 row = geom_facing_sector(Get_Angle_Relative(player, enemy, player_heading));
  const s32 column = geom_facing_sector(Get_Angle_Relative(enemy, player, enemy_yaw));
  return sides[row][column];
}

s32 geom_inside_fan(const ZglVector *from, const ZglVector *to, f32 direction, f32 range, f32 opening, f32 unit) {
  // Written negated so that a NaN distance counts as out of range.
  if (!(Get_Distance3D(from, to) <= range)) return 0;
  const f32 half = opening * unit / 2.0f;
  return geom_angle_within(Get_Angle(from, to), direction - half, direction + half, 0);
}

s32 geom_sample_straight(const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, const GeomProbe &probe) {
  const ZglVector a = *from, b = *to;
  if (n < 0) n = 0;
  ZglVector last = a;
  for (s32 i = 0; i <= n; ++i) {
    // Without steps the one sample is the end.
    const f32 t = n > 0 ? (f32)i / (f32)n : 1.0f;
    ZglVector p;
    lerp(&a, &b, t, &p);
    p.w = a.w;
    // The start is tested too. With n 4 and sample 3 blocked, out is the halfway point and 2 is
    // returned; a blocked start returns -1.
    if (probe.blocked(&p, probe.context)) {
      *out = last;
      return i - 1;
    }
    last = p;
  }
  *out = b;
  return n;
}

s32 geom_probe_circle(const ZglVector *centre, f32 radius, u8 *flags, s32 n, const GeomProbe &probe) {
  const ZglVector at = *centre;
  auto blocked = [&](f32 angle) {
    ZglVector p;
    Get_Point_By_AngleLength(&at, &p, angle, radius);
    return probe.blocked(&p, probe.context) ? 1 : 0;
  };
  if (n > 0) {
    for (s32 i = 0; i < n; ++i) flags[i] = (u8)blocked((f32)i * kTwoPi / (f32)n);
    return n;
  }
  const s32 m = -n;
  // Leaves before the remainder below would divide by zero.
  if (m == 0) return 0;
  for (s32 i = 0; i < m; ++i) flags[i] = 0;
  const s32 e = (s32)(zglSRand() % (u32)m);
  // With n -8 and e 2 the angle is -pi / 2, flags[2] takes the answer and 3 is returned.
  flags[e] = (u8)blocked(-(f32)e * kTwoPi / (f32)m);
  return e + 1;
}

s32 geom_corner_detour(const ZglVector *goal, const ZglVector *start, ZglVector *out, const GeomLeg &leg) {
  const ZglVector G = *goal, S = *start;
  // The overshoot makes two legs cross at the corner instead of only touching there.
  auto beyond = [](f32 from, f32 to) { return to + (to >= from ? 0.1f : -0.1f); };
  const ZglVector x = leg.walk(S, {beyond(S.x, G.x), S.y, S.z, 1.0f}, leg.context);
  const ZglVector z = leg.walk(S, {S.x, S.y, beyond(S.z, G.z), 1.0f}, leg.context);
  const ZglVector x2 = leg.walk(G, {beyond(G.x, S.x), G.y, G.z, 1.0f}, leg.context);
  const ZglVector z2 = leg.walk(G, {G.x, G.y, beyond(G.z, S.z), 1.0f}, leg.context);
  s32 found = 0;
  // A leg cut short before the crossing fails this test, which rules out that corner. From (0, 0)
  // to (10, 5) in x-z with nothing in the way, this corner is (10.1, 0) and the next one, (0,
  // 5.1), replaces it.
  if (Check_CrossingOver(&S, &x, &G, &z2)) {
    *out = x;
    out->z = S.z;
    found = 1;
  }
  if (Check_CrossingOver(&S, &z, &G, &x2)) {
    *out = z;
    out->x = S.x;
    found = 1;
  }
  return found;
}

s32 geom_wrap(s32 v, s32 n) {
  // The remainder takes the sign of v: -1 % 4 is -1, which becomes 3. n must not be 0.
  const s32 r = v % n;
  return r < 0 ? r + n : r;
}

void geom_set_spline_file(const void *file, u32 bytes) {
  constexpr u32 kNeeded = (SPLINE_WEIGHTS_AT + SPLINE_WEIGHTS) * sizeof(u16);
  // Cleared first, so a refused file does not leave the previous one in use.
  DataSpline = nullptr;
  if (!file) return;
  if (bytes < kNeeded) {
    pc_log("field: the spline file has %u bytes, its weights need %u; routes run on straight legs", bytes, kNeeded);
    return;
  }
  // Only the pointer is kept, so the file must stay in memory while routes use it.
  DataSpline = (const u16 *)file;
}
