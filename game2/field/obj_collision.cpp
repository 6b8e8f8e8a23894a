/*
 * Tests bodies, points and lines against the objects in uwamonoRecords, slides a body along what
 * it ran into, and lets objects drop onto the ground or onto each other. Shape 1 is a turned box
 * with half extents in collisionSize x and z, shape 2 a circle of radius collisionSize.x. The body
 * functions expect a position that already includes the frame's move. HitCheckMapUnitWithNyuru
 * gathers the overlaps, slides with NyuruMatrix or NyuruCircle, and accepts the result only when
 * HitCheckMapUnit finds the new place free. Ground heights come from UnduCheck, where
 * UNDU_NO_GROUND means refusal.
 */
#include "game2/field/obj_collision.h"

#include <cmath>

#include "common/field/geometry.h"
#include "common/math/lines.h"
#include "game2/field/game_work.h"
#include "game2/motion/zorv_actor.h"

// Starting values for the sight probe; AimMapUnitLookCheck copies it and changes only the copy.
sUnduParam uwamonoProbeTemplate;

namespace {

bool dormant(const UwamonoRecord &r) { return (r.flags & UWAMONO_DORMANT) != 0; }
bool solid(const UwamonoRecord &r) { return (r.flags & UWAMONO_SOLID) != 0; }

f32 dist_xz(f32 ax, f32 az, f32 bx, f32 bz) { return std::sqrt((ax - bx) * (ax - bx) + (az - bz) * (az - bz)); }

// The vertical window of point probes.
bool probe_in_height(f32 y, const UwamonoRecord &r) {
  // The window runs from a fixed margin below the object's origin to its scaled height above it,
  // both ends included.
  return !(y > r.position.y + uwamonoAreaTopScale * r.collisionSize.y || y < r.position.y - uwamonoAreaBottomMargin);
}

// An axis (x and z of a matrix row) and the box's centre.
struct Axes {
  f32 xx, xz, zx, zz, cx, cz;
};
Axes axes_of(const ZglMatrix &m) { return {m.m[0][0], m.m[0][2], m.m[2][0], m.m[2][2], m.m[3][0], m.m[3][2]}; }
Axes source_axes(const UwamonoRecord &r) {
  // The directions come from the matrix, but the centre comes from the record's position, so a
  // translation in the matrix that has not been refreshed does no harm.
  Axes a = axes_of(r.matrixSource ? *r.matrixSource : r.matrix);
  a.cx = r.position.x;
  a.cz = r.position.z;
  return a;
}

// The four corners of a box of half extents (a, b) on its axes.
void corners(const Axes &k, f32 a, f32 b, f32 y, ZglVector out[4]) {
  // The corners go round the box, so i and (i + 1) & 3 are the ends of a side. In another order
  // the edge tests would run along diagonals.
  const f32 s[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int i = 0; i < 4; ++i)
    out[i] = {k.cx + k.xx * a * s[i][0] + k.zx * b * s[i][1], y, k.cz + k.xz * a * s[i][0] + k.zz * b * s[i][1], 1.0f};
}

// The ground query from the body's position along `move`: the body takes
// the height; false when the ground refused.
bool ground_along(UwamonoBody *body, const ZglVector &move) {
  // The callers count on the query advancing the position by `move` in x and z; NyuruMatrix takes
  // that move off again after a refusal. The height is written only on success.
  body->ground.flags |= UNDU_FLAG_SLIDING;
  const f32 h = UnduCheck(&body->position, &move, &body->ground);
  if (h == UNDU_NO_GROUND) return false;
  body->position.y = h;
  return true;
}

// Back to where the frame began, with no x-z move.
void back_to_start(UwamonoBody *body, const ZglVector &position, const ZglVector &move) {
  body->position.y = position.y;
  body->position.w = position.w;
  body->move.y = move.y;
  body->move.w = move.w;
  // `position` and `move` are the copies saved on entry, when the move was already added: x 10
  // after a move of 2 goes back to 8. Zeroing the move keeps it in step with the position.
  body->position.x = position.x - move.x;
  body->position.z = position.z - move.z;
  body->move.x = body->move.z = 0.0f;
}

bool segment_cross(const ZglVector &a, const ZglVector &b, const ZglVector &c, const ZglVector &d) {
  return CheckCrossLine(&a, &b, &c, &d) != 0;
}

// Where segments a-b and c-d meet, when they cross.
bool cross_point(const ZglVector &a, const ZglVector &b, const ZglVector &c, const ZglVector &d, ZglVector *out) {
  // `out` is written only when the segments cross.
  if (!segment_cross(a, b, c, d)) return false;
  CalcCrossPoint(&c, &d, &a, &b, out);
  return true;
}

// `p` kept in `best` when it is the nearer to `from` (or the first).
void keep_nearer(const ZglVector &from, const ZglVector &p, ZglVector *best, bool *have) {
  if (!*have) {
    *best = p;
    *have = true;
    return;
  }
  CheckNearPoint(&from, &p, best, best);
}

// A step appended while fewer than 32 are stored: 1, else 0.
s32 add_step(f32 *frames, f32 *values, s16 *count, f32 f, f32 v) {
  // The count is the write index, so a negative one is refused as well as a full table.
  if (*count < 0 || *count >= UWAMONO_STEPS) return 0;
  frames[*count] = f;
  values[(*count)++] = v;
  return 1;
}

}  // namespace

