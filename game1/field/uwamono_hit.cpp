// Touch, slide and line tests of characters, points and segments against
// the map objects, all in the ground plane after a coarse height test.
#include <cmath>

#include "common/field/geometry.h"
#include "game1/engine/font.h"
#include "game1/engine/lines.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/field/uwamono.h"

namespace {

constexpr f32 nyuruMatrixStillThreshold = 0.001f;
constexpr f32 nyuruCircleRadiusMargin = 0.01f;
constexpr f32 nyuruCornerRadius = 0.01f;
constexpr f32 crossCheckMapUnitPadding = 0.1f;
constexpr f32 kNoPoint = UNDU_NO_GROUND;
constexpr s16 kAimCursorId = 0x7000;

struct Axes {
  f32 xx, xz, zx, zz;  // local X and Z in the ground plane
};

// A unit with its own collision matrix is tested with that one, otherwise with its world matrix.
// Dot products with these rows are used as distances, so they must have unit length and lie flat
// in the ground plane.
Axes axes_of(const sMapUnit &u) {
  const ZglMatrix &m = u.collision ? *u.collision : u.world;
  return {m.m[0][0], m.m[0][2], m.m[2][0], m.m[2][2]};
}

f32 len_xz(f32 x, f32 z) { return sqrtf(x * x + z * z); }

// The limits are uneven around the unit's position, and both count as within: with position.y 0
// and half_size.y 1, heights from -1.8 to 0.9 pass.
bool height_apart(f32 y, const sMapUnit &o) {
  return y > o.position.y + 0.9f * o.half_size.y || y < o.position.y - 1.8f;
}

// The live map objects with a shape; the point tests do not look at hiding.
bool point_candidate(const sMapUnit &u) {
  return u.id != -1 && (u.uwa.shape == UWA_SHAPE_CIRCLE || u.uwa.shape == UWA_SHAPE_BOX) &&
         (u.flags & UNIT_F_OBJECT);
}

// The touch rule with `reach` in place of 1.5 r on a box (r + half width on
// a circle).
bool touches(const ZglVector &p, f32 r, f32 reach, const sMapUnit &o) {
  if (height_apart(p.y, o)) return false;
  const f32 dx = p.x - o.position.x, dz = p.z - o.position.z;
  if (o.uwa.shape == UWA_SHAPE_CIRCLE) return r + o.half_size.x > len_xz(dx, dz);
  if (o.uwa.shape != UWA_SHAPE_BOX) return false;
  // Farther than the box's corners reach: no need for its axes.
  const f32 bound = reach + o.half_size.x + o.half_size.z;
  if (dx * dx + dz * dz > bound * bound) return false;
  const Axes a = axes_of(o);
  // l is the offset along local X; taking that part away leaves the offset along local Z, compared
  // squared so that it needs neither root nor sign. With half sizes 1 and 0.5 and reach 0.6 the
  // limits are 1.6 and 1.1.
  const f32 l = dx * a.xx + dz * a.xz;
  if (fabsf(l) > reach + o.half_size.x) return false;
  const f32 ex = dx - l * a.xx, ez = dz - l * a.xz;
  const f32 d = reach + o.half_size.z;
  return d * d > ex * ex + ez * ez;
}

// The four corners: +X+Z, -X+Z, -X-Z, +X-Z.
void corners(const sMapUnit &o, f32 hw, f32 hd, ZglVector out[4]) {
  const Axes a = axes_of(o);
  const ZglVector &c = o.position;
  const f32 sx[4] = {1, -1, -1, 1}, sz[4] = {1, 1, -1, -1};
  for (int i = 0; i < 4; i++)
    out[i] = {c.x + sx[i] * hw * a.xx + sz[i] * hd * a.zx, c.y, c.z + sx[i] * hw * a.xz + sz[i] * hd * a.zz, 1};
}

bool near_corner(const ZglVector &p, f32 m, const sMapUnit &o) {
  ZglVector c[4];
  corners(o, o.half_size.x, o.half_size.z, c);
  for (const ZglVector &k : c)
    if (len_xz(p.x - k.x, p.z - k.z) < m) return true;
  return false;
}

// The ground under the new move from the stepped-back place: the character
// stands there, or goes back to where it stepped back to.
s32 ground_the_move(sActor *chr, f32 mx, f32 mz) {
  // Expects a character already stepped back, since the new move is added to the position as it
  // stands. The scan flag is set for this one UnduCheck, then the old flags return. Without ground
  // the result is 0, but frame_move keeps the new x and z.
  const ZglVector from = chr->position;
  chr->frame_move.x = mx;
  chr->frame_move.z = mz;
  const ZglVector move = {mx, 0, mz, 0};
  ZglVector at = from;
  const u16 kept = chr->ground.flags;
  chr->ground.flags = (u16)(kept | UNDU_SCAN_ALWAYS);
  const f32 h = UnduCheck(&at, &move, &chr->ground);
  chr->ground.flags = kept;
  if (h == UNDU_NO_GROUND) {
    chr->position = from;
    return 0;
  }
  chr->position.x = from.x + mx;
  chr->position.z = from.z + mz;
  chr->position.y = h;
  return 1;
}

// Undoes the ground-plane part of a move that position already contains; y stays. Doing it twice
// for one move would carry the character too far back.
void step_back(sActor *chr) {
  chr->position.x -= chr->frame_move.x;
  chr->position.z -= chr->frame_move.z;
}

// One slide along a side: the move projected on it, eased round the end
// when it comes out still (nudge), then grounded.
s32 slide_box(sActor *chr, const sMapUnit *o, bool nudge) {
  const f32 dx = chr->frame_move.x, dz = chr->frame_move.z;
  step_back(chr);
  const f32 L = len_xz(dx, dz);
  if (L == 0.0f) return 0;
  const Axes a = axes_of(*o);
  const f32 ox = chr->position.x - o->position.x, oz = chr->position.z - o->position.z;
  const f32 t = ox * a.xx + oz * a.xz;
  const f32 hw = o->half_size.x, hd = o->half_size.z;
  f32 ux, uz, half;
  f32 side;  // where the character stands along the chosen axis
  // Within the half width plus 1.5 radii the character faces a side that runs along X, otherwise
  // one that runs along Z. With half width 1 and radius 0.4, t = 0.5 slides along X and t = 2
  // along Z.
  if (fabsf(t) < 1.5f * chr->radius + hw) {
    ux = a.xx, uz = a.xz, half = hw, side = t;
  } else {
    ux = a.zx, uz = a.zz, half = hd, side = ox * a.zx + oz * a.zz;
  }
  const f32 along = dx * ux + dz * uz;
  f32 mx = ux * along, mz = uz * along;
  // A head-on move projects to almost nothing and would leave the character stuck at the end of a
  // side. Past that end it gets half the move's length outward: a move of 0.2 with half 1 and side
  // 1.2 becomes 0.1 along the axis.
  if (nudge && fabsf(mx) < nyuruMatrixStillThreshold && fabsf(mz) < nyuruMatrixStillThreshold) {
    if (side > half) mx = ux * L * 0.5f, mz = uz * L * 0.5f;
    if (side < -half) mx = -ux * L * 0.5f, mz = -uz * L * 0.5f;
  }
  return ground_the_move(chr, mx, mz);
}

s32 slide(sActor *chr, const sMapUnit &o, s32 flag) {
  return o.uwa.shape == UWA_SHAPE_CIRCLE ? NyuruCircle(chr, &o) : NyuruMatrix(chr, &o, flag);
}

bool touches_any(const sActor *chr, u64 units) { return hit_check_map_unit(chr, units) != -1; }

s32 nyuru(sActor *chr, const sMapUnit *unit, u64 units) {
  if (unit->uwa.shape != UWA_SHAPE_CIRCLE && unit->uwa.shape != UWA_SHAPE_BOX) return 1;
  // Saved first because the slide overwrites both. If the slid character still touches one of the
  // units, it returns to the start of its move with no ground motion left: a move from x 1 to 1.2
  // ends at 1.
  const ZglVector pos = chr->position, move = chr->frame_move;
  if (!slide(chr, *unit, 0)) return 0;
  if (!touches_any(chr, units)) return 1;
  chr->position = {pos.x - move.x, pos.y, pos.z - move.z, pos.w};
  chr->frame_move = {0.0f, move.y, 0.0f, move.w};
  return 0;
}

// Where the line c-d meets a-b, at a's height.
ZglVector cross_point(const ZglVector &a, const ZglVector &b, const ZglVector &c, const ZglVector &d) {
  const ZglVector a0 = {a.x, 0, a.z, 1}, b0 = {b.x, 0, b.z, 1}, c0 = {c.x, 0, c.z, 1}, d0 = {d.x, 0, d.z, 1};
  ZglVector out;
  CalcCrossPoint(&c0, &d0, &a0, &b0, &out);
  out.y = a.y;
  out.w = 1;
  return out;
}

}  // namespace

