/*
 * Answers spatial questions for the field: ground height and attributes at a point, whether a
 * straight walk is free, which directions are blocked, and where a looping path leads next. Mesh
 * codes are resolved through mesh_of, where 0 means the mesh under the player. Most queries work
 * in the shared record UnduTest, and callers read its height and attributes straight afterwards,
 * so a query in between would replace them. Check_Straight_ID and Get_EnemyIDPos use UnduTemp
 * instead. The larger checks build on the smaller: Check_Octpus calls Check_Straight, which walks
 * the mesh with Check_Undu and then samples the line for obstacles.
 */
#include "game1/field/geometry.h"

#include <algorithm>
#include <cmath>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/engine/scalar.h"
#include "game1/field/enepc.h"
#include "game1/field/uwamono.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.1415927f, kTwoPi = 6.2831855f;
constexpr s32 kNoWallValue = 1, kNoWallMask = 0;  // a wall rule that matches nothing
constexpr s32 kEnemyAreas = 0x304;
constexpr int kOctpusMax = 64;
constexpr s32 kLegMax = 32767;  // a leg's frames fit the record's half-word

struct GeometryState {
  // These two keep a repeated condition from filling the log: each message is written once.
  bool told_territory;
  bool told_octpus;
  // The territory rows in use: the program's, or rows a test lays over them.
  const u32 (*territories)[2] = EneTerritoryID;
  s32 territory_count = ENE_TERRITORIES_KNOWN;
  struct LastMesh {
    s32 code;
    u32 generation;
    const UnduMesh *mesh;
  } last_mesh = {0, 0, nullptr};
};
GeometryState s;

const UnduMesh *mesh_of(s32 code) {
  // Not cached, because the player's mesh can change from one call to the next. Null without a
  // player.
  if (code == 0) return GameLoopState.player ? GameLoopState.player->ground.mesh : nullptr;
  // The last one asked, while the block stays: most callers ask one mesh
  // every frame.
  GeometryState::LastMesh &k = s.last_mesh;
  // The generation is part of the key because the same code can lead to another mesh once the
  // block is replaced. A null answer is remembered like any other.
  if (k.code != code || k.generation != undu_generation())
    k = {code, undu_generation(), (const UnduMesh *)UnduDataGetHeader((u32)code, UNDU_ENTRY)};
  return k.mesh;
}

sUnduParam &fresh(sUnduParam &q, s32 mesh) {
  UnduParamInit(&q);
  q.mesh = mesh_of(mesh);
  return q;
}

f32 height_into(sUnduParam &q, const ZglVector *p, s32 mesh, u16 flags) {
  return undu_point_query(&q, mesh_of(mesh), flags | UNDU_BELOW_ONLY, UNDU_DEFAULT_TOLERANCE, p);
}

// Leg of a detour: cut where it leaves the mesh and where an object stops it.
ZglVector leg(const ZglVector &from, const ZglVector &end, s32 mesh, f32 radius) {
  ZglVector stop, cut;
  // The object test runs only as far as the point the mesh walk reached, so the result is the
  // nearer of the two stops.
  Check_Undu(&from, &end, mesh, &stop, kNoWallValue, kNoWallMask, 0);
  CrossPointUwamono(&from, &stop, radius, &cut);
  return cut;
}

}  // namespace