extern "C" {

s32 HitCheckMapUnitAt(const UwamonoBody *body, const UwamonoRecord *r) {
  // No overlap when the body's origin is above the object's scaled top, or the object's origin is
  // above the body's head.
  if (body->position.y > r->position.y + UWAMONO_BODY_TOP * r->collisionSize.y ||
      r->position.y > body->position.y + body->height)
    return 0;
  const f32 rad = body->radius;
  if (r->collisionShape == 2)
    return dist_xz(body->position.x, body->position.z, r->position.x, r->position.z) < rad + r->collisionSize.x;
  if (r->collisionShape != 1) return 0;
  // The box is tested by its worldMatrix, both axes and centre, and not by the record's position
  // as in the point tests.
  const f32 a = r->collisionSize.x, o = r->collisionSize.z;
  const f32 dx = body->position.x - r->worldMatrix.m[3][0], dz = body->position.z - r->worldMatrix.m[3][2];
  const Axes k = axes_of(r->worldMatrix);
  // With a unit axis, farther than any overlap can reach: passed over.
  const f32 unit = k.xx * k.xx + k.xz * k.xz;
  // An overlap needs at most rad + a along the axis and less than rad + o across it, so the
  // squared distance stays below the sum of both squares. That holds only for an axis of length 1;
  // a scaled matrix skips this shortcut.
  if (std::fabs(unit - 1.0f) < 0.001f && dx * dx + dz * dz >= (rad + a) * (rad + a) + (rad + o) * (rad + o)) return 0;
  // The offset is split into its length along the box's x axis and the remainder across it. With
  // radius 10, half extents 50 and 20 and an offset of (55, 25) on unscaled, unturned axes, 55 is
  // within 60 and 25 below 30: an overlap. The grown box keeps square corners.
  const f32 m = k.xx * dx + k.xz * dz;
  if (std::fabs(m) > rad + a) return 0;
  const f32 ex = dx - k.xx * m, ez = dz - k.xz * m;
  if (!((rad + o) * (rad + o) > ex * ex + ez * ez)) return 0;
  const f32 vx = body->move.x, vz = body->move.z;
  const f32 u = std::sqrt(dx * dx + dz * dz) * std::sqrt(vx * vx + vz * vz);
  // Cosine between the move and the direction from the object to the body: near 1 when the body is
  // heading straight away. A body at rest has no direction and gets about 0.
  const f32 cos = u > 0.00001f ? (vx * dx + vz * dz) / u : u;
  const f32 lo = a < o ? a : o, hi = a < o ? o : a;
  // An overlap is let go when the body is already leaving, so it can walk out of a box it stands
  // in. The permitted cone narrows for long boxes: 10 by 40 gives lo / hi = 0.25, a square gives
  // 1. The test on hi avoids dividing by zero.
  return !(hi > 0.0f && cos > 1.0f - UWAMONO_APPROACH * lo / hi);
}

s32 HitCheckMapUnit(const UwamonoBody *body) {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    // Gives the lowest index that overlaps, not the nearest object, and -1 when the place is free.
    if (r.state == UWAMONO_MAP_OBJECT && solid(r) && r.collisionShape && HitCheckMapUnitAt(body, &r)) return i;
  }
  return -1;
}