extern "C" {

s32 HitCheckMapUnitAt(const sActor *chr, const sMapUnit *unit) {
  // A box gets half a radius more room than a circle: at radius 0.4 and half size 1, a circle
  // touches below 1.4 from its centre, a box up to 1.6 along local X. Flags are not looked at
  // here; the callers below filter with uwa_collidable.
  return touches(chr->position, chr->radius, 1.5f * chr->radius, *unit) ? 1 : 0;
}

s32 HitCheckMapUnit(const sActor *chr) { return hit_check_map_unit(chr, SLOTS_ALL); }

s32 HitCheckMapUnitReverse(const sActor *chr) {
  for (int i = MAP_UNIT_COUNT - 1; i >= 0; i--)
    if (uwa_collidable(MapUnit[i]) && HitCheckMapUnitAt(chr, &MapUnit[i])) return i;
  return -1;
}

s32 HitCheckMapUnitPosAt(const ZglVector *point, f32 radius, const sMapUnit *unit) {
  const sMapUnit &o = *unit;
  // A box is worked out here because its corners are rounded. With half sizes 1 and radius 0.4, m
  // is 0.6: a point at local 1.5, 1.5 is inside both limits of 1.6 but about 0.71 from the corner,
  // so it does not touch.
  if (o.uwa.shape != UWA_SHAPE_BOX) return touches(*point, radius, 1.5f * radius, o) ? 1 : 0;
  if (height_apart(point->y, o)) return 0;
  const f32 m = 1.5f * radius, hw = o.half_size.x, hd = o.half_size.z;
  const Axes a = axes_of(o);
  const f32 dx = point->x - o.position.x, dz = point->z - o.position.z;
  const f32 l = dx * a.xx + dz * a.xz;
  if (fabsf(l) > hw + m) return 0;
  const f32 ex = dx - l * a.xx, ez = dz - l * a.xz, e = ex * ex + ez * ez;
  if ((m + hd) * (m + hd) <= e) return 0;
  // Beyond both extents the box's corners are rounded.
  if (e > hd * hd && fabsf(l) > hw) return near_corner(*point, m, o) ? 1 : 0;
  return 1;
}

s32 HitCheckMapUnitPosSize(const ZglVector *point, f32 radius) {
  if (!point) return -1;
  for (int i = 0; i < MAP_UNIT_COUNT; i++)
    if (point_candidate(MapUnit[i]) && HitCheckMapUnitPosAt(point, radius, &MapUnit[i])) return i;
  return -1;
}

s32 HitCheckMapUnitPos(const ZglVector *point) { return HitCheckMapUnitPosSize(point, 0.0f); }

s32 HitCheckMapUnitPosReverse(const ZglVector *point) {
  if (!point) return -1;
  for (int i = MAP_UNIT_COUNT - 1; i >= 0; i--)
    if (point_candidate(MapUnit[i]) && touches(*point, 0.0f, 0.0f, MapUnit[i])) return i;
  return -1;
}

s32 HitCheckMapUnitWithNyuru(sActor *chr) { return hit_check_map_unit_with_nyuru(chr, SLOTS_ALL); }

s32 HitCheckNyuru(sActor *chr, const sMapUnit *unit) { return nyuru(chr, unit, SLOTS_ALL); }

s32 NyuruMatrix(sActor *chr, const sMapUnit *unit, s32 no_nudge) { return slide_box(chr, unit, no_nudge == 0); }

s32 NyuruBox(sActor *chr, const sMapUnit *unit, s32 no_corner) {
  if (!no_corner && near_corner(chr->position, 1.5f * chr->radius, *unit)) {
    NyuruCorner(chr, unit);
    return 1;
  }
  return slide_box(chr, unit, false);
}

s32 NyuruCorner(sActor *chr, const sMapUnit *unit) {
  const sMapUnit &o = *unit;
  const Axes a = axes_of(o);
  const f32 hw = o.half_size.x, hd = o.half_size.z;
  const ZglVector &c = o.position;
  // The second and fourth entries use the other axis's components, which gives the box's corners
  // only for a plain turn about Y, where zz equals xx and zx equals -xz.
  const ZglVector cand[4] = {
      {c.x + hw * a.xx + hd * a.zx, c.y, c.z + hw * a.xz + hd * a.zz, 1},
      {c.x - hd * a.xz - hw * a.zz, c.y, c.z + hd * a.xx + hw * a.zx, 1},
      {c.x - hw * a.xx - hd * a.zx, c.y, c.z - hw * a.xz - hd * a.zz, 1},
      {c.x + hd * a.xz + hw * a.zz, c.y, c.z - hd * a.xx - hw * a.zx, 1},
  };
  int best = 0;
  f32 near = len_xz(chr->position.x - cand[0].x, chr->position.z - cand[0].z);
  for (int i = 1; i < 4; i++) {
    const f32 d = len_xz(chr->position.x - cand[i].x, chr->position.z - cand[i].z);
    if (d < near) near = d, best = i;
  }
  // A copy of the unit plays the nearest corner as a small circle, so the map's own object stays
  // unchanged. The character's radius is shrunk for the call and must be restored after it. At
  // radius 0.4 the copy's size is 0.6 and the slide aims 0.62 from the corner.
  sMapUnit corner = o;
  corner.position = cand[best];
  corner.half_size.x = corner.half_size.z = 1.5f * chr->radius;
  const f32 r = chr->radius;
  chr->radius = nyuruCornerRadius;
  const s32 result = NyuruCircle(chr, &corner);
  chr->radius = r;
  return result;
}

s32 NyuruCircle(sActor *chr, const sMapUnit *unit) {
  const f32 hw = unit->half_size.x;
  const ZglVector &c = unit->position;
  // g belongs to the moved position, so it must be taken before the step back; h belongs to the
  // start of the move. Comparing them tells which way round the circle the character was going.
  const f32 g = Get_Angle(&chr->position, &c);
  const f32 dx = chr->frame_move.x, dz = chr->frame_move.z;
  step_back(chr);
  // A circle without a size gives nothing to slide round.
  if (hw <= 0.0f) return 0;
  const f32 h = Get_Angle(&chr->position, &c);
  const f32 R = chr->radius + hw;
  const f32 fx = chr->position.x - (c.x - zglSin(g) * R), fz = chr->position.z - (c.z - zglCos(g) * R);
  // What is left of the move after reaching the rim becomes an angle, applied to g in the
  // direction from h to g. With half size 1, a move of 0.3 and 0.1 to the rim point, off is 0.2 *
  // 0.25 / 2 = 0.025.
  const f32 off = (len_xz(dx, dz) - len_xz(fx, fz)) * 0.25f / (2.0f * hw);
  const f32 ang = h - g > 0.0f ? g - off : g + off;
  // The margin puts the character just outside touch distance: with sizes 1 and 0.4 it stands at
  // 1.41, while a touch needs less than 1.4. Without it the check after the slide could find the
  // same circle again.
  const f32 radius = hw + chr->radius + nyuruCircleRadiusMargin;
  const f32 tx = c.x - zglSin(ang) * radius, tz = c.z - zglCos(ang) * radius;
  return ground_the_move(chr, tx - chr->position.x, tz - chr->position.z);
}

f32 CheckCornerDist(const ZglVector *point, const sMapUnit *unit) {
  const sMapUnit &o = *unit;
  const f32 dx = point->x - o.position.x, dz = point->z - o.position.z, d = len_xz(dx, dz);
  if (o.uwa.shape == UWA_SHAPE_CIRCLE) return d - o.half_size.x;
  if (o.uwa.shape != UWA_SHAPE_BOX) return d;
  // The box's sides are taken along the world axes, and the sign is dropped because only the
  // length counts. With half sizes 1 and an offset of 3, 4 the result is 5 - 1.41 = 3.59; a point
  // inside gives 0.
  const f32 ex = fabsf(dx) < o.half_size.x ? dx : o.half_size.x;
  const f32 ez = fabsf(dz) < o.half_size.z ? dz : o.half_size.z;
  return d - len_xz(ex, ez);
}

s32 CrossCheckMapUnitCircle(const ZglVector *from, const ZglVector *to, const sMapUnit *unit) {
  const f32 hw = unit->half_size.x;
  if (len_xz(to->x - from->x, to->z - from->z) == 0.0f) {
    const f32 d = len_xz(unit->position.x - from->x, unit->position.z - from->z);
    return hw * hw > d * d ? 1 : 0;
  }
  return CheckCrossCircle(from, to, &unit->position, hw);
}

s32 CrossCheckMapUnitBox(const ZglVector *from, const ZglVector *to, const sMapUnit *unit) {
  ZglVector c[4];
  corners(*unit, unit->half_size.x + crossCheckMapUnitPadding, unit->half_size.z + crossCheckMapUnitPadding, c);
  for (int i = 0; i < 4; i++)
    if (CheckCrossLine(from, to, &c[i], &c[(i + 1) & 3])) return 1;
  return 0;
}

s32 CrossCheckMapUnitAt(const ZglVector *from, const ZglVector *to, const sMapUnit *unit) {
  if (fabsf(from->y - unit->position.y) > 0.6f) return 0;
  if (unit->uwa.shape == UWA_SHAPE_CIRCLE) return CrossCheckMapUnitCircle(from, to, unit);
  if (unit->uwa.shape == UWA_SHAPE_BOX) return CrossCheckMapUnitBox(from, to, unit);
  return 0;
}

s32 CrossCheckMapUnit(const ZglVector *from, const ZglVector *to) {
  if (!from || !to) return -1;
  for (int i = 0; i < MAP_UNIT_COUNT; i++)
    if (uwa_collidable(MapUnit[i]) && CrossCheckMapUnitAt(from, to, &MapUnit[i])) return i;
  return -1;
}

s32 CrossCheckMapUnitAim(const ZglVector *from, const sMapUnit *target) {
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    const sMapUnit &u = MapUnit[i];
    // The target has to be skipped, as the line ends at its position and would meet the target
    // itself.
    if (&u == target || u.id == kAimCursorId || !uwa_collidable(u)) continue;
    if (CrossCheckMapUnitAt(from, &target->position, &u)) return i;
  }
  return -1;
}

