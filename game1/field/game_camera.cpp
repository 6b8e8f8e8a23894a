/*
 * Steps the field camera once a frame: GameCamera picks a definition from the collision area under
 * the player, starts a blend or a cut if it changed, and runs the rail, fixed or mesh-follow step.
 * Each step works out a wanted look-at point and eye, then eases studio camera 0 towards them
 * through MoveHokan; depth layers and fog follow. The wanted points, mesh queries and blends
 * persist between frames in one static state, while requests such as snap travel as bits in
 * GameLoopState.cameraFlags. GameCameraReset has to run first, since it fills the definitions and
 * installs the step.
 */
#include "game1/field/game_camera.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/engine/matrix_stack.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/effect/defocus.h"
#include "game1/field/field_actor.h"
#include "game1/field/ladder.h"
#include "game1/nml/nml.h"
#include "game1/stage/undu.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr u32 kCameraMeshCode = UNDU_CLASS_CAMERA;          // 256
constexpr u32 kAreaMeshCode = UNDU_CLASS_MESH_GROUP | 2;    // 770
constexpr u32 kAreaKind = 4;                                // attribute bits 27-29
constexpr u32 kCameraWork = 0x700001A0u;
constexpr f32 kSearchHeight = 1000.0f;
// Stored in watch_value in place of a facing, so stopping or setting off counts as a change and
// restarts the count.
constexpr s32 kStanding = 100;  // the watched value while the player stands
constexpr int kBoundarySteps = 256, kRailSteps = 10;
constexpr f32 kMinDistance = 0.4f, kEdgePull = 0.1f, kRailSame = 0.5f;
constexpr f32 kPi = 3.14159265f;

struct GameCameraState {
  const void *mesh = nullptr;  // the camera mesh of the current id
  u32 coli = 0;  // the generation of the collision data the query blocks were set up for
  sCamera save_cam;            // studio camera 0 while a menu runs
  ZglVector save_override;
  bool saved = false;
  // These keep their results after a query: step_area reads the attributes left in CamPlayer, and
  // step_mesh_follow the triangle left in CamLookAt.
  sUnduParam CamPlayer, CamLookAt, CamPos;
  // CamPlyPosOld is where the last area query ended and the next one starts. CamLookAtPos and
  // CamPosPos are the wanted points, not the eased ones, which live in the studio camera.
  ZglVector CamPlyPosOld, CamLookAtPos, CamPosPos, CfCameraOfsNow;
  CfHokan HokanNow;
  // The mode of the last step that ran; -1 means none did, and makes the next step snap.
  s32 pre_mode = -1;
  s32 pre_number = 0;
  f32 watch_value = 0;  // the yaw-change watch
  s32 watch_count = 0;
  bool told_number = false;
};
GameCameraState s;

sGameLoopState &G() { return GameLoopState; }
sCfCameraDefine &def(int n) { return CfCameraDefine[n]; }
bool is_rail(s32 mode) { return mode == CF_MODE_RAIL || mode == CF_MODE_RAIL_GROUND; }