s32 uwamonoPointInBox(const ZglVector *point, const ZglVector *centre, const ZglVector *size, f32 margin, f32 heading) {
  // The point is brought into the box's own frame and compared with half extents grown by the
  // margin, edges included. With a heading of 90 degrees, half extents 50 and 10 and a point 40
  // away along z, x becomes -40 and z 0: inside, though an unturned box would miss it.
  const f32 dx = point->x - centre->x, dz = point->z - centre->z;
  const f32 c = std::cos(-heading), s = std::sin(-heading);
  // Turned about y by -heading.
  const f32 x = c * dx + s * dz, z = -s * dx + c * dz;
  return std::fabs(x) <= size->x + margin && std::fabs(z) <= size->z + margin;
}

s32 HitCheckMapUnitPosAt(const ZglVector *probe, f32 radius, const UwamonoRecord *r) {
  if (!probe_in_height(probe->y, *r)) return 0;
  if (r->collisionShape == 1) return uwamonoPointInBox(probe, &r->position, &r->collisionSize, radius, r->rotation.y);
  if (r->collisionShape == 2)
    return dist_xz(probe->x, probe->z, r->position.x, r->position.z) < radius + r->collisionSize.x;
  return 0;
}

s32 HitCheckMapUnitPosSize(const ZglVector *point, f32 radius) {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    // Wider than the body search: other states above 1 take part too, except locators, and an
    // object need only not be dormant.
    if (r.state > 1 && r.state != UWAMONO_LOCATOR && !dormant(r) && r.collisionShape &&
        HitCheckMapUnitPosAt(point, radius, &r))
      return i;
  }
  return -1;
}

s32 HitCheckMapUnitPos(const ZglVector *point) { return HitCheckMapUnitPosSize(point, 0.0f); }

// Pushes the body out to the circle's rim. The direction is taken from the position with the move
// added, then the move is rewritten to lead from the frame's start to the rim. With a combined
// radius of 30 and the body at (15, 20) from the centre, the target is (18, 24) plus the
// clearance.
s32 NyuruCircle(UwamonoBody *body, const UwamonoRecord *r) {
  const f32 R = body->radius + r->collisionSize.x;
  const f32 dx = body->position.x - r->position.x, dz = body->position.z - r->position.z;
  if (std::sqrt(dx * dx + dz * dz) >= R) return 1;
  body->position.x -= body->move.x;
  body->position.z -= body->move.z;
  // Angle from the z axis, so sine goes with x and cosine with z below. A body exactly on the
  // centre gets angle 0 and is pushed toward +z.
  const f32 angle = std::atan2(dx, dz);
  const f32 tx = r->position.x + std::sin(angle) * (R + UWAMONO_PUSH_CLEAR);
  const f32 tz = r->position.z + std::cos(angle) * (R + UWAMONO_PUSH_CLEAR);
  body->move.x = tx - body->position.x;
  body->move.z = tz - body->position.z;
  return ground_along(body, {body->move.x, 0.0f, body->move.z, 0.0f});
}