s32 AreaCheckBox(const ZglVector *from, f32 reach, const sMapUnit *unit) {
  return touches(*from, 0.0f, reach, *unit) ? 1 : 0;
}

s32 UwamonoAreaCheck(const ZglVector *from, f32 reach, const sMapUnit *unit) {
  // touches widens a circle by its radius argument and a box by reach, so reach is passed as both
  // here. The factor 1.5 is not applied; CrossPointUwamono has it in its reach already.
  if (unit->uwa.shape == UWA_SHAPE_CIRCLE) return touches(*from, reach, reach, *unit) ? 1 : 0;
  return AreaCheckBox(from, reach, unit);
}

void CalcNearCrossPointCircle(const ZglVector *a, const ZglVector *b, const sMapUnit *unit, ZglVector *out) {
  out->y = kNoPoint;
  if (!CrossCheckMapUnitCircle(a, b, unit)) return;
  const f32 hw = unit->half_size.x;
  // The point lies on the line from a to the centre, not on a-b: with the centre 5 away and size 1
  // it is 4 along that line.
  const f32 dx = unit->position.x - a->x, dz = unit->position.z - a->z, L = len_xz(dx, dz);
  if (L < hw) {
    *out = *a;
    return;
  }
  *out = {a->x + dx / L * (L - hw), a->y, a->z + dz / L * (L - hw), 1};
}

