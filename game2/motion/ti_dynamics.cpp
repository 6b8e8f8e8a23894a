/*
 * Simulates the swinging nodes of a motion package and keeps them out of collision objects. For
 * each node a step integrates velocity, adds wind and a pull to the rest pose, resolves collisions
 * around a link-length constraint, then turns the parent's matrix to point at the result. The
 * package's sphere centres and the plane and capsule inverses are cached in its own tables, so
 * they must be rebuilt from pGlobalMat before nodes are stepped. Cross links between nodes are
 * solved separately over the node states. One scene collision block, checked when it is set, is
 * shared by all packages.
 */
#include "game2/motion/ti_dynamics.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "game2/engine/math.h"
#include "game2/engine/quat.h"
#include "game2/field/assert.h"
#include "game2/motion/ti_blend.h"
#include "game2/motion/ti_internal.h"
#include "game2/motion/ti_wind.h"
#include "game2/motion/zac_curve.h"
#include "platform/console/log.h"

ZglVector tiDynamicsCollCapsuleCenter = {0, 0, 0, 1};

namespace {

const char kColl[] = "TiDynamicsColl", kGlobal[] = "TiGlobalColl";
// The longest move in one step, the part of a collision push that goes into velocity, and the
// lowest height a node may have when the floor is on.
constexpr f32 MAX_STEP = 0.2f, PUSH_SHARE = 0.2f, FLOOR = 0.03f;
constexpr f32 TINY_SPHERE = 1e-6f, TINY = 1e-7f, ON_PLANE = 0.0001f;

// Collision objects: joint index at 0, flags (bit 0 off) at 8 (spheres)
// or 4 (planes, capsules).
constexpr u32 SPH_RADIUS = 0x04, SPH_FLAGS = 0x08, SPH_LOCAL = 0x10, SPH_WORLD = 0x20;
constexpr u32 PLN_FLAGS = 0x04, PLN_TO_JOINT = 0x10, PLN_FROM_JOINT = 0x50, PLN_INVERSE = 0x90;
constexpr u32 CAP_FLAGS = 0x04, CAP_RADIUS = 0x10, CAP_HALF = 0x14, CAP_TO_JOINT = 0x20, CAP_FROM_JOINT = 0x60,
              CAP_INVERSE = 0xa0;
constexpr u32 OFF = 1;

// The scene block: wind blocks at 0x10 and 0x20, then counts and offsets.
constexpr u32 GC_WIND = 0x10, GC_COUNTS = 0x30, GC_OFFSETS = 0x3c, GC_HEAD = 0x48;
constexpr u32 GC_SPHERE = 32, GC_PLANE = 128, GC_CYLINDER = 144, GC_MAX = 1024, GC_WIND_CURVES = 12;

// Borrowed, not copied: the block must stay in memory until the handle is cleared or replaced. It
// is null or has passed tiGlobalCollCheck.
const void *s_handle;

using V = f32[4];

f32 len3(const f32 *v) { return std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]); }

// p x M over four lanes with p's w taken as 1.
void point_times(f32 *out, const f32 *p, const f32 (*m)[4]) {
  // The local copy lets out and p be the same array. All four lanes of out are written.
  const f32 v[4] = {p[0], p[1], p[2], 1.0f};
  cmn_row_times(out, v, m);
}

const f32 (*matrix_at(const void *rec, u32 at))[4] { return (const f32(*)[4])((const u8 *)rec + at); }

// Moves pos to `to`, adding the share of the move to vel.
void move_to(f32 *pos, f32 *vel, const f32 *to, f32 share) {
  for (int i = 0; i < 3; ++i) {
    // The velocity must be worked out before pos is overwritten, as it needs the distance moved. A
    // push of 0.1 with a share of 0.2 adds 0.02.
    vel[i] += (to[i] - pos[i]) * share;
    pos[i] = to[i];
  }
}

// Whether a collision object's joint is -1 or a node; the others are left
// out (logged once per package).
bool joint_ok(TiMRPackage *pkg, s32 joint) {
  // A joint of -1 means the object is fixed in the world, and is tested before the unsigned
  // compare, which would reject it.
  if (joint == -1 || (joint >= 0 && (u32)joint < ti::hrc(pkg)->numTransform)) return true;
  ti::log_fault(pkg, TI_FAULT_COLL_JOINT, "a collision object on no node is left out", joint);
  return false;
}

