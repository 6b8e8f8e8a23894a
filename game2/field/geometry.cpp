/*
 * Answers where a field character can stand, walk and see. Queries fill one of two shared blocks
 * through fresh(), run UnduCheck on it and read back a height, a moved point or an attribute, so
 * an answer lasts only until the next query on the same block. walk() snaps to the ground and then
 * moves, and the path, fan and detour checks build on it. The sampling checks pass a small context
 * struct and a callback to the shared geom_ helpers, which ask the callback about points. The
 * stick counter and the once-only territory message keep their state in s between calls.
 */
#include "game2/field/geometry.h"

#include <cmath>

#include "common/math/scalar.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/field/enemy_sense.h"
#include "game2/field/obj_collision.h"
#include "game2/field/uwamono.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.1415927f, kTwoPi = 6.2831855f, kDegree = kPi / 180.0f;
constexpr f32 kArrived = 0.01f, kSightHeight = 0.1f, kSightRise = 3.2f;
constexpr u16 kSlotHeightFlags = 0x4303;
constexpr u16 kEnemyAreaFlags = 3;
constexpr f32 kEnemyAreaRing = 2.0f, kEnemyAreaFar = 1000.0f;

struct Geometry2State {
  bool toldTerritory;
  s32 stickSector;
  s32 stickTurns;
};
// The s parameter of Get_MiddlePoint_Curve hides this name, so that function cannot reach the
// state.
Geometry2State s;

void *member(s32 kind, s32 id) {
  // The default layer: the ground query's own first mesh.
  if (kind == UNDU_KIND_GROUND && id < 0) return nullptr;
  return UnduDataGetHeader(kind, id);
}

// Resets the whole block, so radius, wallGroup and anything else a caller wants must be set after
// this call. The reference returned is the block passed in, not a copy.
sUnduParam &fresh(sUnduParam &q, void *mesh, u16 flags) {
  UnduParamInit(&q);
  q.current = nullptr;
  q.mesh = mesh;
  q.flags = flags;
  return q;
}

// The ground query's answer at a point without moving it.
f32 height_at(sUnduParam &q, const ZglVector *point) {
  // UnduCheck takes the point by pointer and can move it, so it works on a copy and the caller's
  // point stays as it was.
  ZglVector p = *point;
  return UnduCheck(&p, nullptr, &q);
}

// Check_Undu's walk: out from `from` snapped to the ground, then moved with
// collision toward `to`; the height at the end.
f32 walk(s32 object, const ZglVector *from, const ZglVector *to, s32 kind, s32 id, ZglVector *out, u16 flags) {
  // radius and wallGroup come from the object's record when the index is in range. Otherwise the
  // walk has radius 0 and wall group 1, the group also used for a record without an actor.
  sUnduParam &q = fresh(unduTest, member(kind, id), flags);
  const UwamonoRecord *r = object >= 0 && object < UWAMONO_RECORDS ? &uwamonoRecords[object] : nullptr;
  q.radius = r ? r->collisionSize.x : 0.0f;
  q.wallGroup = r && r->actor ? r->actor->ground.wallGroup : 1;
  const ZglVector goal = *to;
  ZglVector p = *from;
  const f32 h = UnduCheck(&p, nullptr, &q);
  // UNDU_NO_GROUND is a marker, not a height, so it must not get into p.y. The move below is
  // worked out after this snap: from y 5 over ground at 3 to a goal at y 3, its y part is 0, not
  // -2.
  if (h != UNDU_NO_GROUND) p.y = h;
  const ZglVector move = {goal.x - p.x, goal.y - p.y, goal.z - p.z, 0.0f};
  const f32 end = UnduCheck(&p, &move, &q);
  if (end != UNDU_NO_GROUND) p.y = end;
  *out = p;
  // This can be UNDU_NO_GROUND while out still holds the point reached, so callers that need
  // ground must test the return value.
  return end;
}

// Runs on UnduTemp as Check_Straight_ID prepared it; the block is not refilled between samples, so
// nothing on the sampling path may reset it for another mesh.
bool straight_id_blocked(const ZglVector *point, void *) {
  ZglVector p = *point;
  return UnduCheck(&p, nullptr, &UnduTemp) == UNDU_NO_GROUND || HitCheckMapUnitPos(point) != -1;
}