// Replaces the move by its part along one side of the box, so the body slides instead of stopping.
// Returns 1 when the ground accepts the slide; otherwise 0, with the body's x and z back where the
// frame began.
s32 NyuruMatrix(UwamonoBody *body, const UwamonoRecord *r, s32 noNudge) {
  const f32 mx = body->move.x, mz = body->move.z;
  const f32 h = std::sqrt(mx * mx + mz * mz);
  const f32 a = r->collisionSize.x, b = r->collisionSize.z;
  const Axes k = source_axes(*r);
  // The side is chosen from where the body stood before the move; the moved position is already
  // inside the grown box.
  body->position.x -= mx;
  body->position.z -= mz;
  if (h == 0.0f) return 0;
  const f32 ex = body->position.x - k.cx, ez = body->position.z - k.cz;
  const f32 o = ex * k.xx + ez * k.xz;
  f32 nx, nz;
  // Within the box's span along its x axis, widened by the radius, the body faces a side that runs
  // along x, so only that part of the move is kept. On unturned axes with a = 50, radius 10, a
  // start at 20 and a move of (3, 4), the slide is (3, 0).
  if (std::fabs(o) < a + body->radius) {
    const f32 along = mx * k.xx + mz * k.xz;
    nx = k.xx * along;
    nz = k.xz * along;
    // A head-on move leaves nothing to slide. If the body's centre is already past the end of the
    // side, it is moved half the step's length outward to get round the corner: with a = 50, a
    // start at 55 and a move of (0, 4), it goes 2 along x. Between the ends it stays put.
    if (std::fabs(nx) < 0.001f && std::fabs(nz) < 0.001f && !noNudge) {
      if (o > a) nx = k.xx * h / 2, nz = k.xz * h / 2;
      else if (o < -a) nx = -k.xx * h / 2, nz = -k.xz * h / 2;
    }
  } else {
    // The same for the sides that run along the box's z axis.
    const f32 along = mx * k.zx + mz * k.zz;
    nx = k.zx * along;
    nz = k.zz * along;
    const f32 ez_ = ex * k.zx + ez * k.zz;
    if (std::fabs(nx) < 0.001f && std::fabs(nz) < 0.001f && !noNudge) {
      if (ez_ > b) nx = k.zx * h / 2, nz = k.zz * h / 2;
      else if (ez_ < -b) nx = -k.zx * h / 2, nz = -k.zz * h / 2;
    }
  }
  body->move.x = nx;
  body->move.z = nz;
  if (ground_along(body, {nx, 0.0f, nz, 0.0f})) return 1;
  // The ground refused, so the advance is taken back off the position.
  body->position.x -= nx;
  body->position.z -= nz;
  return 0;
}

// Slides along one object: 1 when the body may stay where it now is, 0 when it is blocked. A
// record that is neither box nor circle leaves the body as it was and gives 1.
s32 HitCheckNyuru(UwamonoBody *body, const UwamonoRecord *r) {
  const ZglVector position = body->position, move = body->move;
  s32 ok = 1;
  if (r->collisionShape == 1)
    ok = NyuruMatrix(body, r, 0);
  else if (r->collisionShape == 2)
    ok = NyuruCircle(body, r);
  else
    return 1;
  if (!ok) return 0;
  // The slide may end inside this or another solid object; then it is dropped and the body returns
  // to the frame's start.
  if (HitCheckMapUnit(body) == -1) return 1;
  back_to_start(body, position, move);
  return 0;
}