void CalcNearCrossPointBox(const ZglVector *a, const ZglVector *b, const sMapUnit *unit, ZglVector *out) {
  out->y = kNoPoint;
  ZglVector c[4];
  corners(*unit, unit->half_size.x, unit->half_size.z, c);
  for (int i = 0; i < 4; i++) {
    const ZglVector &p = c[i], &q = c[(i + 1) & 3];
    if (!CheckCrossLine(a, b, &p, &q)) continue;
    const ZglVector x = cross_point(*a, *b, p, q);
    if (out->y == kNoPoint || len_xz(x.x - a->x, x.z - a->z) < len_xz(out->x - a->x, out->z - a->z)) *out = x;
  }
}

s32 CrossPointUwamonoAt(const ZglVector *a, const ZglVector *b, const sMapUnit *unit, ZglVector *out) {
  out->y = kNoPoint;
  if (unit->uwa.shape == UWA_SHAPE_CIRCLE) CalcNearCrossPointCircle(a, b, unit, out);
  if (unit->uwa.shape == UWA_SHAPE_BOX) CalcNearCrossPointBox(a, b, unit, out);
  return out->y != kNoPoint;
}

s32 CrossPointUwamono(const ZglVector *from, const ZglVector *to, f32 radius, ZglVector *result) {
  if (!from || !to || !result) return 0;
  *result = *to;
  // The direction runs from the target back to the start, which is why -nx and -nz point ahead
  // further down.
  const f32 px = from->x - to->x, pz = from->z - to->z, path = len_xz(px, pz);
  // A zero path goes nowhere: nothing to stop.
  if (path == 0.0f) return 0;
  const f32 nx = px / path, nz = pz / path;
  const f32 q = 1.5f * radius, reach = path + q;
  s32 cand[MAP_UNIT_COUNT];
  int n = 0;
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    const sMapUnit &u = MapUnit[i];
    if (!uwa_collidable(u) || fabsf(u.position.y - from->y) > 0.3f) continue;
    if (UwamonoAreaCheck(from, reach, &u)) cand[n++] = i;
  }
  if (n == 0) return 0;
  // The side lines, q either side of the path.
  const f32 sx = nz * q, sz = -nx * q;
  const ZglVector l0a = {from->x + sx, from->y, from->z + sz, 1}, l0b = {to->x + sx, from->y, to->z + sz, 1};
  const ZglVector l1a = {from->x - sx, from->y, from->z - sz, 1}, l1b = {to->x - sx, from->y, to->z - sz, 1};
  ZglVector best = {0, kNoPoint, 0, 1};
  auto keep = [&](const ZglVector &p) {
    if (best.y == kNoPoint)
      best = p;
    else
      CheckNearPoint(from, &best, &p, &best);
  };
  for (int k = 0; k < n; k++) {
    const sMapUnit &u = MapUnit[cand[k]];
    ZglVector p;
    if (CrossPointUwamonoAt(&l0a, &l0b, &u, &p)) keep(p);
    if (CrossPointUwamonoAt(&l1a, &l1b, &u, &p)) keep(p);
    // A narrow object can sit between the side lines and be missed by both, so one ahead and
    // between them is also tried on the line to its centre. At radius 0.4 the lines are 1.2 apart,
    // enough to pass a post of size 0.1.
    const f32 ahead = (u.position.x - from->x) * -nx + (u.position.z - from->z) * -nz;
    if (ahead > 0.0f && CheckPointLine(&l0a, &l0b, &u.position) != CheckPointLine(&l1a, &l1b, &u.position) &&
        CrossPointUwamonoAt(from, &u.position, &u, &p))
      keep(p);
  }
  if (best.y == kNoPoint) return 0;
  // How far the character may still go: up to q short of the meeting point.
  const f32 v = (from->x - best.x) * nx + (from->z - best.z) * nz - q;
  if (v < 0.0f)
    *result = *from;
  else
    *result = {from->x - nx * v, from->y, from->z - nz * v, from->w};
  return 1;
}