// The world matrix of a joint (the identity for -1).
const f32 (*joint_world(TiMRPackage *pkg, s32 joint))[4] {
  return joint < 0 ? &zglIdentityMatrix.m[0] : (const f32(*)[4])pkg->pGlobalMat[joint];
}

// The objects of one kind in a node's collision list.
struct Kind {
  // The first member is an offset into the node record; the next two are offsets into the package
  // header.
  u32 count_field, table_offset_field, count_header_field, size;
};
const Kind SPHERES = {TI_DYN_SPHERES, 76, 60, ZHR_COLLISION_SIZE};
const Kind PLANES = {TI_DYN_PLANES, 80, 64, ZHR_PLANE_SIZE};
const Kind CAPSULES = {TI_DYN_CAPSULES, 84, 68, ZHR_CAPSULE_SIZE};

// Calls f(object) for each entry of the kind in the node's list whose
// index and joint are sound.
template <class F>
void each_object(TiMRPackage *pkg, const void *node, const Kind &k, F f) {
  const u8 *h = ti::hrc_bytes(pkg);
  const u32 table = ti::word(h, k.table_offset_field), count = ti::word(h, k.count_header_field);
  u32 entry = TI_DYN_LIST;
  // A node's list holds its spheres, then planes, then capsules, 16 bytes an entry: with 2 spheres
  // and 1 plane the capsules start 48 bytes in. The kind is told by address, so k must be one of
  // the three constants above and not a copy.
  if (&k != &SPHERES) entry += 16 * ti::word(node, TI_DYN_SPHERES);
  if (&k == &CAPSULES) entry += 16 * ti::word(node, TI_DYN_PLANES);
  for (u32 i = 0, n = ti::word(node, k.count_field); i < n; ++i, entry += 16) {
    const u32 idx = ti::word(node, entry);
    if (idx >= count) {
      ti::log_fault(pkg, TI_FAULT_COLL_ENTRY, "a collision entry past its table is left out", (s32)idx);
      continue;
    }
    u8 *obj = (u8 *)h + table + k.size * idx;
    if (joint_ok(pkg, ti::sword(obj, 0))) f(obj);
  }
}

// The scene's tables: count, offset and record size of spheres, planes
// and cylinders.
struct Table {
  u32 count, offset;
};
Table gc_table(const void *data, int kind) {
  return {ti::word(data, GC_COUNTS + 4 * kind), ti::word(data, GC_OFFSETS + 4 * kind)};
}

// Testing at first keeps reach - at from wrapping, and no sum is formed that could overflow.
bool inside(u64 at, u64 n, u32 reach) { return at <= reach && n <= reach - at; }

const char *gc_fault(const u8 *p, u32 reach) {
  if (reach < GC_HEAD) return "it is shorter than its header";
  const u32 sizes[3] = {GC_SPHERE, GC_PLANE, GC_CYLINDER};
  for (int k = 0; k < 3; ++k) {
    const Table t = gc_table(p, k);
    // The limit comes with a 64-bit product below, so a huge count cannot wrap round and look
    // small.
    if (t.count > GC_MAX) return "it has too many objects";
    if (t.count && !inside(t.offset, (u64)sizes[k] * t.count, reach)) return "its objects run past its end";
  }
  for (u32 w = 0; w < 8; ++w) {
    // Eight offsets cover the two wind blocks' four words each; 0 means there is none.
    const u32 at = ti::word(p, GC_WIND + 4 * w);
    if (!at) continue;
    if (!inside(at, 4, reach)) return "a wind block lies outside it";
    // Curves vary in length, so each one's checked size gives the start of the next. They begin
    // after a 4-byte head.
    const u8 *c = p + at + 4, *end = p + reach;
    for (u32 i = 0; i < GC_WIND_CURVES; ++i) {
      const u32 n = zacCheckCurve(c, end);
      if (!n) return "a wind block runs past its end";
      c += n;
    }
  }
  return nullptr;
}