// Returns 1 only when a slide was accepted. 0 covers both no contact, with the body untouched, and
// a blocked body, so the caller cannot tell them apart by the result alone.
s32 HitCheckMapUnitWithNyuru(UwamonoBody *body) {
  s32 found[UWAMONO_RECORDS];
  s32 n = 0;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    if (r.state == UWAMONO_MAP_OBJECT && !dormant(r) && r.collisionShape && HitCheckMapUnitAt(body, &r)) found[n++] = i;
  }
  if (n == 0) return 0;
  if (n == 1) return HitCheckNyuru(body, &uwamonoRecords[found[0]]);
  const ZglVector position = body->position, move = body->move;
  for (s32 j = 0; j < n; ++j) {
    const UwamonoRecord &r = uwamonoRecords[found[j]];
    // With several contacts each object's slide is tried in turn, without the corner nudge, and
    // the first that ends free of all solid objects wins. Only shapes 1 and 2 can be in the list,
    // as HitCheckMapUnitAt refuses the others.
    const s32 ok = r.collisionShape == 1 ? NyuruMatrix(body, &r, 1) : NyuruCircle(body, &r);
    if (ok && HitCheckMapUnit(body) == -1) return 1;
    // Each try has to start from the same position and move, since a slide changes both.
    body->position = position;
    body->move = move;
  }
  back_to_start(body, position, move);
  return 0;
}

s32 CrossCheckMapUnitBox(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r) {
  ZglVector c[4];
  // The outline is grown by the margin and laid at the height of `from`. Only its four sides are
  // tested, so a line that lies wholly inside crosses none and gives 0.
  corners(source_axes(*r), r->collisionSize.x + crossCheckBoxMargin, r->collisionSize.z + crossCheckBoxMargin,
          from->y, c);
  for (int i = 0; i < 4; ++i)
    if (segment_cross(*from, *to, c[i], c[(i + 1) & 3])) return 1;
  return 0;
}

s32 CrossCheckMapUnitCircle(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r) {
  const f32 dx = to->x - from->x, dz = to->z - from->z;
  const f32 L = std::sqrt(dx * dx + dz * dz);
  // A line without length has no direction to divide by, so it is tested as a point.
  if (L == 0.0f) return dist_xz(from->x, from->z, r->position.x, r->position.z) < r->collisionSize.x;
  const f32 nx = dx / L, nz = dz / L;
  const f32 mx = from->x + dx / 2, mz = from->z + dz / 2;
  // Measured from the middle of the line: `l` is the centre's distance along it, `across` its
  // distance to the side. From (0, 0) to (100, 0) with a circle of radius 20 at (60, 15), l is 10,
  // within 70, and across is -15, within 20: a hit.
  const f32 l = (r->position.x - mx) * nx + (r->position.z - mz) * nz;
  if (std::fabs(l) > L / 2 + r->collisionSize.x) return 0;
  const f32 across = (r->position.x - mx) * nz - (r->position.z - mz) * nx;
  return std::fabs(across) < r->collisionSize.x;
}

s32 CrossCheckMapUnitAt(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r) {
  if (std::fabs(r->position.y - from->y) > UWAMONO_CROSS_Y) return 0;
  if (r->collisionShape == 1) return CrossCheckMapUnitBox(from, to, r);
  if (r->collisionShape == 2) return CrossCheckMapUnitCircle(from, to, r);
  return 0;
}

s32 CrossCheckMapUnitAim(const ZglVector *from, s32 target) {
  // The cast turns a negative index into a huge one, so one comparison refuses both ends.
  if ((u32)target >= (u32)UWAMONO_RECORDS) return -1;
  const ZglVector to = uwamonoRecords[target].position;
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &r = uwamonoRecords[i];
    // The target is left out because the line ends at its own position and would nearly always hit
    // it.
    if (i != target && r.state == UWAMONO_MAP_OBJECT && !dormant(r) && r.collisionShape &&
        CrossCheckMapUnitAt(from, &to, &r))
      return i;
  }
  return -1;
}