s32 CrossCheckActor(const sActor *chr, const ZglVector *point) {
  if (!chr || !point) return -1;
  for (int i = 0; i < ACT_COUNT; i++) {
    const sActor &a = actor[i];
    if (i == chr->slot || (s16)a.id < 0 || (a.flags & ACT_F_HIDDEN) || !a.model) continue;
    if (fabsf(a.position.y - chr->position.y) > 0.3f) continue;
    // Only the other actor's radius counts; chr is taken as a point.
    if (CheckCrossCircle(&chr->position, point, &a.position, a.radius)) return i;
  }
  return -1;
}

void HitCheckBoxTest(const sActor *chr, sMapUnit *unit) {
  const u16 held = PadData[0].word1.held;
  if (held & 0x0020) unit->rotation[1] += 0.05f;
  if (held & 0x0040) unit->rotation[1] -= 0.05f;
  if (held & 0x0060) map_unit_matrix(unit, &unit->world, false);
  const ZglMatrix &m = unit->collision ? *unit->collision : unit->world;
  for (int r = 0; r < 3; r++) zglFontDebugPrintf(8, 128 + 8 * r, "MAT %f %f %f", m.m[r][0], m.m[r][1], m.m[r][2]);
  zglFontDebugPrintf(8, 152, "POS %f %f %f", m.m[3][0], m.m[3][1], m.m[3][2]);
  const f32 hw = unit->half_size.x, hd = unit->half_size.z;
  const ZglVector &o = unit->position;
  const ZglVector c = {o.x - 0.5f * (hw * m.m[0][0] + hd * m.m[2][0]), o.y,
                       o.z - 0.5f * (hw * m.m[0][2] + hd * m.m[2][2]), 1};
  const ZglVector &p = chr->position;
  const f32 t = (p.x - c.x) * m.m[0][0] + (p.y - c.y) * m.m[0][1] + (p.z - c.z) * m.m[0][2];
  zglFontDebugPrintf(8, 60, "len=%f", t);
  if (t < 0.0f || t > hw) return;
  const f32 qx = c.x + t * m.m[0][0], qy = c.y + t * m.m[0][1], qz = c.z + t * m.m[0][2];
  zglFontDebugPrintf(8, 24, "x=%f", qx);
  zglFontDebugPrintf(8, 32, "y=%f", qy);
  zglFontDebugPrintf(8, 40, "z=%f", qz);
  const f32 u = p.x - qx, v = p.y - qy, w = p.z - qz;
  zglFontDebugPrintf(8, 84, "u=%f", u);
  zglFontDebugPrintf(8, 92, "v=%f", v);
  zglFontDebugPrintf(8, 100, "w=%f", w);
  const f32 e = u * u + v * v + w * w;
  zglFontDebugPrintf(8, 108, "len=%f r=%f", e, hd * hd);
  if (e < hd * hd) zglFontDebugPrintf(8, 8, "MATRIX_HIT");
}

}  // extern "C"