void non_finite_reset(TiMRPackage *pkg, const void *node, TiDynamicsNode *s, const f32 (*m)[4]) {
  const f32 *p = s->position;
  // One NaN or infinity would otherwise spread through later steps, since each builds on the last
  // position. Clearing the velocity as well keeps the node from leaving its pose at once.
  if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) return;
  ti::log_fault(pkg, TI_FAULT_NON_FINITE, "a dynamics node left the numbers and goes back to its pose, at byte",
                (s32)((const u8 *)node - ti::hrc_bytes(pkg)));
  f32 target[4];
  point_times(target, ti::fls((void *)node, TI_DYN_REST), m);
  memcpy(s->position, target, 12);
  memcpy(s->prevPosition, target, 12);
  memset(s->velocity, 0, 12);
}

void pair(TiDynamicsNode *a, TiDynamicsNode *b, TiMRPackage *pkg, const Kind &k) {
  V m;
  // The test is made on the midpoint, so a link can be pushed out of an object that neither end
  // touches. Only a's collision list is used.
  for (int i = 0; i < 3; ++i) m[i] = (a->position[i] + b->position[i]) * 0.5f;
  m[3] = 1.0f;
  each_object(pkg, a->record, k, [&](const u8 *obj) {
    // c takes the velocity slot of the push routines and so receives 0.2 of the push: a midpoint
    // moved by 0.1 shifts both nodes by 0.02 and adds as much to their velocities. m itself keeps
    // the full move, so the next object tests the moved point.
    V c = {0, 0, 0, 0};
    if (&k == &SPHERES)
      tiDynamicsCollPushOutSphere(m, c, obj);
    else if (&k == &PLANES)
      tiDynamicsCollClampAbovePlane(m, c, obj, pkg);
    else
      tiDynamicsCollPushOutCapsule(m, c, obj, pkg);
    for (TiDynamicsNode *s : {a, b})
      for (int i = 0; i < 3; ++i) {
        s->position[i] += c[i];
        s->velocity[i] += c[i];
      }
  });
}

// Scales x and z of a point out to `radius` when it lies inside it.
bool push_out_xz(f32 *p, f32 radius) {
  f32 d = std::sqrt(p[0] * p[0] + p[2] * p[2]);
  if (d == 0.0f) d = TINY;
  // Written as a negated less-than so that a NaN distance also counts as outside. For x 0.3, z 0.4
  // and radius 1, d is 0.5 and the point scales by 2 to 0.6 and 0.8; y is untouched.
  if (!(d < radius)) return false;
  const f32 k = radius / d;
  p[0] *= k;
  p[2] *= k;
  return true;
}

}  // namespace