struct StraightWalk {
  s32 kind, object, territory;
  f32 size;
};
bool straight_blocked(const ZglVector *point, void *context) {
  const StraightWalk &w = *(const StraightWalk *)context;
  if (w.territory && !geom2_territory_holds(w.territory, Get_Attr_NU(point, w.kind, 0))) return true;
  return HitCheckMapUnitPosSize(point, w.size) != -1 || Check_Actor(point, w.object) != -1;
}

struct WallProbe {
  s32 territory;
  f32 size;
};
bool wall_blocked(const ZglVector *point, void *context) {
  const WallProbe &w = *(const WallProbe *)context;
  if (Get_HeightAttr(point, 0, 0, &unduTest) == 0.0f) return true;
  if (HitCheckMapUnitPosSize(point, w.size) != -1) return true;
  // Reads the attribute that the height query at the top left in unduTest. Another query on that
  // block in between would replace it.
  return w.territory && !geom2_territory_holds(w.territory, unduTest.attribute);
}

struct DetourWalk {
  f32 radius;
  s32 kind;
};
ZglVector detour_leg(const ZglVector &from, const ZglVector &end, void *context) {
  const DetourWalk &w = *(const DetourWalk *)context;
  ZglVector stop, cut;
  // Object -1 makes this a walk with radius 0. The leg is first stopped by the ground collision
  // and then cut against the field objects, this time with the detour's radius.
  Check_Undu(-1, &from, &end, w.kind, -1, &stop, 0);
  CrossPointUwamono(&from, &stop, w.radius, &cut);
  return cut;
}

ZglVector midpoint(const ZglVector *p, const ZglVector *q) {
  return {(p->x + q->x) / 2, (p->y + q->y) / 2, (p->z + q->z) / 2, 1.0f};
}

}  // namespace

