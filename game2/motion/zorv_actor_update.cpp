// The actors' update once a frame: placement, link track, the dynamics
// nodes' inertia, mode changes, the motion package's solve, parts
// animation, the frame advance, the clip sweep and the camera fade; and the
// operations that place things on an actor.
#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "game2/engine/math.h"
#include "game2/engine/matrix.h"
#include "game2/engine/studio.h"
#include "game2/field/assert.h"
#include "game2/motion/zac_curve.h"
#include "game2/motion/zorv_actor.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

extern "C" {
// Targets for the two focusOffset components, which cfeDampDirOffset approaches gradually. Row 0
// is zero, so choosing it lets the offset fade out.
const f32 cfeDirOffsetTable[10][2] = {
    {0.0f, 0.0f},  {0.0f, -0.1f}, {0.0f, 0.15f},  {0.1f, 0.0f},  {-0.1f, 0.0f},
    {0.1f, -0.1f}, {-0.1f, -0.1f}, {0.1f, 0.15f}, {-0.1f, 0.15f}, {0.0f, 0.0f},
};
}

namespace {

const char kModule[] = "zorvActor";
// SWEEP_STEP is a thirtieth, so a sweep at speed 1 takes about 30 updates to go from 0 to 1.
constexpr f32 TWO_PI = 6.2831855f, PI = 3.14159265f, SWEEP_STEP = 0.0333333f;
constexpr f32 INERTIA_MOVE = 0.3f, INERTIA_TURN = 0.6f;
constexpr u32 LINK_TRACK_CURVES = 80;
// Deeper than the pool: a parent loop, not a tree.
constexpr int MAX_DEPTH = ZORV_ACTOR_POOL_DEFAULT;

// Reports a null actor and yields false, so callers can return before touching it. The argument is
// evaluated once.
#define ACT_OK(a) ((a) ? true : (assertFailed("pAct", kModule, __LINE__), false))

// These casts rely on four rows of four floats having the same layout as ZglMatrix, and on V being
// given four floats.
ZglMatrix *M(f32 (*m)[4]) { return (ZglMatrix *)m; }
const ZglMatrix *M(const f32 (*m)[4]) { return (const ZglMatrix *)m; }
ZglVector *V(f32 *v) { return (ZglVector *)v; }

const ZhrHeader *hrc_of(const ZorvActor *a) { return (const ZhrHeader *)a->hierarchy; }

// The model when it is a usable "pxy" model, else null.
PxyModel *pxy_of(const ZorvActor *a) { return a->model && pxy_model_check(a->model) ? a->model : nullptr; }

// Lifts negative angles to zero or above and leaves others alone: -1 becomes about 5.283, but 7
// stays 7. The loop covers about 402 radians; -500 is still near -97.88 after it, and the
// remainder step brings that to about 2.65.
f32 wrapped(f32 v) {
  for (int i = 0; i < 64 && v < 0.0f; ++i) v += TWO_PI;
  // Far below zero the steps do not reach: the remainder does.
  if (v < 0.0f) v = fmodf(v, TWO_PI) + TWO_PI;
  return v;
}

// The dynamics states the heap gave the actor.
u32 dynamics_nodes(const ZorvActor *a) { return a->pDynamics ? a->dynamicsNodes : 0; }

// Moves node positions by the root translation on the chosen axes and leaves their velocities
// unchanged. Without dynamics states the loop does not run.
void shift_dynamics(ZorvActor *a, f32 sign, const s32 on[3]) {
  for (u32 i = 0; i < dynamics_nodes(a); ++i)
    for (int k = 0; k < 3; ++k)
      if (on[k]) a->pDynamics[i].position[k] += sign * a->rootTranslation[k];
}

// Turns the actor's movement since the last stored placement into node velocity. It needs the
// drawMatrix of the current placement, so ZorvActorPushMatrix must run first.
void inertia(ZorvActor *a) {
  const ZhrHeader *h = hrc_of(a);
  if (!h || h->dynamicsCount == 0) return;
  // The flag suppresses one update only. The previous placement is not refreshed on this path;
  // ZorvActorWrapRotation has already stored it when it set the flag.
  if (a->motionFlags & ZORV_MOTION_SKIP_INERTIA) {
    a->motionFlags &= ~ZORV_MOTION_SKIP_INERTIA;
    return;
  }
  ZglMatrix inv;
  zglMatrixInverse(&inv, M(a->drawMatrix));
  const ZglVector prev = {a->prevPosition[0], a->prevPosition[1], a->prevPosition[2], 1.0f};
  ZglVector d;
  // The old world position seen from the new placement is a displacement against the movement. An
  // unrotated, unscaled actor without pivot that moves from x 0 to x 1 sees its old place at -1,
  // and each node gains -0.3 in x.
  zglVectorMulMat(&d, &inv, &prev);
  d.x *= INERTIA_MOVE;
  d.y *= INERTIA_MOVE;
  d.z *= INERTIA_MOVE;
  f32 r[3];
  for (int k = 0; k < 3; ++k) r[k] = wrapped(a->rotation[k]);
  // This overwrites the shared current matrix. The angle differences may jump by a full turn
  // without harm: going from 0.1 to 6.2 gives -6.1, which turns the same way as about 0.18.
  zglCurMatrixSet(&zglIdentityMatrix);
  zglCurMulRotateZ(a->prevRotation[2] - r[2]);
  zglCurMulRotateY(a->prevRotation[1] - r[1]);
  zglCurMulRotateX(a->prevRotation[0] - r[0]);
  for (u32 i = 0; i < dynamics_nodes(a); ++i) {
    TiDynamicsNode &n = a->pDynamics[i];
    n.velocity[0] += d.x;
    n.velocity[1] += d.y;
    n.velocity[2] += d.z;
    const ZglCurVector p = {{n.position[0], n.position[1], n.position[2], 1.0f}};
    ZglCurVector v;
    zglCurApplyVector(&v, &p);
    // The change is the node's place after the backward turn minus its present place, so nodes far
    // from the origin gain more. The position itself is not moved here.
    for (int k = 0; k < 3; ++k) n.velocity[k] += (v.v[k] - n.position[k]) * INERTIA_TURN;
  }
  // Stored last, because both differences above need the old values.
  memcpy(a->prevPosition, a->position, sizeof a->prevPosition);
  for (int k = 0; k < 3; ++k) a->prevRotation[k] = r[k];
}

void set_root_translation(ZorvActor *a, const f32 *t) {
  a->rootTranslation[0] = t[0];
  a->rootTranslation[1] = t[1];
  a->rootTranslation[2] = t[2];
  a->rootTranslation[3] = 1.0f;
}

// True when a hierarchy has at least one animation source, or when pamData is present, which needs
// no hierarchy.
bool body_channel(const ZorvActor *a) {
  bool tables = a->animData != nullptr;
  for (const void *t : a->animTables) tables = tables || t;
  return (a->hierarchy && tables) || a->pamData;
}

void update_one(ZorvActor *a) {
  memcpy(a->centre, a->position, sizeof a->centre);
  a->drawFlags &= ~ZORV_DRAW_UPDATE_CLEARED;
  if (const PxyModel *m = pxy_of(a))
    for (int k = 0; k < 3; ++k) a->centre[k] += m->centre[k];
  a->animTime += a->animTimeStep;
  // Runs before the matrix is built, because it may replace the position, rotation and scale that
  // ZorvActorPushMatrix reads. It samples the track at the body frame left by the previous update.
  ZorvActorUpdateLinkMatrix(a);
  TiMRPackage *pkg = &a->motionPack;
  static const f32 ZERO[3] = {0.0f, 0.0f, 0.0f};
  if (a->pLocalMat) {
    ZorvActorPushMatrix(a);
    inertia(a);
    if (a->motionFlags & ZORV_MOTION_RESET_CHANNELS) {
      ZorvActorResetChannelFlags(a);
      a->motionFlags &= ~ZORV_MOTION_RESET_CHANNELS;
    }
    // The actor owns the frame numbers between updates. They are loaded into the package before a
    // mode change and copied back after the advance, so a value written only to the package would
    // be lost here.
    pkg->stateA.position = a->bodyFrame;
    pkg->stateB.position = a->faceFrame;
    ZorvActorApplyRequestedMode(a);
    // This comes before set_root_translation, so the nodes shift by the root translation held
    // until now, not by the one about to be read.
    if (a->motionFlags & ZORV_MOTION_SHIFT_JOINTS) {
      ZorvActorShiftJoints(a, 1, 1, 1, 1);
      a->motionFlags &= ~ZORV_MOTION_SHIFT_JOINTS;
    }
    // Node 1's translation is taken as the root's. With no global matrices or fewer than two nodes
    // it becomes zero.
    set_root_translation(a, a->pGlobalMat && a->matrixNodes > 1 ? a->pGlobalMat[1][3] : ZERO);
  } else {
    // Without local matrices, drawMatrix is not rebuilt and no inertia is applied. Only pamData
    // actors handle a requested mode, and their reset flag is cleared without resetting channels.
    if (a->pamData) {
      pkg->stateA.position = a->bodyFrame;
      pkg->stateB.position = a->faceFrame;
      ZorvActorApplyRequestedMode(a);
      a->motionFlags &= ~ZORV_MOTION_RESET_CHANNELS;
    }
    set_root_translation(a, ZERO);
  }
  if (body_channel(a)) {
    ZglVector r = {a->rootTranslation[0], a->rootTranslation[1], a->rootTranslation[2], 1.0f};
    // drawMatrix applies the scale again, so it is divided out first: at scale 2, an offset of 3
    // goes in as 1.5 and comes out as 3. The x scale serves for all three axes, and zero skips the
    // division.
    if (a->scale[0] != 0.0f) {
      r.x /= a->scale[0];
      r.y /= a->scale[0];
      r.z /= a->scale[0];
    }
    zglVectorMulMat(V(a->centre), M(a->drawMatrix), &r);
    // A held body still gets its centre updated above, but its frame does not advance.
    if (!(a->motionFlags & ZORV_MOTION_HOLD_BODY)) {
      if (a->motionFlags & ZORV_MOTION_BODY_ONCE)
        tiMRPackageAdvanceAnimUnwrapped(pkg);
      else
        tiMRPackageAdvanceAnim(pkg);
      a->bodyFrame = pkg->stateA.position;
    }
  } else {
    memcpy(a->centre, a->position, sizeof a->centre);
  }
  // The face has its own hold and once flags, so it can run while the body is held.
  if (a->hierarchy && (a->faceAnimData || a->faceAnimTable) && !(a->motionFlags & ZORV_MOTION_HOLD_FACE)) {
    if (a->motionFlags & ZORV_MOTION_FACE_ONCE)
      tiMRPackageAdvanceFaceAnimUnwrapped(pkg);
    else
      tiMRPackageAdvanceFaceAnim(pkg);
    a->faceFrame = pkg->stateB.position;
  }
  // Both calls come after the root translation is refreshed, since they add it to the actor's
  // place.
  ZorvActorUpdateClipSweep(a);
  ZorvActorUpdateCameraFade(a);
}

// The parent is updated before its children, which read its placement and joint matrices in
// ZorvActorPushMatrix. The depth limit stops the recursion when the links form a loop.
void update_tree(ZorvActor *a, int depth) {
  if (depth >= MAX_DEPTH) {
    assertFailed("pAct->pParent loop", kModule, __LINE__);
    return;
  }
  update_one(a);
  for (ZorvActor *c : a->children)
    if (c) update_tree(c, depth + 1);
}

// With ZORV_PC_LOG_ACTORS, every 30th update (a second of the game's
// frames) logs each root actor's mode, shadow type, place and the root's
// world position.
constexpr s32 LOG_EVERY = 30;
s32 updatesLogged;
void log_roots() {
  // The environment flag is tested first, so the counter moves only while logging is on. Updates
  // counted 0, 30, 60 and so on are logged.
  if (!pc_env_flag("ZORV_PC_LOG_ACTORS") || updatesLogged++ % LOG_EVERY != 0) return;
  for (s32 i = 0; i < ZorvActorPoolCount; ++i) {
    ZorvActor *a = ZorvActorActiveTable[i];
    if (!a || a->parent) continue;
    f32 root[4] = {};
    // This also rebuilds the actor's drawMatrix, including for frozen roots that ZorvActorDoit
    // left out.
    ZorvActorTransformOffset(a, root);
    pc_log("actor: %d (resource %#x) mode %d shadow %u at (%.2f, %.2f, %.2f) root (%.2f, %.2f, %.2f)",
           (int)(a - ZorvActorPool), (unsigned)a->resourceId, (int)a->mode, (unsigned)a->type, a->position[0],
           a->position[1], a->position[2], root[0], root[1], root[2]);
  }
}

}  // namespace