extern "C" {

sUnduParam UnduTest;
sUnduParam UnduTemp = {nullptr, nullptr, 0, 0, 16, 16, 0, 1.0f, UNDU_NO_GROUND, nullptr, UNDU_DEFAULT_WORK,
                       {0, 0},  {0, 0},  {1, 0}};
// Territory 0 is everywhere; the first game's other values are not known.
const u32 EneTerritoryID[ENE_TERRITORIES_KNOWN][2] = {{0, 0}};

s32 Check_Angle(f32 a, f32 lo, f32 hi) { return geom_angle_within(a, lo, hi, 0); }

void Get_One_Step(f32 speed, const ZglVector *p, const ZglVector *q, ZglVector *out) {
  const f32 d = Get_Distance(p, q);
  // Equal points would divide by zero; they give no step.
  if (d == 0.0f) {
    *out = {0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  *out = {(q->x - p->x) / d * speed, 0.0f, (q->z - p->z) / d * speed, 1.0f};
}

s32 Check_InsideFan_Wooo(const ZglVector *from, const ZglVector *to, f32 direction, f32 range, f32 view) {
  return geom_inside_fan(from, to, direction, range, view, kPi / 180.0f);
}

s32 Check_InsideFan(f32 direction, f32 range, f32 view, f32 radius, const ZglVector *from, const ZglVector *to,
                    s32 mesh) {
  // The fan test needs no mesh and goes first. Mesh -1 ends the check there, without looking at
  // ground or objects.
  if (!Check_InsideFan_Wooo(from, to, direction, range, view)) return 0;
  if (mesh == -1) return 1;
  ZglVector end, hit;
  Check_Undu(from, to, mesh, &end, kNoWallValue, kNoWallMask, UNDU_VERTICAL);
  if (Get_Distance(&end, to) > 0.01f) return 0;
  // UnduTest.height is what the Check_Undu above left. The negated comparisons also refuse a NaN
  // height.
  if (!(fabsf(UnduTest.height - to->y) <= 0.1f) || !(fabsf(from->y - to->y) <= 3.2f)) return 0;
  return !CrossPointUwamono(from, to, radius, &hit);
}

f32 Get_Height(const ZglVector *p, s32 mesh, u16 flags) { return height_into(UnduTest, p, mesh, flags); }

// Returns the first attribute word; the second stays in UnduTest.attr[1].
u32 Get_Attr(const ZglVector *p, s32 mesh, u16 flags) {
  height_into(UnduTest, p, mesh, flags);
  return UnduTest.attr[0];
}

// Unlike Get_Attr, the query is not limited by UNDU_BELOW_ONLY.
u32 Get_Attr_NU(const ZglVector *p, s32 mesh, u16 flags) {
  undu_point_query(&UnduTest, mesh_of(mesh), flags, UNDU_DEFAULT_TOLERANCE, p);
  return UnduTest.attr[0];
}

f32 Get_HeightAttr(const ZglVector *p, s32 mesh, u16 flags, sUnduParam *param) {
  return height_into(param ? *param : UnduTest, p, mesh, flags);
}

s32 Check_Undu(const ZglVector *from, const ZglVector *to, s32 mesh, ZglVector *out, s32 wall_value, s32 wall_mask,
               u16 flags) {
  sUnduParam &q = fresh(UnduTest, mesh);
  q.flags = flags | UNDU_BELOW_ONLY | UNDU_BAND | UNDU_EDGE_CLAMP;
  q.wall_value[0] = (u32)wall_value;
  // The rule is a pair of 32-bit words, so the sign is extended into the upper one: -2 becomes
  // 0xFFFFFFFE and 0xFFFFFFFF.
  q.wall_value[1] = wall_value < 0 ? ~0u : 0u;
  q.wall_mask[0] = (u32)wall_mask;
  q.wall_mask[1] = wall_mask < 0 ? ~0u : 0u;
  // Both ends are copied first, so `out` may be the same vector as `from` or `to`.
  const ZglVector start = *from, goal = *to;
  const ZglVector move = {goal.x - start.x, goal.y - start.y, goal.z - start.z, 0.0f};
  *out = start;
  UnduCheck(out, &move, &q);
  // Answers 1 when the walk ended within 0.05 of the goal, height included. `out` holds the end
  // point either way.
  return Get_Distance3D(out, &goal) <= 0.05f;
}

s32 Check_Straight_ID(const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, s32 mesh, f32) {
  const UnduMesh *m = mesh_of(mesh);
  // A walk cannot start in another mesh's triangles: the first query scans.
  if (m != UnduTemp.mesh) UnduTemp.tri = UnduTemp.prev = nullptr;
  UnduTemp.mesh = m;
  const GeomProbe probe = {[](const ZglVector *point, void *) {
                             // UnduCheck moves the point it is given, so it gets a copy.
                             ZglVector p = *point;
                             return UnduCheck(&p, nullptr, &UnduTemp) == UNDU_NO_GROUND || HitCheckMapUnitPos(&p) != -1;
                           },
                           nullptr};
  return geom_sample_straight(from, to, n, out, probe);
}

s32 Check_Straight(const ZglVector *from, const ZglVector *to, s32 n, ZglVector *out, f32 radius, s32 mesh,
                   s32 slot, s32 territory) {
  const ZglVector a = *from, b = *to;
  ZglVector stop;
  // If the mesh walk falls short, `out` is where it stopped and no sampling is done.
  if (!Check_Undu(&a, &b, mesh, &stop, kNoWallValue, kNoWallMask, UNDU_BAND)) {
    *out = stop;
    return 0;
  }
  struct Walk {
    f32 radius;
    s32 mesh, slot, territory;
  } walk = {radius, mesh, slot, territory};
  const GeomProbe probe = {[](const ZglVector *p, void *c) {
                             const Walk &w = *(const Walk *)c;
                             // Territory 0 skips the attribute query. Otherwise Get_Attr must come
                             // first, as it fills the attributes compared on the next line.
                             if (w.territory) {
                               Get_Attr(p, w.mesh, UNDU_BAND);
                               if (!field_territory_holds(w.territory, UnduTest.attr)) return true;
                             }
                             return HitCheckMapUnitPosSize(p, w.radius) != -1 || Check_Actor(p, w.slot) != -1;
                           },
                           &walk};
  return geom_sample_straight(&a, &b, n, out, probe);
}

s32 Check_Wall(f32 distance, f32 radius, const ZglVector *position, u8 *flags, s32 n, s32 mesh, s32,
               s32 territory) {
  struct Probe {
    f32 radius;
    s32 mesh, territory;
  } probe_of = {radius, mesh, territory};
  const GeomProbe probe = {[](const ZglVector *p, void *c) {
                             const Probe &w = *(const Probe *)c;
                             if (Get_HeightAttr(p, w.mesh, 0, &UnduTest) == 0.0f) return true;
                             if (HitCheckMapUnitPosSize(p, w.radius) != -1) return true;
                             // Reads the attributes that Get_HeightAttr left in UnduTest for this
                             // same point.
                             return w.territory && !field_territory_holds(w.territory, UnduTest.attr);
                           },
                           &probe_of};
  return geom_probe_circle(position, distance, flags, n, probe);
}

// Looks for the free direction nearest to the one opposite `angle`, spreading to both sides. Flags
// of 0 are free. When none is found the answer is 0, the same as for a free direction 0.
f32 Get_WallSpace(s32, const u8 *flags, s32 n, f32 angle) {
  if (n <= 1) return 0.0f;
  const s32 h = n / 2;
  const f32 at = angle * (f32)n / kTwoPi;
  // With n 8 and a quarter turn, `at` is 2 and k is 6; the order is 6, then 7 and 5, 0 and 4, 1
  // and 3. Index 2, towards `angle` itself, is not tried. A huge or non-finite angle counts as
  // index 0, since converting it to an integer would be undefined.
  const s32 k = (std::isfinite(at) && fabsf(at) < 1e6f ? (s32)at : 0) + h;
  for (s32 j = 0; j < h; ++j) {
    for (s32 i : {geom_wrap(k + j, n), geom_wrap(k - j, n)})
      if (!flags[i]) return (f32)i * kTwoPi / (f32)n;
  }
  return 0.0f;
}

void Check_Octpus(f32 distance, f32 radius, const ZglVector *position, ZglVector *out, s32 n, s32 mesh, s32 slot,
                  s32 territory) {
  const ZglVector at = *position;
  if (n > kOctpusMax) {
    if (!s.told_octpus) pc_log("field: Check_Octpus of %d directions looks at the first %d", n, kOctpusMax);
    s.told_octpus = true;
    // The arrays below hold 64 directions, so n must be cut before they are filled.
    n = kOctpusMax;
  }
  if (n <= 0) {
    *out = at;
    return;
  }
  ZglVector reached[kOctpusMax];
  f32 far[kOctpusMax];
  int order[kOctpusMax];
  for (s32 i = 0; i < n; ++i) {
    ZglVector goal;
    Get_Point_By_AngleLength(&at, &goal, (f32)i * kTwoPi / (f32)n, distance);
    Check_Straight(&at, &goal, 16, &reached[i], radius, mesh, slot, territory);
    far[i] = Get_Distance(&at, &reached[i]);
    order[i] = i;
  }
  std::stable_sort(order, order + n, [&](int a, int b) { return far[a] > far[b]; });
  // Four random swaps let the choice vary: the farthest point wins unless a swap moves it out of
  // first place.
  for (int k = 0; k < 4; ++k) std::swap(order[zglSRand() % (u32)n], order[zglSRand() % (u32)n]);
  *out = reached[order[0]];
}

s32 Check_MoveSquare(const ZglVector *target, const ZglVector *start, ZglVector *out, s32 mesh, f32 radius) {
  struct Walk {
    s32 mesh;
    f32 radius;
  } walk = {mesh, radius};
  const GeomLeg detour = {[](const ZglVector &from, const ZglVector &end, void *c) {
                            const Walk &w = *(const Walk *)c;
                            return leg(from, end, w.mesh, w.radius);
                          },
                          &walk};
  return geom_corner_detour(target, start, out, detour);
}

ZglVector *Get_EnemyIDPos(const ZglVector *position, ZglVector *out) {
  const ZglVector at = *position;
  ZglVector best = at;
  // A position already on the enemy mesh is returned as it is.
  if (undu_point_query(&UnduTemp, mesh_of(kEnemyAreas), UNDU_EDGE_CLAMP, UNDU_DEFAULT_TOLERANCE, &at) == UNDU_NO_GROUND) {
    f32 nearest = INFINITY;
    for (int i = 0; i < 8; ++i) {
      ZglVector from, stop;
      Get_Point_By_AngleLength(&at, &from, (f32)i * kPi / 4, 2.0f);
      // Walks back towards the position from eight points 2.0 away, 45 degrees apart; the end
      // point closest to the position wins.
      Check_Undu(&from, &at, kEnemyAreas, &stop, kNoWallValue, kNoWallMask, 0);
      const f32 d = Get_Distance(&stop, &at);
      // A distance of 0 is passed over. If no walk qualifies, the position itself is returned.
      if (d > 0.0f && d < nearest) nearest = d, best = stop;
    }
  }
  *out = best;
  out->w = 1.0f;
  return out;
}

void BSpline_Init(ZglVector *points, const ZglVector *position, f32) {
  const ZglVector p = {position->x, position->y, position->z, 1.0f};
  // `points` must have room for four entries.
  for (int i = 0; i < 4; ++i) points[i] = p;
}

s32 BSpline_Add(s32 u, s32 n, s32 s, ZglVector *points, const ZglVector *p, s32 k) {
  if (n <= 0 || s <= 0) return 0;
  const s32 at = u / s + k;
  points[geom_wrap(at, n)] = {p->x, p->y, p->z, 1.0f};
  // Counts full turns of the ring: u 300, s 128, k 2 and n 4 give place 4, stored at index 0, with
  // 1 returned.
  return at / n;
}

// Moves in straight lines between neighbouring points, the last leading back to the first. For an
// actor with an enemy record it also stores the leg's length and the next position.
void GetBSplineLoopDummy(s32 u, s32 n, s32 s, const ZglVector *points, ZglVector *out, sActor *actor) {
  if (n <= 0 || s <= 0) {
    *out = n > 0 ? points[0] : ZglVector{0.0f, 0.0f, 0.0f, 1.0f};
    out->w = 1.0f;
    return;
  }
  sEnepc *e = actor && actor->slot < ENEPC_COUNT ? &enepc[actor->slot] : nullptr;
  const s32 i = geom_wrap(u / s, n), step = geom_wrap(u, s);
  const ZglVector a = points[i], b = points[geom_wrap(i + 1, n)];
  // A walk speed of 0 has no legs to walk: each point is a leg of no frames.
  const f32 speed = e ? enemy_params(actor).walk_speed : 0.0f;
  const f32 frames = speed > 0.0f ? Get_Distance(&a, &b) / speed : 0.0f;
  const s32 L = frames >= (f32)kLegMax ? kLegMax : (s32)frames;
  if (e) {
    const s64 total = (s64)n * s;
    // On the leg's last frame the position jumps to the next multiple of 128: with s 128, L 8 and
    // u 135, step is 7 and next is 256, the start of the next leg. The 64-bit sum cannot overflow.
    const s64 next = step < L - 1 ? (s64)u + 1 : ((s64)u / 128 + 1) * 128;
    e->state_duration = (s16)L;
    // The double remainder keeps a negative position within 0 to total - 1.
    e->spline_position = (s16)(((next % total) + total) % total);
  }
  // A leg without frames would divide by zero below; the point itself is the answer.
  if (L == 0) {
    *out = a;
  } else {
    const f32 t = (f32)step / (f32)L;
    *out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1.0f};
  }
  out->w = 1.0f;
}

int Check_Actor(const ZglVector *point, int slot) {
  if (!point) return -1;
  // A slot outside the table means a bare point: no actor is left out as oneself and the own
  // radius is 0.
  const sActor *self = slot >= 0 && slot < ACT_COUNT ? &actor[slot] : nullptr;
  const sActor *player = GameLoopState.player;
  const bool self_enemy = slot >= 0 && slot < ENEPC_COUNT && (enepc[slot].flags & 1);
  const f32 own_radius = self ? self->radius : 0.0f;
  for (int i = 0; i < ACT_COUNT; i++) {
    const sActor &o = actor[i];
    if ((s16)o.id <= 0 || o.kind == 1 || o.radius == 0.0f || (o.flags & ACT_F_HIDDEN) || i == slot) continue;
    const bool other_enemy = i < ENEPC_COUNT && (enepc[i].flags & 1);
    // The player and enemies do not block each other, while two enemies still do.
    if ((self_enemy && &o == player) || (other_enemy && self == player && self)) continue;
    const f32 dy = o.position.y - point->y;
    if (dy >= 1.0f || dy <= -1.0f) continue;
    // Returns the first hit in slot order, not the nearest. Circles that just touch count as a
    // hit.
    if (Get_Distance(point, &o.position) <= own_radius + o.radius) return i;
  }
  return -1;
}

}  // extern "C"

bool field_territory_holds(s32 territory, const u32 attr[2]) {
  if (territory == 0) return true;
  // An unknown territory must not lock an enemy in place, so it counts as holding everywhere.
  if (territory < 0 || territory >= s.territory_count) {
    if (!s.told_territory) pc_log("field: territory %d has no attribute values; it restricts nothing", territory);
    s.told_territory = true;
    return true;
  }
  // Both words must be equal; this is no mask test.
  return attr[0] == s.territories[territory][0] && attr[1] == s.territories[territory][1];
}

void field_territory_rows_for_tests(const u32 (*rows)[2], s32 count) {
  // The pointer is kept, so the rows must outlive their use. Null or a count of 0 or less brings
  // the program's table back.
  s.territories = rows && count > 0 ? rows : EneTerritoryID;
  s.territory_count = rows && count > 0 ? count : ENE_TERRITORIES_KNOWN;
}
