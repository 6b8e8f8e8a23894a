/*
 * Sweeps a ball from start to end against an upright box by growing the box's x-z rectangle by the
 * radius and treating the ball as a point. CheckBallBoxCollision uses CheckIntersect to reject a
 * miss and CheckSlope to choose the side met from a corner region. Heights take no part in the
 * test; y is only interpolated.
 */
#include "game1/field/ball_box.h"

#include <algorithm>

namespace {

// Where the start lies against the box's ranges.
constexpr u32 kBelowZ = 1, kAboveZ = 2, kLeftX = 4, kRightX = 8;

}  // namespace

extern "C" {

s32 CheckSlope(const ZglVector *p, const ZglVector *q, const ZglVector *r, const ZglVector *t) {
  const f32 v = (q->x - p->x) * (t->z - r->z) - (q->z - p->z) * (t->x - r->x);
  return v > 0.0f ? 1 : v < 0.0f ? -1 : 0;
}

s32 CheckIntersect(const ZglVector *s, const ZglVector *e, const ZglVector *a, const ZglVector *b) {
  const f32 rx = e->x - s->x, rz = e->z - s->z, qx = b->x - a->x, qz = b->z - a->z;
  const f32 wx = a->x - s->x, wz = a->z - s->z;
  f32 d = qx * rz - rx * qz;
  if (d == 0.0f) return 0;
  // S + t (E - S) = A + u (B - A): t and u as fractions of d, compared
  // without dividing.
  f32 t = qx * wz - qz * wx, u = rx * wz - rz * wx;
  // Making d positive keeps the range tests below valid for either sign of the cross product.
  if (d < 0.0f) d = -d, t = -t, u = -u;
  return t >= 0.0f && t <= d && u >= 0.0f && u <= d;
}

s32 CheckBallBoxCollision(ZglVector *out, const BallBoxRecord *rec, s32 mode) {
  const ZglVector &c0 = *rec->corner[0], &c1 = *rec->corner[1], S = *rec->start, E = *rec->end;
  const f32 r = S.w;
  const f32 x0 = std::min(c0.x, c1.x) - r, x1 = std::max(c0.x, c1.x) + r;
  const f32 z0 = std::min(c0.z, c1.z) - r, z1 = std::max(c0.z, c1.z) + r;
  auto inside = [&](const ZglVector &p) { return x0 < p.x && p.x < x1 && z0 < p.z && p.z < z1; };
  if (inside(S)) {
    if (out) *out = S;
    return 1;
  }
  const ZglVector d0a = {x0, 0, z0, 1}, d0b = {x1, 0, z1, 1}, d1a = {x0, 0, z1, 1}, d1b = {x1, 0, z0, 1};
  // A straight path that enters a rectangle either ends inside it or crosses one of its diagonals,
  // so these three tests find a hit.
  if (!inside(E) && !CheckIntersect(&S, &E, &d0a, &d0b) && !CheckIntersect(&S, &E, &d1a, &d1b)) return 0;

  u32 region = (S.z <= z0 ? kBelowZ : S.z >= z1 ? kAboveZ : 0) | (S.x <= x0 ? kLeftX : S.x >= x1 ? kRightX : 0);
  if ((region & (kBelowZ | kAboveZ)) && (region & (kLeftX | kRightX))) {
    // A corner region: the movement passes the corner on one side or the other.
    const ZglVector corner = {region & kLeftX ? x0 : x1, 0, region & kBelowZ ? z0 : z1, 1};
    const bool main_diagonal = region == (kBelowZ | kLeftX) || region == (kAboveZ | kRightX);
    const bool z_side = (CheckSlope(&S, &E, &S, &corner) > 0) == main_diagonal;
    region &= z_side ? (kBelowZ | kAboveZ) : (kLeftX | kRightX);
  }
  const bool x_side = region & (kLeftX | kRightX);
  const f32 from = x_side ? S.x : S.z, to = x_side ? E.x : E.z;
  if (to == from) return 0;
  const f32 side = region == kLeftX ? x0 : region == kRightX ? x1 : region == kBelowZ ? z0 : z1;
  if (!out) return 1;
  // Backing off by 0.001 of the path leaves the ball just short of the side: from x -5 to 5 with
  // the side at -1, u is 0.4 - 0.001 = 0.399 and out->x is -1.01.
  const f32 u = (side - from) / (to - from) - 0.001f;
  out->x = S.x + (E.x - S.x) * u;
  out->y = S.y + (E.y - S.y) * u;
  out->z = S.z + (E.z - S.z) * u;
  if (mode == BALL_BOX_SLIDE) {
    if (x_side)
      out->z = E.z;
    else
      out->x = E.x;
  }
  return 1;
}

}  // extern "C"