extern "C" {

void ZorvActorDoit(void) {
  if (ZorvActorHoldFlag || ZorvActorPoolCount <= 0 || !ZorvActorActiveTable) return;
  for (s32 i = 0; i < ZorvActorPoolCount; ++i) {
    ZorvActor *a = ZorvActorActiveTable[i];
    // Children are reached through their parent, so calling them here too would advance them
    // twice. A frozen root stops its whole subtree, but the flag on a child is not tested.
    if (a && !a->parent && !(a->drawFlags & ZORV_DRAW_FROZEN)) update_tree(a, 0);
  }
  log_roots();
}

void ZorvActorUpdateTree(ZorvActor *a) {
  if (ACT_OK(a)) update_tree(a, 0);
}

void ZorvActorPushMatrix(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  // A child is built from its parent's position, rotation, scale and pivot; its own do not enter.
  // Its own place relative to the parent comes from linkMatrix and the parent slot.
  const ZorvActor *src = a->parent ? a->parent : a;
  const ZglVector at = {src->position[0], src->position[1], src->position[2], 1.0f};
  const ZglVector scale = {src->scale[0], src->scale[1], src->scale[2], src->scale[3]};
  const ZglVector pivot = {src->pivot[0], src->pivot[1], src->pivot[2], 1.0f};
  zglMatrixStackUnit();
  zglMatrixStackTrans(&at);
  zglMatrixStackRotZ(src->rotation[2]);
  zglMatrixStackRotY(src->rotation[1]);
  zglMatrixStackRotX(src->rotation[0]);
  zglMatrixStackScale(&scale);
  zglMatrixStackTrans(&pivot);
  zglMatrixStackSave(M(a->drawMatrix));
  if (a->linkMatrix) zglMatrixMul(M(a->drawMatrix), M(a->drawMatrix), M(*a->linkMatrix));
  const ZorvActor *p = a->parent;
  const s32 slot = a->parentSlot;
  // Slots 0 and 1 attach to no joint. From 2 on, the slot indexes the parent's global matrices
  // directly and the model's joint matrices less two: slot 5 uses pGlobalMat[5] and
  // jointMatrices[3]. The parent's matrices must be current, hence the parent-first update.
  if (slot > 1 && p && p->pGlobalMat && (u32)slot < p->matrixNodes) {
    zglMatrixMul(M(a->drawMatrix), M(a->drawMatrix), M(p->pGlobalMat[slot]));
    PxyModelTables t;
    // Only a joint the parent's model has.
    if (p->model && pxy_model_tables(p->model, &t) && t.jointMatrices && slot - 2 < p->model->jointCount)
      zglMatrixMul(M(a->drawMatrix), M(a->drawMatrix), &t.jointMatrices[slot - 2]);
  }
}

// Returns 0 without applying a placement when the node lookup fails. A link matrix replaces
// drawMatrix here, it is not combined with it.
s32 ZorvActorMulMatrix(ZorvActor *a, s32 point, ZorvMatrix out, s32 useNode) {
  if (!ACT_OK(a) || !tiMRPackageGetNodeMatrix(&a->motionPack, point, out, useNode)) return 0;
  // The point's node matrix first, then the actor's placement.
  const ZglMatrix *place = a->linkMatrix ? M(*a->linkMatrix) : M(a->drawMatrix);
  zglMatrixMul(M(out), place, M(out));
  return 1;
}

// The vector counterpart of ZorvActorMulMatrix, with the same choice of placement. out is
// transformed in place and must hold four floats.
s32 ZorvActorMulVector(ZorvActor *a, s32 point, f32 *out, s32 useNode) {
  if (!ACT_OK(a) || !tiMRPackageGetNodePoint(&a->motionPack, point, out, useNode)) return 0;
  const ZglMatrix *place = a->linkMatrix ? M(*a->linkMatrix) : M(a->drawMatrix);
  zglVectorMulMat(V(out), place, V(out));
  return 1;
}

// Rebuilds drawMatrix first, so the result follows the present position even between updates. It
// writes four floats to out.
void ZorvActorTransformOffset(ZorvActor *a, f32 *out) {
  if (!ACT_OK(a) || !out) return;
  ZorvActorPushMatrix(a);
  zglVectorMulMat(V(out), M(a->drawMatrix), V(a->rootTranslation));
}

// Moves the actor to where its root stands in the world, on the chosen axes. The dynamics nodes
// lose the same root translation, so the move does not carry them along; rootTranslation itself
// keeps its value until it is next set.
void ZorvActorApplyRootOffset(ZorvActor *a, s32 onX, s32 onY, s32 onZ) {
  if (!ACT_OK(a)) return;
  ZglVector w;
  ZorvActorTransformOffset(a, &w.x);
  const s32 on[3] = {onX, onY, onZ};
  const f32 wv[3] = {w.x, w.y, w.z};
  for (int k = 0; k < 3; ++k)
    if (on[k]) a->position[k] = wv[k];
  if (a->hierarchy) shift_dynamics(a, -1.0f, on);
}

void ZorvActorShiftJoints(ZorvActor *a, s32 sign, s32 onX, s32 onY, s32 onZ) {
  if (!ACT_OK(a) || !a->hierarchy) return;
  const s32 on[3] = {onX, onY, onZ};
  // A sign of zero counts as negative and subtracts the root translation.
  shift_dynamics(a, sign > 0 ? 1.0f : -1.0f, on);
}

void ZorvActorRequestJointShift(ZorvActor *a) {
  // Only a request: update_one carries it out on its next pass if the actor has local matrices,
  // and otherwise the flag stays set.
  if (ACT_OK(a)) a->motionFlags |= ZORV_MOTION_SHIFT_JOINTS;
}

// Takes the present placement as the previous one and skips the next inertia pass, so a sudden
// relocation does not fling the dynamics nodes. The actor's rotation itself is not changed.
void ZorvActorWrapRotation(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  memcpy(a->prevPosition, a->position, sizeof a->prevPosition);
  for (int k = 0; k < 3; ++k) a->prevRotation[k] = wrapped(a->rotation[k]);
  a->prevRotation[3] = a->rotation[3];
  a->motionFlags |= ZORV_MOTION_SKIP_INERTIA;
}

void ZorvActorSetFocusTarget(ZorvActor *a, const f32 *point) {
  if (!ACT_OK(a) || !point) return;
  TiMRState &s = a->motionPack.stateA;
  s.flags |= ZORV_STATE_AIM;
  memcpy(s.aimTarget, point, sizeof s.aimTarget);
  // The angles held now become the start, so a new target given in the middle of an aim continues
  // from the present pose.
  memcpy(s.aimStart, s.aimAngles, sizeof s.aimStart);
}

// Places the second root record's translation with the first record's translation, rotation and
// scale. It uses the stored hierarchy, not the animated pose, overwrites the shared current
// matrix, and needs room for four floats in out.
void ZorvActorGetHrcPoint(ZorvActor *a, f32 *out) {
  if (!ACT_OK(a) || !a->hierarchy || !out) return;
  const u8 *root = (const u8 *)a->hierarchy + ZHR_ROOTS_OFFSET;
  f32 t0[3], r0[3], s0[3], t1[3];
  // Within a root record the translation is at byte 4, the rotation at 16 and the scale at 28.
  memcpy(t0, root + 4, 12);
  memcpy(r0, root + 16, 12);
  memcpy(s0, root + 28, 12);
  memcpy(t1, root + ZHR_ROOT_SIZE + 4, 12);
  zglCurMatrixSet(&zglIdentityMatrix);
  const ZglCurVector t = {{t0[0], t0[1], t0[2], 1.0f}}, s = {{s0[0], s0[1], s0[2], 1.0f}};
  zglCurMulTranslate(&t);
  zglCurMulRotateZ(r0[2]);
  zglCurMulRotateY(r0[1]);
  zglCurMulRotateX(r0[0]);
  zglCurMulScaleXYZ(&s);
  const ZglCurVector p = {{t1[0], t1[1], t1[2], 1.0f}};
  ZglCurVector q;
  zglCurApplyVector(&q, &p);
  memcpy(out, q.v, sizeof q.v);
  out[3] = 1.0f;
}

void cfeDampDirOffset(ZorvActor *a, s32 index) {
  if (!ACT_OK(a) || index < 0 || index > 8) return;
  // Each call covers a tenth of the remaining distance. From zero with index 1, the second
  // component goes to -0.01, then -0.019, and nears -0.1.
  for (int k = 0; k < 2; ++k) a->focusOffset[k] = 0.9f * a->focusOffset[k] + 0.1f * cfeDirOffsetTable[index][k];
  // The flag clears only when both components are exactly zero, so it stays set while the offset
  // is fading out.
  if (a->focusOffset[0] != 0.0f || a->focusOffset[1] != 0.0f)
    a->drawFlags |= ZORV_DRAW_FOCUS_IN_USE;
  else
    a->drawFlags &= ~ZORV_DRAW_FOCUS_IN_USE;
}

void ZorvActorUpdateLinkMatrix(ZorvActor *a) {
  if (!ACT_OK(a) || !a->linkTrack) return;
  const u8 *cursor = (const u8 *)a->linkTrack + LINK_TRACK_CURVES;
  f32 v[9];
  // If the evaluation fails, the old placement stays. The nine values are position, rotation and
  // scale in that order; the fourth components are not touched.
  if (!zacEvalTransform(v, &cursor, a->bodyFrame)) return;
  for (int k = 0; k < 3; ++k) {
    a->position[k] = v[k];
    a->rotation[k] = v[3 + k];
    a->scale[k] = v[6 + k];
  }
}

void ZorvActorUpdateClipSweep(ZorvActor *a) {
  if (!ACT_OK(a) || a->sweepCount == 0) return;
  const PxyModel *m = pxy_of(a);
  const f32 L = m && m->radius > 0.0f ? m->radius : 1.0f;
  a->sweepLength = L;
  a->sweepProgress += fabsf(a->sweepSpeed) * SWEEP_STEP;
  // Only a negative speed ends the sweep by itself. On that last pass progress is back at 0, and
  // the plane is still written once for it.
  if (a->sweepSpeed < 0.0f && a->sweepProgress >= 1.0f) {
    a->sweepProgress = 0.0f;
    a->sweepCount = 0;
  }
  // s rises from 0 for a negative speed and falls from 1 for any other, so the sign of the speed
  // picks the direction.
  const f32 s = a->sweepSpeed < 0.0f ? a->sweepProgress : 1.0f - a->sweepProgress, s2 = 1.0f - s;
  const f32 ry = a->rotation[1];
  f32 *p = a->clipPointA, *o = a->clipOrientA;
  auto set = [&](f32 y, f32 ax, f32 ay) {
    p[0] = 0.0f;
    p[1] = y;
    p[2] = 0.0f;
    p[3] = 1.0f;
    o[0] = ax;
    o[1] = ay;
    o[2] = 0.0f;
  };
  switch (a->sweepKind) {
    case 0:
    case 1: {
      // The plane turns with the actor once, as the other kinds do.
      const f32 turn = a->sweepKind == 0 ? 0.0f : 3.141592f;
      // The point runs along z from -L/2 to L/2: with L 2 and s 0.25 it lies at -0.5. It is turned
      // by the actor's yaw here because it is off the vertical axis.
      ZglVector q = {0.0f, 0.0f, L * s - L * 0.5f, 1.0f};
      zglMatrixStackUnit();
      zglMatrixStackRotY(turn + ry);
      zglMatrixStackMulVector(&q, &q);
      set(0.0f, 0.0f, turn);
      // Must follow set, which zeroes the point. The orientation gets only turn there, since the
      // yaw is added for all kinds after the switch.
      p[0] = q.x;
      p[1] = q.y;
      p[2] = q.z;
      break;
    }
    // Kinds 2 to 7 move the point vertically between 0 and 2L. Even kinds follow s and odd kinds
    // s2, so they run in opposite directions; with L 1.5 and s 0.25, kind 2 is at 0.75 and kind 3
    // at 2.25.
    case 2: set(2.0f * L * s, -PI / 2, 0.0f); break;
    case 3: set(2.0f * L * s2, PI / 2, 0.0f); break;
    case 4: set(2.0f * L * s, -PI / 4, -PI / 2); break;
    case 5: set(2.0f * L * s2, PI / 4, PI / 2); break;
    case 6: set(2.0f * L * s, -3 * PI / 4, -PI / 2); break;
    case 7: set(2.0f * L * s2, PI / 4, -PI / 2); break;
    default: return;  // no plane of its own: left as it was
  }
  o[1] += ry;
  // Up to here the point is relative to the actor; the root translation and drawMatrix's
  // translation row move it into the world.
  for (int k = 0; k < 3; ++k) p[k] += a->rootTranslation[k] + a->drawMatrix[3][k];
  p[3] = 1.0f;
}

void ZorvActorUpdateCameraFade(ZorvActor *a) {
  if (!ACT_OK(a)) return;
  a->cameraFade = 1.0f;
  // Fully visible is the default, and it stays so for children, for actors without the flag and
  // when no camera or usable model exists.
  if (!(a->drawFlags & ZORV_DRAW_CAMERA_FADE) || a->parent) return;
  const sCamera *c = zglStudioSelectGetActiveCamera(0);
  const PxyModel *m = pxy_of(a);
  if (!c || !m || (m->flags & (PXY_MODEL_PART_CULL | PXY_MODEL_OVERLAY))) return;
  const ZglVector p = {a->position[0] + a->rootTranslation[0], a->position[1] + a->rootTranslation[1],
                       a->position[2] + a->rootTranslation[2], 1.0f};
  const f32 e = zglPointLength(&c->shootPlace, &p);
  const f32 D = a->cameraFadeDistance != 0.0f ? a->cameraFadeDistance : m->radius;
  // Below D the actor is hidden, from 1.6 D on it is fully shown, and between them the fade is
  // linear. With D 2 and a distance of 2.6 it is 1 - (3.2 - 2.6) / 1.2 = 0.5. A D of zero enters
  // neither branch, so there is no division by zero.
  if (e < D)
    a->cameraFade = 0.0f;
  else if (e < 1.6f * D)
    a->cameraFade = fmaxf(0.0f, 1.0f - (1.6f * D - e) / (0.6f * D));
}

}  // extern "C"