// Tells whether the current record's actor has a clear line to `record`. Other objects are tested
// first; then a probe of radius 0 is sent over the ground toward it, and the line is clear only if
// the probe arrives.
s32 AimMapUnitLookCheck(s32 record) {
  if ((u32)record >= (u32)UWAMONO_RECORDS || (u32)uwamonoCurrentIndex >= (u32)UWAMONO_RECORDS) return 0;
  const ZorvActor *a = uwamonoRecords[uwamonoCurrentIndex].actor;
  if (!a) return 0;
  const ZglVector eye = {a->position[0], a->position[1], a->position[2], 1.0f};
  if (CrossCheckMapUnitAim(&eye, record) != -1) return 0;
  const UwamonoRecord &r = uwamonoRecords[record];
  sUnduParam probe = uwamonoProbeTemplate;
  probe.flags = (u16)((probe.flags & ~UNDU_MODE_MASK) | UNDU_MODE_STOP | UNDU_FLAG_PROBE);
  probe.wallGroup = 0;
  probe.radius = 0.0f;
  ZglVector at = eye;
  // The first query has no move and must find ground at the actor. The move is then measured from
  // `at`, not from `eye`, in case the query has adjusted the position.
  if (UnduCheck(&at, nullptr, &probe) == UNDU_NO_GROUND) return 0;
  const ZglVector move = {r.position.x - at.x, 0.0f, r.position.z - at.z, 0.0f};
  if (UnduCheck(&at, &move, &probe) == UNDU_NO_GROUND) return 0;
  // A probe stopped on the way ends short of the object; 0.01 allows for rounding.
  return std::fabs(at.x - r.position.x) <= 0.01f && std::fabs(at.z - r.position.z) <= 0.01f;
}

s32 UwamonoAreaCheck(const ZglVector *point, const UwamonoRecord *r, f32 margin) {
  return HitCheckMapUnitPosAt(point, margin, r);
}

void CalcNearCrossPointBox(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r, ZglVector *out) {
  ZglVector c[4];
  // The true outline, without the margin that CrossCheckMapUnitBox adds. An `out` whose height is
  // still UNDU_NO_GROUND means no crossing, and CrossPointUwamono relies on that mark.
  corners(source_axes(*r), r->collisionSize.x, r->collisionSize.z, from->y, c);
  bool have = false;
  *out = {0.0f, UNDU_NO_GROUND, 0.0f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    ZglVector p;
    if (cross_point(*from, *to, c[i], c[(i + 1) & 3], &p)) {
      p.y = from->y;
      keep_nearer(*from, p, out, &have);
    }
  }
}

void CalcNearCrossPointCircle(const ZglVector *from, const ZglVector *to, const UwamonoRecord *r, ZglVector *out) {
  *out = {0.0f, UNDU_NO_GROUND, 0.0f, 1.0f};
  if (!CrossCheckMapUnitCircle(from, to, r)) return;
  const f32 dx = r->position.x - from->x, dz = r->position.z - from->z;
  const f32 d = std::sqrt(dx * dx + dz * dz);
  // The result lies on the line from `from` to the circle's centre, where it meets the rim, and
  // not on the tested line itself. With the centre at (60, 80) from the start and radius 20, w is
  // 80 and the point is (48, 64). A start inside the circle gives the start back.
  const f32 w = d - r->collisionSize.x;
  if (w <= 0.0f || d == 0.0f) {
    *out = *from;
    return;
  }
  *out = {from->x + dx / d * w, from->y, from->z + dz / d * w, 1.0f};
}