u64 map_units_collidable(void) {
  // The mask holds one bit per unit, so a larger table would not fit in a u64.
  static_assert(MAP_UNIT_COUNT == 64);
  return slot_mask_of(MapUnit, [](const sMapUnit &u) { return uwa_collidable(u); });
}

s32 hit_check_map_unit(const sActor *chr, u64 units) {
  // Units are checked again here, so one hidden after the mask was made is not hit; one that
  // became collidable since then is missed.
  return slot_mask_find(units,
                        [chr](s32 i) { return uwa_collidable(MapUnit[i]) && HitCheckMapUnitAt(chr, &MapUnit[i]); });
}

s32 hit_check_map_unit_with_nyuru(sActor *chr, u64 units) {
  s32 hit[MAP_UNIT_COUNT];
  int n = 0;
  // The touched units are gathered before a slide moves the character; returning false keeps the
  // search going through the rest of the mask.
  slot_mask_find(units, [&](s32 i) {
    if (uwa_collidable(MapUnit[i]) && HitCheckMapUnitAt(chr, &MapUnit[i])) hit[n++] = i;
    return false;
  });
  if (n == 0) return 0;
  if (n == 1) return nyuru(chr, &MapUnit[hit[0]], units);
  const ZglVector pos = chr->position, move = chr->frame_move;
  for (int k = 0; k < n; k++) {
    // Each object is tried alone from the same state, without the nudge, until the character
    // touches none of the units. Position and move must be restored together, as the next slide
    // subtracts the move from the position.
    slide(chr, MapUnit[hit[k]], 1);
    if (!touches_any(chr, units)) return 1;
    chr->position = pos;
    chr->frame_move = move;
  }
  step_back(chr);
  chr->frame_move.x = chr->frame_move.z = 0.0f;
  return 0;
}