ZglVector vsub(const ZglVector &a, const ZglVector &b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
f32 hlen(const ZglVector &v) { return std::sqrt(v.x * v.x + v.z * v.z); }
f32 len(const ZglVector &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void query_init(sUnduParam &q, const void *mesh, u16 flags, u32 work) {
  UnduParamInit(&q);
  q.mesh = (const UnduMesh *)mesh;
  q.flags = flags;
  q.tolerance = kSearchHeight;
  q.work = work;
}

// The look-at's and the eye's queries over the camera mesh.
void set_mesh_queries() {
  query_init(s.CamLookAt, s.mesh, UNDU_EDGE_SLIDE, kCameraWork);
  query_init(s.CamPos, s.mesh, UNDU_EDGE_SLIDE, kCameraWork);
}

void set_queries() {
  query_init(s.CamPlayer, UnduDataGetHeader(kAreaMeshCode, UNDU_ENTRY), UNDU_BELOW_ONLY | UNDU_SCAN_ONCE, kCameraWork);
  set_mesh_queries();
}

// The overrides' bits 0-2 put the override's x, y, z in place.
void apply_override(ZglVector &v, const sCfCameraDefine &d) {
  if (d.lock_mask & 1) v.x = d.lock[0];
  if (d.lock_mask & 2) v.y = d.lock[1];
  if (d.lock_mask & 4) v.z = d.lock[2];
}

// Whole turns are taken off or added until the angle lies within -pi to pi: 4.0 becomes about
// -2.283.
f32 wrap(f32 a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

// Yaw and pitch of studio camera 0 from its look vector; the yaw kept in
// the arc between the blend's two yaws when asked.
void aim(sCamera *c, bool keep_in_arc) {
  const ZglVector v = vsub(c->chase_point, c->position);
  // The camera looks along its own -z, hence the added half turn: a look vector of (0, 0, -1)
  // gives 2 pi, which wraps to yaw 0.
  f32 yaw = std::atan2(v.x, v.z) + kPi;
  c->angles.x = std::atan2(v.y, hlen(v));
  if (keep_in_arc) {
    // Offsets are measured from yaw_from along the shorter way to yaw_to, and a yaw outside goes
    // to the nearer end. From 0 to 1, a yaw of 1.2 becomes 1. With both yaws equal the arc has no
    // width, so the yaw is held at that value.
    const f32 from = s.HokanNow.yaw_from, span = wrap(s.HokanNow.yaw_to - from);
    const f32 lo = span < 0 ? span : 0, hi = span < 0 ? 0 : span, at = wrap(yaw - from);
    if (at < lo || at > hi) yaw = from + (std::fabs(wrap(at - lo)) <= std::fabs(wrap(at - hi)) ? lo : hi);
  }
  c->angles.y = wrap(yaw);
}

// The look-ahead: towards the rotated offset while the player walks with
// an unchanged facing, back to nothing while it stands.
void look_ahead(const sCfCameraDefine &d, const sActor *p) {
  ZglVector &o = s.CfCameraOfsNow;
  if (d.kind || !p) {
    o = {0, 0, 0, 0};
    return;
  }
  const bool moving = p->frame_move.x != 0.0f || p->frame_move.z != 0.0f;
  const f32 facing = ((FieldActorArea *)p->controller_area)->target_angle;
  const f32 value = moving ? facing : (f32)kStanding;
  // Counts frames with exactly the same facing, or of standing still. A turn sets the count to
  // zero, and until it passes the delay neither branch below runs, so the offset holds where it
  // is.
  if (value != s.watch_value) {
    s.watch_value = value;
    s.watch_count = 0;
  } else {
    ++s.watch_count;
  }
  if (moving && s.watch_count > d.follow.delay1) {
    const f32 sn = std::sin(facing), cs = std::cos(facing);
    // Turns the definition's offset about y by the facing: an offset of (0, 0, 1) with a facing of
    // pi/2 becomes (1, 0, 0). The offset then closes a share rate1 of the gap each frame, a
    // twentieth at the default 0.05.
    const ZglVector want = {d.offset[0] * cs + d.offset[2] * sn, d.offset[1], -d.offset[0] * sn + d.offset[2] * cs, 0};
    o.x += (want.x - o.x) * d.follow.rate1;
    o.y += (want.y - o.y) * d.follow.rate1;
    o.z += (want.z - o.z) * d.follow.rate1;
  } else if (!moving && s.watch_count > d.follow.delay2) {
    o.x -= o.x * d.follow.rate2;
    o.y -= o.y * d.follow.rate2;
    o.z -= o.z * d.follow.rate2;
  }
}

const f32 *vertex(const UnduMesh *m, const UnduTri *t, int k) {
  // k wraps at 3, so callers can ask for e + 1 and e + 2 to get an edge's far end and the opposite
  // corner.
  return (const f32 *)(uintptr_t)(m->vertices + t->vertex[k % 3]);
}

const UnduTri *tri_at(const UnduMesh *m, s16 offset) {
  // Neighbour links are byte offsets into the triangles. A negative one, one past the end or one
  // that is not on a triangle's start gives null, which boundary_walk takes as the mesh's
  // boundary.
  if (offset < 0 || (u32)offset / sizeof(UnduTri) >= m->count || offset % sizeof(UnduTri)) return nullptr;
  return (const UnduTri *)(uintptr_t)(m->triangles + (u32)offset);
}

// Rise over run; a run below 0.001 gives the rise x 100 with the run's sign.
f32 slope(f32 rise, f32 run) {
  if (std::fabs(run) < 0.001f) return rise * 100.0f * (run < 0 ? -1.0f : 1.0f);
  return rise / run;
}

// Walks the camera mesh from the triangle under `from` along the ray to
// `to` and puts `out` on the first boundary edge it leaves by, pulled back
// by 0.1, its height on the line between the two. False when there is no
// triangle to start from or no boundary within the steps.
bool boundary_walk(const UnduMesh *m, const UnduTri *t, const ZglVector &from, const ZglVector &to, ZglVector *out) {
  if (!m || !t) return false;
  const f32 dx = to.x - from.x, dz = to.z - from.z;
  const f32 run = std::sqrt(dx * dx + dz * dz);
  if (run <= 0.0f) return false;
  // The step limit ends the walk even if neighbour links lead round in a ring.
  for (int step = 0; step < kBoundarySteps && t; ++step) {
    // The exit edge: of the edges the ray heads out of, the one it meets first.
    int exit = -1;
    f32 best = 0;
    for (int e = 0; e < 3; ++e) {
      const f32 *a = vertex(m, t, e), *b = vertex(m, t, e + 1), *c = vertex(m, t, e + 2);
      f32 nx = b[2] - a[2], nz = a[0] - b[0];  // a normal of the edge
      // The third corner lies inside, so a normal pointing to its side is flipped; the walk then
      // doesn't depend on the triangles' winding.
      if (nx * (c[0] - a[0]) + nz * (c[2] - a[2]) > 0) nx = -nx, nz = -nz;  // outward
      const f32 den = nx * dx + nz * dz;
      // Skips edges the ray runs along or away from, which also keeps zero out of the division
      // below.
      if (den <= 0) continue;
      // A fraction of the way from `from` to `to`. It isn't capped at 1, so the walk can go on
      // beyond `to` to reach a boundary.
      const f32 tt = (nx * (a[0] - from.x) + nz * (a[2] - from.z)) / den;
      if (exit < 0 || tt < best) exit = e, best = tt;
    }
    if (exit < 0) return false;
    const UnduTri *next = tri_at(m, t->neighbour[exit]);
    if (!next) {
      // Back to a distance along the ray: an edge met at 0.5 of a run of 4 gives 2 - 0.1 = 1.9.
      const f32 at = best * run - kEdgePull;
      const f32 k = at / run;
      *out = {from.x + dx * k, from.y + slope(to.y - from.y, run) * at, from.z + dz * k, 1.0f};
      return true;
    }
    t = next;
  }
  return false;
}

// The triangle whose centroid lies nearest to (x, z), and that centroid.
const UnduTri *nearest_centroid(const UnduMesh *m, const ZglVector &p, ZglVector *centroid) {
  if (!m) return nullptr;
  const UnduTri *best = nullptr;
  f32 best_d = 0;
  for (u32 i = 0; i < m->count; ++i) {
    const UnduTri *t = (const UnduTri *)(uintptr_t)(m->triangles + i * sizeof(UnduTri));
    ZglVector c = {0, 0, 0, 1};
    for (int k = 0; k < 3; ++k) {
      const f32 *v = vertex(m, t, k);
      c.x += v[0] / 3, c.y += v[1] / 3, c.z += v[2] / 3;
    }
    const f32 d = (c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z);
    // The first triangle is always taken, so `centroid` is written whenever the result isn't null;
    // a mesh of no triangles leaves it untouched. Height plays no part in the distance.
    if (!best || d < best_d) best = t, best_d = d, *centroid = c;
  }
  return best;
}

// A query without a mesh finds nothing (the collision's own default would
// be the ground mesh).
f32 ground(ZglVector *p, const ZglVector *move, sUnduParam &q) {
  if (!q.mesh) return q.height = UNDU_NO_GROUND;
  UnduCheck(p, move, &q);
  return q.height;
}

// The eye and look-at the rail step would want, over the camera mesh.
void rail_targets(const sCfCameraDefine &d, ZglVector *look, ZglVector *pos) {
  const sActor *p = G().player;
  const bool ground_mode = G().cameraMode == CF_MODE_RAIL_GROUND;
  ZglVector centre;
  GetCenter(&centre, p);
  apply_override(centre, d);
  if (!s.mesh) {  // no camera mesh: nothing holds the camera back
    *look = centre;
    GetCameraPos(pos, look, d.angle);
    apply_override(*pos, d);
    return;
  }
  ZglVector move = vsub(centre, *look);
  f32 h = ground(look, &move, s.CamLookAt);
  // The move ran off an edge: try the rest of the way once more, starting from the centre's
  // height.
  if (s.CamLookAt.exit_edge) {
    look->y = centre.y;
    move = vsub(centre, *look);
    h = ground(look, &move, s.CamLookAt);
  }
  // The look-at point has lost the mesh. Start again at the triangle nearest the centre and work
  // back towards it in short steps, keeping the last height found.
  if (h == UNDU_NO_GROUND) {
    ZglVector c;
    if (nearest_centroid((const UnduMesh *)s.mesh, centre, &c)) {
      *look = c;
      h = ground(look, nullptr, s.CamLookAt);
      for (int i = 0; i < kRailSteps; ++i) {
        ZglVector step = vsub(centre, *look);
        // Limits a step to 0.5: with 3 left to go, n is 6 and the step is 0.5 long, while a
        // remainder under 0.5 is covered whole. Ten steps thus cover at most 5.
        const f32 n = std::fmax(1.0f, 2.0f * hlen(step));
        if (hlen(step) <= 0) break;
        step = {step.x / n, step.y / n, step.z / n, 0};
        const f32 g = ground(look, &step, s.CamLookAt);
        if (g != UNDU_NO_GROUND) h = g;
      }
      if (h != UNDU_NO_GROUND) look->y = ground_mode ? h : std::fmin(look->y, h);
      look->y = std::fmin(look->y, centre.y);
    }
  }
  ZglVector want;
  GetCameraPos(&want, look, d.angle);
  apply_override(want, d);
  move = vsub(want, *pos);
  h = ground(pos, &move, s.CamPos);
  // The eye can't get there from its old place, so it starts again under the look-at point and
  // moves out towards the wanted eye, this time clamped at the edge.
  if (h == UNDU_NO_GROUND || s.CamPos.exit_edge) {
    *pos = *look;
    ground(pos, nullptr, s.CamPos);
    move = vsub(want, *pos);
    if (std::fabs(move.x) < 0.001f) move.x *= 100.0f;
    if (std::fabs(move.z) < 0.001f) move.z *= 100.0f;
    const u16 flags = s.CamPos.flags;
    s.CamPos.flags = (u16)((flags & ~UNDU_EDGE_MASK) | UNDU_EDGE_CLAMP);
    h = ground(pos, &move, s.CamPos);
    // CamPos is kept for the next frame, whose first move needs the slide flag again.
    s.CamPos.flags = flags;
    pos->y = want.y;
    // Rail mode only lets the mesh lower the eye, ground mode puts it on the mesh: with the mesh
    // at 5, a wanted height of 3 stays 3 in the first and becomes 5 in the second.
    if (h != UNDU_NO_GROUND) pos->y = ground_mode ? h : std::fmin(pos->y, h);
  } else if (ground_mode || h < pos->y) {
    pos->y = h;
  }
}

void step_map_reset(sGameLoopState &g) {
  // Stored as -32768 in 16 bits. GameCameraChangeID casts its id the same way, so a later request
  // for the default mesh compares equal.
  g.cameraWork[0] = (s16)CF_DEFAULT_MESH;
  s.mesh = UnduDataGetHeader(kCameraMeshCode, CF_DEFAULT_MESH);
  g.cameraFlags |= CF_CAMERA_RESTART | CF_CAMERA_CHANGED | CF_CAMERA_SNAP;
  g.cameraWork[1] = 0;
  // Recording the generation stops GameCamera from resetting again next frame. The mesh has to be
  // set before set_queries, which copies it into the query blocks.
  s.coli = undu_generation();
  set_queries();
}

// The camera number and mode from where the player stands.
void step_area(sGameLoopState &g, const sActor *p) {
  // Onto, on, up and off a ladder the camera keeps its number and mode.
  const u8 ladder = ladder_state(p);
  if (ladder >= 3 && ladder <= 7) return;
  if ((g.cameraFlags & CF_CAMERA_FROZEN) || g.cameraMode == CF_MODE_NONE) {
    g.cameraWork[1] = 0;
    GameCameraChangeID(CF_DEFAULT_MESH, 0, 0);
    return;
  }
  // Starts from the current number, so a player outside any camera area keeps the last camera.
  s32 number = g.cameraWork[1];
  u8 mode;
  if (!s.CamPlayer.mesh || (g.cameraFlags & CF_CAMERA_NO_AREAS) || !p) {
    number = 0;
    mode = CF_MODE_MESH;
  } else {
    ZglVector at = s.CamPlyPosOld;
    ZglVector move = vsub(p->position, at);
    // Following the player's move found no ground, as can happen when the player was placed
    // elsewhere; look straight at the new position instead.
    if (ground(&at, &move, s.CamPlayer) == UNDU_NO_GROUND) {
      at = p->position;
      ground(&at, nullptr, s.CamPlayer);
    }
    s.CamPlyPosOld = at;
    // Bits 27-29 must hold 4, and bits 20-26 hold the number less one: 0x20500000 has kind 4 and
    // the value 5, so it names camera 6. An area can't name definition 0.
    const u32 a = s.CamPlayer.attr[0];
    if (s.CamPlayer.height != UNDU_NO_GROUND && ((a >> 27) & 7) == kAreaKind) {
      const s32 n = (s32)((a >> 20) & 0x7F) + 1;
      if (n < CF_CAMERA_DEFINES) {
        number = n;
      } else if (!s.told_number) {
        pc_log("field: camera area names camera %d; only 0-%d exist, the camera stays", n, CF_CAMERA_DEFINES - 1);
        s.told_number = true;
      }
    }
    mode = def(number).kind ? CF_MODE_FIXED : CF_MODE_RAIL_GROUND;
  }
  if (mode != g.cameraMode) g.cameraFlags |= CF_CAMERA_CHANGED;
  g.cameraMode = mode;
  if (number != g.cameraWork[1]) {
    g.cameraWork[1] = (s16)number;
    // The camera number serves as the camera mesh's id too; a map without that mesh gets the
    // default one.
    GameCameraChangeID(number, 0, 0);
  }
}

// Blends or cuts on a change of definition or mode.
void step_change(sGameLoopState &g, const sCfCameraDefine &d) {
  const sCfCameraDefine &old = def(s.pre_number);
  const bool into_fixed = g.cameraMode == CF_MODE_FIXED;
  bool cut = false;
  if (s.pre_mode == CF_MODE_FIXED)
    cut = (old.flags & 1) || (into_fixed && (d.flags & 1));
  else if (into_fixed)
    cut = d.flags & 1;
  CfHokan &h = s.HokanNow;
  if (cut) {
    h.pos_blend = h.look_blend = 0;
    h.yaw_from = h.yaw_to = d.yaw;
    return;
  }
  // A blend of 1 keeps the whole distance to the new target, which MoveHokan then runs down; 0
  // means there is none left to cover.
  h.pos_blend = h.look_blend = 1;
  h.yaw_from = h.yaw_to;
  h.yaw_to = d.yaw;
  if (is_rail(s.pre_mode) && is_rail(g.cameraMode) && old.yaw == d.yaw) {
    // A trial run on copies: if the new definition would move both points by less than 0.5, no
    // blend is needed. The query blocks are put back afterwards so that the real step starts from
    // the same state.
    const sUnduParam la = s.CamLookAt, cp = s.CamPos;
    ZglVector look = s.CamLookAtPos, pos = s.CamPosPos;
    rail_targets(d, &look, &pos);
    s.CamLookAt = la, s.CamPos = cp;
    if (len(vsub(look, s.CamLookAtPos)) < kRailSame && len(vsub(pos, s.CamPosPos)) < kRailSame)
      h.pos_blend = h.look_blend = 0;
  }
}

void step_mesh_follow(sCfCameraDefine &d, sCamera *c, const sActor *p) {
  if (d.distance < kMinDistance) d.distance = kMinDistance;
  ZglVector centre;
  GetCenter(&centre, p);
  // The look-at point is eased first and the eye worked out from the eased point, so the eye keeps
  // its angle and distance to what is really being looked at.
  MoveHokan(&centre, &c->chase_point, s.HokanNow.look_rate, &s.HokanNow.look_blend);
  ZglVector want;
  GetCameraPos(&want, &c->chase_point, d.angle);
  // Probed through a copy, since the query may change the point it is given.
  ZglVector below = want;
  const f32 h = ground(&below, nullptr, s.CamPos);
  if (!s.mesh) {
    s.CamPosPos = want;
  } else if (h != UNDU_NO_GROUND) {
    s.CamPosPos = want;
    s.CamPosPos.y = std::fmin(want.y, h);
  } else {
    // No mesh under the wanted eye: walk from the triangle under the look-at point towards it and
    // stop at the boundary. If that fails, CamPosPos keeps its last place, except that a snap with
    // no starting triangle takes the wanted eye as it is.
    ZglVector look = c->chase_point;
    ground(&look, nullptr, s.CamLookAt);
    const UnduTri *start = s.CamLookAt.height != UNDU_NO_GROUND ? s.CamLookAt.tri : nullptr;
    ZglVector edge;
    if (boundary_walk((const UnduMesh *)s.mesh, start, c->chase_point, want, &edge))
      s.CamPosPos = edge;
    else if (!start && (G().cameraFlags & CF_CAMERA_SNAP))
      s.CamPosPos = want;
  }
  MoveHokan(&s.CamPosPos, &c->position, s.HokanNow.pos_rate, &s.HokanNow.pos_blend);
  aim(c, false);
}

void step_fixed(const sCfCameraDefine &d, sCamera *c, const sActor *p) {
  s.CamPosPos = {d.offset[0], d.offset[1], d.offset[2], 1.0f};
  c->fov = d.fov;
  // 0 looks at a given point, 1 at the player, 2 takes the words as angles, and other kinds leave
  // the look-at point alone. These words share storage with the follow timing, so they mean this
  // only in a pedestal definition.
  const s32 kind = (s32)d.pedestal.kind;
  bool look = true;
  if (kind == 1) {
    GetCenter(&s.CamLookAtPos, p);
  } else if (kind == 0) {
    s.CamLookAtPos = {d.pedestal.look[0], d.pedestal.look[1], d.pedestal.look[2], 1.0f};
  } else {
    if (kind == 2) c->angles = {d.pedestal.look[0], d.pedestal.look[1], d.pedestal.look[2], 0.0f};
    look = false;
  }
  MoveHokan(&s.CamPosPos, &c->position, s.HokanNow.pos_rate, &s.HokanNow.pos_blend);
  if (look) MoveHokan(&s.CamLookAtPos, &c->chase_point, s.HokanNow.look_rate, &s.HokanNow.look_blend);
  if (kind != 2) aim(c, false);
}

// Layers 4-7 from the definition's depth factors, and its fog. The layers
// are set every frame: no call note, one hook check.
void step_depth(const sCfCameraDefine &d, sCamera *c) {
  // Cleared first, so a layer of the previous definition doesn't stay on when this one has no use
  // for it.
  for (int layer = 4; layer < 8; ++layer) defocus_set_layer(layer, 0, nullptr);
  if (d.depth[0].factor != 0.0f || d.depth[1].factor != 0.0f || d.depth[2].factor != 0.0f) {
    ZglScreenVertex sv;
    const f32 q = zglRotTransPers(&sv, nullptr, &c->chase_point, 0);
    const f32 scale = q * c->screen_scale.z;
    s32 depth[3];
    for (int k = 0; k < 3; ++k) {
      // Each depth is the look-at point's screen depth plus the scaled factor: with scale 1000,
      // factor 0.25 and sv.z 5000 it is 5250. The sum is made in f64 and clamped, since converting
      // a double outside the s32 range is undefined.
      const f64 v = std::trunc((f64)scale * d.depth[k].factor) + (f64)sv.z;
      depth[k] = v > 2147483647.0 ? 0x7FFFFFFF : v < -2147483648.0 ? (s32)0x80000000 : (s32)v;
    }
    constexpr s32 kHalf = 0x40808080;
    if (d.depth[0].factor != 0.0f) {
      const s32 save[16] = {0, depth[0]};
      defocus_set_layer(4, 2, save);
      const s32 spread[16] = {1, kHalf, d.depth[0].offset[0], d.depth[0].offset[1], 0, 0};
      defocus_set_layer(5, 3, spread);
    }
    // Factors 1 and 2 drive layers 6 and 7; layers 4 and 5 belong to factor 0.
    for (int k = 1; k < 3; ++k) {
      if (d.depth[k].factor == 0.0f) continue;
      const s32 copy[16] = {0, 1, depth[k], kHalf, d.depth[k].offset[0], d.depth[k].offset[1], 0, 0};
      defocus_set_layer(5 + k, 1, copy);
    }
  }
  GameDefocusCheck();
  // With either distance zero the global fog stays as it was last set.
  if (d.fog[0] != 0.0f && d.fog[1] != 0.0f) {
    nmlModelSetGlobalFogDist(d.fog[0], d.fog[1], d.fog[2], d.fog[3]);
    const ZglVector colour = {d.fog_colour[0], d.fog_colour[1], d.fog_colour[2], d.fog_colour[3]};
    nmlModelSetGlobalFogCol(&colour);
  }
}

}  // namespace

extern "C" {

sCfCameraDefine CfCameraDefine[CF_CAMERA_DEFINES];

void GameCameraReset(void) {
  if (sCamera *c = zglStudioGetCamera2(0)) {
    c->mode = 4;
    c->angles.z = 0;
  }
  for (sCfCameraDefine &d : CfCameraDefine) {
    memset(&d, 0, sizeof d);
    // 40 degrees; the pitch below is -22.5 degrees.
    d.fov = 0.69813174f;
    d.follow = {15, 0.05f, 60, 0.05f};
    d.angle[0] = -0.3926991f;
    d.distance = 3.0f;
    d.hokan[0] = d.hokan[1] = 0.03f;
  }
  s.HokanNow = {};
  s.CfCameraOfsNow = {0, 0, 0, 0};
  GameLoopState.cameraMode = CF_MODE_RAIL;
  GameLoopState.gameCamera = GameCamera;
  GameLoopState.cameraFlags |= CF_CAMERA_SNAP;
  // A fresh id, so the change below takes mesh 0.
  GameLoopState.cameraWork[0] = -1;
  GameCameraChangeID(0, 0, 0);
}

const void *GameCameraChangeID(s32 id, s32, s32) {
  // The same id again costs nothing and raises no change flag. To force a fresh look-up,
  // cameraWork[0] must first hold another value, as GameCameraReset does with -1.
  if ((s16)id == GameLoopState.cameraWork[0]) return s.mesh;
  const void *mesh = UnduDataGetHeader(kCameraMeshCode, (u32)id);
  if (!mesh) mesh = UnduDataGetHeader(kCameraMeshCode, CF_DEFAULT_MESH);
  s.mesh = mesh;
  // The id asked for is kept even when the default mesh stood in, so asking again doesn't search
  // again.
  GameLoopState.cameraWork[0] = (s16)id;
  GameLoopState.cameraFlags |= CF_CAMERA_CHANGED;
  // The look-at and eye queries hold the mesh pointer, so they must be set up anew with each new
  // mesh.
  set_mesh_queries();
  return mesh;
}

void GetCenter(ZglVector *out, const sActor *a) {
  if (!a) {
    *out = {s.CfCameraOfsNow.x, s.CfCameraOfsNow.y + 1.2f, s.CfCameraOfsNow.z, 1.0f};
    return;
  }
  // The tall models from id 1618 on are looked at higher up.
  const f32 raise = a->id >= 1618 ? 3.0f : 1.2f;
  *out = {a->position.x + s.CfCameraOfsNow.x, a->position.y + s.CfCameraOfsNow.y + raise,
          a->position.z + s.CfCameraOfsNow.z, 1.0f};
}

// Goes to the look-at point, turns by yaw and pitch, and steps back along z. With both angles 0
// and distance 3, a look-at of (0, 1, 0) gives an eye at (0, 1, 3).
void GetCameraPos(ZglVector *out, const ZglVector *look_at, const f32 *angles) {
  zglMatrixStackPush();
  zglMatrixStackUnit();
  zglMatrixStackTrans(look_at);
  zglMatrixStackRotY(angles[1]);
  zglMatrixStackRotX(angles[0]);
  // angles[3] is the distance: callers pass a definition's `angle`, and `distance` is the word
  // right after it, so those two fields must stay together.
  const ZglVector back = {0, 0, angles[3], 1.0f};
  zglMatrixStackTrans(&back);
  ZglMatrix m;
  zglMatrixStackSave(&m);
  zglMatrixStackPop(1);
  *out = {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
}

void MoveHokan(const ZglVector *target, ZglVector *current, f32 rate, f32 *blend) {
  // With no blend left the point simply follows its target.
  if (*blend == 0.0f || (GameLoopState.cameraFlags & CF_CAMERA_SNAP)) {
    *blend = 0;
    *current = *target;
    return;
  }
  const ZglVector d = vsub(*current, *target);
  const f32 dist = len(d);
  *blend -= rate;
  // Ends the blend when the point is close, over 100 away, or out of blend. Otherwise the
  // remaining offset is multiplied by the falling blend: at rate 0.03, a distance of 10 becomes
  // 9.7, then 9.7 x 0.94 = 9.118, so it closes faster and faster.
  if (rate > dist || dist > 100.0f || *blend < 0) {
    *blend = 0;
    *current = *target;
  } else if (*blend != 0.0f) {
    *current = {target->x + d.x * *blend, target->y + d.y * *blend, target->z + d.z * *blend, current->w};
  }
}

void CameraType1Core(const sCfCameraDefine *d) {
  sCamera *c = zglStudioGetCamera2(0);
  if (!c || !d) return;
  rail_targets(*d, &s.CamLookAtPos, &s.CamPosPos);
  MoveHokan(&s.CamLookAtPos, &c->chase_point, s.HokanNow.look_rate, &s.HokanNow.look_blend);
  MoveHokan(&s.CamPosPos, &c->position, s.HokanNow.pos_rate, &s.HokanNow.pos_blend);
  if (c->clip_range.x >= c->clip_range.y - 0.01f) c->clip_range.x = c->clip_range.y - 0.01f;
}

void GameCamera(void) {
  sGameLoopState &g = G();
  sCamera *c = zglStudioGetCamera2(0);
  if (!g.mapResource || !c) return;
  const sActor *p = g.player;
  // A new collision block without a map reset restarts too: the query
  // blocks must not keep meshes of the old one.
  if ((g.flags & GAME_FLAG_MAP_RESET_2) || s.coli != undu_generation()) step_map_reset(g);
  // Starting at the player's own position makes the first area query's move zero instead of a
  // sweep from the old map's place.
  if ((g.cameraFlags & CF_CAMERA_RESTART) && p) s.CamPlyPosOld = p->position;
  g.cameraFlags &= (u8)~CF_CAMERA_RESTART;
  step_area(g, p);

  const s32 number = g.cameraWork[1];
  sCfCameraDefine &d = def(number < 0 || number >= CF_CAMERA_DEFINES ? 0 : number);
  // Rates are taken over only while no blend is running, and before step_change can start one, so
  // a blend under way keeps the speed it began with.
  if (s.HokanNow.pos_blend == 0.0f) s.HokanNow.pos_rate = d.hokan[0];
  if (s.HokanNow.look_blend == 0.0f) s.HokanNow.look_rate = d.hokan[1];
  if (g.cameraFlags & CF_CAMERA_CHANGED) step_change(g, d);
  s.pre_number = &d - CfCameraDefine;

  // A snap starts both wanted points at the player, so the queries don't travel from where the
  // camera was before.
  if ((g.cameraFlags & CF_CAMERA_SNAP) && p) {
    s.CamPlyPosOld = s.CamLookAtPos = p->position;
    if (!d.kind) {
      d.angle[1] = d.yaw;
      GetCameraPos(&s.CamPosPos, &s.CamLookAtPos, d.angle);
    }
  }
  // Returns before the flags are cleared, so a pending change or snap waits until the camera runs
  // again.
  if ((g.cameraFlags & CF_CAMERA_FROZEN) || g.cameraMode == CF_MODE_NONE) {
    s.pre_mode = -1;
    return;
  }
  if (s.pre_mode == -1) g.cameraFlags |= CF_CAMERA_SNAP;
  s.pre_mode = g.cameraMode;

  look_ahead(d, p);
  switch (g.cameraMode) {
    case CF_MODE_RAIL:
    case CF_MODE_RAIL_GROUND:
      if (d.distance < kMinDistance) d.distance = kMinDistance;
      c->fov = d.fov;
      CameraType1Core(&d);
      aim(c, true);
      break;
    case CF_MODE_FIXED:
      step_fixed(d, c, p);
      break;
    default:  // mesh follow; mode 2 (turn with the stick) has no rule of its own
      step_mesh_follow(d, c, p);
      break;
  }
  step_depth(d, c);
  // Cleared last, because MoveHokan and the mesh-follow step still read the snap bit.
  g.cameraFlags &= (u8) ~(CF_CAMERA_CHANGED | CF_CAMERA_SNAP);
}

void GameCameraStateSave(void) {
  if (const sCamera *c = zglStudioGetCamera2(0)) {
    s.save_cam = *c;
    s.saved = true;
  }
  s.save_override = {CfCameraDefine[0].lock[0], CfCameraDefine[0].lock[1], CfCameraDefine[0].lock[2], 0};
  GameLoopState.savedGameCamera = GameLoopState.gameCamera;
}

void GameCameraStateRestore(void) {
  if (sCamera *c = zglStudioGetCamera2(0); c && s.saved) {
    *c = s.save_cam;
    c->mode = 4;
    c->angles.z = 0;
  }
  CfCameraDefine[0].lock[0] = s.save_override.x;
  CfCameraDefine[0].lock[1] = s.save_override.y;
  CfCameraDefine[0].lock[2] = s.save_override.z;
  GameLoopState.gameCamera = GameLoopState.savedGameCamera;
  // Zero blends make the next step put the camera right on its targets, with no glide out of the
  // menu.
  s.HokanNow = {};
  for (int i = 0; i < 8; ++i)
    if (sCamera *c = zglStudioGetCamera2(i); c && c != zglStudioGetCamera2(0)) c->active = 0;
  if (sCamera *c = zglStudioGetCamera2(0)) c->active = 1;
}

}  // extern "C"

GameCameraProbe game_camera_for_tests(void) {
  // Pointers into the live state, so a test sees later steps through them and can also write to
  // it.
  return {&s.HokanNow, &s.CfCameraOfsNow, &s.CamLookAtPos, &s.CamPosPos, &s.pre_mode, &s.CamPlayer};
}

void game_camera_describe(char *out, size_t room) {
  const sGameLoopState &g = G();
  // The mesh id is cast to 16 unsigned bits so that the default shows as 0x8000. snprintf returns
  // the length it wanted, so the eye is added only if this part fitted.
  const int n = snprintf(out, room, ", camera %d mode %u mesh 0x%x", g.cameraWork[1], g.cameraMode, (u16)g.cameraWork[0]);
  // The studio camera's eye: whose camera the field draws through.
  if (const sCamera *c = zglStudioGetCamera2(0); c && n > 0 && (size_t)n < room)
    snprintf(out + n, room - (size_t)n, " eye (%.3f, %.3f, %.3f)", c->position.x, c->position.y, c->position.z);
}