// Finds how far a disc of `radius` can go from `from` toward `to`. Its two outer edges are tested
// as lines against each solid object, and the crossing nearest to the start limits the way.
// Returns 1 with the stopping point, or 0 with `out` equal to `to`, also when both points coincide
// in x and z.
s32 CrossPointUwamono(const ZglVector *from, const ZglVector *to, f32 radius, ZglVector *out) {
  const f32 dx = from->x - to->x, dz = from->z - to->z;
  const f32 len = std::sqrt(dx * dx + dz * dz);
  bool have = false;
  ZglVector best = {0.0f, UNDU_NO_GROUND, 0.0f, 1.0f};
  if (len > 0.0f) {
    const f32 nx = dx / len, nz = dz / len;  // from `to` back to `from`
    const f32 ox = radius * nz, oz = -radius * nx;
    const ZglVector a0 = {from->x + ox, from->y, from->z + oz, 1}, a1 = {to->x + ox, from->y, to->z + oz, 1};
    const ZglVector b0 = {from->x - ox, from->y, from->z - oz, 1}, b1 = {to->x - ox, from->y, to->z - oz, 1};
    for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
      const UwamonoRecord &r = uwamonoRecords[i];
      // A cheap first pass: objects at another height or beyond the reach of the whole sweep are
      // dropped before the exact line tests.
      if (r.state != UWAMONO_MAP_OBJECT || !solid(r) || !r.collisionShape ||
          std::fabs(r.position.y - from->y) > UWAMONO_SWEEP_Y || !UwamonoAreaCheck(from, &r, len + radius))
        continue;
      auto near_of = [&](const ZglVector &p, const ZglVector &q) {
        ZglVector c;
        if (r.collisionShape == 1)
          CalcNearCrossPointBox(&p, &q, &r, &c);
        else
          CalcNearCrossPointCircle(&p, &q, &r, &c);
        if (c.y != UNDU_NO_GROUND) keep_nearer(*from, c, &best, &have);
      };
      near_of(a0, a1);
      near_of(b0, b1);
      const ZglVector centre = {r.position.x, from->y, r.position.z, 1.0f};
      const bool ahead = (centre.x - from->x) * -nx + (centre.z - from->z) * -nz > 0.0f;
      // A narrow object can stand between the two edge lines without touching either. When its
      // centre is ahead and on different sides of them, a line straight to the centre finds it.
      if (ahead && CheckPointLine(&a0, &a1, &centre) != CheckPointLine(&b0, &b1, &centre)) near_of(*from, centre);
    }
    if (have) {
      // How far toward `to` the crossing lies, less the radius.
      const f32 w = (from->x - best.x) * nx + (from->z - best.z) * nz - radius;
      if (w < 0.0f)
        *out = *from;
      else
        *out = {from->x - nx * w, from->y, from->z - nz * w, 1.0f};
      return 1;
    }
  }
  *out = *to;
  return 0;
}

// Finds the object whose volume holds r's origin; r's own size does not count. Records with the
// same source are skipped, so they never carry each other.
s32 HitCheckUwamono(const UwamonoRecord *r) {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    const UwamonoRecord &o = uwamonoRecords[i];
    if (&o == r || o.state != UWAMONO_MAP_OBJECT || o.source == r->source || !solid(o) || !o.collisionShape) continue;
    if (r->position.y < o.position.y || r->position.y > o.position.y + o.collisionSize.y) continue;
    if (o.collisionShape == 1 ? uwamonoPointInBox(&r->position, &o.position, &o.collisionSize, hitCheckBoxPointRadius,
                                                  o.rotation.y)
                              : dist_xz(r->position.x, r->position.z, o.position.x, o.position.z) <
                                    o.collisionSize.x + hitCheckCircleMargin)
      return i;
  }
  return -1;
}