extern "C" {

void tiDynamicsCollTransformVectors(TiMRPackage *pkg) {
  if (!pkg->pGlobalMat) {
    assertFailed("pMRPack->pGlobalMat", kColl, __LINE__);
    return;
  }
  const ZhrHeader *h = ti::hrc(pkg);
  u8 *table = ti::hrc_bytes(pkg) + h->collisionOffset;
  for (u32 i = 0; i < h->collisionCount; ++i) {
    u8 *s = table + ZHR_COLLISION_SIZE * i;
    const s32 joint = ti::sword(s, 0);
    // The first sphere on joint -1 ends the pass, while one on a bad joint is merely passed over.
    // Spheres not reached keep the world centre they had.
    if (joint == -1) break;
    if (!joint_ok(pkg, joint)) continue;
    V w;
    cmn_row_times(w, ti::fls(s, SPH_LOCAL), (const f32(*)[4])pkg->pGlobalMat[joint]);
    memcpy(s + SPH_WORLD, w, 16);
  }
}

static void build_inverses(TiMRPackage *pkg, u32 count, u32 offset, u32 size, u32 at) {
  if (!pkg->pGlobalMat) return;
  u8 *table = ti::hrc_bytes(pkg) + offset;
  for (u32 i = 0; i < count; ++i) {
    u8 *o = table + size * i;
    const s32 joint = ti::sword(o, 0);
    if (!joint_ok(pkg, joint)) continue;
    ZglMatrix inv;
    // A world-fixed object has no joint matrix to invert, so its world and joint spaces are the
    // same.
    if (joint == -1)
      zglMatrixUnit(&inv);
    else
      zglMatrixInverse(&inv, ti::mat(pkg->pGlobalMat, (u32)joint));
    memcpy(o + at, inv.m, 64);
  }
}

void tiDynamicsCollBuildInverseMatrices(TiMRPackage *pkg) {
  const ZhrHeader *h = ti::hrc(pkg);
  build_inverses(pkg, h->planeCount, h->planeOffset, ZHR_PLANE_SIZE, PLN_INVERSE);
}

void tiDynamicsCollBuildWideInverseMatrices(TiMRPackage *pkg) {
  const ZhrHeader *h = ti::hrc(pkg);
  build_inverses(pkg, h->capsuleCount, h->capsuleOffset, ZHR_CAPSULE_SIZE, CAP_INVERSE);
}

void *tiDynamicsNodeSolveNext(f32 (*)[4], TiMRPackage *pkg, void *node, TiDynamicsNode *state) {
  // The step must come first, as the turn aims at the new position. It changes pGlobalMat in
  // place, so later nodes that read this parent see the turned matrix.
  tiDynamicsNodeStep(pkg, node, state);
  const s32 parent = ti::parent_of(pkg, node);
  if (parent >= 0) tiDynamicsNodeSolvePalette(pkg->pGlobalMat[parent], node, state);
  // Records differ in size, so the caller gets the address of the next one to carry on from.
  return (u8 *)node + ti::dynamics_size((const u8 *)node);
}

void tiDynamicsNodeStep(TiMRPackage *pkg, const void *node, TiDynamicsNode *state) {
  const s32 parent = ti::parent_of(pkg, node);
  const f32(*m)[4] = parent < 0 ? &zglIdentityMatrix.m[0] : (const f32(*)[4])pkg->pGlobalMat[parent];
  tiDynamicsNodeIntegrate(node, state);
  tiWindApplyAll(node, state);
  tiDynamicsNodePullToTarget(m, node, state);
  // Collisions are solved on both sides of the length constraint, because restoring the length can
  // put the node back inside an object. The second pass has the last word, so the link may end a
  // step slightly off its length.
  tiDynamicsCollSolveNode(pkg, node, state);
  tiDynamicsNodeConstrainNormal(m, node, state);
  tiDynamicsCollSolveNode(pkg, node, state);
  non_finite_reset(pkg, node, state, m);
}

void tiDynamicsNodeIntegrate(const void *node, TiDynamicsNode *s) {
  f32 *v = s->velocity;
  // Gravity goes in before the speed limit, and damping after the move. A velocity of -0.4 is cut
  // to -0.2, the node falls 0.2, and a damping of 0.9 leaves -0.18 for the next step.
  v[1] -= ti::fl(node, TI_DYN_GRAVITY);
  memcpy(s->prevPosition, s->position, 16);
  const f32 l = len3(v);
  if (l >= MAX_STEP) {
    const f32 k = MAX_STEP / l;
    for (int i = 0; i < 3; ++i) v[i] *= k;
  }
  for (int i = 0; i < 3; ++i) s->position[i] += v[i];
  const f32 damping = ti::fl(node, TI_DYN_DAMPING);
  for (int i = 0; i < 3; ++i) v[i] *= damping;
}

void tiDynamicsNodePullToTarget(const f32 (*m)[4], const void *node, TiDynamicsNode *s) {
  const f32 k = ti::fl(node, TI_DYN_STIFFNESS);
  if (k == 0.0f) return;
  V target;
  point_times(target, ti::fls((void *)node, TI_DYN_REST), m);
  // Only the velocity changes, so the pull shows in the next step's move. A node 0.1 from its
  // target with stiffness 0.5 gains 0.05.
  for (int i = 0; i < 3; ++i) s->velocity[i] += (target[i] - s->position[i]) * k;
}

void tiDynamicsNodeConstrainNormal(const f32 (*m)[4], const void *node, TiDynamicsNode *s) {
  // Row 3 of the matrix is the parent joint's position, so d runs from the joint to the node.
  ZglVector d = {s->position[0] - m[3][0], s->position[1] - m[3][1], s->position[2] - m[3][2], 0.0f}, n;
  zglVectorNormal(&n, &d);
  const f32 link = ti::fl(node, TI_DYN_LINK), damping = ti::fl(node, TI_DYN_DAMPING);
  const f32 to[3] = {n.x * link, n.y * link, n.z * link}, from[3] = {d.x, d.y, d.z};
  for (int i = 0; i < 3; ++i) {
    // With a link of 0.5, a distance of 0.6 and damping 0.9, the node comes back 0.1 along the
    // link and its velocity changes by -0.09 in that direction.
    s->velocity[i] += (to[i] - from[i]) * damping;
    s->position[i] = m[3][i] + to[i];
  }
}

void tiDynamicsCollSolveNode(TiMRPackage *pkg, const void *node, TiDynamicsNode *s) {
  tiDynamicsCollPushOutSphereList(pkg, node, s);
  tiDynamicsCollPushOutPlaneList(pkg, node, s);
  tiDynamicsCollPushOutCapsuleList(pkg, node, s);
  tiGlobalCollSolveBody(node, s);
  // The floor comes last, so an earlier push cannot leave the node below it.
  if (pkg->stateA.flags & TI_STATE_FLOOR) tiGlobalCollClampHeight(s);
}

void tiDynamicsNodeSolvePalette(f32 (*m)[4], const void *node, TiDynamicsNode *s) {
  const f32 w = ti::fl(node, TI_DYN_FOLLOW);
  // A follow weight of 1 or more leaves the parent's matrix as it is, and 0 gives it the full
  // turn; values between blend the two.
  if (w >= 1.0f) return;
  ZglMatrix inv, parent;
  // m is overwritten at the end, while the untouched parent is still needed for the blend.
  memcpy(parent.m, m, 64);
  zglMatrixInverse(&inv, &parent);
  V local;
  point_times(local, s->position, inv.m);
  const u32 lock = ti::word(node, TI_DYN_LOCK);
  // Bit 4 holds the node at local y 0 and bit 2 at local z 0. The flattened point is written back
  // to the state, so the simulation goes on from the locked position.
  if (lock & 4) local[1] = 0.0f;
  if (lock & 2) local[2] = 0.0f;
  if (lock & 6) point_times(s->position, local, parent.m);
  const f32 *rest = ti::fls((void *)node, TI_DYN_REST);
  ZglVector a = {rest[0], rest[1], rest[2], 0.0f}, b = {local[0], local[1], local[2], 0.0f};
  zglVectorNormal(&a, &a);
  zglVectorNormal(&b, &b);
  ZrgVector q;
  const ZrgVector za = {a.x, a.y, a.z, 0.0f}, zb = {b.x, b.y, b.z, 0.0f};
  ZrgQuaternionFromVectors(&q, &za, &zb);
  ZglMatrix r, turned;
  ZrgQuaternionToMatrix(&r, &q);
  zglMatrixMul(&turned, &parent, &r);  // the turn in the parent's frame
  if (w == 0.0f) {
    memcpy(m, turned.m, 64);
    return;
  }
  tiMtnBlendLerpMatrix(m, turned.m, parent.m, w);
  // Blending two rotations shortens the rows, which would shrink what hangs on this joint. The
  // translation row is left alone.
  tiMatrixNormalizeRows(m);
}

void tiDynamicsCollPushOutSphere(f32 *pos, f32 *vel, const void *sphere) {
  if (ti::word(sphere, SPH_FLAGS) & OFF) return;
  const f32 *c = ti::fls((void *)sphere, SPH_WORLD), r = ti::fl(sphere, SPH_RADIUS);
  const f32 d[3] = {pos[0] - c[0], pos[1] - c[1], pos[2] - c[2]};
  // A cheap box test saves the square root for far nodes, and a NaN position also stops here.
  if (!(fabsf(d[0]) < r && fabsf(d[1]) < r && fabsf(d[2]) < r)) return;
  f32 l = len3(d);
  if (l == 0.0f) l = TINY_SPHERE;
  if (!(l < r)) return;
  // With radius 0.5 and a node 0.4 from the centre, k is 1.25: the node moves out to 0.5 and its
  // velocity gains 0.02 outwards.
  const f32 k = r / l;
  const f32 to[3] = {c[0] + d[0] * k, c[1] + d[1] * k, c[2] + d[2] * k};
  move_to(pos, vel, to, PUSH_SHARE);
}

void tiDynamicsCollClampAbovePlane(f32 *pos, f32 *vel, const void *plane, TiMRPackage *pkg) {
  if (ti::word(plane, PLN_FLAGS) & OFF) return;
  V j, p;
  // World to joint by the cached inverse, then joint to plane space, where y is the height above
  // the plane. The way back uses the joint's matrix as it stands now.
  point_times(j, pos, matrix_at(plane, PLN_INVERSE));
  point_times(p, j, matrix_at(plane, PLN_FROM_JOINT));
  if (p[1] >= 0.0f) return;
  p[1] = 0.0f;
  V back;
  point_times(j, p, matrix_at(plane, PLN_TO_JOINT));
  point_times(back, j, joint_world(pkg, ti::sword(plane, 0)));
  move_to(pos, vel, back, PUSH_SHARE);
}

void tiDynamicsCollPushPointOutOfSphere(f32 *point, const f32 *centre, f32 radius) {
  const f32 d[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
  f32 l = len3(d);
  if (l == 0.0f) l = TINY;
  if (!(l < radius)) return;
  const f32 k = radius / l;
  for (int i = 0; i < 3; ++i) point[i] = centre[i] + d[i] * k;
}

void tiDynamicsCollPushOutCapsule(f32 *pos, f32 *vel, const void *capsule, TiMRPackage *pkg) {
  if (ti::word(capsule, CAP_FLAGS) & OFF) return;
  const f32 r = ti::fl(capsule, CAP_RADIUS), half = ti::fl(capsule, CAP_HALF);
  V j, p;
  point_times(j, pos, matrix_at(capsule, CAP_INVERSE));
  point_times(p, j, matrix_at(capsule, CAP_FROM_JOINT));
  for (f32 end : {half, -half}) {
    // The two end spheres are tried in turn on the same local point, so the second push starts
    // from where the first left it.
    tiDynamicsCollCapsuleCenter = {0.0f, end, 0.0f, 1.0f};
    tiDynamicsCollPushPointOutOfSphere(p, &tiDynamicsCollCapsuleCenter.x, r);
  }
  // Only a point along the shaft counts; the ends' pushes go with it.
  if (!(fabsf(p[1]) < half) || !push_out_xz(p, r)) return;
  V back;
  point_times(j, p, matrix_at(capsule, CAP_TO_JOINT));
  point_times(back, j, joint_world(pkg, ti::sword(capsule, 0)));
  move_to(pos, vel, back, PUSH_SHARE);
}

void tiDynamicsCollPushOutSphereList(TiMRPackage *pkg, const void *node, TiDynamicsNode *s) {
  each_object(pkg, node, SPHERES, [&](const u8 *o) { tiDynamicsCollPushOutSphere(s->position, s->velocity, o); });
}
void tiDynamicsCollPushOutPlaneList(TiMRPackage *pkg, const void *node, TiDynamicsNode *s) {
  each_object(pkg, node, PLANES,
              [&](const u8 *o) { tiDynamicsCollClampAbovePlane(s->position, s->velocity, o, pkg); });
}
void tiDynamicsCollPushOutCapsuleList(TiMRPackage *pkg, const void *node, TiDynamicsNode *s) {
  each_object(pkg, node, CAPSULES,
              [&](const u8 *o) { tiDynamicsCollPushOutCapsule(s->position, s->velocity, o, pkg); });
}

void tiDynamicsCollSolveSpherePair(TiDynamicsNode *a, TiDynamicsNode *b, TiMRPackage *pkg) { pair(a, b, pkg, SPHERES); }
void tiDynamicsCollSolvePlanePair(TiDynamicsNode *a, TiDynamicsNode *b, TiMRPackage *pkg) { pair(a, b, pkg, PLANES); }
void tiDynamicsCollSolveCapsulePair(TiDynamicsNode *a, TiDynamicsNode *b, TiMRPackage *pkg) {
  pair(a, b, pkg, CAPSULES);
}

void tiDynamicsSolveLink(TiDynamicsNode *a, const f32 (*gb)[4], const void *link) {
  const f32 d[3] = {gb[3][0] - a->position[0], gb[3][1] - a->position[1], gb[3][2] - a->position[2]};
  // d is not normalised, so the correction is the length error times the distance. For length 0.4
  // and distance 0.5, k is -0.1 and a moves 0.05 towards b. b itself does not move, and its place
  // is read from its matrix, not its state.
  const f32 k = ti::fl(link, 0) - len3(d);
  for (int i = 0; i < 3; ++i) {
    a->velocity[i] -= d[i] * k;
    a->position[i] -= d[i] * k;
  }
}

void tiDynamicsSolveCellPairs(TiMRPackage *pkg) {
  const ZhrHeader *h = ti::hrc(pkg);
  if (!pkg->dynamics || !pkg->pGlobalMat) return;
  const ti::Layout L = ti::layout(h);
  const u8 *g = ti::hrc_bytes(pkg) + h->linkOffset;
  auto state_of = [&](s32 node) -> TiDynamicsNode * {
    // Links name nodes by number in the whole hierarchy, whereas the states start at the first
    // simulated node.
    const s64 i = (s64)node - L.first_dynamics();
    if (i >= 0 && i < (s64)L.dynamics) return &pkg->dynamics[i];
    ti::log_fault(pkg, TI_FAULT_LINK_NODE, "a cross link on a node that is not simulated is left out", node);
    return nullptr;
  };
  for (u32 grp = 0; grp < h->linkGroupCount; ++grp) {
    const u32 links = ti::word(g, 4);
    const u8 *link = g + ZHR_LINK_SIZE;
    // A group opens with a link-sized head holding a's node and the number of links. Empty groups
    // skip the lookup, so their node is not logged as a fault.
    TiDynamicsNode *a = links ? state_of(ti::sword(g, 0)) : nullptr;
    for (u32 i = 0; a && i < links; ++i, link += ZHR_LINK_SIZE) {
      const s32 nb = ti::sword(link, 4);
      TiDynamicsNode *b = state_of(nb);
      if (!b) continue;
      tiDynamicsSolveLink(a, pkg->pGlobalMat[nb], link);
      tiDynamicsCollSolveSpherePair(a, b, pkg);
      tiDynamicsCollSolvePlanePair(a, b, pkg);
      tiDynamicsCollSolveCapsulePair(a, b, pkg);
    }
    // The step depends on the count alone, so a group left out for a bad node does not upset the
    // ones after it.
    g += ZHR_LINK_SIZE * (1 + links);
  }
}

const void *tiGlobalCollSetHandle(const void *data) {
  // A refused block clears the handle, so the previous scene's block does not stay in force.
  s_handle = data && tiGlobalCollCheck(data) ? data : nullptr;
  return s_handle;
}
void tiGlobalCollClearHandle(void) { s_handle = nullptr; }
const void *tiGlobalCollGetHandle(void) { return s_handle; }

void tiGlobalCollSolveBody(const void *node, TiDynamicsNode *s) {
  if (!node) {
    assertFailed("pNode", kGlobal, __LINE__);
    return;
  }
  if (!s_handle) return;
  tiGlobalCollPushOutSpheres(s_handle, node, s);
  tiGlobalCollClampAbovePlanes(s_handle, node, s);
  tiGlobalCollPushOutCylinders(s_handle, node, s);
}

void tiGlobalCollPushOutSpheres(const void *data, const void *, TiDynamicsNode *s) {
  const Table t = gc_table(data, 0);
  for (u32 i = 0; i < t.count; ++i) {
    const u8 *o = (const u8 *)data + t.offset + GC_SPHERE * i;
    const f32 r = ti::fl(o, 0), *c = ti::fls((void *)o, 0x10);
    const f32 d[3] = {s->position[0] - c[0], s->position[1] - c[1], s->position[2] - c[2]};
    if (!(fabsf(d[0]) < r && fabsf(d[1]) < r && fabsf(d[2]) < r)) continue;
    f32 l = len3(d);
    if (l == 0.0f) l = TINY_SPHERE;
    if (!(l < r)) continue;
    for (int k = 0; k < 3; ++k) {
      const f32 n = d[k] / l;
      // Unlike the package's spheres, the velocity gain is radius times depth: for radius 0.5 and
      // distance 0.4 the node moves to 0.5 and gains 0.05 outwards.
      s->velocity[k] += n * r * (r - l);
      s->position[k] = c[k] + n * r;
    }
  }
}

void tiGlobalCollClampAbovePlanes(const void *data, const void *, TiDynamicsNode *s) {
  const Table t = gc_table(data, 1);
  for (u32 i = 0; i < t.count; ++i) {
    const u8 *o = (const u8 *)data + t.offset + GC_PLANE * i;
    V p;
    point_times(p, s->position, matrix_at(o, 0x40));
    if (!(p[1] < 0.0f)) continue;
    p[1] = 0.0f;
    // A point landing exactly on the plane's origin is shifted slightly along x.
    if (p[0] == 0.0f && p[2] == 0.0f) p[0] = ON_PLANE;
    V back;
    point_times(back, p, matrix_at(o, 0));
    // Scene planes and cylinders correct the position alone; the velocity is kept.
    memcpy(s->position, back, 12);
  }
}

void tiGlobalCollPushOutCylinders(const void *data, const void *, TiDynamicsNode *s) {
  const Table t = gc_table(data, 2);
  for (u32 i = 0; i < t.count; ++i) {
    const u8 *o = (const u8 *)data + t.offset + GC_CYLINDER * i;
    V p;
    point_times(p, s->position, matrix_at(o, 0x50));
    // The push is sideways only, so a node above or below the cylinder's height is left where it
    // is.
    if (!(fabsf(p[1]) < ti::fl(o, 4)) || !push_out_xz(p, ti::fl(o, 0))) continue;
    V back;
    point_times(back, p, matrix_at(o, 0x10));
    memcpy(s->position, back, 12);
  }
}

void tiGlobalCollClampHeight(TiDynamicsNode *s) {
  const f32 y = s->position[1];
  if (!(y < FLOOR)) return;
  s->position[1] = FLOOR;
  // y is the height before the clamp: at -0.1 the node rises to 0.03 and its velocity gains 0.02.
  s->velocity[1] -= y * PUSH_SHARE;
}

const u8 *tiGlobalCollEvalSubobject(f32 *out, const void *sub, f32 time) {
  const u32 reach = tiMotionFileReach(sub);
  if (!out || reach < 0x54) return nullptr;
  const bool old = ti::fl(sub, 4) < 1.5f;
  const u8 *c = (const u8 *)sub + 0x54, *end = (const u8 *)sub + reach;
  // The whole run of curves is checked before the readers start, so a bad one gives null with out
  // untouched. Below version 1.5 there are 12 curves, otherwise 15.
  for (int i = 0; i < (old ? 12 : 15); ++i) {
    const u32 n = zacCheckCurve(c, end);
    if (!n) return nullptr;
    c += n;
  }
  // The readers' cursor starts 4 bytes before the first curve.
  const u8 *cursor = (const u8 *)sub + 0x50;
  if (old)
    zacReadJointCurves12Padded(out, &cursor, time);
  else
    zacReadJointCurves15(out, &cursor, time);
  return cursor;
}

void tiMatrixNormalizeRows(f32 (*m)[4]) {
  for (int r = 0; r < 3; ++r) {
    f32 l = len3(m[r]);
    // A zero row stays zero instead of turning into NaN.
    if (l == 0.0f) l = TINY;
    const f32 k = 1.0f / l;
    for (int i = 0; i < 3; ++i) m[r][i] *= k;
  }
}

void tiWordSetBits(u32 *word, u32 bits) { *word |= bits; }
void tiWordClearBits(u32 *word, u32 bits) { *word &= ~bits; }
void tiWordZero(u32 *word) { *word = 0; }

}  // extern "C"

bool tiGlobalCollCheck(const void *data) {
  static const void *refused;
  const u32 reach = tiMotionFileReach(data);
  // The address is tested first, so the block is not read unless it has a reach and is aligned to
  // 4 bytes.
  const char *why = reach == 0 || ((uintptr_t)data & 3) ? "it lies outside console main memory"
                                                         : gc_fault((const u8 *)data, reach);
  // Only the last refused address is remembered, which keeps a block offered again and again from
  // filling the log. The result is false each time, logged or not.
  if (why && data != refused) {
    refused = data;
    pc_log("motion: the scene collision at 0x%08x is ignored: %s", (u32)(uintptr_t)data, why);
  }
  return why == nullptr;
}