extern "C" {

sUnduParam unduTest, UnduTemp;

// geom2_territory_holds compares these for equality: territory 11 accepts only attribute
// 0x18000000. Entry 0 is not compared, because territory 0 returns earlier, while territories 9,
// 10 and 19 accept only attribute 0.
const s64 eneTerritoryID[ENE_TERRITORIES] = {
    0,          0x08000000, 0x09000000, 0x0A000000, 0x0B000000, 0x0C000000, 0x0D000000,
    0x0E000000, 0x0F000000, 0,          0,          0x18000000, 0x19000000, 0x1A000000,
    0x1B000000, 0x1C000000, 0x1D000000, 0x1E000000, 0x1F000000, 0,
};

f32 Get_HeightAttr(const ZglVector *point, s32, u16 flags, sUnduParam *block) {
  sUnduParam &q = fresh(block ? *block : unduTest, nullptr, flags);
  return height_at(q, point);
}

s32 Get_Attr(const ZglVector *point, s32, u16 flags) {
  height_at(fresh(unduTest, nullptr, flags), point);
  return unduTest.attribute;
}

s32 Get_Attr_NU(const ZglVector *point, s32 kind, u16 flags) {
  height_at(fresh(unduTest, member(kind, -1), flags), point);
  return unduTest.attribute;
}

f32 unduGetSlotHeight(const UwamonoRecord *object, const ZglVector *point, s32, s32 id, u16 flags) {
  // Goes to UnduDataGetHeader directly, not through member(), so a negative id is not turned into
  // the default layer here.
  sUnduParam &q = fresh(unduTest, UnduDataGetHeader(UNDU_KIND_GROUND, id), (u16)(flags | kSlotHeightFlags));
  if (object && object->actor) q.wallGroup = object->actor->ground.wallGroup;
  return height_at(q, point);
}

s32 Check_Undu(s32 object, const ZglVector *from, const ZglVector *to, s32 kind, s32 id, ZglVector *out, u16 flags) {
  // The goal is copied first so that out may be the same vector as to. Arrival is measured in
  // three dimensions, so reaching the right spot at the wrong height gives 0.
  const ZglVector goal = *to;
  walk(object, from, &goal, kind, id, out, flags);
  return Get_Distance3D(out, &goal) <= kArrived;
}

s32 Check_Straight_ID(s32, const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, s32 kind) {
  fresh(UnduTemp, member(kind, -1), 0);
  return geom_sample_straight(from, to, n, out, {straight_id_blocked, nullptr});
}

s32 Check_Straight(const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, s32 kind, s32 object,
                   s32 territory, f32 size) {
  const ZglVector a = *from, b = *to;
  ZglVector stop;
  // The collision walk comes first; when it falls short, out is where it stopped and no sample is
  // taken.
  if (!Check_Undu(object, &a, &b, kind, -1, &stop, 0)) {
    *out = stop;
    return 0;
  }
  // A negative n asks for the walk alone: out becomes the goal and n is returned unchanged.
  if (n < 0) {
    *out = b;
    return n;
  }
  StraightWalk w = {kind, object, territory, size};
  return geom_sample_straight(&a, &b, n, out, {straight_blocked, &w});
}

s32 Check_MoveSquare(const ZglVector *goal, const ZglVector *from, ZglVector *out, f32 radius, s32 kind) {
  DetourWalk w = {radius, kind};
  return geom_corner_detour(goal, from, out, {detour_leg, &w});
}

s32 Check_InsideFan(s32 object, const ZglVector *eye, f32 yaw, f32 range, const ZglVector *target, f32 opening,
                    f32 radius, s32 kind) {
  const ZglVector e = *eye, t = *target;
  if (!geom_inside_fan(&e, &t, yaw, range, opening, 1.0f)) return 0;
  // Without a kind or an object only the fan itself counts and the sight tests below are skipped.
  if (kind == -1 || object == -1) return 1;
  ZglVector hit, end;
  if (CrossPointUwamono(&e, &t, radius, &hit)) return 0;
  const f32 h = walk(object, &e, &t, kind, -1, &end, 0);
  // Written as a negated less-than so that a distance that is not a number also fails; the height
  // test below does the same.
  if (h == UNDU_NO_GROUND || !(Get_Distance(&end, &t) < kArrived)) return 0;
  if (!(std::fabs(h - t.y) < kSightHeight)) return 0;
  return std::fabs(e.y - t.y) <= kSightRise;
}

s32 Check_Angle(f32 angle, f32 min, f32 max) { return geom_angle_within(angle, min, max, 1); }

s32 uwamonoCompassSector(f32 angle) {
  // The ranges share their end angles, so the order of the tests decides which sector gets an
  // angle that two of them accept. This first range runs through 180 degrees, which is why its
  // minimum is the larger number.
  if (Check_Angle(angle, 135 * kDegree, -135 * kDegree)) return 0;
  if (Check_Angle(angle, 45 * kDegree, 135 * kDegree)) return 1;
  if (Check_Angle(angle, -45 * kDegree, 45 * kDegree)) return 2;
  return 3;
}

s32 uwamonoRecordsOverlap(const UwamonoRecord *a, const UwamonoRecord *b) {
  const f32 aBase = a->position.y, aTop = aBase + a->collisionSize.y;
  const f32 bBase = b->position.y, bTop = bBase + b->collisionSize.y;
  // Only heights are compared, and touching counts: ranges 0 to 2 and 2 to 5 overlap, while 0 to 2
  // and 2.1 to 5 do not.
  return bBase > aTop || bTop < aBase ? 0 : 1;
}

s32 uwamonoQuadEdgesVisible(const ZglVector *p, const ZglVector *a, const ZglVector *b, const ZglVector *c,
                            const ZglVector *d) {
  // The first corner is repeated so that corner i and i + 1 also name the closing edge. The inner
  // loop skips edge i, since the segment ends on it.
  const ZglVector *corner[5] = {a, b, c, d, a};
  for (int i = 0; i < 4; ++i) {
    const ZglVector m = midpoint(corner[i], corner[i + 1]);
    for (int j = 0; j < 4; ++j)
      if (j != i && Check_CrossingOver(p, &m, corner[j], corner[j + 1])) return 0;
  }
  return 1;
}

s32 Check_Wall(const ZglVector *centre, u8 *flags, s32 n, s32, s32, s32 territory, f32 radius, f32 size) {
  WallProbe w = {territory, size};
  return geom_probe_circle(centre, radius, flags, n, {wall_blocked, &w});
}

void Get_EnemyIDPos(const ZglVector *point, ZglVector *out) {
  const ZglVector at = *point;
  ZglVector best = at;
  sUnduParam &q = fresh(UnduTemp, UnduDataGetHeader(UNDU_KIND_ENEMY_AREA, UNDU_ENEMY_AREA_ID), kEnemyAreaFlags);
  // A point already on the mesh comes back with its own y. Otherwise eight walks start 2.0 away,
  // 45 degrees apart, and head back to the point; the nearest place where one stops wins. If none
  // qualifies, the input point is returned.
  if (height_at(q, &at) == UNDU_NO_GROUND) {
    f32 nearest = kEnemyAreaFar;
    for (int i = 0; i < 8; ++i) {
      ZglVector from, stop;
      Get_Point_By_AngleLength(&at, &from, (f32)i * kPi / 4, kEnemyAreaRing);
      Check_Undu(-1, &from, &at, UNDU_KIND_ENEMY_AREA, -1, &stop, 0);
      const f32 dist = Get_Distance(&stop, &at);
      // A walk that ends exactly on the point is passed over, since the query above found no
      // ground there.
      if (dist > 0.0f && dist < nearest) nearest = dist, best = stop;
    }
  }
  *out = best;
  out->w = 1.0f;
}

// Segment i takes w[i] / W of the frames and covers w[i] * f[i] / V of the way, so f acts as a
// relative speed. With w = {1, 1}, f = {1, 3} and S = 60, the first segment ends at frame 30 a
// quarter of the way along; frame 45 gives 0.25 + 15 * 0.75 / 30 = 0.625.
void Get_MiddlePoint_Curve(const ZglVector *a, const ZglVector *b, s32 s, s32 S, const f32 *w, const f32 *f, s32 n,
                           ZglVector *out) {
  const ZglVector A = *a, B = *b;
  f32 W = 0.0f, V = 0.0f;
  for (s32 i = 0; i < n && w && f; ++i) W += w[i], V += w[i] * f[i];
  // No profile to follow (weights summing below 1, no segments, no
  // frames): the first point.
  f32 factor = 0.0f;
  const bool profile = n > 0 && w && f && std::isfinite(W) && std::isfinite(V) && W >= 1.0f && V != 0.0f && S > 0;
  if (profile && s >= S) {
    factor = 1.0f;
  } else if (profile && s > 0) {
    // W is at least 1 here, so the truncated divisor cannot be 0.
    const s64 Wt = (s64)W;
    f32 Wi = 0.0f, before = 0.0f;
    s64 j = 0;
    for (s32 i = 0; i < n; ++i) {
      Wi += w[i];
      const f32 after = before + w[i] * f[i] / V;
      const s64 end = (s64)Wi * S / Wt;
      // Truncation can put the last segment's end at or before s, so the last segment is taken
      // regardless. Its span can then be 0, which the next step catches before dividing.
      if (s < end || i == n - 1) {
        const f32 span = (f32)S * Wi / W - (f32)j;
        factor = span > 0.0f ? before + (f32)(s - j) * (after - before) / span : after;
        break;
      }
      before = after;
      j = end;
    }
  }
  out->x = A.x + (B.x - A.x) * factor;
  out->y = A.y + (B.y - A.y) * factor;
  out->z = A.z + (B.z - A.z) * factor;
  out->w = 1.0f;
}

f32 Get_RndFloatRange(f32 low, f32 high) { return low + (high - low) * (zglFRand() - 1.0f); }

void vectorCopyPoint(ZglVector *dst, const ZglVector *src) { *dst = {src->x, src->y, src->z, 1.0f}; }

s32 padRightStickRotate(s32 step) {
  // Fewer than two sectors make no turn to count.
  if (step < 2) return s.stickTurns;
  const f32 a = kPi - std::atan2((f32)PadData[0].rx, (f32)PadData[0].ry);
  const f32 sector = kTwoPi / (f32)step;
  const s32 k = s.stickSector;
  // The sector moves on only when the stick enters the next one; skipping one or turning back
  // starts again at 0. With step 4 the sector goes 0, 1, 2, and entering the last quarter wraps it
  // to 0 and counts a turn.
  if (a >= (f32)(k + 1) * sector && a <= (f32)(k + 2) * sector) {
    s.stickSector = (k + 1) % (step - 1);
    if (s.stickSector == 0) ++s.stickTurns;
  } else if (a < (f32)k * sector || a > (f32)(k + 1) * sector) {
    s.stickSector = 0;
  }
  zglFontDebugPrintf(192, 10, "%2d(%3d)", (int)s.stickSector, (int)s.stickTurns);
  return s.stickTurns;
}

}  // extern "C"

bool geom2_territory_holds(s32 territory, s32 attribute) {
  if (territory == 0) return true;
  if (territory < 0 || territory >= ENE_TERRITORIES) {
    if (!s.toldTerritory)
      pc_log("field: territory %d is outside the %d territories; it restricts nothing", (int)territory,
             (int)ENE_TERRITORIES);
    s.toldTerritory = true;
    return true;
  }
  return (s64)attribute == eneTerritoryID[territory];
}

// Also lets the message about an unknown territory be logged once more.
void geom2_reset_for_tests(void) { s = Geometry2State{}; }