// Lets an object fall by one step, or, with UWAMONO_SETTLES, by up to UWAMONO_FALL_STEPS steps in
// one call so that it comes to rest at once. Without ground below it, the object stays where it
// is.
void CheckUwamonoHeight(UwamonoRecord *r) {
  sUnduParam q;
  UnduParamInit(&q);
  q.flags = 0;
  q.mesh = nullptr;
  // A copy, so the query cannot move the object. The ground height is taken once and holds for all
  // steps, as only the height changes.
  ZglVector at = r->position;
  const f32 g = UnduCheck(&at, nullptr, &q);
  if (g == UNDU_NO_GROUND) return;
  const bool settles = (r->flags & UWAMONO_SETTLES) != 0;
  const bool stops_dead = settles || (r->flags & UWAMONO_NO_BOUNCE);
  const f32 gravity = gameWork.gravity.current, limit = gameWork.fallLimit.current;
  // A reference: each change below goes straight into the record and carries over to the next
  // call.
  f32 &v = r->velocity.y;
  auto land = [&] {
    r->status |= UWAMONO_LANDED;
    v = 0.0f;
  };
  for (s32 step = 0; step < UWAMONO_FALL_STEPS; ++step) {
    // Downward speed is negative. Gravity is added only while the object falls slower than the
    // limit, so the last addition may go slightly beyond it.
    if (v > UWAMONO_FALL_SPEED) v -= gravity;
    r->position.y += v;
    if (r->position.y < g) {
      r->position.y = g + UWAMONO_REST_CLEAR;
      if (stops_dead) return land();
      // fallLimit is the divisor of the rebound: -8 with a limit of 4 comes back as 2. A limit of
      // 0 would divide by zero and means no rebound instead. A rebound below the threshold counts
      // as landed, which ends ever smaller hops.
      v = limit != 0.0f ? -v / limit : 0.0f;
      if (v < UWAMONO_BOUNCE_GROUND) return land();
    } else {
      const s32 o = HitCheckUwamono(r);
      if (o < 0) {
        // Nothing underneath: an ordinary object waits for the next call, while a settling one
        // goes on as long as it has speed.
        if (!(settles && v != 0.0f)) return;
      } else {
        const UwamonoRecord &u = uwamonoRecords[o];
        // Rests on top of the other object. UWAMONO_LANDED is set only by the ground, not here.
        r->position.y = u.position.y + u.collisionSize.y + UWAMONO_REST_CLEAR;
        if (stops_dead) {
          v = 0.0f;
          return;
        }
        v = limit != 0.0f ? -v / limit : 0.0f;
        if (v < UWAMONO_BOUNCE_OBJECT) {
          v = 0.0f;
          return;
        }
      }
    }
    if (!settles) return;
  }
}

void uwamonoUpdateTransform(UwamonoRecord *r) {
  if (!(r->flags & UWAMONO_SOLID) || (gameWork.flags & GAME_FLAG_PAUSE)) return;
  // The height comes first so that the matrix below receives this frame's value. An object with a
  // parent does not fall by itself.
  if ((r->flags & UWAMONO_FALLS) && r->parent == -1) CheckUwamonoHeight(r);
  if (r->matrixSource) {
    // Only the translation is written; the rotation in the matrix stays as it is.
    r->matrixSource->m[3][0] = r->position.x;
    r->matrixSource->m[3][1] = r->position.y;
    r->matrixSource->m[3][2] = r->position.z;
  }
}

// Returns 1 when the step was stored, 0 for a bad index or a full table.
s32 uwamonoAddMoveStep(s32 index, f32 frames, f32 value) {
  if ((u32)index >= (u32)UWAMONO_RECORDS) return 0;
  UwamonoRecord &r = uwamonoRecords[index];
  return add_step(r.moveStepFrames, r.moveStepValues, &r.moveStepCount, frames, value);
}

s32 uwamonoAddRotateStep(s32 index, f32 frames, f32 value) {
  if ((u32)index >= (u32)UWAMONO_RECORDS) return 0;
  UwamonoRecord &r = uwamonoRecords[index];
  return add_step(r.rotateStepFrames, r.rotateStepValues, &r.rotateStepCount, frames, value);
}

void uwamonoClearMoveResetWord(s32 index) {
  // Only the count is cleared; the old steps stay in the arrays until new ones overwrite them from
  // slot 0.
  if ((u32)index < (u32)UWAMONO_RECORDS) uwamonoRecords[index].moveStepCount = 0;
}
void uwamonoClearRotateResetWord(s32 index) {
  if ((u32)index < (u32)UWAMONO_RECORDS) uwamonoRecords[index].rotateStepCount = 0;
}

}  // extern "C"
